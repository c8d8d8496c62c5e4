/*
 * Fills triangles with colours blended linearly between their corners. Each triangle becomes three
 * edge functions, turned so that the inside is their non-negative side; every row is solved for
 * its x range, clipped to the image and filled by stepping fixed-point channels from end to end.
 * The same functions, divided by the triangle's doubled area, weigh the corner colours. Triangles
 * are painted in list order, so later ones cover earlier ones.
 */
#include "survey/mapview/render/GouraudFill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// Colour channels carried with 16 fractional bits along a row.
constexpr int kFraction = 16;

// e(x, y) = a x + b y + c is >= 0 on the inner side of one edge, once the triangle runs
// counter-clockwise in the edge functions' sense.
struct EdgeFunction {
    double a = 0;
    double b = 0;
    double c = 0;

    double At(double x, double y) const { return a * x + b * y + c; }
};

EdgeFunction EdgeFrom(const TriVertex& p, const TriVertex& q)
{
    const double a = double(p.y) - q.y;
    const double b = double(q.x) - p.x;
    // This c makes the function zero at p and therefore at q too; at the third corner it equals
    // twice the signed area.
    return {a, b, -(a * p.x + b * p.y)};
}

struct Shading {
    std::array<EdgeFunction, 3> edges; // edge i lies opposite vertex i
    std::array<std::array<double, 3>, 3> colours; // [vertex][channel], 0..255
    double area = 0;
};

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
            // Solves a x + rest >= 0 for whole pixels: a = 2 and rest = -5 give x >= 2.5, so the
            // row starts at 3.
            first = std::max(first, std::ceil(-rest / e.a));
        } else if (e.a < 0) {
            last = std::min(last, std::floor(rest / -e.a));
        } else if (rest < 0) {
            // A horizontal edge has one value along the whole row, so a negative one leaves the
            // row empty.
            return {1, 0};
        }
    }
    return {first, last};
}

std::int32_t FixedChannel(const Shading& s, double x, double y, int channel)
{
    double sum = 0;
    for (int v = 0; v < 3; ++v) {
        sum += s.edges[v].At(x, y) * s.colours[v][channel];
    }
    // The three edge values add up to the area, so dividing makes them weights that sum to 1; the
    // clamp absorbs rounding.
    const double value = std::clamp(sum / s.area, 0.0, 255.0);
    return static_cast<std::int32_t>(value * (1 << kFraction) + 0.5);
}

void FillRow(QRgb* row, int first, int last, const Shading& s, double y)
{
    std::array<std::int32_t, 3> value{};
    std::array<std::int32_t, 3> step{};
    const int steps = last - first;
    for (int ch = 0; ch < 3; ++ch) {
        value[ch] = FixedChannel(s, first, y, ch);
        const std::int32_t end = FixedChannel(s, last, y, ch);
        // Division truncates towards zero, so stepping never passes the end value; a single pixel
        // needs no step and must not divide by zero.
        step[ch] = steps > 0 ? (end - value[ch]) / steps : 0;
    }
    constexpr std::int32_t kHalf = 1 << (kFraction - 1);
    for (int x = first; x <= last; ++x) {
        const auto r = static_cast<std::uint32_t>((value[0] + kHalf) >> kFraction);
        const auto g = static_cast<std::uint32_t>((value[1] + kHalf) >> kFraction);
        const auto b = static_cast<std::uint32_t>((value[2] + kHalf) >> kFraction);
        row[x] = 0xff000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
                 std::min(b, 255u);
        value[0] += step[0];
        value[1] += step[1];
        value[2] += step[2];
    }
}

void FillTriangle(QImage& target, const TriVertex& v0, const TriVertex& v1, const TriVertex& v2)
{
    Shading s;
    s.edges = {EdgeFrom(v1, v2), EdgeFrom(v2, v0), EdgeFrom(v0, v1)};
    s.area = s.edges[0].At(v0.x, v0.y);
    // Corners on one line enclose nothing and would make the colour weights divide by zero.
    if (s.area == 0) {
        return;
    }
    if (s.area < 0) {
        for (EdgeFunction& e : s.edges) {
            // The corners run the other way round; negating all three functions makes the inside
            // non-negative again.
            e = {-e.a, -e.b, -e.c};
        }
        s.area = -s.area;
    }
    s.colours = {ChannelsOf(v0), ChannelsOf(v1), ChannelsOf(v2)};
    const double top = std::max(0.0, double(std::min({v0.y, v1.y, v2.y})));
    const double bottom = std::min(target.height() - 1.0, double(std::max({v0.y, v1.y, v2.y})));
    const double right = target.width() - 1.0;
    for (double y = top; y <= bottom; ++y) {
        auto [first, last] = SpanOnRow(s, y);
        first = std::max(first, 0.0);
        last = std::min(last, right);
        if (first <= last) {
            // Writing QRgb values needs a target with 32 bits per pixel.
            auto* row = reinterpret_cast<QRgb*>(target.scanLine(static_cast<int>(y)));
            FillRow(row, static_cast<int>(first), static_cast<int>(last), s, y);
        }
    }
}

} // namespace

void FillGouraudTriangles(QImage& target, std::span<const TriVertex> vertices,
                          std::span<const GradientTriangle> triangles)
{
    for (const GradientTriangle& t : triangles) {
        // A triangle naming a vertex beyond the list is skipped, and the rest are still drawn.
        if (t.Vertex1 >= vertices.size() || t.Vertex2 >= vertices.size() ||
            t.Vertex3 >= vertices.size()) {
            continue;
        }
        FillTriangle(target, vertices[t.Vertex1], vertices[t.Vertex2], vertices[t.Vertex3]);
    }
}
