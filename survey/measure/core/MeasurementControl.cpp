#include "survey/measure/core/MeasurementControl.h"

#include <cstdint>

MeasurementControl::MeasurementControl(const IClock& clock, IMeasurementBackend& backend,
                                       IMeasurementDisplay& display)
    : m_clock(clock), m_backend(backend), m_display(display)
{
    m_stats.SetSink(&m_display);
}

std::optional<std::string> MeasurementControl::ListenForBeacons()
{
    m_pBeaconListener = m_backend.CreateBeaconListener(*this);
    return m_pBeaconListener->BindFailure();
}

std::uint32_t MeasurementControl::Divisor(bool localWireless, bool reflectorWireless)
{
    // The number of wireless crossings of a round trip, so a sample is one crossing's throughput.
    return (reflectorWireless ? 2u : 1u) * (localWireless ? 2u : 1u);
}

bool MeasurementControl::StartProbe(const std::string& address, bool reflectorWireless)
{
    const bool localWireless = m_backend.DetectWirelessLink();
    m_pProbe = m_backend.CreateProbe(m_stats);
    m_stats.SetSink(&m_display);
    m_strReflector = address;
    m_pProbe->SetDivisor(Divisor(localWireless, reflectorWireless));
    m_pProbe->Start(address);
    return localWireless;
}

void MeasurementControl::MeasureReflector(const std::string& address, bool reflectorWireless)
{
    const bool localWireless = StartProbe(address, reflectorWireless);
    m_display.SetLinkState(true, localWireless, reflectorWireless);
}

void MeasurementControl::OnBeacon(const std::string& address, bool reflectorWireless)
{
    if (!m_pProbe) {
        const bool localWireless = StartProbe(address, reflectorWireless);
        m_backend.StartBeaconWatch();
        m_bProbeTimer = true;
        m_display.SetLinkState(true, localWireless, reflectorWireless);
    }
    m_dwBeaconDeadline = m_clock.Now() + kBeaconTimeoutMs;
}

void MeasurementControl::OnTimer()
{
    // Compared as a signed distance, so a deadline that wrapped past 2^32 is not already over.
    const bool deadlinePassed = static_cast<std::int32_t>(m_clock.Now() - m_dwBeaconDeadline) > 0;
    if (m_pProbe && m_bProbeTimer && deadlinePassed)
        GiveUpReflector();
}

void MeasurementControl::GiveUpReflector()
{
    m_backend.StopBeaconWatch();
    m_bProbeTimer = false;
    m_pProbe.reset();
    m_stats.AddSample(0);
    m_dwBeaconDeadline = 0;
    m_display.SetLinkState(false, false, false);
}

void MeasurementControl::ResetMeasurement()
{
    m_stats.Reset();
    m_display.OnMeasurementReset();
}
