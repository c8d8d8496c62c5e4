/*
 * Compares single stages of the mesh with slower direct computations on random point sets:
 * crossing counts, marks of removed segments, edge buckets, edge removal and triangle search.
 * Helpers turn index pairs into coordinate edges, because the plain counts and the reference work
 * on coordinates. Each test seeds its own generator, so a set number in a failure message can be
 * reached again by running that test alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "RandomPointSets.h"
#include "ReferenceTriangulation.h"
#include "survey/mesh/AngularOrder.h"
#include "survey/mesh/CrossingCount.h"
#include "survey/mesh/CrossingRemoval.h"
#include "survey/mesh/EdgeBuckets.h"
#include "survey/mesh/TriangleSearch.h"

// Each stage of the mesh against a plain version of it, so that a fault names its stage.

namespace {

constexpr int kSets = 400;

// The end at p comes first. Ends compares the ends in that order, so swapping p and q would give
// an edge that counts as different.
MeshEdge EdgeOf(std::span<const MeshPoint> points, std::size_t p, std::size_t q)
{
    return {points[p].x, points[p].y, points[q].x, points[q].y};
}

std::vector<MeshEdge> EdgesOf(std::span<const MeshPoint> points, std::span<const PointPair> pairs)
{
    std::vector<MeshEdge> edges;
    for (const PointPair& pair : pairs) {
        edges.push_back(EdgeOf(points, pair.first, pair.second));
    }
    return edges;
}

auto Ends(const MeshEdge& e)
{
    return std::tuple(e.x1, e.y1, e.x2, e.y2);
}

std::int32_t CrossingsOf(const MeshEdge& edge, std::span<const MeshEdge> others)
{
    return static_cast<std::int32_t>(std::ranges::count_if(
        others, [&](const MeshEdge& other) { return SegmentsCross(edge, other); }));
}

TEST(MeshStageTest, FirstCrossingCountsMatchAPlainCount)
{
    Random random(33);
    for (int set = 0; set < kSets; ++set) {
        const std::vector<MeshPoint> points = RandomSet(random);
        // The count at index k belongs to candidate pair k, so the comparison also holds the stage
        // to the order of CandidatePairs.
        const std::vector<MeshEdge> edges = EdgesOf(points, CandidatePairs(points.size()));
        std::vector<std::int32_t> expected;
        for (const MeshEdge& edge : edges) {
            expected.push_back(CrossingsOf(edge, edges));
        }
        EXPECT_EQ(FirstCrossingCounts(AngularOrder(points, {}), {}), expected)
            << "set " << set << ": " << Describe(points);
    }
}

// Removes the segments of random pairs one by one and, after each, reads how many of them cross
// every edge between distinct positions, as the removal does.
template <typename Wide>
void ExpectMarksMatchARecount(const std::vector<MeshPoint>& points, Random& random)
{
    const AngularOrder order(points, {});
    RemovedSegments<Wide> removed(points, order);
    std::vector<PointPair> toRemove = CandidatePairs(points.size());
    // Pairs at one position have no length and no direction to rank; the check below skips them as
    // well.
    std::erase_if(toRemove,
                  [&](const PointPair& pair) { return points[pair.first] == points[pair.second]; });
    std::shuffle(toRemove.begin(), toRemove.end(), random);
    // Enough for every row to hold several marks; the recounts grow as the square of it.
    toRemove.resize(std::min<std::size_t>(toRemove.size(), 24));
    std::vector<MeshEdge> removedEdges;
    for (const PointPair& segment : toRemove) {
        removed.Add(segment.first, segment.second);
        removedEdges.push_back(EdgeOf(points, segment.first, segment.second));
        for (const PointPair& pair : CandidatePairs(points.size())) {
            const std::size_t p = pair.first;
            const std::size_t q = pair.second;
            if (points[p] == points[q]) {
                continue;
            }
            // At(q, p) is the rank of q seen from p, so each end passes the rank of the opposite
            // end. A failed assert leaves only this function, which is why the caller looks at
            // HasFatalFailure.
            ASSERT_EQ(removed.CrossingsOf(p, order.At(q, p), q, order.At(p, q)),
                      CrossingsOf(EdgeOf(points, p, q), removedEdges))
                << "edge " << p << "-" << q << " after " << removedEdges.size()
                << " removed: " << Describe(points);
        }
    }
}

TEST(MeshStageTest, MarksAfterEachRemovalMatchARecount)
{
    Random random(3333);
    for (int set = 0; set < kSets; ++set) {
        const std::vector<MeshPoint> points = RandomSet(random);
        SCOPED_TRACE("set " + std::to_string(set));
        // Coordinates at the limits of int differ by up to 2^32 - 1, and products of such
        // differences overflow 64 bits. The narrow type therefore runs only on sets that fit it,
        // the wide one on each set.
        if (FitsNarrowArithmetic(points)) {
            ExpectMarksMatchARecount<std::int64_t>(points, random);
        }
        ExpectMarksMatchARecount<__int128>(points, random);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// Edges taken from the top and put back lower, as the removal does, against a plain search for
// the highest count still waiting.
TEST(MeshStageTest, BucketsGiveTheEdgesOfThePlainMaximum)
{
    Random random(333);
    for (int set = 0; set < kSets; ++set) {
        std::vector<std::int32_t> counts(static_cast<std::size_t>(Uniform(random, 0, 40)));
        for (std::int32_t& count : counts) {
            count = Uniform(random, 0, 12);
        }
        EdgeBuckets<std::uint32_t> buckets(counts, [](std::uint32_t edge) { return edge; });
        std::multimap<std::uint32_t, std::int32_t> waiting;
        for (std::uint32_t edge = 0; edge < counts.size(); ++edge) {
            // An edge without crossings never waits, so a top count of 0 means that nothing is
            // left.
            if (counts[edge] > 0) {
                waiting.emplace(edge, counts[edge]);
            }
        }
        for (;;) {
            std::int32_t most = 0;
            for (const auto& [edge, count] : waiting) {
                most = std::max(most, count);
            }
            ASSERT_EQ(buckets.TopCount(), most) << "set " << set;
            if (most == 0) {
                break;
            }
            std::vector<std::uint32_t> atMost;
            // The multimap is walked in key order, so atMost comes out ascending. The order within
            // a bucket is not checked, hence the sort of what TakeTop returns.
            std::erase_if(waiting, [&](const auto& item) {
                if (item.second == most) {
                    atMost.push_back(item.first);
                }
                return item.second == most;
            });
            std::vector<std::uint32_t> taken = buckets.TakeTop();
            std::ranges::sort(taken);
            ASSERT_EQ(taken, atMost) << "set " << set;
            for (const std::uint32_t edge : taken) {
                // Edges return below the count they were taken at, so the maximum falls each round
                // and the loop ends after at most 12 rounds. An edge put back at 0 must not come
                // up again: from counts 3, 3, 1 with new values 2 and 0, the next top is 2 with
                // one edge.
                const std::int32_t lower = Uniform(random, 0, most - 1);
                buckets.Put(edge, lower);
                if (lower > 0) {
                    waiting.emplace(edge, lower);
                }
            }
        }
    }
}

TEST(MeshStageTest, RemovalMatchesThePlainMaximumSearch)
{
    Random random(33333);
    for (int set = 0; set < kSets; ++set) {
        const std::vector<MeshPoint> points = RandomSet(random);
        const std::vector<MeshEdge> remaining = EdgesOf(points, RemainingPairs(points));
        const std::vector<MeshEdge> expected = ReferenceRemainingEdges(VerticesAt(points));
        // Equal sizes are asserted first so that k stays in range for both lists.
        ASSERT_EQ(remaining.size(), expected.size()) << "set " << set << ": " << Describe(points);
        for (std::size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(Ends(remaining[k]), Ends(expected[k]))
                << "set " << set << ", edge " << k << ": " << Describe(points);
        }
    }
}

// Any edges in list order, crossing or not, so that the search is held to the rule on its own.
TEST(MeshStageTest, TriangleSearchMatchesTheRulesSearch)
{
    Random random(333333);
    for (int set = 0; set < kSets; ++set) {
        const std::vector<MeshPoint> points = RandomSet(random);
        std::vector<PointPair> pairs = CandidatePairs(points.size());
        // A pair goes when its draw exceeds kept: 1 keeps about a quarter, 4 keeps the full list.
        // erase_if leaves the survivors in list order.
        const int kept = Uniform(random, 1, 4);
        std::erase_if(pairs, [&](const PointPair&) { return Uniform(random, 1, 4) > kept; });
        const std::vector<TriVertex> vertices = VerticesAt(points);
        EXPECT_EQ(FindTriangles(points, pairs),
                  DrawnTriangles(vertices, ReferenceTrianglesOf(EdgesOf(points, pairs), vertices)))
            << "set " << set << ": " << Describe(points);
    }
}

} // namespace
