/*
 * Answers frames from the proxy port while it is active: each frame is checked, charged to its
 * sender's rate and only then answered from one reused buffer. A frame that fails the check
 * changes no counter, while one that passes raises exactly one of the three.
 */
#include "reflector/core/FramePeer.h"

#include <algorithm>

bool FramePeer::Answerable(std::span<const std::uint8_t> frame)
{
    // The size is tested before the type byte is read, and OnFrame may dereference the marker only
    // because this check passed.
    const auto marker = ProxyMarker(frame);
    // A group address is no sender to answer.
    return frame.size() == kProxyFrameSize && marker &&
           frame[kProxyTypeOffset] == kProxyFrameType &&
           (*marker == kMarkerDiscovery || *marker == kMarkerBurstData) &&
           !IsGroupAddress(SourceMac(frame));
}

void FramePeer::OnFrame(std::span<const std::uint8_t> frame)
{
    if (!m_bActive || !Answerable(frame))
        return;
    const MacAddress sender = SourceMac(frame);
    if (!TakeAnswer(sender)) {
        ++m_nOverRate;
        return;
    }
    WriteProxyAnswer(m_answer, sender, m_abMac, *ProxyMarker(frame), m_bWireless,
                     ProxySequence(frame));
    if (SendFrame(m_answer))
        ++m_nAnswered;
    else
        ++m_nDropped;
}

bool FramePeer::TakeAnswer(const MacAddress& sender)
{
    const std::uint64_t now = m_nowUs();
    auto known = std::find_if(m_senders.begin(), m_senders.end(),
                              [&](const auto& entry) { return entry.first == sender; });
    if (known == m_senders.end()) {
        // The front entry is the first one added, not the longest silent; a sender that returns
        // after losing its place gets a new bucket.
        if (m_senders.size() == kMaxSenders)
            m_senders.erase(m_senders.begin());
        m_senders.emplace_back(sender, RateBucket(kMaxProxyFramesPerSecond, kAnswerBurst, now));
        known = m_senders.end() - 1;
    }
    return known->second.Take(now);
}
