#include "survey/measure/core/MeasurementControl.h"

#include <cstdint>

#include "protocol/PrintableText.h"

MeasurementControl::MeasurementControl(const IClock& clock, IMeasurementBackend& backend,
                                       IMeasurementDisplay& display)
    : m_clock(clock), m_backend(backend), m_display(display)
{
    m_stats.SetSink(this);
}

std::optional<std::string> MeasurementControl::ListenForBeacons()
{
    m_pBeaconListener = m_backend.CreateBeaconListener(*this);
    ShowNotLive(kNoReflectorHeard);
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
    m_pProbe = m_backend.CreateProbe(m_stats, *this);
    m_strReflector = address;
    m_live.Forget();
    ShowNotLive("waiting for the first echo from " + ReflectorText());
    m_pProbe->SetDivisor(Divisor(localWireless, reflectorWireless));
    m_pProbe->Start(address);
    m_backend.StartBeaconWatch();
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
    else if (m_pProbe && m_bLive && !m_live.Live(m_clock.Now()))
        ShowNotLive("no echo from " + ReflectorText() + " for " +
                    std::to_string(*m_live.Age(m_clock.Now()) / 1000) + " s");
}

void MeasurementControl::GiveUpReflector()
{
    m_backend.StopBeaconWatch();
    m_bProbeTimer = false;
    m_pProbe.reset();
    // Not live before the zero sample arrives, so the display keeps the age of the last live one.
    m_live.Forget();
    ShowNotLive(kNoReflectorHeard);
    m_stats.AddSample(0);
    m_dwBeaconDeadline = 0;
    m_display.SetLinkState(false, false, false);
}

void MeasurementControl::ResetMeasurement()
{
    m_stats.Reset();
    m_display.OnMeasurementReset();
    if (m_pProbe) {
        m_live.Forget();
        ShowNotLive("waiting for the first sample since Reset");
    }
}

void MeasurementControl::OnStats(std::int32_t remaining, std::int32_t throughput,
                                 std::int32_t stability)
{
    // The zero sample of a reflector given up is no measurement of now.
    if (m_pProbe) {
        m_live.OnSample(m_clock.Now());
        ShowLive();
    }
    m_display.OnStats(remaining, throughput, stability);
}

void MeasurementControl::OnConnectionLost(const std::string& reason)
{
    ShowNotLive("connection to " + ReflectorText() + " lost (" + reason + "), reconnecting");
}

void MeasurementControl::ShowLive()
{
    if (m_bLive)
        return;
    m_bLive = true;
    m_strNotLive.clear();
    m_display.SetLive(true, {});
}

void MeasurementControl::ShowNotLive(const std::string& reason)
{
    if (!m_bLive && reason == m_strNotLive)
        return;
    m_bLive = false;
    m_strNotLive = reason;
    m_display.SetLive(false, reason);
}

std::string MeasurementControl::ReflectorText() const
{
    return "the reflector at " + PrintableText(m_strReflector);
}
