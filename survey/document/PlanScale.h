#pragma once

#include <optional>
#include <string>

// A plan's scale, pixels per metre, and the arithmetic around it.
inline constexpr double kMetresPerFoot = 0.3048;

enum class LengthUnit { Metres, Feet };

// The scale of a line `pixels` long that is `length` long on the ground; nothing when either is
// not positive or the result lies outside the bounds a file keeps.
std::optional<double> ScaleFromLine(double pixels, double length, LengthUnit unit);

// A scale bar's length in metres: the longest of 1, 2 and 5 times a power of ten that fits in
// `maxPixels` at this scale.
double ScaleBarMetres(double pixelsPerMetre, double maxPixels);

// "12.5 m", "250 m", "0.2 m", "1.2 km": at most three significant digits.
std::string MetresText(double metres);
