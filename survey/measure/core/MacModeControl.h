#pragma once

#include <string>

#include "survey/measure/core/FrameProxyMeter.h"
#include "survey/measure/core/LiveWatch.h"
#include "survey/measure/core/MeasurementParts.h"
#include "survey/measure/core/SampleStats.h"

// Owns the live measurement in Mac mode: the frame meter and the statistics it feeds. The Mac
// watch shows the link state and starts the meter again whenever it has stopped. The figures
// count as live while the meter exchanges bursts with its peer and its samples keep coming.
class MacModeControl final : private IStatsSink {
public:
    static constexpr int kMacWatchPeriodMs = 5000;

    MacModeControl(const IClock& clock, IFrameProxy& proxy, IMeasurementDisplay& display,
                   bool localWireless);

    MacModeControl(const MacModeControl&) = delete;
    MacModeControl& operator=(const MacModeControl&) = delete;

    // The Mac watch, every kMacWatchPeriodMs. True when it started the meter, whose tick then
    // begins.
    bool OnMacWatch();
    // The meter's tick; false once the meter has stopped, so the tick stops too.
    bool OnTick();
    void ResetMeasurement();

    const FrameProxyMeter& Meter() const { return m_meter; }
    FrameProxyMeter& Meter() { return m_meter; }
    const SampleStats& Stats() const { return m_stats; }

private:
    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override;
    void ShowLiveness();

    const IClock& m_clock;
    IMeasurementDisplay& m_display;
    SampleStats m_stats; // declared before the meter, which feeds it until it is destroyed
    FrameProxyMeter m_meter;
    LiveWatch m_live;
    bool m_bLive = false;
    std::string m_shownError;
};
