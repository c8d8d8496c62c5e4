#pragma once

#include <QRect>

class QPainter;

// Draws a scale bar in the lower left corner of `area`: a bar of a round length, at most a quarter
// of the area's width, with its length written above it. `pixelsPerMetre` counts the target's
// pixels; `size` scales the bar's text and margins from screen pixels to the target's.
// Returns the rectangle it covers; empty when the area is too small for a bar.
QRect DrawScaleBar(QPainter& painter, const QRect& area, double pixelsPerMetre, double size = 1.0);
