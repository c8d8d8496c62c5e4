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

// The edges grouped by midpoint: the members of one group are removed together.
class MidpointGroups final {
public:
    MidpointGroups(std::span<const MeshPoint> points, std::span<const PointPair> pairs)
        : m_members(pairs.size()), m_groupOf(pairs.size())
    {
        const auto sums = [&](std::uint32_t k) {
            const EdgeSums s = SumsOf(points[pairs[k].first], points[pairs[k].second]);
            return std::pair(s.x, s.y);
        };
        for (std::uint32_t k = 0; k < m_members.size(); ++k) {
            m_members[k] = k;
        }
        std::sort(m_members.begin(), m_members.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return sums(a) < sums(b); });
        for (std::size_t i = 0; i < m_members.size(); ++i) {
            if (i == 0 || sums(m_members[i]) != sums(m_members[i - 1])) {
                m_start.push_back(static_cast<std::uint32_t>(i));
            }
            m_groupOf[m_members[i]] = static_cast<std::uint32_t>(m_start.size() - 1);
        }
        m_start.push_back(static_cast<std::uint32_t>(m_members.size()));
    }

    std::span<const std::uint32_t> Of(std::uint32_t edge) const
    {
        const std::uint32_t g = m_groupOf[edge];
        return std::span(m_members).subspan(m_start[g], m_start[g + 1] - m_start[g]);
    }

private:
    std::vector<std::uint32_t> m_members;
    std::vector<std::uint32_t> m_groupOf;
    std::vector<std::uint32_t> m_start;
};

// A count falls only by the removed segments that cross its edge, so every count in a bucket
// stays a bound; the exact count of the edge on top is its first count less those crossings.
template <typename Wide>
std::optional<std::vector<bool>> RemoveCrossings(std::span<const MeshPoint> points,
                                                 std::span<const PointPair> pairs,
                                                 std::stop_token stop)
{
    const AngularOrder order(points, stop);
    const std::vector<std::int32_t> firstCounts = FirstCrossingCounts(order, stop);
    if (stop.stop_requested()) {
        return std::nullopt;
    }
    const MidpointGroups groups(points, pairs);
    EdgeBuckets<WaitingEdge> buckets(firstCounts, [&](std::uint32_t edge) {
        const PointPair pair = pairs[edge];
        return WaitingEdge{edge,
                           firstCounts[edge],
                           static_cast<Position>(pair.first),
                           static_cast<Position>(pair.second),
                           order.At(pair.second, pair.first),
                           order.At(pair.first, pair.second)};
    });
    RemovedSegments<Wide> removed(points, order);
    std::vector<bool> alive(pairs.size(), true);
    while (const WaitingEdge* top = buckets.TopAboveZero()) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        const std::int32_t exact =
            top->firstCount - removed.CrossingsOf(top->first, top->secondAroundFirst, top->second,
                                                  top->firstAroundSecond);
        if (exact < buckets.TopCount()) {
            buckets.LowerTop(exact);
            continue;
        }
        for (std::uint32_t member : groups.Of(top->edge)) {
            if (alive[member]) {
                alive[member] = false;
                buckets.Erase(member);
                removed.Add(pairs[member].first, pairs[member].second);
            }
        }
    }
    return alive;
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
                                                     std::stop_token stop)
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
