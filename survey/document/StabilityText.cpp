#include "survey/document/StabilityText.h"

#include <cstdlib>

#include "survey/document/MapPoint.h"

std::string StabilityFigure(std::int32_t stability)
{
    // In 64 bits, so that the lowest 32-bit value has a magnitude.
    return "\u00b1 " + std::to_string(std::llabs(static_cast<long long>(stability)));
}

std::string StabilityText(std::int32_t stability)
{
    if (stability == kNoCoverageStability)
        return "no coverage";
    return StabilityFigure(stability) + " KB/s";
}
