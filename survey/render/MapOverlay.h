#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "survey/render/MapMarks.h"

class QPainter;
struct MapScene;

// Where the canvas lies on what the overlay is drawn on: map (x, y) is at origin + (x, y) x zoom.
// Icons and texts are drawn `size` times their screen size whatever the zoom, so they read the
// same at any zoom; labels stay inside `canvas`, the legend and the scale bar sit in the corners
// of `shown`, the part of the canvas the target shows.
struct OverlayFrame {
    QPoint origin;
    double zoom = 1.0;
    double size = 1.0;
    QRect canvas;
    QRect shown;

    // The frame of a canvas drawn one to one, as exported pictures are: marks at screen size, or
    // larger on a canvas larger than a screen.
    static OverlayFrame OneToOne(const QRect& canvas);
};

// One mark as drawn: its icon's and its label block's rectangles on the target.
struct PlacedMark {
    PointIcon icon = PointIcon::Sample;
    QRect iconRect;
    QRect labelRect;
    QStringList lines;
};

// The marks at the frame's zoom and size, their labels placed clear of each other, the icons and
// the `keepClear` rectangles.
std::vector<PlacedMark> LayOutMarks(const std::vector<MapMark>& marks, const OverlayFrame& frame,
                                    const std::vector<QRect>& keepClear = {});
void DrawPlacedMarks(QPainter& painter, const std::vector<PlacedMark>& marks, double size);

// The scene's marks (the current survey's sample points, then every access point), the access
// point legend and the scale bar, drawn over a canvas that is already painted.
void DrawMapOverlay(const MapScene& scene, QPainter& painter, const OverlayFrame& frame);
