#pragma once

#include <cstdint>
#include <span>

#include "protocol/FrameProxyPort.h"
#include "protocol/ProxyFrame.h"

// The station that answers Mac-mode frames: a discovery or restart frame gets one frame back to
// its sender, each burst data frame one answer of a full frame carrying this host's link flag.
// End-of-burst frames and anything else get none. Answers the proxy cannot take are dropped;
// the survey program counts what arrives.
class FramePeer final : public FrameProxyPort {
public:
    FramePeer(IFrameProxy& proxy, bool wireless) : FrameProxyPort(proxy), m_bWireless(wireless) {}

    void OnFrame(std::span<const std::uint8_t> frame) override;
    void OnSendReady() override {}

    std::uint64_t Answered() const { return m_nAnswered; }
    std::uint64_t Dropped() const { return m_nDropped; }

private:
    bool m_bWireless;
    ProxyFrame m_answer{};
    std::uint64_t m_nAnswered = 0;
    std::uint64_t m_nDropped = 0;
};
