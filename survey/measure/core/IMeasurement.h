#pragma once

#include <functional>
#include <memory>

class IMeasurementDisplay;

// A live measurement as the map view runs it: it starts once made, restarts its statistics on
// request and stops when destroyed. The program makes real ones; tests make stand-ins.
class IMeasurement {
public:
    virtual ~IMeasurement() = default;
    virtual void Start() = 0;
    virtual void Reset() = 0;
};

using MeasurementFactory = std::function<std::unique_ptr<IMeasurement>(IMeasurementDisplay&)>;
