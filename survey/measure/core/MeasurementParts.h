#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "survey/linkfacts/LinkFacts.h"
#include "survey/measure/core/IStatsSink.h"

class IBeaconSink;
class SampleStats;

// What a probe tells its owner beyond the samples it hands to the statistics.
class IProbeEvents {
public:
    virtual ~IProbeEvents() = default;
    // The connection to a reflector that was reached ended; the probe connects again by itself.
    virtual void OnConnectionLost(const std::string& reason) = 0;
};

// A running probe against one reflector; destroying it drops its connection.
class IProbe {
public:
    virtual ~IProbe() = default;
    virtual void SetDivisor(std::uint32_t divisor) = 0;
    virtual void Start(const std::string& address) = 0;
    // What ended the exchange with a reflector that was reached (an invalid reply or a close),
    // or what holds up the echo under way.
    virtual std::optional<std::string> Failure() const { return std::nullopt; }
};

// Hears Beacons while it exists.
class IBeaconListener {
public:
    virtual ~IBeaconListener() = default;
    // Why the Beacon port could not be bound; then no Beacon will ever be heard.
    virtual std::optional<std::string> BindFailure() const { return std::nullopt; }
    // The last datagram that began as a Beacon but was refused: who sent it and why.
    virtual std::optional<std::string> LastRefusal() const { return std::nullopt; }
};

// What the measurement needs from the platform: sockets, the Beacon watch timer, link detection.
class IMeasurementBackend {
public:
    virtual ~IMeasurementBackend() = default;
    virtual std::unique_ptr<IBeaconListener> CreateBeaconListener(IBeaconSink& sink) = 0;
    virtual std::unique_ptr<IProbe> CreateProbe(SampleStats& stats, IProbeEvents& events) = 0;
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
    // Whether the figures shown are a measurement of now. While they are not, reason says why,
    // for the user ("no reflector heard"), and no sample point may take them.
    virtual void SetLive(bool live, const std::string& reason) = 0;
    // What the radio says of the link, once a second while measuring; displays that do not show
    // it ignore it.
    virtual void OnLinkReading(const LinkReading& /*reading*/) {}
};
