/*
 * Draws a survey's coloured mesh in one pass: the vertices get their colours first, since the
 * rasteriser takes them from there, and the blend sink puts the result onto the target.
 */
#include "survey/mapview/render/ColourLayer.h"

#include "survey/mapview/render/GouraudFill.h"

namespace {

void ColourFor(Survey& survey, const ColourScale& scale)
{
    if (scale.nMode != ColourMode::None) {
        ColourVertices(survey, scale);
        return;
    }
    for (TriVertex& vertex : survey.m_pVertices) {
        // Channels hold their 0..255 value in the high byte, so 0xff00 is full intensity.
        vertex.Red = vertex.Green = vertex.Blue = 0xff00;
    }
}

} // namespace

void DrawColourLayer(Survey& survey, const ColourScale& scale, QImage& target, int alpha,
                     QColor buttonFace, LayerCoverage& coverage)
{
    ColourFor(survey, scale);
    survey.m_cxLayer = target.width();
    survey.m_cyLayer = target.height();
    BlendSink sink(target, alpha, buttonFace);
    RasteriseLayer(target.size(), survey.m_pVertices, survey.m_pTriangles, coverage, sink);
}
