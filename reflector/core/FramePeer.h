#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "protocol/FrameProxyPort.h"
#include "protocol/ProxyFrame.h"
#include "protocol/RateBucket.h"

// The station that answers Mac-mode frames: a full-size discovery or restart frame gets one
// frame back to its sender, each full-size burst data frame one answer carrying this host's link
// flag and the frame's sequence number. An answer is never larger than what it answers and each
// sender gets at most a survey's fastest rate, so a forged sender cannot use this host to aim
// more at anyone than it sends. Answers the proxy cannot take are dropped; the survey program
// counts what arrives.
class FramePeer final : public FrameProxyPort {
public:
    // Microseconds on any steady clock.
    using Clock = std::function<std::uint64_t()>;

    static constexpr std::uint64_t kAnswerBurst = std::uint64_t{2} * kMaxProxyFramesInFlight;
    // Senders with a rate of their own; a new one beyond these takes the place of the oldest.
    static constexpr std::size_t kMaxSenders = 64;

    FramePeer(IFrameProxy& proxy, bool wireless, Clock nowUs)
        : FrameProxyPort(proxy), m_bWireless(wireless), m_nowUs(std::move(nowUs))
    {
    }

    void OnFrame(std::span<const std::uint8_t> frame) override;
    void OnSendReady() override {}

    std::uint64_t Answered() const { return m_nAnswered; }
    std::uint64_t Dropped() const { return m_nDropped; }
    // Frames over their sender's rate, not answered.
    std::uint64_t OverRate() const { return m_nOverRate; }

private:
    static bool Answerable(std::span<const std::uint8_t> frame);
    bool TakeAnswer(const MacAddress& sender);

    bool m_bWireless;
    Clock m_nowUs;
    ProxyFrame m_answer{};
    std::vector<std::pair<MacAddress, RateBucket>> m_senders;
    std::uint64_t m_nAnswered = 0;
    std::uint64_t m_nDropped = 0;
    std::uint64_t m_nOverRate = 0;
};
