#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include "survey/document/Survey.h"
#include "survey/mapview/mesh/ColourScale.h"

// Colours the survey's vertices by the scale and draws its mesh over a button-face background.
// The layer image is (re)made at the canvas size when it has another size or none.
//
// In display mode None no value exists, so the triangles are drawn plain white: the layer then
// shows where the survey measured without judging it, and the floor plan stays untouched there.
void DrawColourLayer(Survey& survey, const ColourScale& scale, QSize canvas, QImage& layer,
                     QColor buttonFace);
