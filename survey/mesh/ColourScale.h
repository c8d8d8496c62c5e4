#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "survey/document/GaugeRange.h"
#include "survey/document/MapPoint.h"
#include "survey/document/Survey.h"

// What the colour map shows; the same numbers as the view's display mode.
enum class ColourMode : std::int32_t {
    None = 0,
    Throughput = 1,
    Stability = 2,
    Both = 3,
    Signal = 4,
    AccessPoint = 5,
};

struct ColourScale {
    ColourMode nMode = ColourMode::None;
    std::int32_t nLow = 0;
    std::int32_t nHigh = 0;
    std::int32_t nThroughputMin = 0;
    std::int32_t nThroughputMax = 0;
    std::int32_t nStabilityMin = 0;
    std::int32_t nStabilityMax = 0;
    std::int32_t nSignalMin = kDefaultSignalRange.RangeMin;
};

ColourScale MakeColourScale(ColourMode mode, const GaugeRange& throughput,
                            const GaugeRange& stability,
                            const GaugeRange& signal = kDefaultSignalRange);

// The point's value on the scale's measure; in Both mode the sum of the two percentages of
// their gauge ranges. An empty range counts as 0 percent, and mode None has the value 0. In
// Signal mode a point without a signal counts as the bottom of the signal range.
std::int32_t MeasureValue(const ColourScale& scale, const MapPoint& point);

// Position 0 (red) to 255 (green) of a value between the thresholds.
std::int32_t ColourLevel(const ColourScale& scale, std::int32_t value);

// Red through yellow to green; channels are 8-bit intensities in the high byte.
void SetVertexColour(TriVertex& vertex, std::int32_t level);

// The access points a survey's sample points were linked to, in the order first met. Each one's
// place in this order picks its colour, so the first kAccessPointColours are told apart.
std::vector<MacAddress> AccessPointsMet(const Survey& survey);

inline constexpr std::size_t kAccessPointColours = 12;

// The colour of the access point at `place` in the order met; grey for a point without a BSSID.
void SetAccessPointColour(TriVertex& vertex, std::optional<std::size_t> place);

// Each sample point's own value on the scale, in list order.
std::vector<std::int32_t> PointValues(const Survey& survey, const ColourScale& scale);
// Each sample point's value on the scale, as its vertex stands for it on the map: in a smooth
// mesh the points stacked on one spot share their mean.
std::vector<std::int32_t> VertexValues(const Survey& survey, const ColourScale& scale);

// Colours vertex i by the i-th sample point; for a smooth mesh, by the mean value of the points
// stacked at its position (in access point mode by the first of them, the newest).
void ColourVertices(Survey& survey, const ColourScale& scale);
