#include "survey/mesh/CrossingRemoval.h"

#include <algorithm>

#include "survey/mesh/AngularOrder.h"
#include "survey/mesh/CrossingCount.h"
#include "survey/mesh/EdgeBuckets.h"

namespace {

using Position = AngularOrder::Position;

// An edge waiting in its bucket with what it takes to bring its count up to date, so that the
// edge on top is read in one place rather than from four tables.
struct WaitingEdge {
    std::uint32_t edge = 0;
    std::int32_t firstCount = 0;
    Position first = 0;
    Position second = 0;
    Position secondAroundFirst = 0;
    Position firstAroundSecond = 0;
};

// The edges of one midpoint, linked in a ring: they are removed together. An edge alone at its
// midpoint, as almost every edge of scattered points is, is its own ring, so removing it reads
// one place.
class MidpointRings final {
public:
    MidpointRings(std::span<const MeshPoint> points, std::span<const PointPair> pairs)
        : m_next(pairs.size())
    {
        struct Keyed {
            EdgeSums sums;
            std::uint32_t edge = 0;
        };
        std::vector<Keyed> keyed(pairs.size());
        for (std::uint32_t k = 0; k < pairs.size(); ++k) {
            keyed[k] = {SumsOf(points[pairs[k].first], points[pairs[k].second]), k};
        }
        std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
            return std::pair(a.sums.x, a.sums.y) < std::pair(b.sums.x, b.sums.y);
        });
        for (std::size_t start = 0; start < keyed.size();) {
            std::size_t end = start + 1;
            while (end < keyed.size() && keyed[end].sums == keyed[start].sums) {
                ++end;
            }
            for (std::size_t i = start; i < end; ++i) {
                m_next[keyed[i].edge] = keyed[i + 1 < end ? i + 1 : start].edge;
            }
            start = end;
        }
    }

    // The next edge of the same midpoint, the edge itself when it is alone.
    std::uint32_t Next(std::uint32_t edge) const { return m_next[edge]; }

private:
    std::vector<std::uint32_t> m_next;
};

// A count falls only by the removed segments that cross its edge, so every count in a bucket
// stays a bound; the exact count of an edge is its first count less those crossings.
template <typename Wide> class CrossingRemover final {
public:
    CrossingRemover(std::span<const MeshPoint> points, std::span<const PointPair> pairs,
                    const AngularOrder& order, const std::vector<std::int32_t>& firstCounts)
        : m_pairs(pairs), m_rings(points, pairs),
          m_buckets(firstCounts,
                    [&](std::uint32_t edge) {
                        const PointPair pair = pairs[edge];
                        return WaitingEdge{edge,
                                           firstCounts[edge],
                                           static_cast<Position>(pair.first),
                                           static_cast<Position>(pair.second),
                                           order.At(pair.second, pair.first),
                                           order.At(pair.first, pair.second)};
                    }),
          m_removed(points, order), m_alive(pairs.size(), true)
    {
    }

    std::optional<std::vector<bool>> Run(const std::stop_token& stop)
    {
        while (const std::int32_t top = m_buckets.TopCount()) {
            if (!SettleTop(top, stop)) {
                return std::nullopt;
            }
        }
        return std::move(m_alive);
    }

private:
    // Until the first removal at a count no count changes, so every edge waiting there is
    // brought up to date once, in any order; only those still at the count go, the earliest
    // first, each brought up to date again once another has gone. False once stopped.
    bool SettleTop(std::int32_t top, const std::stop_token& stop)
    {
        m_reaching.clear();
        for (const WaitingEdge& edge : m_buckets.TakeTop()) {
            if (stop.stop_requested()) {
                return false;
            }
            if (m_alive[edge.edge]) {
                LowerOr(edge, top, [&] { m_reaching.push_back(edge); });
            }
        }
        std::ranges::sort(m_reaching, {}, &WaitingEdge::edge);
        bool anyRemoved = false;
        for (const WaitingEdge& edge : m_reaching) {
            if (!m_alive[edge.edge]) {
                continue;
            }
            if (!anyRemoved) {
                RemoveWithItsMidpoint(edge);
                anyRemoved = true;
            } else {
                LowerOr(edge, top, [&] { RemoveWithItsMidpoint(edge); });
            }
        }
        return true;
    }

    // Puts the edge in the bucket of its exact count when that is below the top, else reached().
    template <typename Reached>
    void LowerOr(const WaitingEdge& edge, std::int32_t top, Reached reached)
    {
        const std::int32_t exact =
            edge.firstCount - m_removed.CrossingsOf(edge.first, edge.secondAroundFirst, edge.second,
                                                    edge.firstAroundSecond);
        if (exact < top) {
            m_buckets.Put(edge, exact);
        } else {
            reached();
        }
    }

    void RemoveWithItsMidpoint(const WaitingEdge& edge)
    {
        Remove(edge.edge, edge.first, edge.second);
        for (std::uint32_t other = m_rings.Next(edge.edge); other != edge.edge;
             other = m_rings.Next(other)) {
            if (m_alive[other]) {
                Remove(other, m_pairs[other].first, m_pairs[other].second);
            }
        }
    }

    void Remove(std::uint32_t edge, std::size_t first, std::size_t second)
    {
        m_alive[edge] = false;
        m_removed.Add(first, second);
    }

    std::span<const PointPair> m_pairs;
    MidpointRings m_rings;
    EdgeBuckets<WaitingEdge> m_buckets;
    RemovedSegments<Wide> m_removed;
    std::vector<bool> m_alive;
    std::vector<WaitingEdge> m_reaching;
};

