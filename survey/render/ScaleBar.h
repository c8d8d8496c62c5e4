#pragma once

class QImage;

// Draws a scale bar in the map's lower left corner: a bar of a round length, at most a quarter of
// the map's width, with its length written above it.
void DrawScaleBar(QImage& map, double pixelsPerMetre);
