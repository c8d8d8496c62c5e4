/*
 * Keeps the port's registration with the proxy in step with m_bActive: Activate registers it,
 * Deactivate or destruction cancels it, and frames are passed on only in between.
 */
#include "protocol/FrameProxyPort.h"

FrameProxyPort::~FrameProxyPort()
{
    // The proxy was given a plain pointer to this port, which must not outlive it.
    if (m_bActive)
        m_proxy.SetReceiver(m_nAdapterId, nullptr);
}

bool FrameProxyPort::Activate()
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

bool FrameProxyPort::Deactivate()
{
    if (!m_bActive)
        return false;
    m_proxy.SetReceiver(m_nAdapterId, nullptr);
    m_nAdapterId = 0;
    m_bActive = false;
    return true;
}

bool FrameProxyPort::SendFrame(std::span<const std::uint8_t> frame)
{
    return m_bActive && m_proxy.SendFrame(m_nAdapterId, frame);
}
