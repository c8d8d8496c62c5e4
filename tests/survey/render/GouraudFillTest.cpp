/*
 * Checks the triangle filler against exact colours and against a slow reference painter, then
 * checks the colour layer built on a survey's mesh. Small triangles with known corners pin down
 * interpolation, borders and clipping. Random sets of flat-coloured triangles go through both
 * PaintInOrder and FillGouraudTriangles, and the two images must be equal in every pixel. The last
 * test goes the whole way from samples through BuildColourMesh, PrepareColourLayer and
 * DrawColourLayer to pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "survey/mesh/ColourMesh.h"
#include "survey/render/ColourLayer.h"
#include "survey/render/GouraudFill.h"

namespace {

// Takes 8-bit colours and puts them in the high byte of the 16-bit channels, so 255 becomes
// 0xff00. PaintInOrder shifts them back by the same 8 bits. The casts are needed because braces do
// not allow narrowing from int.
TriVertex Vertex(int x, int y, int r, int g, int b)
{
    return {x,
            y,
            static_cast<std::uint16_t>(r << 8),
            static_cast<std::uint16_t>(g << 8),
            static_cast<std::uint16_t>(b << 8),
            0xff00};
}

QImage White(int size = 40)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Allows one level of difference per channel, as interpolated values need rounding: halfway
// between 255 and 0 is 127.5, and both 127 and 128 pass.
void ExpectNear(QRgb actual, int r, int g, int b)
{
    EXPECT_LE(std::abs(qRed(actual) - r), 1) << qRed(actual);
    EXPECT_LE(std::abs(qGreen(actual) - g), 1) << qGreen(actual);
    EXPECT_LE(std::abs(qBlue(actual) - b), 1) << qBlue(actual);
}

TEST(GouraudFill, CornersTakeTheirColoursAndTheInsideIsInterpolated)
{
    const std::vector<TriVertex> v = {Vertex(0, 0, 255, 0, 0), Vertex(30, 0, 0, 255, 0),
                                      Vertex(0, 30, 0, 0, 255)};
    // The same triangle in both windings; the order of the corners must not change what is filled.
    for (const GradientTriangle t : {GradientTriangle{0, 1, 2}, GradientTriangle{2, 1, 0}}) {
        QImage image = White();
        FillGouraudTriangles(image, v, std::vector{t});
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(30, 0), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixel(0, 30), qRgb(0, 0, 255));
        ExpectNear(image.pixel(15, 0), 128, 128, 0);
        ExpectNear(image.pixel(15, 15), 0, 128, 128);
        // (10, 10) is the centroid, so each corner weighs one third and each channel gets 255 / 3
        // = 85.
        ExpectNear(image.pixel(10, 10), 85, 85, 85);
        // The long side is the line x + y = 30. (15, 15) lies on it and is filled, while (16, 15)
        // adds up to 31 and stays white.
        EXPECT_EQ(image.pixel(16, 15), qRgb(255, 255, 255)) << "outside the hypotenuse";
        EXPECT_EQ(image.pixel(31, 0), qRgb(255, 255, 255));
    }
}

TEST(GouraudFill, LaterTrianglesLieOverEarlierOnes)
{
    const std::vector<TriVertex> v = {Vertex(0, 0, 255, 0, 0),  Vertex(30, 0, 255, 0, 0),
                                      Vertex(0, 30, 255, 0, 0), Vertex(5, 5, 0, 0, 255),
                                      Vertex(35, 5, 0, 0, 255), Vertex(5, 35, 0, 0, 255)};
    QImage image = White();
    FillGouraudTriangles(image, v, std::vector<GradientTriangle>{{0, 1, 2}, {3, 4, 5}});
    // (10, 10) lies in both triangles and shows the later, blue one; (2, 2) lies in the red one
    // only, since the blue one starts at (5, 5).
    EXPECT_EQ(image.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
}

// Painter's order, pixel by pixel: every pixel on or inside a triangle takes its colour.
QImage PaintInOrder(QImage image, const std::vector<TriVertex>& v,
                    const std::vector<GradientTriangle>& triangles)
{
    // Tells by its sign on which side of the line p-q a pixel lies, with 0 on the line itself. The
    // products need 64 bits: corners 2^26 apart give products up to 2^52.
    auto edge = [](const TriVertex& p, const TriVertex& q, int x, int y) {
        return std::int64_t{q.x - p.x} * (y - p.y) - std::int64_t{q.y - p.y} * (x - p.x);
    };
    for (const GradientTriangle& t : triangles) {
        const TriVertex& a = v[t.Vertex1];
        const TriVertex& b = v[t.Vertex2];
        const TriVertex& c = v[t.Vertex3];
        // Without this check a triangle with three equal corners would give 0 for every edge and
        // paint the whole image, and one with its corners in a row would paint the full line
        // through them.
        if (edge(a, b, c.x, c.y) == 0) {
            continue;
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const auto e1 = edge(a, b, x, y);
                const auto e2 = edge(b, c, x, y);
                const auto e3 = edge(c, a, x, y);
                // All signs equal means inside, in either winding. Zero counts for both, which
                // makes the border part of the triangle.
                if ((e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0)) {
                    // Only the first corner's colour is used, so this reference holds just for
                    // triangles whose three corners share one colour, as in the tests that call
                    // it.
                    image.setPixel(x, y, qRgb(a.Red >> 8, a.Green >> 8, a.Blue >> 8));
                }
            }
        }
    }
    return image;
}

TEST(GouraudFill, OverlappingTrianglesMatchPaintingThemInOrder)
{
    std::mt19937 random(7);
    // The canvas is 40 wide and high, so corners fall off it on all sides.
    std::uniform_int_distribution<int> coordinate(-10, 50);
    for (int round = 0; round < 20; ++round) {
        std::vector<TriVertex> v;
        std::vector<GradientTriangle> triangles;
        for (std::uint32_t t = 0; t < 12; ++t) {
            const int shade = static_cast<int>(t * 20);
            for (int corner = 0; corner < 3; ++corner) {
                // Each triangle gets its own shade, so a wrong order shows up as a wrong pixel.
                // The order in which the two coordinates are drawn is unspecified in C++, but both
                // painters get the same vertices.
                v.push_back(Vertex(coordinate(random), coordinate(random), shade, 255 - shade, t));
            }
            triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
        }
        QImage image = White();
        // The image is passed by value, so painting the reference leaves this one white for the
        // filler.
        const QImage expected = PaintInOrder(image, v, triangles);
        FillGouraudTriangles(image, v, triangles);
        ASSERT_EQ(image, expected) << "round " << round;
    }
}

// Spans are stepped row to row in whole numbers for ordinary triangles and divided out for ones
// reaching far past any canvas; both must cover exactly the pixels on or inside the triangle.
TEST(GouraudFill, TrianglesReachingFarAwayMatchPaintingThemInOrder)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> near(-10, 50);
    std::uniform_int_distribution<int> far(-(1 << 25), 1 << 25);
    // Each coordinate is far with a chance of 0.3, so all six of a triangle are near in 0.7^6,
    // about 12 % of cases. The rounds therefore mix ordinary triangles with far-reaching ones.
    std::bernoulli_distribution farAway(0.3);
    auto coordinate = [&] { return farAway(random) ? far(random) : near(random); };
    for (int round = 0; round < 20; ++round) {
        std::vector<TriVertex> v;
        std::vector<GradientTriangle> triangles;
        for (std::uint32_t t = 0; t < 8; ++t) {
            const int shade = static_cast<int>(t * 30);
            for (int corner = 0; corner < 3; ++corner) {
                v.push_back(Vertex(coordinate(), coordinate(), shade, shade, shade));
            }
            triangles.push_back({3 * t, 3 * t + 1, 3 * t + 2});
        }
        QImage image = White();
        const QImage expected = PaintInOrder(image, v, triangles);
        FillGouraudTriangles(image, v, triangles);
        ASSERT_EQ(image, expected) << "round " << round;
    }
}

TEST(GouraudFill, TrianglesWithoutAreaDrawNothing)
{
    // Black corners on a white image, so a single stray pixel breaks the comparison. The index
    // lists cover a repeated corner, three corners in a row and a triangle shrunk to one point.
    const std::vector<TriVertex> v = {Vertex(0, 0, 0, 0, 0), Vertex(10, 0, 0, 0, 0),
                                      Vertex(20, 0, 0, 0, 0), Vertex(5, 5, 0, 0, 0)};
    QImage image = White();
    const QImage before = image;
    FillGouraudTriangles(image, v,
                         std::vector<GradientTriangle>{{1, 2, 1}, {1, 2, 0}, {3, 3, 3}, {0, 3, 3}});
    EXPECT_EQ(image, before);
}

TEST(GouraudFill, TrianglesReachingPastTheCanvasAreClipped)
{
    const std::vector<TriVertex> v = {Vertex(-100, -100, 0, 0, 0), Vertex(30, -10, 0, 0, 0),
                                      Vertex(-10, 30, 0, 0, 0)};
    QImage image = White(20);
    // The second entry names vertex 7 in a list of three, so the filler also has to cope with an
    // index outside the list. The first has its long side on x + y = 20, which puts (0, 0) inside
    // and (19, 19) outside.
    FillGouraudTriangles(image, v, std::vector<GradientTriangle>{{0, 1, 2}, {0, 1, 7}});
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(19, 19), qRgb(255, 255, 255));
}

} // namespace

namespace {

TEST(ColourLayer, ButtonFaceOutsideTheMeshAndScaleColoursInside)
{
    Survey survey("S");
    survey.AppendSample(MakeSamplePoint("red", "", 0, 100, -1, 0, 0));
    survey.AppendSample(MakeSamplePoint("green", "", 0, 150, -1, 30, 0));
    survey.AppendSample(MakeSamplePoint("yellow", "", 0, 132, -1, 0, 30));
    BuildColourMesh(survey);
    // Red is reached at 115 and green at 150, so the sample of 100 is full red, 150 full green,
    // and 132, just below the middle, almost pure yellow.
    const ColourScale scale =
        MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -30, -10});
    QImage layer(40, 40, QImage::Format_RGB32);
    layer.fill(Qt::black);
    LayerCoverage coverage;
    DrawColourLayer(PrepareColourLayer(survey, scale, layer.size()), layer, 255,
                    QColor(240, 240, 240), coverage, 0, 39);
    EXPECT_EQ(layer.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(layer.pixel(30, 0), qRgb(0, 255, 0));
    EXPECT_EQ(layer.pixel(0, 30), qRgb(255, 246, 0));
    EXPECT_EQ(layer.pixel(39, 39), qRgb(240, 240, 240));
    // The layer's width is left behind on the survey, so drawing a survey changes it.
    EXPECT_EQ(survey.m_cxLayer, 40);

    // An empty scale stands for mode None. Layer and coverage are reused from the first drawing,
    // so the white has to replace the colours already there.
    DrawColourLayer(PrepareColourLayer(survey, {}, layer.size()), layer, 255, QColor(240, 240, 240),
                    coverage, 0, 39);
    EXPECT_EQ(layer.pixel(5, 5), qRgb(255, 255, 255)) << "mode None: the mesh area plain white";
}

} // namespace
