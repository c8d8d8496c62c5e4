#pragma once

#include <algorithm>

#include <QColor>
#include <QtGlobal>

#include "survey/document/Survey.h"

// Marks, labels, bars and legends are designed in pixels at size 1 and drawn at any size: never
// thinner than one pixel.
inline int ScreenPixels(int pixels, double size)
{
    return std::max(1, qRound(pixels * size));
}

// Where something `extent` long starts on an axis from `low` to `high` (inclusive), moved in to
// fit; one longer than the axis starts at `low`.
inline int ClampAxis(int start, int extent, int low, int high)
{
    return std::max(low, std::min(start, high - extent + 1));
}

// A vertex's colour: its channels are 8-bit intensities in the high byte.
inline QColor ColourOf(const TriVertex& vertex)
{
    return {vertex.Red >> 8, vertex.Green >> 8, vertex.Blue >> 8};
}
