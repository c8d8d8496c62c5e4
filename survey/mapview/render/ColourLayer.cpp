#include "survey/mapview/render/ColourLayer.h"

#include "survey/mapview/render/GouraudFill.h"

namespace {

void PaintVerticesWhite(Survey& survey)
{
    for (TriVertex& vertex : survey.m_pVertices) {
        vertex.Red = vertex.Green = vertex.Blue = 0xff00;
    }
}

} // namespace

void DrawColourLayer(Survey& survey, const ColourScale& scale, QSize canvas, QImage& layer,
                     QColor buttonFace)
{
    if (scale.nMode == ColourMode::None) {
        PaintVerticesWhite(survey);
    } else {
        ColourVertices(survey, scale);
    }
    if (survey.m_cxLayer != canvas.width() || survey.m_cyLayer != canvas.height() ||
        layer.size() != canvas) {
        survey.m_cxLayer = canvas.width();
        survey.m_cyLayer = canvas.height();
        layer = QImage(canvas, QImage::Format_RGB32);
    }
    layer.fill(buttonFace);
    FillGouraudTriangles(layer, survey.m_pVertices, survey.m_pTriangles);
}
