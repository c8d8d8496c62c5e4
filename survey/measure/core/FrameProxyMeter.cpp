#include "survey/measure/core/FrameProxyMeter.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "survey/measure/core/SampleStats.h"

namespace {

// Not 0, which stands for no number.
std::uint32_t NewDiscoveryNumber()
{
    std::random_device source;
    return std::uniform_int_distribution<std::uint32_t>(1, UINT32_MAX)(source);
}

} // namespace

FrameProxyMeter::FrameProxyMeter(const IClock& clock, SampleStats& stats, IFrameProxy& proxy,
                                 bool localWireless)
    : FrameProxyPort(proxy), m_clock(clock), m_stats(stats), m_bLocalWireless(localWireless)
{
}

bool FrameProxyMeter::Activate()
{
    if (m_bActive || !FrameProxyPort::Activate())
        return false;
    m_phase = Phase::Discovering;
    m_bHeardSinceTick = true;
    m_protocolError.clear();
    m_nUnsolicitedTotal = 0;
    m_nDiscoveryNumber = NewDiscoveryNumber();
    m_bPeerEchoesNumbers = false;
    ClearBurst();
    m_nBurstFrames = kBurstFrames;
    m_nInFlightBound = kFirstFramesInFlight;
    m_nBurstLeft = 0;
    m_bEndFrameLeft = false;
    StartFlood(kBroadcastMac);
    return true;
}

bool FrameProxyMeter::Deactivate()
{
    m_phase = Phase::Inactive;
    m_nFloodLeft = 0;
    m_nBurstLeft = 0;
    m_bEndFrameLeft = false;
    return FrameProxyPort::Deactivate();
}

void FrameProxyMeter::OnFrame(std::span<const std::uint8_t> frame)
{
    if (m_phase == Phase::Discovering) {
        if (!IsDiscoveryAnswer(frame))
            return;
        m_abPeerMac = SourceMac(frame);
        m_bPeerEchoesNumbers = ProxySequence(frame) != 0;
        m_bHeardSinceTick = true;
        m_nFloodLeft = 0;
        m_phase = Phase::Bursting;
        StartBurst();
        return;
    }
    if (m_phase != Phase::Bursting || !IsBurstAnswer(frame))
        return;
    if (SourceMac(frame) != m_abPeerMac || !Solicited(frame)) {
        CountUnsolicited();
        return;
    }
    CountAnswer(frame);
}

// Only an answer to discovery, sent to this adapter: a broadcast or a frame of another kind
// could name any station as the peer. A number in it must be the one this discovery sent.
bool FrameProxyMeter::IsDiscoveryAnswer(std::span<const std::uint8_t> frame) const
{
    const std::uint32_t number = ProxySequence(frame);
    return frame.size() >= kProxyAnswerMinSize && frame[kProxyTypeOffset] == kProxyFrameType &&
           ProxyMarker(frame) == kMarkerDiscovery && DestinationMac(frame) == m_abMac &&
           !IsGroupAddress(SourceMac(frame)) && (number == 0 || number == m_nDiscoveryNumber);
}

// An answer that echoes a number answers a frame of this burst after the last one answered;
// one without is taken from an older peer, which echoed none to discovery either, while fewer
// have come than frames were sent.
bool FrameProxyMeter::Solicited(std::span<const std::uint8_t> frame)
{
    const std::uint32_t sequence = ProxySequence(frame);
    if (sequence == 0)
        return !m_bPeerEchoesNumbers && m_nFrameCount < m_nBurstSent;
    const std::uint32_t index = sequence - m_nFirstSequence;
    if (index >= m_nBurstSent || (m_nLastAnsweredIndex && index <= *m_nLastAnsweredIndex))
        return false;
    m_nLastAnsweredIndex = index;
    return true;
}

void FrameProxyMeter::CountUnsolicited()
{
    ++m_nUnsolicitedTotal;
    if (++m_nUnsolicited <= kMaxUnsolicited)
        return;
    m_protocolError = "more than " + std::to_string(kMaxUnsolicited) +
                      " Mac-mode answers to frames never sent arrived during a burst of " +
                      std::to_string(m_nBurstSent) + "; the figures could be forged";
    Deactivate();
}

void FrameProxyMeter::CountAnswer(std::span<const std::uint8_t> frame)
{
    m_bHeardSinceTick = true;
    ++m_nFrameCount;
    m_nTotalBytes += frame.size();
    m_nAnsweredBytes += frame.size();
    if (m_nFrameCount < m_nBurstFrames) {
        m_dwLastFrameTick = m_clock.Now();
        Pump(); // the answer makes room for another frame
        return;
    }
    m_bPeerWireless = frame[kProxyLinkFlagOffset] != 0;
    m_nDivisor = (m_bPeerWireless ? 2 : 1) * (m_bLocalWireless ? 2 : 1);
    if (m_bBoundReached)
        m_nInFlightBound = std::min(m_nInFlightBound * 2, kMaxFramesInFlight);
    EndBurst(m_clock.NowMicroseconds() - m_burstStartUs);
    StartBurst();
}

