#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>

#include "survey/document/Survey.h"

// Colour channels along one row span, 16 fractional bits: value at x = start + step (x - x0).
struct ChannelRamp {
    int x0 = 0;
    std::int32_t start[3] = {0, 0, 0};
    std::int32_t step[3] = {0, 0, 0};
};

// Receives the pixels of one layer, each exactly once.
class ILayerSink {
public:
    virtual ~ILayerSink() = default;
    // Pixels first..last of row y take the ramp's colours.
    virtual void Shaded(int y, int first, int last, const ChannelRamp& ramp) = 0;
    // Pixels first..last of row y lie in no triangle.
    virtual void Background(int y, int first, int last) = 0;
};

// Which pixels of each row are already taken, as sorted, disjoint runs. Kept between layers so
// its rows do not have to be allocated again.
class LayerCoverage final {
public:
    // Sizes it for the canvas and frees rows first..last.
    void Reset(int width, int height, int firstRow, int lastRow);
    // Calls gap(first, last) for each part of first..last not yet taken, then takes the span.
    template <typename Gap> void Take(int y, int first, int last, Gap&& gap);
    // Calls gap(first, last) for every part of the row not taken.
    template <typename Gap> void ForEachFree(int y, Gap&& gap) const;

private:
    using Run = std::pair<int, int>;
    std::vector<std::vector<Run>> m_rows;
    int m_nWidth = 0;
};

// The inner side of one triangle edge: e(x, y) = a x + b y + c >= 0.
struct EdgeFunction {
    double a = 0;
    double b = 0;
    double c = 0;

    double At(double x, double y) const { return a * x + b * y + c; }
};

// The same edge in whole numbers, for triangles small enough that doubles hold it exactly.
struct IntegerEdge {
    std::int64_t a = 0;
    std::int64_t b = 0;
    std::int64_t c = 0;
};

// One triangle made ready for drawing: its edges, vertex colours and rows.
struct TriangleShading {
    std::array<EdgeFunction, 3> edges; // edge i lies opposite vertex i
    std::array<IntegerEdge, 3> integerEdges;
    bool stepped = false; // the rows' spans are stepped from integerEdges without dividing
    std::array<std::array<double, 3>, 3> colours; // [vertex][channel], 0..255
    double area = 0;
    int top = 0;
    int bottom = 0;
};

// A layer's triangles prepared once, then drawn band by band of rows, so that several layers can
// be stacked while a band is still in the cache. Each pixel is drawn once: from the last
// triangle that covers it (later triangles lie over earlier ones), else as background. Every
// pixel on or inside a triangle counts as covered; triangles without area cover nothing.
class LayerRaster final {
public:
    LayerRaster(std::span<const TriVertex> vertices, std::span<const GradientTriangle> triangles);

    void Rasterise(QSize canvas, int firstRow, int lastRow, LayerCoverage& coverage,
                   ILayerSink& sink) const;
    // Every pixel is background: no mesh yet, or triangles without area.
    bool CoversNothing() const { return m_shadings.empty(); }

private:
    std::vector<TriangleShading> m_shadings; // the last triangle first
};

// Fills the triangles into an RGB32 or ARGB32 image, shaded linearly between their vertex
// colours, later triangles over earlier ones; pixels outside all triangles stay as they were.
void FillGouraudTriangles(QImage& target, std::span<const TriVertex> vertices,
                          std::span<const GradientTriangle> triangles);

// Pixels of a layer blended onto an RGB32 image at constant alpha (255 writes them as they are):
// the triangles' colours, and the background colour where no triangle lies.
class BlendSink final : public ILayerSink {
public:
    BlendSink(QImage& target, int alpha, QColor background);
    void Shaded(int y, int first, int last, const ChannelRamp& ramp) override;
    void Background(int y, int first, int last) override;

private:
    QImage& m_target;
    std::uint32_t m_nAlpha;
    std::uint32_t m_background;
};
