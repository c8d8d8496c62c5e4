#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ISettingsStore;

// Range and colour thresholds of one measure. The fields carry the names of their stored values.
class MeasureSettings final {
public:
    std::string Name;
    std::int16_t RangeMin = 0;
    std::int16_t RangeMax = 0;
    std::int16_t ThresholdMin = 0;
    std::int16_t ThresholdMax = 0;
    bool AllowInteract = false;
    bool LeftDefaults = false;

    std::int16_t DefaultRangeMin = 0;
    std::int16_t DefaultRangeMax = 0;
    std::int16_t DefaultThresholdMin = 0;
    std::int16_t DefaultThresholdMax = 0;
    bool DefaultAllowInteract = false;

    static MeasureSettings BuiltInThroughput();
    static MeasureSettings BuiltInStability();

    // The stored values replace the current ones only when the user has left the defaults.
    void LoadMeasure(const ISettingsStore& store, std::string_view section);
    void SaveMeasure(ISettingsStore& store, std::string_view section) const;

    void CaptureDefaults();
    void RestoreDefaults();

    bool operator==(const MeasureSettings&) const = default;
};
