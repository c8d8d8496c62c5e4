#pragma once

#include <optional>

#include <QObject>
#include <QTimer>

#include "survey/measure/LinkWatch.h"
#include "survey/measure/core/Clock.h"
#include "survey/measure/core/IMeasurement.h"
#include "survey/measure/core/MeasurementControl.h"

// The measurement on real sockets and timers, for the map view and the command-line probe.
class LiveMeasurement final : public QObject, public IMeasurementBackend, public IMeasurement {
public:
    // localWireless overrides link detection when set; a clock given here, which must outlive
    // the measurement, replaces the steady clock, so that tests can move the guards' time.
    explicit LiveMeasurement(IMeasurementDisplay& display,
                             std::optional<bool> localWireless = std::nullopt,
                             const IClock* clock = nullptr);

    MeasurementControl& Control() { return m_control; }
    const MeasurementControl& Control() const { return m_control; }

    // Listens for Beacons and measures the reflector they name.
    void Start() override { m_beaconPortFailure = m_control.ListenForBeacons(); }
    void Reset() override { m_control.ResetMeasurement(); }
    std::optional<std::string> BeaconPortFailure() const override { return m_beaconPortFailure; }

    std::unique_ptr<IBeaconListener> CreateBeaconListener(IBeaconSink& sink) override;
    std::unique_ptr<IProbe> CreateProbe(SampleStats& stats, IProbeEvents& events) override;
    bool DetectWirelessLink() override;
    // The link's facts are read while a reflector is measured, on the interface towards it.
    void StartBeaconWatch() override;
    void StopBeaconWatch() override;

private:
    SteadyClock m_steadyClock;
    const IClock& m_clock;
    std::optional<bool> m_localWireless;
    QTimer m_beaconWatch;
    MeasurementControl m_control;
    LinkWatch m_linkWatch;
    std::optional<std::string> m_beaconPortFailure;
};

// Makes live measurements for the map view: real sockets, link detection, the Beacon watch.
MeasurementFactory LiveMeasurementFactory();
