#pragma once

#include <cstdint>
#include <optional>

#include "protocol/FrameProxyPort.h"
#include "protocol/ProxyFrame.h"
#include "survey/measure/core/Clock.h"

class SampleStats;

// Mac-mode measurement: finds the answering peer with a broadcast, then times bursts of 50 frames
// and their answers, one sample per 50 answers. It is fed frames, send-ready reports and ticks
// and sends through the port; nothing in it waits.
class FrameProxyMeter final : public FrameProxyPort {
public:
    static constexpr int kTickPeriodMs = 2000;
    static constexpr ::Tick kStallMs = 4000;
    static constexpr std::uint32_t kBurstFrames = 50;
    // Discovery and restart frames sent per flood: a packet socket seldom refuses a frame, so a
    // flood "until refused" would not end; three give a lost frame two more chances.
    static constexpr std::uint32_t kFloodFrames = 3;

    FrameProxyMeter(const IClock& clock, SampleStats& stats, IFrameProxy& proxy,
                    bool localWireless);

    bool Activate() override;
    bool Deactivate() override;
    void OnFrame(std::span<const std::uint8_t> frame) override;
    void OnSendReady() override { Pump(); }
    // Every kTickPeriodMs while active, counted from the activation.
    void Tick();

    bool LocalWireless() const { return m_bLocalWireless; }
    bool PeerWireless() const { return m_bPeerWireless; }
    // The peer's answer to discovery has not come yet.
    bool Discovering() const { return m_phase == Phase::Discovering; }
    std::uint32_t Divisor() const { return m_nDivisor; }
    const MacAddress& PeerMac() const { return m_abPeerMac; }

private:
    enum class Phase { Inactive, Discovering, Bursting };

    void CountAnswer(std::span<const std::uint8_t> frame);
    void StartFlood(const MacAddress& destination);
    void StartBurst();
    void Pump();
    bool SendWithMarker(const MacAddress& destination, std::uint16_t marker);
    void AddSample(std::uint64_t value);
    void ClearBurst();

    const IClock& m_clock;
    SampleStats& m_stats;
    Phase m_phase = Phase::Inactive;
    std::uint32_t m_nDivisor = 1;
    std::uint32_t m_nFrameCount = 0;
    MacAddress m_abPeerMac{};
    // 64-bit: at gigabit rates a burst's bytes overflow 32 bits before a stall sample is taken.
    std::uint64_t m_nTotalBytes = 0;
    ::Tick m_dwStartTick = 0;
    std::optional<::Tick> m_dwLastFrameTick;
    // Whether the peer has answered since the last tick, also across a burst's end.
    bool m_bHeardSinceTick = false;
    bool m_bLocalWireless;
    bool m_bPeerWireless = false;

    // Frames still to go out, offered again whenever the proxy can take frames.
    MacAddress m_floodDestination{};
    std::uint32_t m_nFloodLeft = 0;
    std::uint32_t m_nBurstLeft = 0;
    bool m_bEndFrameLeft = false;
    ProxyFrame m_frame{};
};
