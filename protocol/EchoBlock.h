#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// An EchoBlock is a 32-bit little-endian length L (not in network order) and L payload bytes.
inline constexpr std::size_t kEchoLengthSize = 4;
// The survey program never sends more payload than this in one block.
inline constexpr std::int32_t kMaxProbeBlockSize = 0xFFFFF;

std::array<std::uint8_t, kEchoLengthSize> EncodeEchoLength(std::int32_t length);
std::int32_t DecodeEchoLength(std::span<const std::uint8_t, kEchoLengthSize> bytes);

// A whole block ready to send: the length bytes followed by `length` payload bytes.
std::vector<std::uint8_t> MakeEchoBlock(std::int32_t length);

// Collects one EchoBlock at a time from a byte stream that arrives in arbitrary pieces. The
// buffer grows with the payload that has actually arrived, so a peer cannot make it reserve
// memory by announcing a large length, and lengths above the maximum are refused.
class EchoBlockReader final {
public:
    enum class Event {
        NeedMore,      // every byte offered was consumed; the block is not complete yet
        EmptyBlock,    // a length of 0 was read: consumed, nothing to answer
        BlockComplete, // Block() holds the whole block, length bytes included
        BadLength,     // the length is negative or above the maximum; the stream is unusable
    };

    struct Step {
        std::size_t consumed = 0;
        Event event = Event::NeedMore;
    };

    explicit EchoBlockReader(std::int32_t maxLength);

    // Consumes bytes up to the end of the current block and reports what happened. After
    // BlockComplete, call TakeBlock() or Clear() before feeding the rest.
    Step Feed(std::span<const std::uint8_t> bytes);

    bool WaitingForLength() const { return m_lengthBytes == 0 && m_block.empty(); }
    std::int32_t Length() const { return m_nLength; }
    std::int32_t Received() const { return m_nReceived; }

    std::vector<std::uint8_t> TakeBlock();
    void Clear();

private:
    Step FeedLength(std::span<const std::uint8_t> bytes);

    std::int32_t m_maxLength;
    std::array<std::uint8_t, kEchoLengthSize> m_lengthBuffer{};
    std::size_t m_lengthBytes = 0;
    std::int32_t m_nLength = 0;
    std::int32_t m_nReceived = 0;
    std::vector<std::uint8_t> m_block;
};
