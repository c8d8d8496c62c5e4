#pragma once

#include <memory>
#include <optional>
#include <string>

#include "survey/measure/core/IMeasurement.h"
#include "survey/measure/core/MeasurementParts.h"

// A measurement that opens no socket: the test holds the display it was given and pushes figures
// into it as a reflector would.
struct FakeMeasurementLog {
    IMeasurementDisplay* display = nullptr;
    int starts = 0;
    int resets = 0;
    int alive = 0;
    std::optional<std::string> beaconPortFailure;
};

class FakeMeasurement final : public IMeasurement {
public:
    explicit FakeMeasurement(FakeMeasurementLog& log) : m_log(log) { ++m_log.alive; }
    ~FakeMeasurement() override { --m_log.alive; }

    void Start() override { ++m_log.starts; }
    std::optional<std::string> BeaconPortFailure() const override
    {
        return m_log.beaconPortFailure;
    }
    void Reset() override
    {
        ++m_log.resets;
        m_log.display->OnMeasurementReset();
    }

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
