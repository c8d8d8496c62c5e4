/*
 * Encodes the length prefix of an echo block and collects blocks from a stream. Feed gathers the
 * four length bytes through FeedLength, then payload until the announced count is reached. An
 * empty m_block is what marks the length phase, so the caller has to take or clear a finished
 * block before the next one can start.
 */
#include "protocol/EchoBlock.h"

#include <algorithm>

std::array<std::uint8_t, kEchoLengthSize> EncodeEchoLength(std::int32_t length)
{
    // As an unsigned value it shifts byte by byte whatever its sign; 1000 (0x3E8) becomes E8 03 00
    // 00.
    const auto value = static_cast<std::uint32_t>(length);
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::int32_t DecodeEchoLength(std::span<const std::uint8_t, kEchoLengthSize> bytes)
{
    const std::uint32_t value = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    return static_cast<std::int32_t>(value);
}

std::vector<std::uint8_t> MakeEchoBlock(std::int32_t length)
{
    // A negative length gets no payload, but the header still carries the negative number.
    std::vector<std::uint8_t> block(kEchoLengthSize +
                                    static_cast<std::size_t>(std::max(length, 0)));
    const auto header = EncodeEchoLength(length);
    std::copy(header.begin(), header.end(), block.begin());
    return block;
}

EchoBlockReader::EchoBlockReader(std::int32_t maxLength) : m_maxLength(maxLength) {}

EchoBlockReader::Step EchoBlockReader::Feed(std::span<const std::uint8_t> bytes)
{
    if (m_block.empty())
        return FeedLength(bytes);

    // Zero once the block is complete, so a further call consumes nothing and reports
    // BlockComplete again.
    const auto missing = static_cast<std::size_t>(m_nLength - m_nReceived);
    const std::size_t take = std::min(missing, bytes.size());
    m_block.insert(m_block.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(take));
    m_nReceived += static_cast<std::int32_t>(take);
    return {take, m_nReceived == m_nLength ? Event::BlockComplete : Event::NeedMore};
}

EchoBlockReader::Step EchoBlockReader::FeedLength(std::span<const std::uint8_t> bytes)
{
    const std::size_t take = std::min(kEchoLengthSize - m_lengthBytes, bytes.size());
    std::copy_n(bytes.begin(), take,
                m_lengthBuffer.begin() + static_cast<std::ptrdiff_t>(m_lengthBytes));
    m_lengthBytes += take;
    if (m_lengthBytes < kEchoLengthSize)
        return {take, Event::NeedMore};

    m_lengthBytes = 0;
    m_nLength = DecodeEchoLength(m_lengthBuffer);
    m_nReceived = 0;
    if (m_nLength == 0)
        return {take, Event::EmptyBlock};
    if (m_nLength < 0 || m_nLength > m_maxLength) {
        m_nLength = 0;
        return {take, Event::BadLength};
    }
    // This has to precede the call to Feed, which would otherwise see an empty m_block and come
    // back here.
    m_block.assign(m_lengthBuffer.begin(), m_lengthBuffer.end());
    Step rest = Feed(bytes.subspan(take));
    // Ten bytes that announce a length of 3 report 3 + 4 = 7 consumed, leaving three for the next
    // block.
    rest.consumed += take;
    return rest;
}

std::vector<std::uint8_t> EchoBlockReader::TakeBlock()
{
    std::vector<std::uint8_t> block = std::move(m_block);
    // A moved-from vector has no guaranteed content, and Feed relies on m_block being empty.
    Clear();
    return block;
}

void EchoBlockReader::Clear()
{
    m_block.clear();
    m_lengthBytes = 0;
    m_nLength = 0;
    m_nReceived = 0;
}
