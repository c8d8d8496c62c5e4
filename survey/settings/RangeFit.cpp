/*
 * Turns a gauge's present value into a scale with a round far end, and decides when a scale is
 * outgrown or a change must be asked about. FitScale finds the far end through RoundEndAbove and
 * derives both thresholds from it through Share; WithScale then lays the result over a copy of a
 * measure. Nothing here keeps state, so acting on the answers is the caller's part.
 */
#include "survey/settings/RangeFit.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int64_t kSmallestFittedEnd = 10;

// The smallest 1, 2 or 5 times a power of ten at or above quarters / 4, capped.
std::int64_t RoundEndAbove(std::int64_t quarters)
{
    // Candidates come in rising order, so the first that fits is the smallest. A value of 100
    // arrives as 500 quarters: 100 * 4 falls short, 200 * 4 does not.
    for (std::int64_t power = 1; power <= kLargestFittedEnd; power *= 10) {
        for (const std::int64_t factor : {1, 2, 5}) {
            const std::int64_t end = factor * power;
            if (end >= kSmallestFittedEnd && end * 4 >= quarters) {
                // Magnitudes above 1.6 billion reach the candidate 5 billion, which 32 bits cannot
                // hold.
                return std::min(end, kLargestFittedEnd);
            }
        }
    }
    return kLargestFittedEnd;
}

std::int32_t Share(std::int64_t end, std::int64_t numerator, std::int64_t denominator)
{
    // Multiplied before dividing, in 64 bits: 200 * 23 / 40 gives exactly 115.
    return static_cast<std::int32_t>(end * numerator / denominator);
}

} // namespace

std::optional<FittedScale> FitScale(MeasureKind kind, std::int32_t value)
{
    if (kind == MeasureKind::Throughput && value <= 0) {
        return std::nullopt;
    }
    // 1.25 times the magnitude, in quarters, so that no fraction is lost.
    const std::int64_t end = RoundEndAbove(std::llabs(static_cast<std::int64_t>(value)) * 5);
    if (kind == MeasureKind::Throughput) {
        return FittedScale{0, static_cast<std::int32_t>(end), Share(end, 23, 40), Share(end, 3, 4)};
    }
    // A spread of 100 gives -200 to 0 with thresholds -150 and -50.
    return FittedScale{static_cast<std::int32_t>(-end), 0, Share(-end, 3, 4), Share(-end, 1, 4)};
}

MeasureSettings WithScale(const MeasureSettings& measure, const FittedScale& scale)
{
    MeasureSettings fitted = measure;
    fitted.RangeMin = scale.RangeMin;
    fitted.RangeMax = scale.RangeMax;
    fitted.ThresholdMin = scale.ThresholdMin;
    fitted.ThresholdMax = scale.ThresholdMax;
    return fitted;
}

bool OutgrowsRange(std::int32_t value, std::int32_t rangeMax)
{
    // Strictly more: with a far end of 200, 1000 still fits and 1001 does not.
    return static_cast<std::int64_t>(value) > 5 * static_cast<std::int64_t>(rangeMax);
}

bool NeedsLeaveFromDefaults(const MeasureSettings& measure, const MeasureSettings& edited)
{
    const bool same = measure.RangeMin == edited.RangeMin && measure.RangeMax == edited.RangeMax &&
                      measure.ThresholdMin == edited.ThresholdMin &&
                      measure.ThresholdMax == edited.ThresholdMax &&
                      measure.AllowInteract == edited.AllowInteract;
    return !measure.LeftDefaults && !same;
}
