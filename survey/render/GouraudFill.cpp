/*
 * Turns triangles into shaded row spans, front to back, so that no pixel is computed twice.
 * LayerRaster stores the triangles last first; Rasterise resets the caller's LayerCoverage, finds
 * each triangle's span on each row, and lets Take pass on only the parts no earlier span has
 * claimed. Those go to the sink with a colour ramp, and whatever is still free after the last
 * triangle goes to it as background. Spans come from whole-number stepping when the vertices are
 * near enough, otherwise from divisions in doubles.
 */
#include "survey/render/GouraudFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "survey/render/PixelMath.h"
#include "survey/render/WideLoops.h"

namespace {

using pixel::BlendHalf;
using pixel::Channels;
using pixel::kFraction;
using pixel::PackFixed;

// Vertices within this reach keep every edge term below 2^53, where doubles are exact, so spans
// stepped in whole numbers equal the divided ones.
constexpr std::int64_t kSteppedReach = std::int64_t{1} << 24;

// The constant c makes the function zero at both p and q, so its sign tells the two sides of the
// line apart. Converting to double before subtracting keeps the difference of two distant 32-bit
// coordinates from overflowing.
EdgeFunction EdgeFrom(const TriVertex& p, const TriVertex& q)
{
    const double a = double(p.y) - q.y;
    const double b = double(q.x) - p.x;
    return {a, b, -(a * p.x + b * p.y)};
}

// Widened before subtracting, since the difference of two 32-bit coordinates can need 33 bits.
IntegerEdge IntegerEdgeFrom(const TriVertex& p, const TriVertex& q)
{
    const std::int64_t a = std::int64_t{p.y} - q.y;
    const std::int64_t b = std::int64_t{q.x} - p.x;
    return {a, b, -(a * p.x + b * p.y)};
}

bool WithinSteppedReach(const TriVertex& v)
{
    return std::abs(std::int64_t{v.x}) <= kSteppedReach &&
           std::abs(std::int64_t{v.y}) <= kSteppedReach;
}

// C++ division cuts towards zero, so a negative quotient with a remainder is one too high: -7 / 2
// gives -3, corrected here to -4.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) // d > 0
{
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// floor(n / d) row after row, n growing by dn each row, d > 0: the quotient and remainder are
// carried forward instead of dividing on every row.
class FloorStepper {
public:
    FloorStepper() = default;
    // Both remainders lie in 0..d-1, whatever the signs of n and dn. With n = 5, dn = -3, d = 4
    // the quotient starts at 1 with remainder 1, and the step is -1 with remainder 1.
    FloorStepper(std::int64_t n, std::int64_t dn, std::int64_t d)
        : m_q(FloorDiv(n, d)), m_r(n - m_q * d), m_qStep(FloorDiv(dn, d)),
          m_rStep(dn - m_qStep * d), m_d(d)
    {
    }

    std::int64_t Value() const { return m_q; }

    void Next()
    {
        m_q += m_qStep;
        m_r += m_rStep;
        // The two remainders add up to less than 2d, so one correction is enough. Continuing 5, 2,
        // -1, -4 over 4, the quotients are 1, 0, -1, and then -2 with remainder 4, which is
        // corrected to -1.
        if (m_r >= m_d) {
            m_r -= m_d;
            ++m_q;
        }
    }

private:
    // The order of declaration matters: the constructor computes m_r from m_q, and m_rStep from
    // m_qStep.
    std::int64_t m_q = 0;
    std::int64_t m_r = 0;
    std::int64_t m_qStep = 0;
    std::int64_t m_rStep = 0;
    std::int64_t m_d = 1;
};

// The row range where all three edges are >= 0, row after row: each edge bounds the span from
// the left (a > 0), from the right (a < 0), or empties rows where it is negative (a = 0).
class SpanWalker {
public:
    SpanWalker(const TriangleShading& s, std::int64_t row)
    {
        for (std::size_t i = 0; i < s.integerEdges.size(); ++i) {
            const IntegerEdge& e = s.integerEdges[i];
            const std::int64_t rest = e.b * row + e.c;
            if (e.a > 0) { // x >= ceil(-rest / a)
                // Adding a - 1 turns the floor into a ceiling: with a = 4 and rest = -5, (5 + 3) /
                // 4 = 2, the first x with 4x - 5 >= 0. As rest grows by b each row, its negation
                // grows by -b.
                m_bounds[i] = {Bound::Left, FloorStepper(-rest + e.a - 1, -e.b, e.a)};
            } else if (e.a < 0) { // x <= floor(rest / -a)
                m_bounds[i] = {Bound::Right, FloorStepper(rest, e.b, -e.a)};
            } else {
                // The divisor 1 carries rest itself from row to row; Span looks only at its sign.
                m_bounds[i] = {Bound::Flat, FloorStepper(rest, e.b, 1)};
            }
        }
    }

    // Empty when first > last.
    std::pair<std::int64_t, std::int64_t> Span() const
    {
        // These extremes do not survive for a triangle with area: the three a values sum to zero
        // and are not all zero, so at least one edge bounds each side.
        std::int64_t first = std::numeric_limits<std::int64_t>::min();
        std::int64_t last = std::numeric_limits<std::int64_t>::max();
        for (const auto& [bound, stepper] : m_bounds) {
            const std::int64_t value = stepper.Value();
            if (bound == Bound::Left) {
                first = std::max(first, value);
            } else if (bound == Bound::Right) {
                last = std::min(last, value);
            } else if (value < 0) {
                return {1, 0};
            }
        }
        return {first, last};
    }

    // Must be called once for each row, even when the row's span was empty, or the bounds fall
    // behind.
    void Next()
    {
        for (auto& bound : m_bounds) {
            bound.second.Next();
        }
    }

private:
    enum class Bound { Left, Right, Flat };
    std::array<std::pair<Bound, FloorStepper>, 3> m_bounds;
};

using Shading = TriangleShading;

// Vertex channels hold their 8-bit value in the high byte: 0xff00 becomes 255.
std::array<double, 3> ChannelsOf(const TriVertex& v)
{
    return {double(v.Red >> 8), double(v.Green >> 8), double(v.Blue >> 8)};
}

// The row's x range where all three edge functions are >= 0; empty when first > last.
std::pair<double, double> SpanOnRow(const Shading& s, double y)
{
    double first = -HUGE_VAL;
    double last = HUGE_VAL;
    for (const EdgeFunction& e : s.edges) {
        const double rest = e.b * y + e.c;
        if (e.a > 0) {
            first = std::max(first, std::ceil(-rest / e.a));
        } else if (e.a < 0) {
            last = std::min(last, std::floor(rest / -e.a));
        } else if (rest < 0) {
            return {1, 0};
        }
    }
    return {first, last};
}

// The colour at (x, y) in fixed point, each channel clamped to 0..255.
Channels FixedChannels(const Shading& s, double x, double y)
{
    // Each edge function divided by the area is the weight of the vertex opposite: 1 at that
    // vertex and 0 along its edge. Halfway between channel values 0 and 200 the weights are one
    // half each, giving 100.
    const std::array<double, 3> weights = {s.edges[0].At(x, y), s.edges[1].At(x, y),
                                           s.edges[2].At(x, y)};
    Channels fixed;
    for (int ch = 0; ch < 3; ++ch) {
        double sum = 0;
        for (int v = 0; v < 3; ++v) {
            sum += weights[v] * s.colours[v][ch];
        }
        // Rounding could push a value slightly past the ends of the range, which would spill into
        // a neighbouring channel once packed.
        const double value = std::clamp(sum / s.area, 0.0, 255.0);
        fixed[ch] = static_cast<std::int32_t>(std::lround(value * (1 << kFraction)));
    }
    return fixed;
}

// Start and end are exact; the steps stay between them, so no pixel leaves 0..255.
ChannelRamp RampOnRow(const Shading& s, int first, int last, double y)
{
    ChannelRamp ramp;
    ramp.x0 = first;
    const int steps = last - first;
    const Channels start = FixedChannels(s, first, y);
    const Channels end = FixedChannels(s, last, y);
    for (int ch = 0; ch < 3; ++ch) {
        ramp.start[ch] = start[ch];
        // The division cuts towards zero, so the ramp cannot overshoot its end: from 0 to 10 in 3
        // steps it adds 3 and stops at 9. A span of one pixel has no steps and must not divide.
        ramp.step[ch] = steps > 0 ? (end[ch] - start[ch]) / steps : 0;
    }
    return ramp;
}

bool MakeShading(const TriVertex& v0, const TriVertex& v1, const TriVertex& v2, Shading& s)
{
    s.edges = {EdgeFrom(v1, v2), EdgeFrom(v2, v0), EdgeFrom(v0, v1)};
    // Edge 0 taken at its opposite vertex is twice the signed area. For (0,0), (4,0), (0,4) it is
    // 16. Zero means the vertices lie on one line, and dividing by it later would fail.
    s.area = s.edges[0].At(v0.x, v0.y);
    if (s.area == 0) {
        return false;
    }
    s.integerEdges = {IntegerEdgeFrom(v1, v2), IntegerEdgeFrom(v2, v0), IntegerEdgeFrom(v0, v1)};
    // The sign depends on the order of the vertices. Flipping all the edges and the area together
    // makes the inside >= 0 for both orders, which the span code relies on.
    if (s.area < 0) {
        for (EdgeFunction& e : s.edges) {
            e = {-e.a, -e.b, -e.c};
        }
        for (IntegerEdge& e : s.integerEdges) {
            e = {-e.a, -e.b, -e.c};
        }
        s.area = -s.area;
    }
    s.stepped = WithinSteppedReach(v0) && WithinSteppedReach(v1) && WithinSteppedReach(v2);
    s.colours = {ChannelsOf(v0), ChannelsOf(v1), ChannelsOf(v2)};
    s.top = std::min({v0.y, v1.y, v2.y});
    s.bottom = std::max({v0.y, v1.y, v2.y});
    return true;
}

void ShadeRow(const Shading& s, int row, int first, int last, LayerCoverage& coverage,
              ILayerSink& sink)
{
    // The ramp is made at the first gap, so a row hidden by later triangles costs no colour work.
    // It covers the whole span rather than the gap, so a pixel's colour does not depend on how the
    // span is cut up.
    bool rampMade = false;
    ChannelRamp ramp;
    coverage.Take(row, first, last, [&](int gapFirst, int gapLast) {
        if (!rampMade) {
            ramp = RampOnRow(s, first, last, row);
            rampMade = true;
        }
        sink.Shaded(row, gapFirst, gapLast, ramp);
    });
}

void RasteriseTriangle(const Shading& s, QSize canvas, int firstRow, int lastRow,
                       LayerCoverage& coverage, ILayerSink& sink)
{
    const int top = std::max(s.top, firstRow);
    const int bottom = std::min(s.bottom, lastRow);
    if (s.stepped) {
        const std::int64_t right = canvas.width() - 1;
        // Starting at the clipped top avoids stepping through rows above the band.
        SpanWalker walker(s, top);
        for (int row = top; row <= bottom; ++row, walker.Next()) {
            const auto [spanFirst, spanLast] = walker.Span();
            // Clipping to the canvas comes before the casts, as the bounds may be too large for an
            // int.
            const std::int64_t first = std::max<std::int64_t>(spanFirst, 0);
            const std::int64_t last = std::min(spanLast, right);
            if (first <= last) {
                ShadeRow(s, row, static_cast<int>(first), static_cast<int>(last), coverage, sink);
            }
        }
        return;
    }
    const double right = canvas.width() - 1.0;
    for (int row = top; row <= bottom; ++row) {
        const auto [spanFirst, spanLast] = SpanOnRow(s, row);
        const double first = std::max(spanFirst, 0.0);
        const double last = std::min(spanLast, right);
        if (first <= last) {
            ShadeRow(s, row, static_cast<int>(first), static_cast<int>(last), coverage, sink);
        }
    }
}

// Two channels at a time, each in its own 16-bit lane, divided by 255 with rounding.
inline std::uint32_t BlendLanes(std::uint32_t src, std::uint32_t dst, std::uint32_t alpha)
{
    constexpr std::uint32_t kLanes = 0x00ff00ffu;
    // A lane holds at most 255 * 255 + 128 = 65153, so nothing carries into its neighbour. For 200
    // over 100 at alpha 51, t is 10200 + 20400 + 128 = 30728, and (30728 + 120) >> 8 is 120, the
    // exact result.
    const std::uint32_t t = (src & kLanes) * alpha + (dst & kLanes) * (255u - alpha) + 0x00800080u;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst, std::uint32_t alpha)
{
    // The first call blends red and blue, the second green, moved down into a lane and back; the
    // result is made opaque.
    return 0xff000000u | BlendLanes(src, dst, alpha) | (BlendLanes(src >> 8, dst >> 8, alpha) << 8);
}

// The value belongs to row[0], so callers pass a pointer already moved to the first pixel of the
// run.
WAVEMAP_WIDE_CLONES
void WriteRamp(std::uint32_t* row, int count, Channels value, Channels step)
{
    auto [r, g, b] = value;
    for (int i = 0; i < count; ++i, r += step[0], g += step[1], b += step[2]) {
        row[i] = PackFixed(r, g, b);
    }
}

WAVEMAP_WIDE_CLONES
void BlendRampHalf(std::uint32_t* row, int count, Channels value, Channels step)
{
    auto [r, g, b] = value;
    for (int i = 0; i < count; ++i, r += step[0], g += step[1], b += step[2]) {
        row[i] = BlendHalf(PackFixed(r, g, b), row[i]);
    }
}

WAVEMAP_WIDE_CLONES
void BlendConstantHalf(std::uint32_t* row, int count, std::uint32_t colour)
{
    for (int i = 0; i < count; ++i) {
        row[i] = BlendHalf(colour, row[i]);
    }
}

// Writes the triangles' pixels as they are and leaves the rest alone.
class WriteSink final : public ILayerSink {
public:
    explicit WriteSink(QImage& target) : m_target(target) {}

    void Shaded(int y, int first, int last, const ChannelRamp& ramp) override
    {
        auto* row = reinterpret_cast<std::uint32_t*>(m_target.scanLine(y));
        // A gap may begin to the right of the ramp's x0, so the ramp is evaluated at the gap's own
        // start.
        auto [r, g, b] = pixel::RampAt(ramp, first);
        for (int x = first; x <= last;
             ++x, r += ramp.step[0], g += ramp.step[1], b += ramp.step[2]) {
            row[x] = PackFixed(r, g, b);
        }
    }

    void Background(int, int, int) override {}

private:
    QImage& m_target;
};

} // namespace

void LayerCoverage::Reset(int width, int height, int firstRow, int lastRow)
{
    m_nWidth = width;
    m_rows.resize(static_cast<std::size_t>(std::max(height, 0)));
    // Rows outside the band keep their old runs, so only rows of the latest Reset may be asked
    // for. Clearing keeps each row's memory for the next layer.
    for (int y = std::max(firstRow, 0); y <= lastRow && y < height; ++y) {
        m_rows[static_cast<std::size_t>(y)].clear();
    }
}

// With runs 2..4 and 8..9 taken, taking 3..10 reports the gaps 5..7 and 10..10 and leaves the
// single run 2..10. The span must not be empty.
template <typename Gap> void LayerCoverage::Take(int y, int first, int last, Gap&& gap)
{
    std::vector<Run>& runs = m_rows[static_cast<std::size_t>(y)];
    // The first run that ends at or after first - 1 may touch or overlap the new span.
    auto it = std::lower_bound(runs.begin(), runs.end(), first - 1,
                               [](const Run& run, int x) { return run.second < x; });
    int next = first;
    int mergedFirst = first;
    int mergedLast = last;
    auto end = it;
    // Going up to last + 1 also merges a run that only touches the span, which keeps the list
    // short; the gap before such a run is cut off at last.
    for (; end != runs.end() && end->first <= last + 1; ++end) {
        if (end->first > next) {
            gap(next, std::min(end->first - 1, last));
        }
        next = std::max(next, end->second + 1);
        mergedFirst = std::min(mergedFirst, end->first);
        mergedLast = std::max(mergedLast, end->second);
    }
    if (next <= last) {
        gap(next, last);
    }
    // Nothing touched the span, and inserting at this place keeps the runs sorted.
    if (it == end) {
        runs.insert(it, Run{mergedFirst, mergedLast});
    } else {
        *it = Run{mergedFirst, mergedLast};
        runs.erase(it + 1, end);
    }
}

template <typename Gap> void LayerCoverage::ForEachFree(int y, Gap&& gap) const
{
    int next = 0;
    for (const Run& run : m_rows[static_cast<std::size_t>(y)]) {
        if (run.first > next) {
            gap(next, run.first - 1);
        }
        // Runs are sorted and disjoint, so the next free pixel can only lie after this one.
        next = run.second + 1;
    }
    if (next < m_nWidth) {
        gap(next, m_nWidth - 1);
    }
}

LayerRaster::LayerRaster(std::span<const TriVertex> vertices,
                         std::span<const GradientTriangle> triangles)
{
    m_shadings.reserve(triangles.size());
    // Counting down stores the topmost triangle first, so it claims its pixels before those
    // beneath it. The test comes before the decrement, so the unsigned index ends cleanly at 0.
    for (std::size_t i = triangles.size(); i-- > 0;) {
        const GradientTriangle& t = triangles[i];
        Shading s;
        // A triangle naming a vertex that does not exist is dropped, as is one without area.
        if (t.Vertex1 < vertices.size() && t.Vertex2 < vertices.size() &&
            t.Vertex3 < vertices.size() &&
            MakeShading(vertices[t.Vertex1], vertices[t.Vertex2], vertices[t.Vertex3], s)) {
            m_shadings.push_back(s);
        }
    }
}

void LayerRaster::Rasterise(QSize canvas, int firstRow, int lastRow, LayerCoverage& coverage,
                            ILayerSink& sink) const
{
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, canvas.height() - 1);
    coverage.Reset(canvas.width(), canvas.height(), firstRow, lastRow);
    for (const Shading& s : m_shadings) {
        if (s.bottom >= firstRow && s.top <= lastRow) {
            RasteriseTriangle(s, canvas, firstRow, lastRow, coverage, sink);
        }
    }
    // Background must wait for all triangles, since only then is it known which pixels stay free.
    for (int y = firstRow; y <= lastRow; ++y) {
        coverage.ForEachFree(y, [&](int first, int last) { sink.Background(y, first, last); });
    }
}

