#include "survey/render/LayerStack.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "survey/render/WideLoops.h"

namespace {

using pixel::Channels;

// Each layer's channels at the start of a stretch of pixels where no layer's run changes.
struct Stretch {
    std::array<Channels, kMaxStackedLayers> value{};
    std::array<Channels, kMaxStackedLayers> step{};
};

// Eight pixels side by side, in the compiler's own vectors: wide registers where the processor
// has them, pairs of narrower ones where not, with the same arithmetic and so the same pixels.
// Every helper taking them is inlined, even unoptimised: a call between the two builds would
// pass them by different conventions.
using Lanes = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLaneCount = 8;

[[gnu::always_inline]] inline Lanes Broadcast(std::uint32_t value)
{
    return Lanes{} + value;
}

// The red and blue channels of a ramp in the two 16-bit lanes of each word. Ramp channels stay
// below 256 << kFraction, so nothing lands above either lane's low byte.
[[gnu::always_inline]] inline Lanes RedBlue(Lanes r, Lanes b)
{
    return (r & 0xffff0000u) | (b >> pixel::kFraction);
}

// The whole stack stays in registers, each colour kept as red-blue and green words, so no layer
// is written out, packed or unpacked before the next goes on top.
template <int Layers, bool OpaqueBase>
[[gnu::always_inline]] inline void StackPixels(const Stretch& s, std::uint32_t grey,
                                               const std::uint32_t* plan, std::uint32_t* out,
                                               int count)
{
    const Lanes index = {0, 1, 2, 3, 4, 5, 6, 7};
    Lanes v[Layers][3];
    Lanes d[Layers][3];
    for (int l = 0; l < Layers; ++l) {
        for (int ch = 0; ch < 3; ++ch) {
            const auto step = static_cast<std::uint32_t>(s.step[l][ch]);
            v[l][ch] = static_cast<std::uint32_t>(s.value[l][ch]) + index * step;
            d[l][ch] = Broadcast(step * kLaneCount);
        }
    }
    const Lanes greyRedBlue = Broadcast(grey & pixel::kLaneMask);
    const Lanes greyGreen = Broadcast((grey >> 8) & 0xffu);
    for (int i = 0; i < count; i += kLaneCount) {
        Lanes redBlue = OpaqueBase ? RedBlue(v[0][0], v[0][2]) : greyRedBlue;
        Lanes green = OpaqueBase ? v[0][1] >> pixel::kFraction : greyGreen;
        for (int l = OpaqueBase ? 1 : 0; l < Layers; ++l) {
            redBlue = pixel::BlendSplitHalf(RedBlue(v[l][0], v[l][2]), redBlue);
            green = pixel::BlendSplitHalf(v[l][1] >> pixel::kFraction, green);
        }
        const Lanes colour = 0xff000000u | redBlue | (green << 8);
        const int n = std::min(count - i, kLaneCount);
        if (n == kLaneCount) {
            Lanes p;
            std::memcpy(&p, plan + i, sizeof p);
            p &= colour;
            std::memcpy(out + i, &p, sizeof p);
        } else {
            for (int k = 0; k < n; ++k) {
                out[i + k] = plan[i + k] & colour[k];
            }
        }
        for (int l = 0; l < Layers; ++l) {
            for (int ch = 0; ch < 3; ++ch) {
                v[l][ch] += d[l][ch];
            }
        }
    }
}

template <bool OpaqueBase>
[[gnu::always_inline]] inline void StackOfHeight(int layers, const Stretch& s, std::uint32_t grey,
                                                 const std::uint32_t* plan, std::uint32_t* out,
                                                 int count)
{
    static_assert(kMaxStackedLayers == 4);
    switch (layers) {
    case 1:
        StackPixels<1, OpaqueBase>(s, grey, plan, out, count);
        break;
    case 2:
        StackPixels<2, OpaqueBase>(s, grey, plan, out, count);
        break;
    case 3:
        StackPixels<3, OpaqueBase>(s, grey, plan, out, count);
        break;
    case 4:
        StackPixels<4, OpaqueBase>(s, grey, plan, out, count);
        break;
    default:
        break;
    }
}

// One function for every height of stack, so that each is also built for wider vectors.
WAVEMAP_WIDE_CLONES
void StackStretch(int layers, bool opaqueBase, const Stretch& s, std::uint32_t grey,
                  const std::uint32_t* plan, std::uint32_t* out, int count)
{
    if (opaqueBase) {
        StackOfHeight<true>(layers, s, grey, plan, out, count);
    } else {
        StackOfHeight<false>(layers, s, grey, plan, out, count);
    }
}

WAVEMAP_WIDE_CLONES
void AndConstant(const std::uint32_t* plan, std::uint32_t* out, int count, std::uint32_t colour)
{
    for (int i = 0; i < count; ++i) {
        out[i] = plan[i] & colour;
    }
}

} // namespace

