#include "survey/mapview/CMapView.h"
#include "survey/mapview/MapMeasurementDisplay.h"

// The switches between the reflector (TCP/IP) and the frame proxy (Mac). Picking the mode in
// force changes nothing. The Mac measurement watches its link itself every five seconds.

void CMapView::SetMacMeasurementFactory(MeasurementFactory macMeasurement)
{
    m_makeMacMeasurement = std::move(macMeasurement);
}

void CMapView::SwitchToTcpIpMode()
{
    if (!m_bMacMode) {
        return;
    }
    m_bMacMode = false;
    // The meter stops before the reflector's listener takes over.
    m_pMeasurement.reset();
    StartMeasurement();
    ResetMeasurement();
    m_pDisplay->SetLinkState(false, false, false);
}

void CMapView::SwitchToMacMode()
{
    if (m_bMacMode) {
        return;
    }
    m_bMacMode = true;
    // The reflector listener and probe give way to the frame-proxy meter.
    m_pMeasurement.reset();
    if (m_makeMacMeasurement) {
        m_pMeasurement = m_makeMacMeasurement(*m_pDisplay);
        m_pMeasurement->Start();
    }
    ResetMeasurement();
    m_pDisplay->SetLinkState(false, false, false);
}
