#include "survey/measure/core/MacModeControl.h"

namespace {

constexpr const char* kNoPeer = "no Mac-mode peer answers";

} // namespace

MacModeControl::MacModeControl(const IClock& clock, IFrameProxy& proxy,
                               IMeasurementDisplay& display, bool localWireless)
    : m_display(display), m_meter(clock, m_stats, proxy, localWireless)
{
    m_stats.SetSink(&m_display);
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

void MacModeControl::ShowLiveness()
{
    const bool live = m_meter.IsActive() && !m_meter.Discovering();
    if (live == m_bLive)
        return;
    m_bLive = live;
    m_display.SetLive(live, live ? std::string() : kNoPeer);
}

void MacModeControl::ResetMeasurement()
{
    m_stats.Reset();
    m_display.OnMeasurementReset();
}
