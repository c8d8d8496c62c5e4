#include <gtest/gtest.h>

#include <cstdlib>

#include "BitsetCrossingRemoval.h"
#include "RandomPointSets.h"
#include "ReferenceTriangulation.h"
#include "survey/mesh/ColourMesh.h"

namespace {

// More sets for a long run: WAVEMAP_MESH_SETS=100000.
int SetCount()
{
    const char* text = std::getenv("WAVEMAP_MESH_SETS");
    return text != nullptr ? std::atoi(text) : 3000;
}

TEST(TriangulatePropertyTest, SameTrianglesAsTheReferenceOnRandomSets)
{
    Random random(20261215);
    int withTriangles = 0;
    const int sets = SetCount();
    for (int set = 0; set < sets; ++set) {
        const std::vector<MeshPoint> points = RandomSet(random);
        const std::vector<TriVertex> vertices = VerticesAt(points);
        const std::vector<GradientTriangle> expected =
            DrawnTriangles(vertices, ReferenceTriangulate(vertices));
        ASSERT_EQ(TriangulateVertices(vertices), expected)
            << "set " << set << ": " << Describe(points);
        withTriangles += expected.empty() ? 0 : 1;
    }
    EXPECT_GT(withTriangles, sets / 2) << "the sets should mostly produce triangles";
}

} // namespace

namespace {

// Enough edges for the incremental search to span several blocks of counts.
TEST(TriangulatePropertyTest, SameTrianglesOnLargerSets)
{
    Random random(4711);
    for (int set = 0; set < 8; ++set) {
        const int count = Uniform(random, 18, 24);
        const std::vector<MeshPoint> points =
            set % 2 == 0 ? GridPoints(random, count, 12) : MirroredPairs(random, count);
        const std::vector<TriVertex> vertices = VerticesAt(points);
        ASSERT_EQ(TriangulateVertices(vertices),
                  DrawnTriangles(vertices, ReferenceTriangulate(vertices)))
            << "set " << set << ": " << Describe(points);
    }
}

// Too large for the reference's crossing removal: the earlier bit-set removal stands in for it,
// the reference's triangle step follows. Its time grows as the fourth power of the points, too
// slow for 500 under the sanitizers.
TEST(TriangulatePropertyTest, SameTrianglesAsTheEarlierRemovalOnHundredsOfPoints)
{
    struct LargeSet {
        int count;
        std::vector<MeshPoint> (*make)(Random&, int);
    };
    // Shared midpoints, stacked points and lines, in numbers the small sets never reach.
    std::vector<LargeSet> sets = {{300, MirroredPairs}};
#if !defined(__SANITIZE_ADDRESS__)
    // On a 60 by 60 grid, 500 points stack and line up often.
    sets.push_back({500, [](Random& random, int count) { return GridPoints(random, count, 60); }});
#endif
    Random random(1217);
    for (const LargeSet& set : sets) {
        const std::vector<MeshPoint> points = set.make(random, set.count);
        const std::vector<TriVertex> vertices = VerticesAt(points);
        const std::vector<MeshEdge> edges = BitsetRemainingEdges(points);
        ASSERT_EQ(TriangulateVertices(vertices),
                  DrawnTriangles(vertices, ReferenceTrianglesOf(edges, vertices)))
            << set.count << " points";
    }
}

// A thousand points on one line or at one position: nothing crosses, nothing has area.
TEST(TriangulatePropertyTest, LinesAndStacksOfAThousandPointsGiveNoTriangles)
{
    std::vector<MeshPoint> line;
    std::vector<MeshPoint> stack;
    for (int i = 0; i < 1000; ++i) {
        line.push_back({3 * (i * 7919 % 1000), 2 * (i * 7919 % 1000) + 5});
        stack.push_back({40, 40});
    }
    for (const std::vector<MeshPoint>* points : {&line, &stack}) {
        EXPECT_EQ(RemainingPairs(*points).size(), 1000u * 999u / 2);
        EXPECT_TRUE(TriangulateVertices(VerticesAt(*points)).empty());
    }
}

} // namespace
