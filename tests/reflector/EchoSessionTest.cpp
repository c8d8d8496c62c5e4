#include "reflector/core/EchoSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

struct RecordingSink final : IStatusSink {
    void SetStatus(std::string_view text) override { lines.emplace_back(text); }
    std::vector<std::string> lines;
};

Bytes Block(std::int32_t length, std::uint8_t seed = 1)
{
    Bytes block = MakeEchoBlock(length);
    std::iota(block.begin() + 4, block.end(), seed);
    return block;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class EchoSessionTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kMax = 0x100000;

    // Hands out the whole pending echo in chunks of `chunk` bytes, as a socket would take it.
    Bytes DrainEcho(std::size_t chunk = 4096)
    {
        Bytes echo;
        for (auto part = session.TakeEchoChunk(chunk); !part.empty(); part = session.TakeEchoChunk(chunk))
            echo.insert(echo.end(), part.begin(), part.end());
        return echo;
    }

    Bytes EchoAndConfirm()
    {
        Bytes echo = DrainEcho();
        session.OnEchoWritten(echo.size());
        return echo;
    }

    RecordingSink sink;
    CEchoSession session{&sink, kMax};
};

TEST_F(EchoSessionTest, BlockInManyPiecesIsEchoedOnceWithItsStatusLines)
{
    const Bytes block = Block(0x10000);
    for (std::size_t at = 0; at < block.size(); at += 1000) {
        const auto piece = std::span(block).subspan(at, std::min<std::size_t>(1000, block.size() - at));
        ASSERT_EQ(session.OnReceive(piece, 0), piece.size());
        if (at + piece.size() < block.size()) {
            ASSERT_TRUE(session.TakeEchoChunk(SIZE_MAX).empty()) << "echo before the last piece, at " << at;
        }
    }
    EXPECT_THAT(sink.lines, ElementsAre("Receiving data....", "Reflecting data.... 64 KB data block"));
    EXPECT_FALSE(session.AcceptsInput());

    EXPECT_EQ(EchoAndConfirm(), block);
    EXPECT_THAT(sink.lines, ElementsAre("Receiving data....", "Reflecting data.... 64 KB data block",
                                        "Data reflected..."));
    EXPECT_TRUE(session.AcceptsInput());
    EXPECT_TRUE(session.TakeEchoChunk(SIZE_MAX).empty());
}

TEST_F(EchoSessionTest, ReportsTheBlockInWholeKilobytesRoundedDown)
{
    for (const auto& [length, text] : std::vector<std::pair<std::int32_t, std::string>>{
             {1, "Reflecting data.... 0 KB data block"},
             {1023, "Reflecting data.... 0 KB data block"},
             {1024, "Reflecting data.... 1 KB data block"},
             {0xFFFFF, "Reflecting data.... 1023 KB data block"}}) {
        sink.lines.clear();
        session.OnReceive(Block(length), 0);
        ASSERT_EQ(sink.lines.size(), 2u);
        EXPECT_EQ(sink.lines[1], text) << "length " << length;
        EchoAndConfirm();
    }
}

TEST_F(EchoSessionTest, ZeroLengthGetsNoAnswerAndTheNextFourBytesAreALength)
{
    const Bytes stream = Concat(Block(0), Block(3, 0x40));
    EXPECT_EQ(session.OnReceive(stream, 0), stream.size());
    EXPECT_EQ(EchoAndConfirm(), Block(3, 0x40));
    EXPECT_THAT(sink.lines, ElementsAre("Receiving data....", "Receiving data....",
                                        "Reflecting data.... 0 KB data block", "Data reflected..."));
}

TEST_F(EchoSessionTest, TakesNoInputWhileAnEchoIsUnderWay)
{
    const Bytes first = Block(100, 1);
    const Bytes second = Block(50, 9);
    const Bytes stream = Concat(first, second);

    const std::size_t used = session.OnReceive(stream, 0);
    ASSERT_EQ(used, first.size());
    EXPECT_EQ(session.OnReceive(std::span(stream).subspan(used), 0), 0u);

    const Bytes echo = DrainEcho(30);
    EXPECT_EQ(echo, first);
    session.OnEchoWritten(60);
    EXPECT_FALSE(session.AcceptsInput()) << "echo counted complete before the socket wrote it";
    session.OnEchoWritten(echo.size() - 60);
    ASSERT_TRUE(session.AcceptsInput());

    EXPECT_EQ(session.OnReceive(std::span(stream).subspan(used), 0), second.size());
    EXPECT_EQ(EchoAndConfirm(), second);
}

