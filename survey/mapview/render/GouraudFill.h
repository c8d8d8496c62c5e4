#pragma once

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
    void Reset(int width, int height);
    // Calls gap(first, last) for each part of first..last not yet taken, then takes the span.
    template <typename Gap>
    void Take(int y, int first, int last, Gap&& gap);
    // Calls gap(first, last) for every part of the row not taken.
    template <typename Gap>
    void ForEachFree(int y, Gap&& gap) const;

private:
    using Run = std::pair<int, int>;
    std::vector<std::vector<Run>> m_rows;
    int m_nWidth = 0;
};

// Draws a layer in one pass: triangles from last to first, each pixel taking the colour of the
// last triangle that covers it (so later triangles lie over earlier ones), then the background.
// Every pixel on or inside a triangle counts as covered; triangles without area cover nothing.
void RasteriseLayer(QSize canvas, std::span<const TriVertex> vertices,
                    std::span<const GradientTriangle> triangles, LayerCoverage& coverage,
                    ILayerSink& sink);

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
