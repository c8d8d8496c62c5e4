/*
 * Decides what colour each vertex of the map gets. MakeColourScale fixes the mode, thresholds and
 * ranges; MeasureValue turns a point into a number on that scale, ColourLevel places it between
 * the thresholds, and SetVertexColour writes the channels. Access point mode bypasses these
 * numbers and picks a palette entry by the order in which BSSIDs are met. Vertices and points are
 * paired by list position throughout, so the mesh has to be built from the current points before
 * ColourVertices runs.
 */
#include "survey/mesh/ColourScale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "survey/mesh/smooth/VertexStacks.h"

namespace {

// Clamped while still a double, because converting an out-of-range double to an integer is
// undefined. Both limits are exact in a double.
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
    // Widened before subtracting, since the difference of two 32-bit values may not fit 32 bits.
    // Value 100 in a range of 0 to 300 gives 33; values outside the range give less than 0 or more
    // than 100.
    const double share = (double(value) - double(min)) / (double(max) - double(min));
    return ClampToInt32(share * 100.0);
}

} // namespace

ColourScale MakeColourScale(ColourMode mode, const GaugeRange& throughput,
                            const GaugeRange& stability, const GaugeRange& signal)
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
        // Added as doubles, so two large thresholds end at the 32-bit limit instead of
        // overflowing.
        scale.nLow = ClampToInt32(double(throughput.ThresholdMin) + stability.ThresholdMin);
        scale.nHigh = ClampToInt32(double(throughput.ThresholdMax) + stability.ThresholdMax);
        break;
    case ColourMode::Signal:
        scale.nLow = signal.ThresholdMin;
        scale.nHigh = signal.ThresholdMax;
        break;
    case ColourMode::None:
    // Both thresholds stay 0 here. MeasureValue returns 0 for these modes as well, so mode None
    // puts every vertex at level 0.
    case ColourMode::AccessPoint:
        break;
    }
    scale.nSignalMin = signal.RangeMin;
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
        // Neither percentage is held to 0 to 100, so the sum is formed in 64 bits and clamped on
        // the way back.
        return ClampToInt32(
            double(Percent(point.m_nThroughput, scale.nThroughputMin, scale.nThroughputMax) +
                   Percent(point.m_nStability, scale.nStabilityMin, scale.nStabilityMax)));
    case ColourMode::Signal:
        return point.m_link && point.m_link->m_nSignalDbm ? *point.m_link->m_nSignalDbm
                                                          : scale.nSignalMin;
    case ColourMode::None:
    case ColourMode::AccessPoint:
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
    // With thresholds 20 and 70, value 45 gives 25 * 255 / 50 = 127, and value 10 gives -51, which
    // becomes 0.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(level, 0, 255));
}

void SetVertexColour(TriVertex& vertex, std::int32_t level)
{
    // Expects a level from 0 to 255, as ColourLevel returns; a channel outside that would not
    // survive the 16-bit cast. One channel is always full: level 64 gives red 255 and green 128,
    // level 200 gives red 110 and green 255.
    const std::int32_t red = std::min(2 * (255 - level), 255);
    const std::int32_t green = std::min(2 * level, 255);
    vertex.Red = static_cast<std::uint16_t>(red << 8);
    vertex.Green = static_cast<std::uint16_t>(green << 8);
    vertex.Blue = 0;
}

std::vector<MacAddress> AccessPointsMet(const Survey& survey)
{
    std::vector<MacAddress> met;
    std::set<MacAddress> seen;
    for (const MapPoint& point : survey.m_points) {
        // The set only answers whether a BSSID is new; the vector keeps the order of meeting,
        // which the sorted set would lose.
        if (point.m_link && point.m_link->m_bssid && seen.insert(*point.m_link->m_bssid).second) {
            met.push_back(*point.m_link->m_bssid);
        }
    }
    return met;
}

