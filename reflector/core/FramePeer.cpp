#include "reflector/core/FramePeer.h"

FramePeer::~FramePeer()
{
    if (m_bActive)
        m_proxy.SetReceiver(m_nAdapterId, nullptr);
}

bool FramePeer::Activate()
{
    const auto info = m_proxy.GetAdapterInfo();
    if (!info || info->adapterCount != 1)
        return false;
    m_nAdapterId = info->adapterId;
    m_abMac = info->mac;
    m_proxy.SetReceiver(m_nAdapterId, this);
    m_bActive = true;
    return true;
}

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
    if (m_proxy.SendFrame(m_nAdapterId, m_answer))
        ++m_nAnswered;
    else
        ++m_nDropped;
}
