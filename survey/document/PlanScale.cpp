/*
 * Derives a plan's scale from a line of known length, and picks and words lengths for a scale bar.
 */
#include "survey/document/PlanScale.h"

#include <cmath>
#include <cstdio>

#include "survey/document/SurveyExtras.h"

std::optional<double> ScaleFromLine(double pixels, double length, LengthUnit unit)
{
    const double metres = unit == LengthUnit::Feet ? length * kMetresPerFoot : length;
    // Negated comparisons refuse NaN as well as zero and negative input.
    if (!(pixels > 0) || !(metres > 0)) {
        return std::nullopt;
    }
    const double scale = pixels / metres;
    if (!ValidPixelsPerMetre(scale)) {
        return std::nullopt;
    }
    return scale;
}

// At 4 pixels per metre, 120 pixels fit 30 m: the power is 10, 50 is too long, so 20 is returned.
double ScaleBarMetres(double pixelsPerMetre, double maxPixels)
{
    const double fits = maxPixels / pixelsPerMetre;
    double power = std::pow(10.0, std::floor(std::log10(fits)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= fits) {
            return step * power;
        }
    }
    // Reached when rounding leaves the power a hair above the length that fits.
    return power;
}

std::string MetresText(double metres)
{
    const bool kilometres = metres >= 1000;
    const double value = kilometres ? metres / 1000 : metres;
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s", value, kilometres ? "km" : "m");
    return text;
}