template <typename Wide>
std::optional<std::vector<bool>> RemoveCrossings(std::span<const MeshPoint> points,
                                                 std::span<const PointPair> pairs,
                                                 const std::stop_token& stop)
{
    const AngularOrder order(points, stop);
    const std::vector<std::int32_t> firstCounts = FirstCrossingCounts(order, stop);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    return CrossingRemover<Wide>(points, pairs, order, firstCounts).Run(stop);
}

// No two edges between points of one line cross, so such a set needs no counting at all.
bool OnOneLine(std::span<const MeshPoint> points)
{
    const auto apart = std::find_if(points.begin(), points.end(),
                                    [&](MeshPoint p) { return p != points.front(); });
    if (apart == points.end()) {
        return true;
    }
    const MeshPoint a = points.front();
    const MeshPoint b = *apart;
    return std::all_of(points.begin(), points.end(), [&](MeshPoint q) {
        using Wide = __int128;
        return (Wide{b.x} - a.x) * (Wide{q.y} - a.y) == (Wide{b.y} - a.y) * (Wide{q.x} - a.x);
    });
}

} // namespace

std::vector<PointPair> CandidatePairs(std::size_t pointCount)
{
    std::vector<PointPair> pairs;
    if (pointCount < 2) {
        return pairs;
    }
    pairs.reserve(pointCount * (pointCount - 1) / 2);
    for (std::size_t i = pointCount - 1; i-- > 0;) {
        for (std::size_t j = pointCount - 1; j > i; --j) {
            pairs.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
        }
    }
    return pairs;
}

std::optional<std::vector<PointPair>> RemainingPairs(std::span<const MeshPoint> points,
                                                     const std::stop_token& stop)
{
    std::vector<PointPair> pairs = CandidatePairs(points.size());
    if (pairs.empty() || OnOneLine(points)) {
        return pairs;
    }
    const std::optional<std::vector<bool>> alive =
        FitsNarrowArithmetic(points) ? RemoveCrossings<std::int64_t>(points, pairs, stop)
                                     : RemoveCrossings<__int128>(points, pairs, stop);
    if (!alive) {
        return std::nullopt;
    }
    std::vector<PointPair> remaining;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if ((*alive)[k]) {
            remaining.push_back(pairs[k]);
        }
    }
    return remaining;
}

std::vector<PointPair> RemainingPairs(std::span<const MeshPoint> points)
{
    return *RemainingPairs(points, {});
}

std::vector<MeshEdge> RemainingEdges(std::span<const MeshPoint> points)
{
    std::vector<MeshEdge> edges;
    for (const PointPair& pair : RemainingPairs(points)) {
        const MeshPoint p = points[pair.first];
        const MeshPoint q = points[pair.second];
        edges.push_back({p.x, p.y, q.x, q.y});
    }
    return edges;
}
