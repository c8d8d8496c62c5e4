#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/FrameProxyCodec.h"
#include "protocol/RateBucket.h"

// What the helper sends for its client: only Mac-mode frames of the adapter's own address, to
// group addresses a few a second (discovery floods three), to one station no faster than a
// measurement needs at its fastest. Whoever runs the client holds no capability; this is what
// the capability lets them do.
class SendPolicy final {
public:
    static constexpr std::uint64_t kGroupFramesPerSecond = 3;
    static constexpr std::uint64_t kGroupBurst = 6;
    static constexpr std::uint64_t kUnicastBurst = std::uint64_t{2} * kMaxProxyFramesInFlight;

    SendPolicy(const MacAddress& ownMac, std::uint64_t nowUs);

    // Why the frame must not go out; nothing when it may.
    std::optional<FrameRefusal> Check(std::span<const std::uint8_t> frame, std::uint64_t nowUs);

private:
    MacAddress m_ownMac;
    RateBucket m_group;
    RateBucket m_unicast;
};

// Refused frames by reason, said to the client in one message per reason.
class RefusalTally final {
public:
    void Count(FrameRefusal reason) { ++m_counts[static_cast<std::size_t>(reason) - 1]; }
    // Appends a message for every reason counted since the last call, and clears the counts.
    void Flush(std::vector<std::uint8_t>& out);

private:
    std::array<std::uint32_t, 4> m_counts{};
};
