#include "reflector/core/FramePeer.h"

void FramePeer::OnFrame(std::span<const std::uint8_t> frame)
{
    const auto marker = ProxyMarker(frame);
    if (!m_bActive || !marker || frame[kProxyTypeOffset] != kProxyFrameType ||
        (*marker != kMarkerDiscovery && *marker != kMarkerBurstData))
        return;
    // A group address is no sender to answer.
    if (SourceMac(frame)[0] & 0x01)
        return;
    WriteProxyAnswer(m_answer, SourceMac(frame), m_abMac, *marker, m_bWireless);
    if (SendFrame(m_answer))
        ++m_nAnswered;
    else
        ++m_nDropped;
}
