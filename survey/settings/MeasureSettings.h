#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ISettingsStore;

// Range and colour thresholds of one measure. The fields carry the names of their stored values.
// The numbers are 32-bit: a fast link's thresholds (tens of thousands of KB/s) must not wrap.
class MeasureSettings final {
public:
    std::string Name;
    std::int32_t RangeMin = 0;
    std::int32_t RangeMax = 0;
    std::int32_t ThresholdMin = 0;
    std::int32_t ThresholdMax = 0;
    bool AllowInteract = false;
    bool LeftDefaults = false;

    std::int32_t DefaultRangeMin = 0;
    std::int32_t DefaultRangeMax = 0;
    std::int32_t DefaultThresholdMin = 0;
    std::int32_t DefaultThresholdMax = 0;
    bool DefaultAllowInteract = false;

    static MeasureSettings BuiltInThroughput();
    static MeasureSettings BuiltInStability();
    // Signal in dBm: -90 to -30, red at or below -75, green at or above -67.
    static MeasureSettings BuiltInSignal();

    // The stored values replace the current ones only when the user has left the defaults.
    void LoadMeasure(const ISettingsStore& store, std::string_view section);
    void SaveMeasure(ISettingsStore& store, std::string_view section) const;

    void CaptureDefaults();
    void RestoreDefaults();

    bool operator==(const MeasureSettings&) const = default;
};
