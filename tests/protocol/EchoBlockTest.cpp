/*
 * Checks the echo block format, a four-byte little-endian signed length followed by that many
 * bytes, and the reader that collects such blocks from a stream. Feed takes bytes up to the end of
 * one block at most and reports how many it consumed, so the caller feeds the rest again. After
 * BlockComplete the tests take the block before they feed more.
 */
#include "protocol/EchoBlock.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The payload counts up from 7, so a lost, doubled or swapped byte shows in a comparison; the
// length in the first four bytes is left alone.
std::vector<std::uint8_t> Block(std::int32_t length)
{
    auto block = MakeEchoBlock(length);
    std::iota(block.begin() + 4, block.end(), std::uint8_t{7});
    return block;
}

} // namespace

TEST(EchoLength, IsLittleEndianAndSigned)
{
    EXPECT_EQ(EncodeEchoLength(0x10000), (std::array<std::uint8_t, 4>{0x00, 0x00, 0x01, 0x00}));
    EXPECT_EQ(EncodeEchoLength(0x12345678), (std::array<std::uint8_t, 4>{0x78, 0x56, 0x34, 0x12}));
    // The last byte is the highest, so its 0x80 is the sign bit.
    const std::array<std::uint8_t, 4> negative{0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(DecodeEchoLength(negative), INT32_MIN);
    EXPECT_EQ(MakeEchoBlock(0x10000).size(), 65540u);
}

TEST(EchoBlockReader, CollectsABlockFedOneByteAtATime)
{
    const auto block = Block(1000);
    EchoBlockReader reader(kMaxProbeBlockSize);
    // Stops one byte early: of 1,004 bytes, 1,003 must each ask for more, and the last one
    // completes the block.
    for (std::size_t i = 0; i + 1 < block.size(); ++i) {
        const auto step = reader.Feed(std::span(block).subspan(i, 1));
        ASSERT_EQ(step.consumed, 1u);
        ASSERT_EQ(step.event, EchoBlockReader::Event::NeedMore) << "at byte " << i;
    }
    const auto last = reader.Feed(std::span(block).last(1));
    EXPECT_EQ(last.event, EchoBlockReader::Event::BlockComplete);
    EXPECT_EQ(reader.TakeBlock(), block);
    EXPECT_TRUE(reader.WaitingForLength());
}

TEST(EchoBlockReader, StopsAtTheEndOfABlockAndLeavesTheRest)
{
    auto stream = Block(10);
    const auto second = Block(3);
    stream.insert(stream.end(), second.begin(), second.end());

    EchoBlockReader reader(kMaxProbeBlockSize);
    const auto first = reader.Feed(stream);
    ASSERT_EQ(first.event, EchoBlockReader::Event::BlockComplete);
    // Four length bytes and ten of payload; the seven bytes of the second block stay with the
    // caller.
    ASSERT_EQ(first.consumed, 14u);
    EXPECT_EQ(reader.TakeBlock().size(), 14u);

    const auto next = reader.Feed(std::span(stream).subspan(first.consumed));
    EXPECT_EQ(next.event, EchoBlockReader::Event::BlockComplete);
    EXPECT_EQ(reader.TakeBlock(), second);
}

TEST(EchoBlockReader, ZeroLengthIsConsumedAndTheNextFourBytesAreALength)
{
    auto stream = MakeEchoBlock(0);
    const auto block = Block(2);
    stream.insert(stream.end(), block.begin(), block.end());

    EchoBlockReader reader(kMaxProbeBlockSize);
    const auto empty = reader.Feed(stream);
    EXPECT_EQ(empty.event, EchoBlockReader::Event::EmptyBlock);
    // Feed returns after the empty block although a whole block follows in the same span.
    EXPECT_EQ(empty.consumed, 4u);
    EXPECT_TRUE(reader.WaitingForLength());
    EXPECT_EQ(reader.Feed(std::span(stream).subspan(4)).event,
              EchoBlockReader::Event::BlockComplete);
    EXPECT_EQ(reader.TakeBlock(), block);
}

TEST(EchoBlockReader, RefusesNegativeAndOversizedLengthsWithoutAllocating)
{
    // 101 is one over this reader's limit. The four header bytes alone decide, with no payload
    // fed. The limit counts payload only, as the block of 104 bytes below is accepted.
    for (const std::int32_t length : {-1, INT32_MIN, 101, INT32_MAX}) {
        EchoBlockReader reader(100);
        const auto header = EncodeEchoLength(length);
        EXPECT_EQ(reader.Feed(header).event, EchoBlockReader::Event::BadLength) << length;
    }
    EchoBlockReader reader(100);
    EXPECT_EQ(reader.Feed(Block(100)).event, EchoBlockReader::Event::BlockComplete);
}
