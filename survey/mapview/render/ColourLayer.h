#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include "survey/document/Survey.h"
#include "survey/mapview/mesh/ColourScale.h"

class LayerCoverage;

// Colours the survey's vertices by the scale and blends its layer onto `target` at constant
// alpha (255 writes it as it is): the mesh, later triangles over earlier ones, over a button-face
// background. No layer image is made: each pixel is computed once, from the last triangle over
// it or the button face. Remembers the layer size in the survey.
//
// In display mode None no value exists, so the triangles are drawn plain white: the layer then
// shows where the survey measured without judging it, and the floor plan stays untouched there.
void DrawColourLayer(Survey& survey, const ColourScale& scale, QImage& target, int alpha,
                     QColor buttonFace, LayerCoverage& coverage);
