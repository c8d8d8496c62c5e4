/*
 * Draws the mesh in two steps: preparation colours the vertices and builds the raster, then bands
 * of rows are blended through a BlendSink.
 */
#include "survey/render/ColourLayer.h"

LayerRaster PrepareColourLayer(Survey& survey, const ColourScale& scale, QSize canvas)
{
    if (scale.nMode == ColourMode::None) {
        for (TriVertex& vertex : survey.m_pVertices) {
            // The raster reads the high byte of each channel, here 255.
            vertex.Red = vertex.Green = vertex.Blue = 0xff00;
        }
    } else {
        ColourVertices(survey, scale);
    }
    survey.m_cxLayer = canvas.width();
    survey.m_cyLayer = canvas.height();
    return {survey.m_pVertices, survey.m_pTriangles};
}

void DrawColourLayer(const LayerRaster& layer, QImage& target, int alpha, QColor buttonFace,
                     LayerCoverage& coverage, int firstRow, int lastRow)
{
    BlendSink sink(target, alpha, buttonFace);
    layer.Rasterise(target.size(), firstRow, lastRow, coverage, sink);
}
