/*
 * Checks the mesh and its colours against results written out by hand. The triangulation cases run
 * through both the production code and the reference, so an error the two share would still show.
 * Further tests cover nearly equal directions, stopping, the geometric predicates and the way from
 * a sample to a vertex colour: MakeColourScale, MeasureValue, ColourLevel, then SetVertexColour.
 * The tests on a Survey build the vertices from its point list before they read or colour them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "ReferenceTriangulation.h"
#include "survey/mesh/AngularOrder.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/mesh/ColourScale.h"
#include "survey/mesh/CrossingRemoval.h"

namespace {

using Triangles = std::vector<GradientTriangle>;

// Goes back from coordinates to indices through FindVertex, which gives the last vertex at a
// position. Stacked points thus become one index, so expected lists cannot tell them apart.
std::vector<std::pair<int, int>> EdgeIndices(std::span<const MeshEdge> edges,
                                             std::span<const TriVertex> vertices)
{
    std::vector<std::pair<int, int>> indices;
    for (const MeshEdge& e : edges) {
        indices.emplace_back(FindVertex(vertices, e.First()), FindVertex(vertices, e.Second()));
    }
    return indices;
}

struct TriangulationCase {
    const char* name;
    std::vector<MeshPoint> points;
    Triangles triangles;
    std::vector<std::pair<int, int>> remaining; // checked when not empty
};

TEST(TriangulateTest, CasesOfTheRule)
{
    // Corners 0 to 3 run round the square, so the diagonals 0-2 and 1-3 cross each other once and
    // tie. With both gone only the four sides remain, and no three of them close a triangle. A
    // centre point adds four spokes, which close four triangles with the sides.
    const std::vector<MeshPoint> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    std::vector<MeshPoint> squareAndCentre = square;
    squareAndCentre.push_back({50, 50});
    // Edges that only touch or overlap do not cross, so three points on a line keep their three
    // edges and the flat triangle is dropped for want of area. In the case over a line, triangle
    // 2-3-0 covers the other two and is still listed. In the last case vertices 0 and 1 do not
    // appear, since 2 and 4 lie later at the same positions; the same three vertices in another
    // order count as another triangle.
    const TriangulationCase cases[] = {
        {"no points", {}, {}, {}},
        {"one point", {{5, 5}}, {}, {}},
        {"two points", {{0, 0}, {10, 10}}, {}, {{0, 1}}},
        {"one triangle", {{0, 0}, {100, 0}, {50, 80}}, {{1, 2, 0}}, {{1, 2}, {0, 2}, {0, 1}}},
        {"square: both diagonals go together", square, {}, {{2, 3}, {1, 2}, {0, 3}, {0, 1}}},
        {"square and centre", squareAndCentre, {{3, 4, 2}, {3, 4, 0}, {2, 4, 1}, {1, 4, 0}}, {}},
        {"five points",
         {{10, 10}, {200, 20}, {120, 150}, {30, 160}, {250, 170}},
         {{3, 4, 2}, {3, 4, 0}, {2, 4, 0}, {2, 3, 0}, {1, 4, 0}},
         {{3, 4}, {2, 4}, {2, 3}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}}},
        {"collinear points leave their flat triangles out",
         {{0, 0}, {10, 0}, {20, 0}},
         {},
         {{1, 2}, {0, 2}, {0, 1}}},
        {"a triangle over a line keeps only what has area",
         {{0, 0}, {10, 0}, {20, 0}, {10, 10}},
         {{2, 3, 1}, {2, 3, 0}, {1, 3, 0}},
         {}},
        {"points at one position: each triangle once, at its last place",
         {{0, 0}, {100, 0}, {0, 0}, {50, 80}, {100, 0}},
         {{3, 4, 2}, {2, 4, 3}, {2, 3, 4}, {4, 3, 2}},
         {}},
    };
    for (const TriangulationCase& c : cases) {
        const std::vector<TriVertex> vertices = VerticesAt(c.points);
        EXPECT_EQ(TriangulateVertices(vertices), c.triangles) << c.name;
        EXPECT_EQ(DrawnTriangles(vertices, ReferenceTriangulate(vertices)), c.triangles) << c.name;
        if (!c.remaining.empty()) {
            EXPECT_EQ(EdgeIndices(RemainingEdges(c.points), vertices), c.remaining) << c.name;
            EXPECT_EQ(EdgeIndices(ReferenceRemainingEdges(vertices), vertices), c.remaining)
                << c.name;
        }
    }
}

TEST(TriangulateTest, DirectionsCloserThanRoundingAreOrderedExactly)
{
    // Seen from the first point, each later one lies clockwise of the one before by about 2^-64
    // of a radian, far below what a double tells apart at these lengths.
    std::vector<MeshPoint> points = {{INT_MIN, INT_MIN}};
    // Relative to the first point, a neighbouring pair is (m, m - 1) and (m - 1, m - 2). Its cross
    // product m(m - 2) - (m - 1)^2 is exactly -1, while both products are near 2^64, so only exact
    // wide arithmetic finds the sign.
    for (int k = 0; k < 8; ++k) {
        points.push_back({INT_MAX - k, INT_MAX - k - 1});
    }
    const AngularOrder order(points, {});
    // Starts at 2 because point 0 is the viewpoint and point 1 has no predecessor to compare with.
    for (std::size_t q = 2; q < points.size(); ++q) {
        EXPECT_LT(order.At(q, 0), order.At(q - 1, 0)) << q;
    }
    const std::vector<TriVertex> vertices = VerticesAt(points);
    EXPECT_EQ(TriangulateVertices(vertices),
              DrawnTriangles(vertices, ReferenceTriangulate(vertices)));
}

TEST(TriangulateTest, BuildColourMeshUsesThePointsInListOrder)
{
    Survey survey;
    survey.AppendSample(MakeSamplePoint("a", "", 0, 0, 0, 0, 0));
    survey.AppendSample(MakeSamplePoint("b", "", 0, 0, 0, 100, 0));
    // AddSample puts c ahead of a and b, so the vertices are c, a, b and the expected triangle 1,
    // 2, 0 reads a, b, c.
    survey.AddSample(MakeSamplePoint("c", "", 0, 0, 0, 50, 80));
    BuildColourMesh(survey);
    ASSERT_EQ(survey.m_pVertices.size(), 3u);
    EXPECT_EQ(survey.m_pVertices[0].x, 50);
    EXPECT_EQ(survey.m_pVertices[2].x, 100);
    EXPECT_EQ(survey.m_pVertices[1].Alpha, 0xFF00);
    EXPECT_EQ(survey.m_pTriangles, (Triangles{{1, 2, 0}}));

    // A rebuild without points must also drop the vertices and triangles of the mesh before it.
    survey.m_points.clear();
    BuildColourMesh(survey);
    EXPECT_TRUE(survey.m_pVertices.empty());
    EXPECT_TRUE(survey.m_pTriangles.empty());
}

TEST(TriangulateTest, AStopRequestedGivesNothingAndNoStopTheFullMesh)
{
    std::mt19937 random(60);
    std::uniform_int_distribution<int> coordinate(0, 500);
    std::vector<MeshPoint> points;
    for (int i = 0; i < 60; ++i) {
        points.push_back({coordinate(random), coordinate(random)});
    }
    const std::vector<TriVertex> vertices = VerticesAt(points);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(TriangulateVertices(vertices, stop.get_token()).has_value());
    // The temporary source lives until the call returns, so this token could be stopped but is
    // not. Checking that the mesh has triangles keeps the last comparison from passing on two
    // empty results.
    const auto unstopped = TriangulateVertices(vertices, std::stop_source().get_token());
    ASSERT_TRUE(unstopped.has_value());
    EXPECT_FALSE(unstopped->empty());
    EXPECT_EQ(*unstopped, TriangulateVertices(vertices));
}

TEST(GeometryTest, OrientationAndCrossing)
{
    // On a line the result tells where p2 lies: -1 behind p0, 1 beyond p1, 0 between them or on
    // p1. With p0 and p1 equal, any distinct p2 counts as beyond. The last row has products near
    // 2^64, which would overflow 64-bit arithmetic.
    const struct {
        MeshPoint p0, p1, p2;
        int ccw;
    } orientations[] = {
        {{0, 0}, {10, 0}, {5, 5}, 1},
        {{0, 0}, {10, 0}, {5, -5}, -1},
        {{0, 0}, {10, 0}, {-5, 0}, -1},
        {{0, 0}, {10, 0}, {20, 0}, 1},
        {{0, 0}, {10, 0}, {5, 0}, 0},
        {{0, 0}, {10, 0}, {10, 0}, 0},
        {{0, 0}, {0, 0}, {3, 4}, 1},
        {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, -1},
    };
    for (const auto& o : orientations) {
        EXPECT_EQ(Ccw(o.p0, o.p1, o.p2), o.ccw) << o.p2.x << "," << o.p2.y;
    }
    // Only a proper crossing counts: a shared end, an end on the other edge, an overlap or an edge
    // without length does not. The loop tries both argument orders, since the answer must be
    // symmetric.
    const struct {
        MeshEdge e, f;
        bool cross;
    } crossings[] = {
        {{0, 0, 10, 10}, {0, 10, 10, 0}, true},  {{0, 0, 10, 10}, {10, 10, 20, 0}, false},
        {{0, 0, 10, 0}, {5, 0, 5, 10}, false},   {{0, 0, 10, 0}, {5, 0, 15, 0}, false},
        {{0, 0, 10, 0}, {20, -5, 20, 5}, false}, {{0, 0, 0, 0}, {-1, -1, 1, 1}, false},
    };
    for (const auto& c : crossings) {
        EXPECT_EQ(SegmentsCross(c.e, c.f), c.cross);
        EXPECT_EQ(SegmentsCross(c.f, c.e), c.cross);
    }
}

TEST(GeometryTest, FindVertexGivesTheLastAtAPosition)
{
    const std::vector<MeshPoint> points = {{1, 1}, {5, 5}, {1, 1}};
    const std::vector<TriVertex> vertices = VerticesAt(points);
    EXPECT_EQ(FindVertex(vertices, {1, 1}), 2);
    EXPECT_EQ(FindVertex(vertices, {5, 5}), 1);
    EXPECT_EQ(FindVertex(vertices, {2, 2}), -1);
}

// The values are the two ends of the range, then the low and high thresholds.
const GaugeRange kThroughput{0, 200, 115, 150};
const GaugeRange kStability{-40, 0, -30, -10};

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

Rgb VertexRgb(const ColourScale& scale, std::int32_t throughput, std::int32_t stability)
{
    TriVertex vertex;
    const MapPoint point = MakeSamplePoint("p", "", 0, throughput, stability, 0, 0);
    SetVertexColour(vertex, ColourLevel(scale, MeasureValue(scale, point)));
    return {vertex.Red >> 8, vertex.Green >> 8, vertex.Blue >> 8};
}

TEST(ColourScaleTest, ThroughputThresholds)
{
    const ColourScale scale = MakeColourScale(ColourMode::Throughput, kThroughput, kStability);
    EXPECT_EQ(scale.nLow, 115);
    EXPECT_EQ(scale.nHigh, 150);
    // The level is the share of the way from 115 to 150, scaled to 255, cut to a whole number and
    // held within 0 to 255: 132 gives 17 * 255 / 35 = 123. Up to 127 green is twice the level;
    // above that red is 2 * (255 - level), so 182 gives red 146.
    const struct {
        std::int32_t throughput;
        std::int32_t level;
        Rgb rgb;
    } cases[] = {
        {100, 0, {255, 0, 0}},       {132, 123, {255, 246, 0}}, {140, 182, {146, 255, 0}},
        {150, 255, {0, 255, 0}},     {400, 255, {0, 255, 0}},   {INT_MIN, 0, {255, 0, 0}},
        {INT_MAX, 255, {0, 255, 0}},
    };
    for (const auto& c : cases) {
        const MapPoint point = MakeSamplePoint("p", "", 0, c.throughput, -99, 0, 0);
        EXPECT_EQ(ColourLevel(scale, MeasureValue(scale, point)), c.level) << c.throughput;
        EXPECT_EQ(VertexRgb(scale, c.throughput, -99), c.rgb) << c.throughput;
    }
}

TEST(ColourScaleTest, LevelsAroundYellow)
{
    TriVertex vertex;
    SetVertexColour(vertex, 127);
    EXPECT_EQ((Rgb{vertex.Red >> 8, vertex.Green >> 8, vertex.Blue}), (Rgb{255, 254, 0}));
    SetVertexColour(vertex, 128);
    EXPECT_EQ((Rgb{vertex.Red >> 8, vertex.Green >> 8, vertex.Blue}), (Rgb{254, 255, 0}));
    EXPECT_EQ(vertex.Red, 254 << 8);
}

TEST(ColourScaleTest, EqualThresholdsGiveTheThresholdAsLevel)
{
    // Equal thresholds leave no span to divide by. The threshold 150 itself serves as the level
    // whatever the throughput, which gives red 2 * (255 - 150) = 210.
    const GaugeRange equal{0, 200, 150, 150};
    const ColourScale scale = MakeColourScale(ColourMode::Throughput, equal, kStability);
    for (std::int32_t throughput : {0, 150, 1000}) {
        EXPECT_EQ(VertexRgb(scale, throughput, 0), (Rgb{210, 255, 0}));
    }
}

TEST(ColourScaleTest, BothAddsThePercentagesOfTheRanges)
{
    const ColourScale scale = MakeColourScale(ColourMode::Both, kThroughput, kStability);
    // The thresholds are plain sums, 115 - 30 and 150 - 10. The measured value adds percentages,
    // each cut to a whole number: 33 of 200 is 16, and -1 lies 39 of 40 up its range, which is 97.
    EXPECT_EQ(scale.nLow, 85);
    EXPECT_EQ(scale.nHigh, 140);
    EXPECT_EQ(MeasureValue(scale, MakeSamplePoint("p", "", 0, 150, -10, 0, 0)), 150);
    EXPECT_EQ(MeasureValue(scale, MakeSamplePoint("p", "", 0, 33, -1, 0, 0)), 16 + 97);

    // A range without width contributes 0 percent, leaving the 75 of the stability.
    const GaugeRange empty{100, 100, 0, 0};
    const ColourScale emptyRange = MakeColourScale(ColourMode::Both, empty, kStability);
    EXPECT_EQ(MeasureValue(emptyRange, MakeSamplePoint("p", "", 0, 150, -10, 0, 0)), 75);

    const ColourScale stability = MakeColourScale(ColourMode::Stability, kThroughput, kStability);
    EXPECT_EQ(MeasureValue(stability, MakeSamplePoint("p", "", 0, 150, -10, 0, 0)), -10);
    EXPECT_EQ(stability.nLow, -30);
    EXPECT_EQ(stability.nThroughputMax, 200);
}

TEST(ColourScaleTest, ColourVerticesFollowsTheListOrder)
{
    Survey survey;
    survey.AppendSample(MakeSamplePoint("red", "", 0, 100, 0, 0, 0));
    survey.AppendSample(MakeSamplePoint("green", "", 0, 150, 0, 10, 0));
    ColourVertices(survey, MakeColourScale(ColourMode::Throughput, kThroughput, kStability));
    EXPECT_TRUE(survey.m_pVertices.empty()) << "no vertex array yet: nothing to colour";

    // Two points give no triangle but still get their vertices, which is what the colouring needs.
    BuildColourMesh(survey);
    ColourVertices(survey, MakeColourScale(ColourMode::Throughput, kThroughput, kStability));
    EXPECT_EQ(survey.m_pVertices[0].Red, 0xFF00);
    EXPECT_EQ(survey.m_pVertices[0].Green, 0);
    EXPECT_EQ(survey.m_pVertices[1].Red, 0);
    EXPECT_EQ(survey.m_pVertices[1].Green, 0xFF00);
}

} // namespace