void FillGouraudTriangles(QImage& target, std::span<const TriVertex> vertices,
                          std::span<const GradientTriangle> triangles)
{
    LayerCoverage coverage;
    WriteSink sink(target);
    LayerRaster(vertices, triangles)
        .Rasterise(target.size(), 0, target.height() - 1, coverage, sink);
}

BlendSink::BlendSink(QImage& target, int alpha, QColor background)
    : m_target(target), m_nAlpha(static_cast<std::uint32_t>(std::clamp(alpha, 0, 255))),
      m_background(background.rgb())
{
}

void BlendSink::Shaded(int y, int first, int last, const ChannelRamp& ramp)
{
    auto* row = reinterpret_cast<std::uint32_t*>(m_target.scanLine(y)) + first;
    const int count = last - first + 1;
    auto [r, g, b] = pixel::RampAt(ramp, first);
    const std::int32_t dr = ramp.step[0];
    const std::int32_t dg = ramp.step[1];
    const std::int32_t db = ramp.step[2];
    // One loop per case without a branch inside, so the compiler can widen them; the layers
    // are stacked at half strength, which needs no multiplication at all.
    if (m_nAlpha == 255) {
        WriteRamp(row, count, {r, g, b}, {dr, dg, db});
    } else if (m_nAlpha == 128) {
        BlendRampHalf(row, count, {r, g, b}, {dr, dg, db});
    } else {
        for (int i = 0; i < count; ++i, r += dr, g += dg, b += db) {
            row[i] = Blend(PackFixed(r, g, b), row[i], m_nAlpha);
        }
    }
}

void BlendSink::Background(int y, int first, int last)
{
    auto* row = reinterpret_cast<std::uint32_t*>(m_target.scanLine(y));
    const std::uint32_t src = m_background;
    const std::uint32_t alpha = m_nAlpha;
    if (alpha == 255) {
        std::fill(row + first, row + last + 1, 0xff000000u | src);
        return;
    }
    if (alpha == 128) {
        BlendConstantHalf(row + first, last - first + 1, src);
        return;
    }
    for (int x = first; x <= last; ++x) {
        row[x] = Blend(src, row[x], alpha);
    }
}
