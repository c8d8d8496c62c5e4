/*
 * Reduces a survey to figures on one colour scale: the extremes and median of its point values,
 * and the percentage of the mapped area in each colour band. For the area, the value of each
 * vertex goes into triangle corners, and the triangles are painted one after another onto a coarse
 * grid holding one band per cell. The cells are counted only after the last triangle, so ground
 * covered twice counts once, with the band painted last.
 */
#include "survey/mesh/BandShares.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The three mapped bands double as indices into the counts, so their numbers must stay 0 to 2;
// kUnmapped has to be filtered out before indexing.
enum Band : std::int8_t { kUnmapped = -1, kRed = 0, kYellow = 1, kGreen = 2 };

struct Corner {
    double x;
    double y;
    double value;
};

Band BandOf(double value, const ColourScale& scale)
{
    // The low threshold is tested first, so it wins when both are equal: with 50 and 50, a value
    // of 50 is red and 51 is green.
    if (value <= scale.nLow) {
        return kRed;
    }
    return value >= scale.nHigh ? kGreen : kYellow;
}

// Marks the grid samples inside one triangle with the band of the value there.
void FillTriangle(const std::array<Corner, 3>& c, const ColourScale& scale, double step,
                  int columns, int rows, std::vector<std::int8_t>& bands)
{
    // Twice the signed area. Its sign follows the winding, and dividing by it below makes the
    // weights positive inside for either winding.
    const double area =
        (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    if (area == 0) {
        return; // a flat triangle colours nothing
    }
    const auto [minX, maxX] = std::minmax({c[0].x, c[1].x, c[2].x});
    const auto [minY, maxY] = std::minmax({c[0].y, c[1].y, c[2].y});
    const int firstColumn = std::max(0, static_cast<int>(std::floor(minX / step)));
    // A corner on the canvas edge falls one past the grid: with step 2 and 400 columns, x = 800
    // gives column 400, cut to 399.
    const int lastColumn = std::min(columns - 1, static_cast<int>(std::floor(maxX / step)));
    const int firstRow = std::max(0, static_cast<int>(std::floor(minY / step)));
    const int lastRow = std::min(rows - 1, static_cast<int>(std::floor(maxY / step)));
    for (int row = firstRow; row <= lastRow; ++row) {
        const double y = (row + 0.5) * step;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const double x = (column + 0.5) * step;
            const double w0 = ((c[1].x - x) * (c[2].y - y) - (c[2].x - x) * (c[1].y - y)) / area;
            const double w1 = ((c[2].x - x) * (c[0].y - y) - (c[0].x - x) * (c[2].y - y)) / area;
            const double w2 = 1.0 - w0 - w1;
            // A sample exactly on an edge has a zero weight and counts as inside, so neighbouring
            // triangles leave no gap.
            if (w0 < 0 || w1 < 0 || w2 < 0) {
                continue;
            }
            const double value = w0 * c[0].value + w1 * c[1].value + w2 * c[2].value;
            bands[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                  static_cast<std::size_t>(column)] = BandOf(value, scale);
        }
    }
}

} // namespace

std::optional<ValueSummary> SummariseValues(const Survey& survey, const ColourScale& scale)
{
    std::vector<std::int32_t> values = PointValues(survey, scale);
    if (values.empty()) {
        return std::nullopt;
    }
    std::sort(values.begin(), values.end());
    return ValueSummary{values.size(), values.front(), values[(values.size() - 1) / 2],
                        values.back()};
}

std::optional<BandShares> MappedBandShares(const Survey& survey, const ColourScale& scale,
                                           int canvasWidth, int canvasHeight, int samplesPerSide)
{
    // Triangles index vertices while values are listed by point, so the two lists must match one
    // to one.
    if (canvasWidth <= 0 || canvasHeight <= 0 || samplesPerSide <= 0 ||
        survey.m_pVertices.size() != survey.m_points.size()) {
        return std::nullopt;
    }
    // A cell is never finer than one canvas unit: 1000 by 600 at 400 samples gives step 2.5 and
    // 400 by 240 cells, while 200 by 100 keeps step 1.
    const double step =
        std::max(1.0, static_cast<double>(std::max(canvasWidth, canvasHeight)) / samplesPerSide);
    const int columns = static_cast<int>(std::ceil(canvasWidth / step));
    const int rows = static_cast<int>(std::ceil(canvasHeight / step));
    const std::vector<std::int32_t> values = VertexValues(survey, scale);
    std::vector<std::int8_t> bands(
        static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), kUnmapped);
    const auto corner = [&](std::uint32_t index) {
        const TriVertex& vertex = survey.m_pVertices[index];
        return Corner{static_cast<double>(vertex.x), static_cast<double>(vertex.y),
                      static_cast<double>(values[index])};
    };
    for (const GradientTriangle& triangle : survey.m_pTriangles) {
        // Checking the largest index covers values and vertices alike, as their sizes are equal
        // here.
        if (std::max({triangle.Vertex1, triangle.Vertex2, triangle.Vertex3}) >= values.size()) {
            continue;
        }
        FillTriangle({corner(triangle.Vertex1), corner(triangle.Vertex2), corner(triangle.Vertex3)},
                     scale, step, columns, rows, bands);
    }
    std::array<std::size_t, 3> counts{};
    for (const std::int8_t band : bands) {
        if (band != kUnmapped) {
            ++counts[static_cast<unsigned char>(band)];
        }
    }
    const std::size_t mapped = counts[0] + counts[1] + counts[2];
    if (mapped == 0) {
        return std::nullopt;
    }
    const auto share = [mapped](std::size_t count) {
        return 100.0 * static_cast<double>(count) / static_cast<double>(mapped);
    };
    return BandShares{share(counts[kRed]), share(counts[kYellow]), share(counts[kGreen])};
}
