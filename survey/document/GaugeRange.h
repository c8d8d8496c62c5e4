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
