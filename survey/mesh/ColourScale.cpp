#include "survey/mesh/ColourScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::int32_t ClampToInt32(double value)
{
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kMin, kMax));
}

// Percent of the way from min to max, truncated towards zero.
std::int64_t Percent(std::int32_t value, std::int32_t min, std::int32_t max)
{
    if (min == max) {
        return 0;
    }
    const double share = (double(value) - double(min)) / (double(max) - double(min));
    return ClampToInt32(share * 100.0);
}

} // namespace

ColourScale MakeColourScale(ColourMode mode, const GaugeRange& throughput,
                            const GaugeRange& stability)
{
    ColourScale scale;
    scale.nMode = mode;
    switch (mode) {
    case ColourMode::Throughput:
        scale.nLow = throughput.ThresholdMin;
        scale.nHigh = throughput.ThresholdMax;
        break;
    case ColourMode::Stability:
        scale.nLow = stability.ThresholdMin;
        scale.nHigh = stability.ThresholdMax;
        break;
    case ColourMode::Both:
        scale.nLow = ClampToInt32(double(throughput.ThresholdMin) + stability.ThresholdMin);
        scale.nHigh = ClampToInt32(double(throughput.ThresholdMax) + stability.ThresholdMax);
        break;
    case ColourMode::None:
        break;
    }
    scale.nThroughputMin = throughput.RangeMin;
    scale.nThroughputMax = throughput.RangeMax;
    scale.nStabilityMin = stability.RangeMin;
    scale.nStabilityMax = stability.RangeMax;
    return scale;
}

std::int32_t MeasureValue(const ColourScale& scale, const MapPoint& point)
{
    switch (scale.nMode) {
    case ColourMode::Throughput:
        return point.m_nThroughput;
    case ColourMode::Stability:
        return point.m_nStability;
    case ColourMode::Both:
        return ClampToInt32(
            double(Percent(point.m_nThroughput, scale.nThroughputMin, scale.nThroughputMax) +
                   Percent(point.m_nStability, scale.nStabilityMin, scale.nStabilityMax)));
    case ColourMode::None:
        break;
    }
    return 0;
}

std::int32_t ColourLevel(const ColourScale& scale, std::int32_t value)
{
    // 64-bit so values far outside the thresholds clamp instead of overflowing.
    const std::int64_t level =
        scale.nLow < scale.nHigh
            ? (std::int64_t{value} - scale.nLow) * 255 / (std::int64_t{scale.nHigh} - scale.nLow)
            : scale.nLow;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, 255));
}

void SetVertexColour(TriVertex& vertex, std::int32_t level)
{
    const std::int32_t red = std::min(2 * (255 - level), 255);
    const std::int32_t green = std::min(2 * level, 255);
    vertex.Red = static_cast<std::uint16_t>(red << 8);
    vertex.Green = static_cast<std::uint16_t>(green << 8);
    vertex.Blue = 0;
}

void ColourVertices(Survey& survey, const ColourScale& scale)
{
    auto vertex = survey.m_pVertices.begin();
    for (auto point = survey.m_points.begin();
         point != survey.m_points.end() && vertex != survey.m_pVertices.end(); ++point, ++vertex) {
        SetVertexColour(*vertex, ColourLevel(scale, MeasureValue(scale, *point)));
    }
}
