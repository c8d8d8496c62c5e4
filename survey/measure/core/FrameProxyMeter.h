#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/FrameProxyPort.h"
#include "protocol/ProxyFrame.h"
#include "survey/measure/core/Clock.h"

class SampleStats;

// Mac-mode measurement: finds the answering peer with a broadcast, then times bursts of frames
// and their answers, one sample per burst whose every frame was answered. A burst starts at 50
// frames and doubles while it is too short to time well. It is fed frames, send-ready reports and
// ticks and sends through the port; nothing in it waits.
class FrameProxyMeter final : public FrameProxyPort {
public:
    static constexpr int kTickPeriodMs = 2000;
    static constexpr ::Tick kStallMs = 4000;
    // The first and smallest burst.
    static constexpr std::uint32_t kBurstFrames = 50;
    // The helper's pipeline adds a few milliseconds to every burst; over this long they cost
    // about 2% of the figure, and bursts stay well inside a tick period.
    static constexpr MicroTick kTimedBurstUs = 200'000;
    // A burst that lasts longer than this (the link has slowed) is cut back towards twice the
    // target, so samples keep coming.
    static constexpr MicroTick kLongestBurstUs = 4 * kTimedBurstUs;
    // Lasts about the target at 125 MB/s, a gigabit link; a link that slows to 1 MB/s during one
    // takes 25 s over it before the next is cut back.
    static constexpr std::uint32_t kMaxBurstFrames = 16384;
    // Frames taken by the proxy and not yet answered, at first. An older peer hands each answer
    // to a client that refuses a frame while 64 wait and drops what it refuses; under this bound
    // it loses no answer however the link queues, and 60 leaves room for the answers to a restart.
    static constexpr std::uint32_t kFirstFramesInFlight = 60;
    // The bound doubles after each burst that reached it and was answered whole, up to the most a
    // current peer queues, and halves after a stall, down to the first.
    static constexpr std::uint32_t kMaxFramesInFlight = kMaxProxyFramesInFlight;
    // Discovery and restart frames sent per flood: a packet socket seldom refuses a frame, so a
    // flood "until refused" would not end; three give a lost frame two more chances.
    static constexpr std::uint32_t kFloodFrames = 3;

    // Frames in one burst that answer nothing it sent: answers to frames never sent or already
    // answered, and frames of strangers. More is a peer that does not follow the protocol, or
    // one that forges figures; the meter stops and says so.
    static constexpr std::uint32_t kMaxUnsolicited = 1000;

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
    // Data frames in the current burst, and in the next once this one is answered.
    std::uint32_t BurstFrames() const { return m_nBurstFrames; }
    std::uint32_t FramesInFlightBound() const { return m_nInFlightBound; }
    // Why the meter stopped itself, for people; empty unless it did.
    const std::string& ProtocolError() const { return m_protocolError; }
    // Frames that answered nothing this meter sent, since it was activated.
    std::uint64_t Unsolicited() const { return m_nUnsolicitedTotal; }

private:
    enum class Phase { Inactive, Discovering, Bursting };

    bool IsDiscoveryAnswer(std::span<const std::uint8_t> frame) const;
    bool Solicited(std::span<const std::uint8_t> frame);
    void CountUnsolicited();
    void CountAnswer(std::span<const std::uint8_t> frame);
    void EndBurst(MicroTick elapsedUs);
    std::uint32_t FramesInFlight() const;
    void StartFlood(const MacAddress& destination);
    void StartBurst();
    void Pump();
    bool SendWithMarker(const MacAddress& destination, std::uint16_t marker,
                        std::uint32_t sequence = 0);
    void AddSample(std::uint64_t value);
    void ClearBurst();

    const IClock& m_clock;
    SampleStats& m_stats;
    Phase m_phase = Phase::Inactive;
    std::uint32_t m_nDivisor = 1;
    std::uint32_t m_nFrameCount = 0;
    std::uint32_t m_nBurstFrames = kBurstFrames;
    std::uint32_t m_nInFlightBound = kFirstFramesInFlight;
    // The current burst has had as many frames in flight as the bound allows.
    bool m_bBoundReached = false;
    // Data frames of the current burst that the proxy has taken.
    std::uint32_t m_nBurstSent = 0;
    // Burst frames are numbered from here; answers that echo a number must answer a frame of
    // this burst later than the last one answered.
    std::uint32_t m_nFirstSequence = 1;
    std::optional<std::uint32_t> m_nLastAnsweredIndex;
    // Discovery frames carry a number a current peer echoes and a stranger flooding answers
    // blindly cannot; such a peer is then held to numbers, so answers without one are not its own.
    std::uint32_t m_nDiscoveryNumber = 0;
    bool m_bPeerEchoesNumbers = false;
    std::uint32_t m_nUnsolicited = 0;
    std::uint64_t m_nUnsolicitedTotal = 0;
    std::string m_protocolError;
    MacAddress m_abPeerMac{};
    // 64-bit: at gigabit rates a burst's bytes overflow 32 bits before a stall sample is taken.
    std::uint64_t m_nTotalBytes = 0;
    // A stalled burst is timed by what came back: its frames still in flight, counted in the
    // total as they were sent, would make the link look faster the more of them there were.
    std::uint64_t m_nAnsweredBytes = 0;
    ::Tick m_dwStartTick = 0;
    MicroTick m_burstStartUs = 0;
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
