#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <QColor>
#include <QSize>

#include "survey/render/GouraudFill.h"
#include "survey/render/PixelMath.h"

// One run of a layer's row: the colour at `first` and its change per pixel, with the rounding
// half already added; a background run does not change.
struct LayerRun {
    int first = 0;
    int last = 0;
    pixel::Channels value{};
    pixel::Channels step{};
};

// A layer's pixels over a band of rows, kept as runs in x order instead of being drawn, so that
// several layers can be stacked pixel by pixel in one pass. The rows are kept between bands.
class LayerRuns final : public ILayerSink {
public:
    void Collect(const LayerRaster& layer, QSize canvas, int firstRow, int lastRow,
                 QColor background, LayerCoverage& coverage);
    // Runs of row y of the band, covering the whole row.
    std::span<const LayerRun> Row(int y) const;

    void Shaded(int y, int first, int last, const ChannelRamp& ramp) override;
    void Background(int y, int first, int last) override;

private:
    std::vector<std::vector<LayerRun>> m_rows;
    int m_nFirstRow = 0;
    pixel::Channels m_background{};
};

// How many layers one pass can stack.
inline constexpr std::size_t kMaxStackedLayers = 4;

// One row of the colour map ANDed onto the plan: out = plan & stack, where the stack is the
// layers from the first up, each at alpha 128, over the grey (or the first layer drawn opaque
// when `opaqueBase`). `plan` may be `out` itself. At most kMaxStackedLayers layers.
void StackRow(std::span<const std::span<const LayerRun>> layers, bool opaqueBase, QRgb grey,
              const std::uint32_t* plan, std::uint32_t* out, int width);
