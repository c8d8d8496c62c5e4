#pragma once

#include <array>

// Zoom factors the user can choose, as a share of the plan's own pixels.
inline constexpr double kMinZoom = 0.10;
inline constexpr double kMaxZoom = 8.00;
// The steps of zooming in and out, in per cent, as image viewers offer them.
inline constexpr std::array kZoomSteps = {10, 25, 33, 50, 67, 100, 150, 200, 300, 400, 600, 800};

// Within the steps' range, widened to take in `current`: leaving a fit outside that range keeps the
// scale rather than jumping the other way.
double ClampZoom(double zoom, double current = 1.0);
// The next step above or below `zoom`; a zoom between steps (after Fit) goes to the nearest step
// in that direction, and one beyond the steps in that direction stays where it is.
double ZoomIn(double zoom);
double ZoomOut(double zoom);
// The largest zoom that shows the whole canvas in the client with its proportions kept; not held
// to the steps' range, so any plan fits any window.
double FitZoom(int canvasWidth, int canvasHeight, int clientWidth, int clientHeight);

// One axis of the viewport: the canvas drawn at a zoom, scrolled by `position` screen pixels, or
// set `offset` pixels in from the window's edge where it is smaller than the window.
struct ZoomAxis {
    double zoom = 1.0;
    int position = 0;
    int offset = 0;

    int MapToClient(int map) const;
    // Truncated towards the canvas's origin, so every client pixel names one map pixel.
    int ClientToMap(int client) const;
};

// The canvas's extent on screen at a zoom, at least one pixel.
int ScaledExtent(int canvas, double zoom);
// How far the scaled canvas can scroll in a client: 0 when it fits.
int ScrollLimit(int canvas, int client, double zoom);
// Fitted canvases sit in the middle of the desk; others start at its top-left corner.
int LetterboxOffset(int canvas, int client, double zoom, bool centred);
// The scroll position at a new zoom that keeps the map pixel under `client` where it was.
int AnchoredPosition(const ZoomAxis& before, int client, double zoom, int limit);
