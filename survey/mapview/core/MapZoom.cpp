/*
 * Holds the arithmetic of zooming and scrolling, free of any window. The zoom functions choose a
 * factor; the extent, limit and offset functions then place the scaled canvas along one axis, and
 * ZoomAxis converts between map and client pixels with the result.
 */
#include "survey/mapview/core/MapZoom.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps are compared with a little slack so that 33 % and one third count as the same.
constexpr double kStepSlack = 0.005;

} // namespace

double ClampZoom(double zoom, double current)
{
    if (!std::isfinite(zoom)) {
        return 1.0;
    }
    const bool keepable = std::isfinite(current) && current > 0;
    // With a current zoom of 0.05 the lower bound is 0.05, so a request for 0.07 stands; with 1.0
    // it would become 0.10.
    const double low = keepable ? std::min(kMinZoom, current) : kMinZoom;
    const double high = keepable ? std::max(kMaxZoom, current) : kMaxZoom;
    return std::clamp(zoom, low, high);
}

double ZoomIn(double zoom)
{
    for (const int step : kZoomSteps) {
        // From one third, 0.33 lies within the slack and 0.50 is next; from 0.32 the next is 0.33.
        if (step / 100.0 > zoom + kStepSlack) {
            return step / 100.0;
        }
    }
    return std::max(zoom, kMaxZoom);
}

double ZoomOut(double zoom)
{
    const auto smaller = std::find_if(kZoomSteps.rbegin(), kZoomSteps.rend(), [zoom](int step) {
        return step / 100.0 < zoom - kStepSlack;
    });
    return smaller == kZoomSteps.rend() ? std::min(zoom, kMinZoom) : *smaller / 100.0;
}

double FitZoom(int canvasWidth, int canvasHeight, int clientWidth, int clientHeight)
{
    if (canvasWidth <= 0 || canvasHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) {
        return 1.0;
    }
    // The tighter side decides: 1000 x 500 in 500 x 400 gives min(0.5, 0.8) = 0.5.
    return std::min(static_cast<double>(clientWidth) / canvasWidth,
                    static_cast<double>(clientHeight) / canvasHeight);
}

int ZoomAxis::MapToClient(int map) const
{
    return static_cast<int>(std::floor(map * zoom)) - position + offset;
}

int ZoomAxis::ClientToMap(int client) const
{
    // Rounds down on both sides of the origin: at zoom 2 and offset 10, client pixel 9 gives -1,
    // not 0, and so stays outside the canvas.
    return static_cast<int>(std::floor((client + position - offset) / zoom));
}

int ScaledExtent(int canvas, double zoom)
{
    return std::max(1, static_cast<int>(std::lround(canvas * zoom)));
}

int ScrollLimit(int canvas, int client, double zoom)
{
    return std::max(0, ScaledExtent(canvas, zoom) - client);
}

int LetterboxOffset(int canvas, int client, double zoom, bool centred)
{
    const int free = client - ScaledExtent(canvas, zoom);
    return centred && free > 0 ? free / 2 : 0;
}

int AnchoredPosition(const ZoomAxis& before, int client, double zoom, int limit)
{
    // Kept as a fraction so that rounding is left to the end: client 50 at position 100 and zoom 1
    // is map 150, and zoom 2 gives position 300 - 50 = 250.
    const double map = (client + before.position - before.offset) / before.zoom;
    const auto position = static_cast<int>(std::lround(map * zoom - client));
    return std::clamp(position, 0, std::max(limit, 0));
}
