#include "survey/measure/core/MacModeControl.h"

namespace {

constexpr const char* kNoPeer = "no Mac-mode peer answers";

} // namespace

MacModeControl::MacModeControl(const IClock& clock, IFrameProxy& proxy,
                               IMeasurementDisplay& display, bool localWireless)
    : m_clock(clock), m_display(display), m_meter(clock, m_stats, proxy, localWireless)
{
    m_stats.SetSink(this);
    m_display.SetLive(false, kNoPeer);
}

bool MacModeControl::OnMacWatch()
{
    m_display.SetLinkState(m_meter.IsActive(), m_meter.LocalWireless(), m_meter.PeerWireless());
    const bool started = !m_meter.IsActive() && m_meter.Activate();
    ShowLiveness();
    return started;
}

bool MacModeControl::OnTick()
{
    m_meter.Tick();
    ShowLiveness();
    return m_meter.IsActive();
}

void MacModeControl::OnStats(std::int32_t remaining, std::int32_t throughput,
                             std::int32_t stability)
{
    m_live.OnSample(m_clock.Now());
    ShowLiveness();
    m_display.OnStats(remaining, throughput, stability);
}

// Told when it changes, not at every tick. A peer that broke the protocol is said until the
// figures are live again, across the restarts that follow.
void MacModeControl::ShowLiveness()
{
    const Tick now = m_clock.Now();
    const bool exchanging = m_meter.IsActive() && !m_meter.Discovering();
    const bool live = exchanging && m_live.Live(now);
    const std::string& error = m_meter.ProtocolError();
    const bool newError = !live && !error.empty() && error != m_shownError;
    if (live == m_bLive && !newError)
        return;
    m_bLive = live;
    if (live) {
        m_shownError.clear();
        m_display.SetLive(true, {});
    } else if (newError) {
        m_shownError = error;
        m_display.SetLive(false, error);
    } else if (exchanging) {
        m_display.SetLive(false, "no sample from the Mac-mode peer for " +
                                     std::to_string(m_live.Age(now).value_or(0) / 1000) + " s");
    } else {
        m_display.SetLive(false, kNoPeer);
    }
}

void MacModeControl::ResetMeasurement()
{
    m_stats.Reset();
    m_display.OnMeasurementReset();
    m_live.Forget();
    if (m_bLive) {
        m_bLive = false;
        m_display.SetLive(false, "waiting for the first sample since Reset");
    }
}