void SetAccessPointColour(TriVertex& vertex, std::optional<std::size_t> place)
{
    // Hues far enough apart to tell the access points of one floor apart.
    constexpr std::array<std::array<std::uint8_t, 3>, kAccessPointColours> kColours{
        {{0x1f, 0x77, 0xb4},
         {0xff, 0x7f, 0x0e},
         {0x2c, 0xa0, 0x2c},
         {0xd6, 0x27, 0x28},
         {0x94, 0x67, 0xbd},
         {0x8c, 0x56, 0x4b},
         {0xe3, 0x77, 0xc2},
         {0x17, 0xbe, 0xcf},
         {0xbc, 0xbd, 0x22},
         {0x00, 0x00, 0x75},
         {0x20, 0x20, 0x20},
         {0x80, 0x00, 0x00}}};
    // Places past the palette start over, so place 12 shares the colour of place 0.
    const std::array<std::uint8_t, 3> colour =
        place ? kColours[*place % kColours.size()] : std::array<std::uint8_t, 3>{0x9a, 0x9a, 0x9a};
    vertex.Red = static_cast<std::uint16_t>(colour[0] << 8);
    vertex.Green = static_cast<std::uint16_t>(colour[1] << 8);
    vertex.Blue = static_cast<std::uint16_t>(colour[2] << 8);
}

namespace {

void ColourByAccessPoint(Survey& survey)
{
    std::map<MacAddress, std::size_t> places;
    for (const MacAddress& bssid : AccessPointsMet(survey)) {
        // The size is read before the insertion, so places count up from 0. This relies on
        // AccessPointsMet listing no BSSID twice.
        places.emplace(bssid, places.size());
    }
    auto vertex = survey.m_pVertices.begin();
    // Stops at the shorter list, so a vertex list that does not match the points is never overrun.
    for (auto point = survey.m_points.begin();
         point != survey.m_points.end() && vertex != survey.m_pVertices.end(); ++point, ++vertex) {
        const bool linked = point->m_link && point->m_link->m_bssid;
        // The lookup cannot miss, because the places were gathered from these same points.
        SetAccessPointColour(*vertex, linked ? std::optional(places.at(*point->m_link->m_bssid))
                                             : std::nullopt);
    }
}

} // namespace

std::vector<std::int32_t> PointValues(const Survey& survey, const ColourScale& scale)
{
    std::vector<std::int32_t> values;
    values.reserve(survey.m_points.size());
    for (const MapPoint& point : survey.m_points) {
        values.push_back(MeasureValue(scale, point));
    }
    return values;
}

std::vector<std::int32_t> VertexValues(const Survey& survey, const ColourScale& scale)
{
    std::vector<std::int32_t> values = PointValues(survey, scale);
    // The stack indices come from the vertices but are applied to the point values, so both lists
    // must have the same length.
    if (survey.m_meshStyle != MeshStyle::Smooth ||
        survey.m_pVertices.size() != survey.m_points.size()) {
        return values;
    }
    // The smooth mesh draws only the first vertex of a stack: it stands for the stack's mean,
    // truncated towards zero like the rule's colour arithmetic.
    const std::vector<std::uint32_t> first = FirstOfEachStack(survey.m_pVertices);
    // 64 bits wide, as a stack of large 32-bit values could overflow a narrower sum. Only the
    // slots of first vertices are filled.
    std::vector<std::int64_t> sums(first.size(), 0);
    std::vector<std::int64_t> counts(first.size(), 0);
    for (std::size_t i = 0; i < first.size(); ++i) {
        sums[first[i]] += values[i];
        ++counts[first[i]];
    }
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Every slot read here was counted at least once above, so the divisor is not zero. Each
        // member of the stack receives the mean, not just the drawn vertex: 10, 20 and 25 all
        // become 18, and -50 and -55 become -52.
        values[i] = static_cast<std::int32_t>(sums[first[i]] / counts[first[i]]);
    }
    return values;
}

void ColourVertices(Survey& survey, const ColourScale& scale)
{
    // An access point's colour names it: a stack takes its first point's, never a mean.
    if (scale.nMode == ColourMode::AccessPoint) {
        // Must return here: in this mode MeasureValue is 0 for each point, and the code below
        // would paint over the palette colours.
        ColourByAccessPoint(survey);
        return;
    }
    const std::vector<std::int32_t> values = VertexValues(survey, scale);
    for (std::size_t i = 0; i < std::min(values.size(), survey.m_pVertices.size()); ++i) {
        SetVertexColour(survey.m_pVertices[i], ColourLevel(scale, values[i]));
    }
}
