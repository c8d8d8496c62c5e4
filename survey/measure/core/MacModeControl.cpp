#include "survey/measure/core/MacModeControl.h"

MacModeControl::MacModeControl(const IClock& clock, IFrameProxy& proxy,
                               IMeasurementDisplay& display, bool localWireless)
    : m_display(display), m_meter(clock, m_stats, proxy, localWireless)
{
    m_stats.SetSink(&m_display);
}

bool MacModeControl::OnMacWatch()
{
    m_display.SetLinkState(m_meter.IsActive(), m_meter.LocalWireless(), m_meter.PeerWireless());
    return !m_meter.IsActive() && m_meter.Activate();
}

bool MacModeControl::OnTick()
{
    m_meter.Tick();
    return m_meter.IsActive();
}

void MacModeControl::ResetMeasurement()
{
    m_stats.Reset();
    m_display.OnMeasurementReset();
}
