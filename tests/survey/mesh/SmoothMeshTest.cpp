/*
 * Checks the smooth mesh, a Delaunay triangulation of the survey points, by its geometric
 * properties on random sets and by exact triangle lists on small ones. The helpers at the top
 * compute orientation, circle, hull and overlap in 128-bit integers, apart from the code under
 * test, so that rounding cannot blur a verdict. Points at one position form a stack, and its first
 * point stands for it in the triangles. The last tests go through BuildColourMesh and
 * ColourVertices, in that order, to compare the smooth and classic styles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <utility>
#include <vector>

#include "RandomPointSets.h"
#include "ReferenceTriangulation.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/mesh/ColourScale.h"
#include "survey/mesh/smooth/SmoothMesh.h"
#include "survey/mesh/smooth/VertexStacks.h"

namespace {

using Wide = __int128;

// Twice the signed area of (a, b, c): positive when they turn positively.
Wide Orient(MeshPoint a, MeshPoint b, MeshPoint c)
{
    // Differences are taken in 64 bits and multiplied in 128: with coordinates at both ends of 32
    // bits a difference nears 2^32 and a product 2^64, too much for a signed 64-bit value.
    return Wide(std::int64_t{b.x} - a.x) * (std::int64_t{c.y} - a.y) -
           Wide(std::int64_t{b.y} - a.y) * (std::int64_t{c.x} - a.x);
}

// Positive when d lies strictly inside the circle through the positively turning a, b, c.
// Exact for coordinates within 2^28.
Wide InCircle(MeshPoint a, MeshPoint b, MeshPoint c, MeshPoint d)
{
    // The subtraction happens before the widening, so it must fit the coordinate type: within 2^28
    // a difference stays within 2^29. The squared lengths and the cross products then stay within
    // 2^59 and each term within 2^118, well inside 128 bits.
    const Wide adx = a.x - d.x, ady = a.y - d.y;
    const Wide bdx = b.x - d.x, bdy = b.y - d.y;
    const Wide cdx = c.x - d.x, cdy = c.y - d.y;
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) -
           (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
           (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

// Twice the area of the convex hull (monotone chain).
Wide HullArea(std::vector<MeshPoint> points)
{
    std::sort(points.begin(), points.end(),
              [](MeshPoint l, MeshPoint r) { return std::pair(l.x, l.y) < std::pair(r.x, r.y); });
    // Duplicates have to go before the count: three stacked points are one position and enclose no
    // area.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) {
        return 0;
    }
    std::vector<MeshPoint> hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Popping on zero as well drops points in the middle of a straight side, so the hull keeps
        // only its real corners.
        while (k >= 2 && Orient(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    // The way back starts at the last point but one, since the last is already on the hull. The
    // bound k + 1 keeps this pass from popping points of the first one.
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Orient(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    Wide area = 0;
    // The chain ends by adding its first point again, so there are k - 1 corners, and a fan from
    // corner 0 covers them. A square of side 10 ends with k = 5 and sums two triangles of 100
    // each, giving 200, twice its area. Points on one line end with k = 3 and sum nothing.
    for (std::size_t i = 1; i + 1 < k - 1; ++i) {
        area += Orient(hull[0], hull[i], hull[i + 1]);
    }
    return area;
}

using Corners = std::array<MeshPoint, 3>;

// Two positively turning triangles overlap unless one of their six edges has the other
// triangle wholly on its outer side (touching allowed).
bool Overlap(const Corners& t, const Corners& u)
{
    // Outside an edge means Orient is zero or negative, which holds only for positively turning
    // corners; ExpectDelaunay asserts that turn before it compares pairs. Two convex shapes that
    // do not overlap can be parted by a line along an edge of one of them, so both have to be
    // tried.
    const auto separates = [](const Corners& edges, const Corners& other) {
        for (int i = 0; i < 3; ++i) {
            const MeshPoint a = edges[i];
            const MeshPoint b = edges[(i + 1) % 3];
            if (std::all_of(other.begin(), other.end(),
                            [&](MeshPoint p) { return Orient(a, b, p) <= 0; })) {
                return true;
            }
        }
        return false;
    };
    return !separates(t, u) && !separates(u, t);
}

MeshPoint At(const std::vector<TriVertex>& vertices, std::uint32_t i)
{
    return {vertices[i].x, vertices[i].y};
}

Corners CornersOf(const std::vector<TriVertex>& vertices, const GradientTriangle& t)
{
    return {At(vertices, t.Vertex1), At(vertices, t.Vertex2), At(vertices, t.Vertex3)};
}

// Everything a Delaunay triangulation of the points must be. The circle test needs coordinates
// within 2^28.
void ExpectDelaunay(const std::vector<MeshPoint>& points, bool checkCircles)
{
    const std::vector<TriVertex> vertices = VerticesAt(points);
    // A failed ASSERT below leaves only this function, so a calling loop still goes on to its next
    // set.
    const std::vector<GradientTriangle> triangles = DelaunayTriangles(vertices);
    const std::vector<std::uint32_t> first = FirstOfEachStack(vertices);
    Wide area = 0;
    std::set<std::uint32_t> used;
    for (const GradientTriangle& t : triangles) {
        const Corners c = CornersOf(vertices, t);
        // The turn is checked twice: by Ccw, and by the independent exact value here.
        ASSERT_EQ(Ccw(c[0], c[1], c[2]), 1) << Describe(points);
        ASSERT_GT(Orient(c[0], c[1], c[2]), 0) << Describe(points);
        for (const std::uint32_t i : {t.Vertex1, t.Vertex2, t.Vertex3}) {
            ASSERT_EQ(first[i], i) << "a triangle uses a later point of a stack";
            used.insert(i);
        }
        area += Orient(c[0], c[1], c[2]);
    }
    // Equal area alone could hide an overlap that makes up for a gap. Together with the pair check
    // that follows, it means the triangles tile the hull.
    EXPECT_TRUE(area == HullArea(points))
        << "the triangles do not cover the hull exactly: " << Describe(points);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        for (std::size_t j = i + 1; j < triangles.size(); ++j) {
            ASSERT_FALSE(
                Overlap(CornersOf(vertices, triangles[i]), CornersOf(vertices, triangles[j])))
                << "triangles " << i << " and " << j << " overlap: " << Describe(points);
        }
    }
    // Points that are stacked or on one line give no triangles and so use no point. As soon as
    // there is a triangle, the first point of each stack must be a corner somewhere, and the later
    // ones nowhere.
    if (!triangles.empty()) {
        for (std::uint32_t i = 0; i < vertices.size(); ++i) {
            EXPECT_EQ(used.contains(i), first[i] == i)
                << "point " << i << " of " << Describe(points);
        }
    }
    if (checkCircles) {
        for (const GradientTriangle& t : triangles) {
            const Corners c = CornersOf(vertices, t);
            for (const MeshPoint p : points) {
                // Zero is allowed: the triangle's own corners give zero, and so do further points
                // on the same circle. For the four corners of a grid square either diagonal
                // therefore passes.
                ASSERT_FALSE(InCircle(c[0], c[1], c[2], p) > 0)
                    << "a point lies inside a triangle's circle: " << Describe(points);
            }
        }
    }
}

std::vector<MeshPoint> Scattered(Random& random, int count, int size)
{
    std::vector<MeshPoint> points;
    for (int i = 0; i < count; ++i) {
        // Values in braces are evaluated from left to right, so x is drawn before y whatever the
        // compiler.
        points.push_back({Uniform(random, -size, size), Uniform(random, -size, size)});
    }
    return points;
}

TEST(SmoothMeshTest, RandomSetsGiveADelaunayTriangulationOfTheHull)
{
    Random random(20261218);
    // The circle test is off for RandomSet because its coordinates can lie far beyond 2^28. The
    // scattered sets go up to that limit exactly.
    for (int set = 0; set < 400; ++set) {
        // Stacks, lines, shared midpoints and coordinates at the ends of 32 bits.
        ExpectDelaunay(RandomSet(random), false);
        // Grids put four or more points on one circle often.
        ExpectDelaunay(GridPoints(random, Uniform(random, 3, 40), 8), true);
        ExpectDelaunay(Scattered(random, Uniform(random, 3, 60), 1 << 28), true);
    }
}

// Checks only the turn and the total area. Comparing pairs as ExpectDelaunay does would mean up to
// some 18 million of them, as 3000 points can give nearly 6000 triangles.
TEST(SmoothMeshTest, ThousandsOfPointsKeepTheProperties)
{
    Random random(77);
    const std::vector<MeshPoint> points = Scattered(random, 3000, 2000);
    const std::vector<TriVertex> vertices = VerticesAt(points);
    const std::vector<GradientTriangle> triangles = DelaunayTriangles(vertices);
    Wide area = 0;
    for (const GradientTriangle& t : triangles) {
        const Corners c = CornersOf(vertices, t);
        ASSERT_GT(Orient(c[0], c[1], c[2]), 0);
        area += Orient(c[0], c[1], c[2]);
    }
    EXPECT_TRUE(area == HullArea(points));
}

// The comparison is exact, so the order of the triangles and the corner each one starts with count
// too. The expected lists put the lowest index first in a triangle and sort the triangles in
// ascending order.
struct FewPointsCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores; it must also be unique in the list.
    const char* name;
    std::vector<MeshPoint> points;
    std::vector<GradientTriangle> triangles;
};

class SmoothMeshCases : public testing::TestWithParam<FewPointsCase> {};

TEST_P(SmoothMeshCases, GiveTheseTriangles)
{
    EXPECT_EQ(DelaunayTriangles(VerticesAt(GetParam().points)), GetParam().triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SmoothMeshCases,
    testing::Values(
        FewPointsCase{"none", {}, {}}, FewPointsCase{"one", {{5, 5}}, {}},
        FewPointsCase{"two", {{0, 0}, {10, 0}}, {}},
        FewPointsCase{"three_on_a_line", {{0, 0}, {10, 0}, {20, 0}}, {}},
        FewPointsCase{"a_line_with_stacks", {{0, 0}, {5, 5}, {0, 0}, {-3, -3}, {5, 5}}, {}},
        FewPointsCase{"three_stacked", {{7, 7}, {7, 7}, {7, 7}}, {}},
        // y runs downwards on the map, so (0,0), (100,0), (50,80) turns positively as listed.
        FewPointsCase{"one_triangle", {{0, 0}, {100, 0}, {50, 80}}, {{0, 1, 2}}},
        FewPointsCase{"listed_the_other_way", {{50, 80}, {100, 0}, {0, 0}}, {{0, 2, 1}}},
        // The rule draws four triangles here, one under the other three.
        FewPointsCase{"corners_and_an_inner_point",
                      {{0, 0}, {100, 0}, {50, 90}, {50, 30}},
                      {{0, 1, 3}, {0, 3, 2}, {1, 2, 3}}},
        // The first of a stack stands for it.
        FewPointsCase{"a_stacked_corner", {{0, 0}, {100, 0}, {0, 0}, {50, 80}}, {{0, 1, 3}}},
        FewPointsCase{"a_square_and_its_centre",
                      {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, 50}},
                      {{0, 1, 4}, {0, 4, 3}, {1, 2, 4}, {2, 3, 4}}}),
    [](const testing::TestParamInfo<FewPointsCase>& shape) { return shape.param.name; });

TEST(SmoothMeshTest, ASurveyTooLargeForTheCapHasNoTriangles)
{
    std::vector<TriVertex> vertices(kMaxSmoothMeshVertices + 1);
    // Fills rows of 1000 so that no two points coincide: point 2345 lies at (345, 2). One point
    // above the cap must give nothing, and exactly the cap must still give triangles.
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].x = static_cast<std::int32_t>(i % 1000);
        vertices[i].y = static_cast<std::int32_t>(i / 1000);
    }
    EXPECT_TRUE(DelaunayTriangles(vertices).empty());
    vertices.resize(kMaxSmoothMeshVertices);
    EXPECT_FALSE(DelaunayTriangles(vertices).empty());
}

TEST(SmoothMeshTest, StacksAreFoundWhereverTheirPointsAreListed)
{
    const std::vector<TriVertex> vertices =
        VerticesAt(std::vector<MeshPoint>{{3, 4}, {1, 1}, {3, 4}, {INT_MIN, 0}, {1, 1}, {3, 4}});
    // Each entry is the index of the first point at the same position: (3, 4) is listed at 0, 2
    // and 5, so all three read 0. A point on its own, like the one at INT_MIN, names itself.
    EXPECT_EQ(FirstOfEachStack(vertices), (std::vector<std::uint32_t>{0, 1, 0, 3, 1, 0}));
}

// Samples are added in the order given, so the index of a sample is also the vertex index that the
// triangles and colours refer to.
Survey SurveyWith(const std::vector<std::pair<MeshPoint, std::int32_t>>& samples)
{
    Survey survey;
    for (const auto& [at, throughput] : samples) {
        MapPoint point;
        point.m_nKind = PK_SAMPLE_POINT;
        point.m_x = at.x;
        point.m_y = at.y;
        point.m_nThroughput = throughput;
        survey.AppendSample(point);
    }
    return survey;
}

std::pair<int, int> RedGreen(const TriVertex& vertex)
{
    return {vertex.Red >> 8, vertex.Green >> 8};
}

// Thresholds 115..150: the mean of 100 and 150 is 125, level 72, RGB(255, 144, 0); alone they
// are pure red and pure green.
TEST(SmoothMeshTest, AStackIsColouredByTheMeanOfItsValuesOnlyInTheSmoothStyle)
{
    const ColourScale scale =
        MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -30, -10});
    Survey survey = SurveyWith({{{0, 0}, 100}, {{100, 0}, 140}, {{0, 0}, 150}, {{50, 80}, 140}});
    BuildColourMesh(survey, MeshStyle::Smooth);
    // Sample 2 lies on sample 0, so the triangle names 0 and goes straight on to 3.
    ASSERT_EQ(survey.m_pTriangles, (std::vector<GradientTriangle>{{0, 1, 3}}));
    ColourVertices(survey, scale);
    EXPECT_EQ(RedGreen(survey.m_pVertices[0]), std::pair(255, 144));
    // 140 is not stacked and keeps its own value: 25 * 255 / 35 = 182, so red is 2 * (255 - 182) =
    // 146.
    EXPECT_EQ(RedGreen(survey.m_pVertices[1]), std::pair(146, 255));

    // The mesh has to be rebuilt and then coloured again. Classic takes each sample by itself, so
    // the two stacked points show their own 100 and 150.
    BuildColourMesh(survey, MeshStyle::Classic);
    ColourVertices(survey, scale);
    EXPECT_EQ(RedGreen(survey.m_pVertices[0]), std::pair(255, 0));
    EXPECT_EQ(RedGreen(survey.m_pVertices[2]), std::pair(0, 255));
}

TEST(SmoothMeshTest, BothStylesComeThroughTheOneSwitch)
{
    // The inner point makes the styles differ, with three triangles in the smooth style and four
    // in the classic one, so a switch that ignored its argument would be noticed.
    const std::vector<TriVertex> vertices =
        VerticesAt(std::vector<MeshPoint>{{0, 0}, {100, 0}, {50, 90}, {50, 30}});
    EXPECT_EQ(TriangulateVertices(vertices, MeshStyle::Classic, {}), TriangulateVertices(vertices));
    EXPECT_EQ(TriangulateVertices(vertices, MeshStyle::Smooth, {}), DelaunayTriangles(vertices));
    Survey survey = SurveyWith({{{0, 0}, 1}, {{100, 0}, 1}, {{50, 90}, 1}, {{50, 30}, 1}});
    BuildColourMesh(survey, MeshStyle::Smooth);
    EXPECT_EQ(survey.m_meshStyle, MeshStyle::Smooth);
    // Without a style the build goes back to Classic and does not keep the Smooth left by the call
    // before.
    BuildColourMesh(survey);
    EXPECT_EQ(survey.m_meshStyle, MeshStyle::Classic);
}

} // namespace