void LayerRuns::Collect(const LayerRaster& layer, QSize canvas, int firstRow, int lastRow,
                        QColor background, LayerCoverage& coverage)
{
    m_nFirstRow = firstRow;
    m_background = pixel::FixedOf(background.rgb());
    const auto rows = static_cast<std::size_t>(std::max(lastRow - firstRow + 1, 0));
    m_rows.resize(std::max(m_rows.size(), rows));
    for (std::vector<LayerRun>& row : m_rows) {
        row.clear();
    }
    layer.Rasterise(canvas, firstRow, lastRow, coverage, *this);
    for (std::vector<LayerRun>& row : m_rows) {
        std::sort(row.begin(), row.end(),
                  [](const LayerRun& a, const LayerRun& b) { return a.first < b.first; });
    }
}

std::span<const LayerRun> LayerRuns::Row(int y) const
{
    return m_rows[static_cast<std::size_t>(y - m_nFirstRow)];
}

void LayerRuns::Shaded(int y, int first, int last, const ChannelRamp& ramp)
{
    m_rows[static_cast<std::size_t>(y - m_nFirstRow)].push_back(
        {first, last, pixel::RampAt(ramp, first), {ramp.step[0], ramp.step[1], ramp.step[2]}});
}

void LayerRuns::Background(int y, int first, int last)
{
    m_rows[static_cast<std::size_t>(y - m_nFirstRow)].push_back({first, last, m_background, {}});
}

// Walks the row in stretches bounded by every layer's runs. Where no layer changes along a
// stretch (the background, flat triangles) its colour is worked out once.
void StackRow(std::span<const std::span<const LayerRun>> layers, bool opaqueBase, QRgb grey,
              const std::uint32_t* plan, std::uint32_t* out, int width)
{
    const int count = static_cast<int>(std::min(layers.size(), kMaxStackedLayers));
    if (count == 0) {
        AndConstant(plan, out, width, grey);
        return;
    }
    std::array<std::size_t, kMaxStackedLayers> next{};
    Stretch s;
    for (int x = 0; x < width;) {
        int end = width - 1;
        bool flat = true;
        for (int l = 0; l < count; ++l) {
            const LayerRun& run = layers[static_cast<std::size_t>(l)][next[l]];
            end = std::min(end, run.last);
            for (int ch = 0; ch < 3; ++ch) {
                s.value[l][ch] = run.value[ch] + run.step[ch] * (x - run.first);
            }
            s.step[l] = run.step;
            flat = flat && (run.step[0] | run.step[1] | run.step[2]) == 0;
        }
        const int n = end - x + 1;
        if (flat) {
            const std::uint32_t all = ~0u;
            std::uint32_t colour = 0;
            StackStretch(count, opaqueBase, s, grey, &all, &colour, 1);
            AndConstant(plan + x, out + x, n, colour);
        } else {
            StackStretch(count, opaqueBase, s, grey, plan + x, out + x, n);
        }
        for (int l = 0; l < count; ++l) {
            next[l] += layers[static_cast<std::size_t>(l)][next[l]].last == end ? 1 : 0;
        }
        x = end + 1;
    }
}
