#pragma once

#include <algorithm>
#include <cstdint>

// The largest canvas the map is drawn on: 20000 x 20000 pixels, the largest plan image that
// loads. Each full-size image of it (the plan, the back buffer, a colour layer) takes 1.6 GB, so
// a map of that size needs about 7 GB while it renders. A survey file asking for more is damaged or
// from elsewhere; its points are still usable on a smaller canvas.
inline constexpr std::int64_t kMaxCanvasSide = 20000;

inline bool CanvasFits(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxCanvasSide && height <= kMaxCanvasSide;
}

// Points of a survey file may lie anywhere in 32 bits; beyond this they are off every canvas, so
// positions are clamped to it before icon, label and view offsets are added to them.
inline constexpr std::int32_t kMaxDrawnCoordinate = 1 << 24;

inline std::int32_t DrawnCoordinate(std::int32_t value)
{
    return std::clamp(value, -kMaxDrawnCoordinate, kMaxDrawnCoordinate);
}
