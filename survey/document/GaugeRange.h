#pragma once

#include <cstdint>

// A gauge's scale and colour range, signed 32-bit as the settings hold them.
struct GaugeRange {
    std::int32_t RangeMin = 0;
    std::int32_t RangeMax = 0;
    std::int32_t ThresholdMin = 0;
    std::int32_t ThresholdMax = 0;

    bool operator==(const GaugeRange&) const = default;
};

// The signal scale in dBm when neither the survey nor the settings hold one: the map runs from
// -90 to -30 dBm, red at or below -75 (data) and green at or above -67 (voice).
inline constexpr GaugeRange kDefaultSignalRange{-90, -30, -75, -67};
