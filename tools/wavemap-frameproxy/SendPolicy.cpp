/*
 * Passes or refuses each frame by its form and then by its rate, and turns the refusal counts into
 * messages for the client.
 */
#include "SendPolicy.h"

#include "ProxyLoop.h"

SendPolicy::SendPolicy(const MacAddress& ownMac, std::uint64_t nowUs)
    : m_ownMac(ownMac), m_group(kGroupFramesPerSecond, kGroupBurst, nowUs),
      m_unicast(kMaxProxyFramesPerSecond, kUnicastBurst, nowUs)
{
}

std::optional<FrameRefusal> SendPolicy::Check(std::span<const std::uint8_t> frame,
                                              std::uint64_t nowUs)
{
    // This test comes first, so a malformed frame takes nothing from either rate bucket.
    if (!MayLeave(frame, m_ownMac))
        return FrameRefusal::NotOwnMacModeFrame;
    const bool group = IsGroupAddress(DestinationMac(frame));
    if (group && !m_group.Take(nowUs))
        return FrameRefusal::GroupRate;
    if (!group && !m_unicast.Take(nowUs))
        return FrameRefusal::UnicastRate;
    return std::nullopt;
}

void RefusalTally::Flush(std::vector<std::uint8_t>& out)
{
    for (std::size_t i = 0; i < m_counts.size(); ++i) {
        if (m_counts[i] == 0)
            continue;
        // Undoes the shift made in Count: slot 0 holds reason 1, slot 3 reason 4.
        const auto reason = static_cast<FrameRefusal>(i + 1);
        AppendProxyMessage(out, ProxyMessageType::Refused, EncodeRefusal({reason, m_counts[i]}));
        m_counts[i] = 0;
    }
}
