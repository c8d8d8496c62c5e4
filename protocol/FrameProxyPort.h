#pragma once

#include <cstdint>
#include <span>

#include "protocol/IFrameProxy.h"
#include "protocol/ProxyFrame.h"

// One adapter of the frame proxy: open while it is registered for the adapter's frames. Sending
// never blocks: a refused frame is offered again once the proxy reports that it can take frames.
class FrameProxyPort : public IFrameReceiver {
public:
    explicit FrameProxyPort(IFrameProxy& proxy) : m_proxy(proxy) {}
    ~FrameProxyPort() override;

    FrameProxyPort(const FrameProxyPort&) = delete;
    FrameProxyPort& operator=(const FrameProxyPort&) = delete;

    // Opens the port on the proxy's one adapter; false when the proxy is not open or serves
    // another number of adapters than one.
    virtual bool Activate();
    // False when the port was not open.
    virtual bool Deactivate();

    bool IsActive() const { return m_bActive; }
    const MacAddress& Mac() const { return m_abMac; }

protected:
    // False when the port is closed or the proxy refused the frame.
    bool SendFrame(std::span<const std::uint8_t> frame);

    IFrameProxy& m_proxy;
    std::uint32_t m_nAdapterId = 0;
    bool m_bActive = false;
    MacAddress m_abMac{};
};
