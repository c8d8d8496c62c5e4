#include "survey/mesh/TriangleSearch.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

using Index = std::uint32_t;

// Points merged by position; a position stands for the last point there, as the rule's vertex
// lookup does.
struct Positions {
    std::vector<MeshPoint> at;
    std::vector<Index> lastPoint;
    std::vector<Index> ofPoint;
};

Positions MergeByPosition(std::span<const MeshPoint> points)
{
    std::vector<Index> order(points.size());
    for (Index i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    const auto key = [&](Index i) { return std::pair(points[i].x, points[i].y); };
    std::stable_sort(order.begin(), order.end(), [&](Index a, Index b) { return key(a) < key(b); });
    Positions positions;
    positions.ofPoint.resize(points.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (k == 0 || points[order[k]] != points[order[k - 1]]) {
            positions.at.push_back(points[order[k]]);
            positions.lastPoint.push_back(order[k]);
        }
        positions.lastPoint.back() = std::max(positions.lastPoint.back(), order[k]);
        positions.ofPoint[order[k]] = static_cast<Index>(positions.at.size() - 1);
    }
    return positions;
}

// Edges between two positions with the list positions of the edges joining them, ascending.
struct Link {
    Index from = 0;
    Index to = 0;
    Index edge = 0;

    auto Key() const { return std::tie(from, to, edge); }
};

// The latest edge of a run of links at or before `limit`, or none.
std::optional<Index> LatestUpTo(std::span<const Link> run, Index limit)
{
    const auto after = std::upper_bound(run.begin(), run.end(), limit,
                                        [](Index value, const Link& l) { return value < l.edge; });
    return after == run.begin() ? std::nullopt : std::optional((after - 1)->edge);
}

// The runs of links leaving one position, one run per position at the other end.
std::vector<std::span<const Link>> RunsFrom(std::span<const Link> links)
{
    std::vector<std::span<const Link>> runs;
    for (std::size_t begin = 0; begin < links.size();) {
        std::size_t end = begin + 1;
        while (end < links.size() && links[end].to == links[begin].to) {
            ++end;
        }
        runs.push_back(links.subspan(begin, end - begin));
        begin = end;
    }
    return runs;
}

class TriangleSearch final {
public:
    TriangleSearch(std::span<const MeshPoint> points, std::span<const PointPair> edges)
        : m_positions(MergeByPosition(points))
    {
        for (Index k = 0; k < edges.size(); ++k) {
            const Index a = m_positions.ofPoint[edges[k].first];
            const Index b = m_positions.ofPoint[edges[k].second];
            m_closing.push_back({SumsOf(points[edges[k].first], points[edges[k].second]), k});
            if (a != b) {
                m_into.push_back({b, a, k});
                m_touching.push_back({a, b, k});
                m_touching.push_back({b, a, k});
            }
        }
        for (std::vector<Link>* links : {&m_into, &m_touching}) {
            std::sort(links->begin(), links->end(),
                      [](const Link& l, const Link& m) { return l.Key() < m.Key(); });
        }
        std::sort(m_closing.begin(), m_closing.end(), [](const Closing& c, const Closing& d) {
            return std::tie(c.sums.x, c.sums.y, c.edge) < std::tie(d.sums.x, d.sums.y, d.edge);
        });
    }

    std::vector<GradientTriangle> Run()
    {
        for (std::size_t begin = 0; begin < m_touching.size();) {
            const Index b = m_touching[begin].from;
            std::size_t end = begin;
            while (end < m_touching.size() && m_touching[end].from == b) {
                ++end;
            }
            SearchAround(b, std::span(m_touching).subspan(begin, end - begin));
            begin = end;
        }
        std::sort(m_found.begin(), m_found.end(), [](const Found& f, const Found& g) {
            return std::tie(f.first, f.second) < std::tie(g.first, g.second);
        });
        std::vector<GradientTriangle> triangles;
        triangles.reserve(m_found.size());
        for (const Found& f : m_found) {
            triangles.push_back(f.triangle);
        }
        return triangles;
    }

private:
    struct Closing {
        EdgeSums sums;
        Index edge = 0;
    };
    // A triangle with the list positions of the two edges that met it last.
    struct Found {
        Index first = 0;
        Index second = 0;
        GradientTriangle triangle;
    };

    // Every triangle with B as its middle point: A joined to B by an edge that has A first, C
    // joined to B by any edge, A, B and C not on one line.
    void SearchAround(Index b, std::span<const Link> touching)
    {
        const std::vector<std::span<const Link>> others = ByLine(b, RunsFrom(touching));
        const auto into = EqualRange(m_into, b);
        for (const std::span<const Link>& fromA : RunsFrom(into)) {
            const Index a = fromA.front().to;
            // The runs on A's line are skipped whole: a line of points costs nothing here.
            const auto [lineBegin, lineEnd] = LineOf(b, a, others);
            for (std::size_t k = 0; k < lineBegin; ++k) {
                Consider(a, b, fromA, others[k]);
            }
            for (std::size_t k = lineEnd; k < others.size(); ++k) {
                Consider(a, b, fromA, others[k]);
            }
        }
    }

    // The rule's last meeting of triangle (A, B, C): the latest edge B-C up to the latest edge
    // with the midpoint of A and C, then the latest edge A-B up to that one.
    void Consider(Index a, Index b, std::span<const Link> fromA, std::span<const Link> toC)
    {
        const Index c = toC.front().to;
        const std::optional<Index> closing =
            LatestClosing(SumsOf(m_positions.at[a], m_positions.at[c]));
        if (!closing) {
            return;
        }
        const std::optional<Index> second = LatestUpTo(toC, *closing);
        if (!second) {
            return;
        }
        const std::optional<Index> first = LatestUpTo(fromA, *second);
        if (first) {
            m_found.push_back(
                {*first,
                 *second,
                 {m_positions.lastPoint[a], m_positions.lastPoint[b], m_positions.lastPoint[c]}});
        }
    }

    std::optional<Index> LatestClosing(EdgeSums sums) const
    {
        const auto after = std::upper_bound(
            m_closing.begin(), m_closing.end(), sums, [](const EdgeSums& s, const Closing& c) {
                return std::tie(s.x, s.y) < std::tie(c.sums.x, c.sums.y);
            });
        if (after == m_closing.begin() || (after - 1)->sums != sums) {
            return std::nullopt;
        }
        return (after - 1)->edge;
    }

    static std::span<const Link> EqualRange(const std::vector<Link>& links, Index from)
    {
        const auto [begin, end] =
            std::equal_range(links.begin(), links.end(), Link{from, 0, 0},
                             [](const Link& l, const Link& m) { return l.from < m.from; });
        return {begin, end};
    }

    // The runs around B sorted by the direction of their line, so that the positions on one
    // line through B sit side by side.
    std::vector<std::span<const Link>> ByLine(Index b,
                                              std::vector<std::span<const Link>> runs) const
    {
        std::stable_sort(runs.begin(), runs.end(), [&](const auto& r, const auto& s) {
            return LineTurn(b, r.front().to, s.front().to) > 0;
        });
        return runs;
    }

    // The range of runs whose positions lie on the line through B and A.
    std::pair<std::size_t, std::size_t> LineOf(Index b, Index a,
                                               const std::vector<std::span<const Link>>& runs) const
    {
        const auto begin = std::partition_point(runs.begin(), runs.end(), [&](const auto& r) {
            return LineTurn(b, r.front().to, a) > 0;
        });
        const auto end = std::partition_point(
            begin, runs.end(), [&](const auto& r) { return LineTurn(b, r.front().to, a) >= 0; });
        return {static_cast<std::size_t>(begin - runs.begin()),
                static_cast<std::size_t>(end - runs.begin())};
    }

    // Orders lines through B by direction, taking each line's direction in [0°, 180°): positive
    // when the line to p comes before the line to q, zero when they are one line.
    int LineTurn(Index b, Index p, Index q) const
    {
        const auto towards = [&](Index x) {
            __int128 dx = __int128{m_positions.at[x].x} - m_positions.at[b].x;
            __int128 dy = __int128{m_positions.at[x].y} - m_positions.at[b].y;
            if (dy < 0 || (dy == 0 && dx < 0)) {
                dx = -dx;
                dy = -dy;
            }
            return std::pair(dx, dy);
        };
        const auto [px, py] = towards(p);
        const auto [qx, qy] = towards(q);
        const __int128 cross = px * qy - py * qx;
        return (cross > 0) - (cross < 0);
    }

    Positions m_positions;
    std::vector<Link> m_into;
    std::vector<Link> m_touching;
    std::vector<Closing> m_closing;
    std::vector<Found> m_found;
};

} // namespace

std::vector<GradientTriangle> FindTriangles(std::span<const MeshPoint> points,
                                            std::span<const PointPair> edges)
{
    return TriangleSearch(points, edges).Run();
}