// Microseconds: a short burst on a fast link lasts a few milliseconds, which whole ones misstate.
void FrameProxyMeter::EndBurst(MicroTick elapsedUs)
{
    if (elapsedUs < kTimedBurstUs && m_nBurstFrames < kMaxBurstFrames) {
        m_nBurstFrames = std::min(m_nBurstFrames * 2, kMaxBurstFrames);
        return;
    }
    AddSample(PerMillisecond(m_nTotalBytes, elapsedUs) * m_nDivisor / 2);
    if (elapsedUs > kLongestBurstUs)
        m_nBurstFrames = static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>(std::uint64_t{m_nBurstFrames} * 2 * kTimedBurstUs / elapsedUs,
                                      kBurstFrames, kMaxBurstFrames));
}

void FrameProxyMeter::Tick()
{
    if (!m_bActive)
        return;
    const ::Tick now = m_clock.Now();
    // Between two bursts nothing has been counted yet; only a whole tick period without an
    // answer means the peer has gone. On a fast link the ticks often fall in that gap.
    const bool heard = std::exchange(m_bHeardSinceTick, false);
    if (!m_dwLastFrameTick) {
        if (!heard)
            Deactivate();
        return;
    }
    if (TicksSince(*m_dwLastFrameTick, now) <= kStallMs)
        return;
    const ::Tick span = TicksSince(m_dwStartTick, *m_dwLastFrameTick);
    if (span != 0)
        AddSample(m_nAnsweredBytes / span * m_nDivisor);
    // Answers may have been lost in queues that the larger bound overfilled.
    m_nInFlightBound = std::max(m_nInFlightBound / 2, kFirstFramesInFlight);
    StartFlood(m_abPeerMac);
    StartBurst();
}

void FrameProxyMeter::StartFlood(const MacAddress& destination)
{
    m_floodDestination = destination;
    m_nFloodLeft = kFloodFrames;
    Pump();
}

void FrameProxyMeter::StartBurst()
{
    // Numbers go on from the last burst's, so its late answers match nothing; none is 0, which
    // stands for none.
    m_nFirstSequence += m_nBurstSent;
    if (m_nFirstSequence == 0 || m_nFirstSequence > UINT32_MAX - kMaxBurstFrames)
        m_nFirstSequence = 1;
    ClearBurst();
    m_dwStartTick = m_clock.Now();
    m_burstStartUs = m_clock.NowMicroseconds();
    m_nBurstLeft = m_nBurstFrames;
    m_bEndFrameLeft = true;
    Pump();
}

void FrameProxyMeter::ClearBurst()
{
    m_nTotalBytes = 0;
    m_nAnsweredBytes = 0;
    m_nFrameCount = 0;
    m_nBurstSent = 0;
    m_nLastAnsweredIndex.reset();
    m_nUnsolicited = 0;
    m_bBoundReached = false;
    m_dwLastFrameTick.reset();
}

// Late answers of a stalled burst may outnumber what the new one has sent.
std::uint32_t FrameProxyMeter::FramesInFlight() const
{
    return m_nBurstSent - std::min(m_nFrameCount, m_nBurstSent);
}

// Floods go first; a burst's data frames, no more unanswered than the bound, then its end frame,
// follow in order.
void FrameProxyMeter::Pump()
{
    while (m_nFloodLeft > 0) {
        if (!SendWithMarker(m_floodDestination, kMarkerDiscovery, m_nDiscoveryNumber))
            return;
        --m_nFloodLeft;
    }
    if (m_phase != Phase::Bursting)
        return;
    while (m_nBurstLeft > 0) {
        if (FramesInFlight() >= m_nInFlightBound) {
            m_bBoundReached = true;
            return;
        }
        if (!SendWithMarker(m_abPeerMac, kMarkerBurstData, m_nFirstSequence + m_nBurstSent))
            return;
        // Counted as each frame is taken, so answers that arrive meanwhile add to it.
        m_nTotalBytes += kProxyFrameSize;
        ++m_nBurstSent;
        --m_nBurstLeft;
    }
    if (m_bEndFrameLeft && SendWithMarker(m_abPeerMac, kMarkerEndOfBurst))
        m_bEndFrameLeft = false;
}

bool FrameProxyMeter::SendWithMarker(const MacAddress& destination, std::uint16_t marker,
                                     std::uint32_t sequence)
{
    WriteProxyHeader(m_frame, destination, m_abMac, marker);
    WriteProxySequence(m_frame, sequence);
    return SendFrame(m_frame);
}

void FrameProxyMeter::AddSample(std::uint64_t value)
{
    m_stats.AddSample(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max())));
}
