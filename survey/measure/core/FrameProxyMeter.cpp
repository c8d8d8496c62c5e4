#include "survey/measure/core/FrameProxyMeter.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "survey/measure/core/SampleStats.h"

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
    ClearBurst();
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
        // Any frame the proxy delivers counts as the answer.
        m_abPeerMac = SourceMac(frame);
        m_bHeardSinceTick = true;
        m_nFloodLeft = 0;
        m_phase = Phase::Bursting;
        StartBurst();
        return;
    }
    if (m_phase != Phase::Bursting || !IsBurstAnswer(frame) || SourceMac(frame) != m_abPeerMac)
        return;
    CountAnswer(frame);
}

void FrameProxyMeter::CountAnswer(std::span<const std::uint8_t> frame)
{
    const ::Tick now = m_clock.Now();
    m_bHeardSinceTick = true;
    ++m_nFrameCount;
    m_nTotalBytes += frame.size();
    if (m_nFrameCount < kBurstFrames) {
        m_dwLastFrameTick = now;
        return;
    }
    const ::Tick elapsed = TicksSince(m_dwStartTick, now);
    m_bPeerWireless = frame[kProxyLinkFlagOffset] != 0;
    m_nDivisor = (m_bPeerWireless ? 2 : 1) * (m_bLocalWireless ? 2 : 1);
    if (elapsed > 0)
        AddSample(m_nTotalBytes / elapsed * m_nDivisor / 2);
    StartBurst();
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
        AddSample(m_nTotalBytes / span * m_nDivisor);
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
    ClearBurst();
    m_dwStartTick = m_clock.Now();
    m_nBurstLeft = kBurstFrames;
    m_bEndFrameLeft = true;
    Pump();
}

void FrameProxyMeter::ClearBurst()
{
    m_nTotalBytes = 0;
    m_nFrameCount = 0;
    m_dwLastFrameTick.reset();
}

// Floods go first; a burst's data frames, then its end frame, follow in order.
void FrameProxyMeter::Pump()
{
    while (m_nFloodLeft > 0) {
        if (!SendWithMarker(m_floodDestination, kMarkerDiscovery))
            return;
        --m_nFloodLeft;
    }
    if (m_phase != Phase::Bursting)
        return;
    while (m_nBurstLeft > 0) {
        if (!SendWithMarker(m_abPeerMac, kMarkerBurstData))
            return;
        // Counted as each frame is taken, so answers that arrive meanwhile add to it.
        m_nTotalBytes += kProxyFrameSize;
        --m_nBurstLeft;
    }
    if (m_bEndFrameLeft && SendWithMarker(m_abPeerMac, kMarkerEndOfBurst))
        m_bEndFrameLeft = false;
}

bool FrameProxyMeter::SendWithMarker(const MacAddress& destination, std::uint16_t marker)
{
    WriteProxyHeader(m_frame, destination, m_abMac, marker);
    return SendFrame(m_frame);
}

void FrameProxyMeter::AddSample(std::uint64_t value)
{
    m_stats.AddSample(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max())));
}
