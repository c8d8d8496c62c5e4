#pragma once

class QPainter;
class QRect;

// Draws a scale bar in the lower left corner of `area`: a bar of a round length, at most a quarter
// of the area's width, with its length written above it. `pixelsPerMetre` counts the target's
// pixels; `size` scales the bar's text and margins from screen pixels to the target's.
void DrawScaleBar(QPainter& painter, const QRect& area, double pixelsPerMetre, double size = 1.0);
