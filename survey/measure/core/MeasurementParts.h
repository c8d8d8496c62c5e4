#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "survey/measure/core/IStatsSink.h"

class IBeaconSink;
class SampleStats;

// A running probe against one reflector; destroying it drops its connection.
class IProbe {
public:
    virtual ~IProbe() = default;
    virtual void SetDivisor(std::uint32_t divisor) = 0;
    virtual void Start(const std::string& address) = 0;
    // What ended the exchange with a reflector that was reached: an invalid reply or a close.
    virtual std::optional<std::string> Failure() const { return std::nullopt; }
};

// Hears Beacons while it exists.
class IBeaconListener {
public:
    virtual ~IBeaconListener() = default;
    // Why the Beacon port could not be bound; then no Beacon will ever be heard.
    virtual std::optional<std::string> BindFailure() const { return std::nullopt; }
};

// What the measurement needs from the platform: sockets, the Beacon watch timer, link detection.
class IMeasurementBackend {
public:
    virtual ~IMeasurementBackend() = default;
    virtual std::unique_ptr<IBeaconListener> CreateBeaconListener(IBeaconSink& sink) = 0;
    virtual std::unique_ptr<IProbe> CreateProbe(SampleStats& stats) = 0;
    virtual bool DetectWirelessLink() = 0;
    // The watch calls MeasurementControl::OnTimer once a second while it runs.
    virtual void StartBeaconWatch() = 0;
    virtual void StopBeaconWatch() = 0;
};

// Where the figures and the link state are shown: the map view's gauges and filter bar, or
// the lines of the command-line probe.
class IMeasurementDisplay : public IStatsSink {
public:
    virtual void SetLinkState(bool ready, bool localWireless, bool remoteWireless) = 0;
    // The statistics were emptied; the samples-remaining count shows "--" until the next sample.
    virtual void OnMeasurementReset() = 0;
};
