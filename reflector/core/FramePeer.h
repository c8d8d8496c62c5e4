#pragma once

#include <cstdint>
#include <span>

#include "protocol/IFrameProxy.h"
#include "protocol/ProxyFrame.h"

// The station that answers Mac-mode frames: a discovery or restart frame gets one frame back to
// its sender, each burst data frame one answer of a full frame carrying this host's link flag.
// End-of-burst frames and anything else get none. Answers the proxy cannot take are dropped;
// the survey program counts what arrives.
class FramePeer final : public IFrameReceiver {
public:
    FramePeer(IFrameProxy& proxy, bool wireless) : m_proxy(proxy), m_bWireless(wireless) {}
    ~FramePeer() override;

    FramePeer(const FramePeer&) = delete;
    FramePeer& operator=(const FramePeer&) = delete;

    // Starts answering on the proxy's one adapter; false when it is not open or has several.
    bool Activate();

    void OnFrame(std::span<const std::uint8_t> frame) override;
    void OnSendReady() override {}

    std::uint64_t Answered() const { return m_nAnswered; }
    std::uint64_t Dropped() const { return m_nDropped; }
    const MacAddress& Mac() const { return m_abMac; }

private:
    IFrameProxy& m_proxy;
    bool m_bWireless;
    bool m_bActive = false;
    std::uint32_t m_nAdapterId = 0;
    MacAddress m_abMac{};
    ProxyFrame m_answer{};
    std::uint64_t m_nAnswered = 0;
    std::uint64_t m_nDropped = 0;
};
