#pragma once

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
