#pragma once

#include <memory>
#include <optional>
#include <string>

#include "survey/measure/core/Clock.h"
#include "survey/measure/core/IBeaconSink.h"
#include "survey/measure/core/LiveWatch.h"
#include "survey/measure/core/MeasurementParts.h"
#include "survey/measure/core/SampleStats.h"

// Owns the live measurement in reflector mode: the Beacon listener, the probe and the
// statistics. The first Beacon starts a probe; a reflector whose Beacons stop is given up. It
// tells the display whenever its figures stop or start again being a measurement of now.
class MeasurementControl final : public IBeaconSink, private IStatsSink, private IProbeEvents {
public:
    static constexpr Tick kBeaconTimeoutMs = 2000;
    static constexpr int kBeaconWatchPeriodMs = 1000;
    static constexpr const char* kNoReflectorHeard = "no reflector heard";

    MeasurementControl(const IClock& clock, IMeasurementBackend& backend,
                       IMeasurementDisplay& display);

    MeasurementControl(const MeasurementControl&) = delete;
    MeasurementControl& operator=(const MeasurementControl&) = delete;

    // Returns why the Beacon port could not be bound, for the user to be told; nothing when it was.
    std::optional<std::string> ListenForBeacons();
    // Measures a reflector named by the user rather than by a Beacon: its Beacons are not awaited.
    void MeasureReflector(const std::string& address, bool reflectorWireless);

    void OnBeacon(const std::string& address, bool reflectorWireless) override;
    // The watch, once a second while a probe runs: the Beacon deadline and the figures' age.
    void OnTimer();
    void ResetMeasurement();

    bool Measuring() const { return m_pProbe != nullptr; }
    bool Live() const { return m_bLive; }
    // Why the running probe stopped measuring a reflector it had reached, or why its echo is
    // held up, for the user to be told.
    std::optional<std::string> ProbeFailure() const
    {
        return m_pProbe ? m_pProbe->Failure() : std::nullopt;
    }
    // The last Beacon refused, with its sender and the reason.
    std::optional<std::string> BeaconRefusal() const
    {
        return m_pBeaconListener ? m_pBeaconListener->LastRefusal() : std::nullopt;
    }
    const std::string& Reflector() const { return m_strReflector; }
    const SampleStats& Stats() const { return m_stats; }

    static std::uint32_t Divisor(bool localWireless, bool reflectorWireless);

private:
    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override;
    void OnConnectionLost(const std::string& reason) override;

    bool StartProbe(const std::string& address, bool reflectorWireless);
    void GiveUpReflector();
    void ShowLive();
    // Told once per reason, not at every tick.
    void ShowNotLive(const std::string& reason);
    std::string ReflectorText() const;

    const IClock& m_clock;
    IMeasurementBackend& m_backend;
    IMeasurementDisplay& m_display;
    SampleStats m_stats; // declared before the probe, which feeds it until it is destroyed
    std::unique_ptr<IBeaconListener> m_pBeaconListener;
    std::unique_ptr<IProbe> m_pProbe;
    std::string m_strReflector;
    bool m_bProbeTimer = false;
    Tick m_dwBeaconDeadline = 0;
    LiveWatch m_live;
    bool m_bLive = false;
    std::string m_strNotLive;
};
