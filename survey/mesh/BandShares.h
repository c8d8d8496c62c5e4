#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "survey/document/Survey.h"
#include "survey/mesh/ColourScale.h"

// What a survey's points measured on one scale: the smallest, the median and the largest value.
struct ValueSummary {
    std::size_t points = 0;
    std::int32_t minimum = 0;
    std::int32_t median = 0;
    std::int32_t maximum = 0;
};

// The shares, in per cent, of the area the colour map covers whose value lies at or below the low
// threshold (red), between the thresholds (yellow) and at or above the high one (green).
struct BandShares {
    double red = 0;
    double yellow = 0;
    double green = 0;
};

// Nothing for a survey without points. The median of an even count is the lower middle value.
std::optional<ValueSummary> SummariseValues(const Survey& survey, const ColourScale& scale);

// Over the survey's built mesh, the value interpolated between each triangle's corners (a smooth
// mesh's stacks at their mean, as the map draws them) as the map's colours are, later triangles
// over earlier ones, sampled on a grid of at most `samplesPerSide` a side; nothing when the mesh
// covers no area.
std::optional<BandShares> MappedBandShares(const Survey& survey, const ColourScale& scale,
                                           int canvasWidth, int canvasHeight,
                                           int samplesPerSide = 400);
