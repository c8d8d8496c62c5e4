#pragma once

#include <cstdint>

// The largest canvas the map is drawn on: 16384 x 16384 pixels, a back buffer of 1 GiB and the
// largest plan image that loads. A survey file asking for more is damaged or from elsewhere; its
// points are still usable on a smaller canvas.
inline constexpr std::int64_t kMaxCanvasSide = 16384;

inline bool CanvasFits(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxCanvasSide && height <= kMaxCanvasSide;
}
