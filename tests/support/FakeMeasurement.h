#pragma once

#include <memory>

#include "survey/measure/core/IMeasurement.h"
#include "survey/measure/core/MeasurementParts.h"

// What the view did with its measurement: the display it handed over, for the test to push
// figures and link states into, and how often it started and reset one. Opens no socket.
struct FakeMeasurementLog {
    IMeasurementDisplay* display = nullptr;
    int starts = 0;
    int resets = 0;
};

class FakeMeasurement final : public IMeasurement {
public:
    explicit FakeMeasurement(FakeMeasurementLog& log) : m_log(log) {}

    void Start() override { ++m_log.starts; }
    void Reset() override { ++m_log.resets; }

private:
    FakeMeasurementLog& m_log;
};

// The log must outlive every view made with the factory.
inline MeasurementFactory FakeMeasurementFactory(FakeMeasurementLog& log)
{
    return [&log](IMeasurementDisplay& display) {
        log.display = &display;
        return std::make_unique<FakeMeasurement>(log);
    };
}