TEST_F(EchoSessionTest, RefusesLengthsAboveTheMaximumOrBelowZero)
{
    for (const std::int32_t length : {kMax + 1, -1, INT32_MIN, INT32_MAX}) {
        CEchoSession refusing(&sink, kMax);
        const auto header = EncodeEchoLength(length);
        refusing.OnReceive(header, 0);
        EXPECT_TRUE(refusing.Refused()) << length;
        EXPECT_FALSE(refusing.AcceptsInput()) << length;
        EXPECT_TRUE(refusing.TakeEchoChunk(SIZE_MAX).empty()) << length;
    }
    CEchoSession atLimit(&sink, 1000);
    atLimit.OnReceive(Block(1000), 0);
    EXPECT_FALSE(atLimit.Refused());
    EXPECT_EQ(atLimit.TakeEchoChunk(SIZE_MAX).size(), 1004u);
}

TEST_F(EchoSessionTest, LengthReadGivesUpAfterFiveSecondsAndWaitsForANewLength)
{
    for (const Tick start : {Tick{1000}, Tick{0xFFFFF000}}) {  // the second one wraps
        CEchoSession guarded(&sink, kMax);
        const Bytes stale = {0x55, 0x55};
        guarded.OnReceive(stale, start);
        EXPECT_EQ(guarded.GuardRemaining(start + 1000), Tick{4000});

        guarded.OnTimer(start + 4999);
        ASSERT_TRUE(guarded.GuardRemaining(start + 4999).has_value()) << "gave up early";
        guarded.OnTimer(start + 5000);
        EXPECT_FALSE(guarded.GuardRemaining(start + 5000).has_value());

        // The two stale bytes are gone: the next four bytes are a whole new length.
        guarded.OnReceive(Block(2, 7), start + 6000);
        EXPECT_EQ(guarded.TakeEchoChunk(SIZE_MAX).size(), 6u) << "start " << start;
    }
}

TEST_F(EchoSessionTest, PayloadIsNeverCutShort)
{
    const Bytes block = Block(5000);
    session.OnReceive(std::span(block).first(100), 0);
    EXPECT_FALSE(session.GuardRemaining(0).has_value());
    session.OnTimer(60000);
    session.OnReceive(std::span(block).subspan(100), 60000);
    EXPECT_EQ(EchoAndConfirm(), block);
}

TEST_F(EchoSessionTest, EchoSendGivesUpAfterFiveSecondsAndStillReportsReflected)
{
    session.OnReceive(Block(10000), 100);
    const auto sent = session.TakeEchoChunk(4000);
    ASSERT_EQ(sent.size(), 4000u);
    session.OnEchoWritten(1000);

    session.OnTimer(5099);
    EXPECT_FALSE(session.AcceptsInput());
    session.OnTimer(5100);
    EXPECT_EQ(sink.lines.back(), "Data reflected...");
    ASSERT_TRUE(session.AcceptsInput());
    EXPECT_TRUE(session.TakeEchoChunk(SIZE_MAX).empty()) << "the rest of the block must be dropped";

    // The socket still reports the 3000 bytes handed out before; they belong to the old echo.
    const Bytes next = Block(10, 3);
    session.OnReceive(next, 6000);
    const Bytes echo = DrainEcho();
    EXPECT_EQ(echo, next);
    session.OnEchoWritten(3000);
    EXPECT_FALSE(session.AcceptsInput()) << "old bytes completed the new echo";
    session.OnEchoWritten(echo.size());
    EXPECT_TRUE(session.AcceptsInput());
}

TEST_F(EchoSessionTest, CloseReportsWaitingAndDropsAPartialBlock)
{
    const Bytes block = Block(1000);
    session.OnReceive(std::span(block).first(500), 0);
    session.OnClose();
    EXPECT_EQ(sink.lines.back(), "Waiting on port 0x1234....");
    EXPECT_TRUE(session.TakeEchoChunk(SIZE_MAX).empty());
}

TEST(EchoSessionWithoutWindow, ReportsNothingAndStillEchoes)
{
    CEchoSession session(nullptr, 100);
    const Bytes block = Block(10);
    session.OnReceive(block, 0);
    const auto echo = session.TakeEchoChunk(SIZE_MAX);
    EXPECT_EQ(Bytes(echo.begin(), echo.end()), block);
}

TEST(EchoStatus, ListeningLineNamesBothPortsInHex)
{
    EXPECT_EQ(ListeningStatus(), "Pinging port 0x4444.  Listening on port 0x1234.");
}

}  // namespace
