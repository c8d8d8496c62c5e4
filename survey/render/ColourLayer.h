#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include "survey/document/Survey.h"
#include "survey/mesh/ColourScale.h"
#include "survey/render/GouraudFill.h"

// Colours the survey's vertices by the scale and makes its mesh ready to draw; remembers the
// layer size in the survey.
//
// In display mode None no value exists, so the triangles are drawn plain white: the layer then
// shows where the survey measured without judging it, and the floor plan stays untouched there.
LayerRaster PrepareColourLayer(Survey& survey, const ColourScale& scale, QSize canvas);

// Blends rows first..last of a layer onto `target` at constant alpha (255 writes it as it is):
// the mesh, later triangles over earlier ones, over a button-face background. No layer image is
// made: each pixel is computed once, from the last triangle over it or the button face.
void DrawColourLayer(const LayerRaster& layer, QImage& target, int alpha, QColor buttonFace,
                     LayerCoverage& coverage, int firstRow, int lastRow);
