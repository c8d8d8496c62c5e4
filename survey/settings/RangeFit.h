#pragma once

#include <cstdint>
#include <optional>

#include "survey/settings/MeasureSettings.h"
#include "survey/settings/SurveyModes.h"

// A gauge scale fitted to the value a gauge reads now. The far end is the smallest 1, 2 or 5
// times a power of ten at or above 1.25 times the value's magnitude (at least 10), the near end
// 0; the thresholds sit at the built-in scales' shares of it: throughput red at or below 57.5 %,
// green at or above 75 %; stability (gauged below zero) red at or below -75 %, green at or above
// -25 %. So a link that reads 81 to 160 KB/s gets the built-in throughput scale.
struct FittedScale {
    std::int32_t RangeMin = 0;
    std::int32_t RangeMax = 0;
    std::int32_t ThresholdMin = 0;
    std::int32_t ThresholdMax = 0;

    bool operator==(const FittedScale&) const = default;
};

// The far end never passes this, the largest such round number a 32-bit value holds.
inline constexpr std::int64_t kLargestFittedEnd = 2'000'000'000;

// value: what the gauge reads, the spread negated for stability. Nothing for a throughput of 0
// or less, which says nothing about the link.
std::optional<FittedScale> FitScale(MeasureKind kind, std::int32_t value);

// The measure with the fitted scale; its name, interaction and default copy stay.
MeasureSettings WithScale(const MeasureSettings& measure, const FittedScale& scale);

// Whether a live value lies more than five times beyond the far end of its scale, where the
// gauge has long stopped telling one reading from another.
bool OutgrowsRange(std::int32_t value, std::int32_t rangeMax);

// Whether changing a measure into `edited` needs the user's leave: it is still on the built-in
// values and the range, thresholds or interaction would change.
bool NeedsLeaveFromDefaults(const MeasureSettings& measure, const MeasureSettings& edited);
