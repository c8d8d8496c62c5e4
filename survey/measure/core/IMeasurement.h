#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class IMeasurementDisplay;

// A live measurement as the map view runs it: it starts once made, restarts its statistics on
// request and stops when destroyed. The program makes real ones; tests make stand-ins.
class IMeasurement {
public:
    virtual ~IMeasurement() = default;
    virtual void Start() = 0;
    virtual void Reset() = 0;
    // After Start: why no Beacon can be heard (the Beacon port is held elsewhere), for the user.
    virtual std::optional<std::string> BeaconPortFailure() const { return std::nullopt; }
};

using MeasurementFactory = std::function<std::unique_ptr<IMeasurement>(IMeasurementDisplay&)>;
