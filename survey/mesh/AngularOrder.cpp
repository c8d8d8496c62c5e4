#include "survey/mesh/AngularOrder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

struct Direction {
    std::int64_t x = 0;
    std::int64_t y = 0;

    Direction Opposite() const { return {-x, -y}; }
};

Direction From(MeshPoint p, MeshPoint q)
{
    return {std::int64_t{q.x} - p.x, std::int64_t{q.y} - p.y};
}

// 0 for directions in [0°, 180°), 1 for [180°, 360°).
int HalfOf(Direction d)
{
    return d.y < 0 || (d.y == 0 && d.x < 0) ? 1 : 0;
}

__int128 Cross(Direction d, Direction e)
{
    return static_cast<__int128>(d.x) * e.y - static_cast<__int128>(d.y) * e.x;
}

bool Before(Direction d, Direction e)
{
    const int halfD = HalfOf(d);
    const int halfE = HalfOf(e);
    return halfD != halfE ? halfD < halfE : Cross(d, e) > 0;
}

// A number that grows with the direction's angle from the positive x axis, in [0, 4): exact but
// for rounding, which can only swap or tie directions that almost agree.
double PseudoAngle(Direction d)
{
    const auto x = static_cast<double>(d.x);
    const auto y = static_cast<double>(d.y);
    const double r = y / (std::abs(x) + std::abs(y));
    return x < 0 ? 2 - r : (y < 0 ? 4 + r : r);
}

} // namespace

struct AngularOrder::Seen {
    Direction direction;
    // Only for a first, rounded sort.
    double angle = 0;
    std::uint32_t q = 0;
};

AngularOrder::AngularOrder(std::span<const MeshPoint> points, const std::stop_token& stop)
    : m_n(points.size())
{
    if (m_n > kMaxPoints) {
        throw std::length_error("too many points for an angular order");
    }
    m_size.assign(m_n, 0);
    m_at.assign(m_n * m_n, 0);
    m_views.assign(m_n * m_n, {});
    std::vector<Seen> seen;
    seen.reserve(m_n);
    for (std::size_t centre = 0; centre < m_n && !stop.stop_requested(); ++centre) {
        SortAround(points, centre, seen);
    }
}

void AngularOrder::SortAround(std::span<const MeshPoint> points, std::size_t centre,
                              std::vector<Seen>& seen)
{
    const MeshPoint p = points[centre];
    seen.clear();
    for (std::size_t q = 0; q < m_n; ++q) {
        if (points[q] != p) {
            const Direction d = From(p, points[q]);
            seen.push_back({d, PseudoAngle(d), static_cast<std::uint32_t>(q)});
        }
    }
    // Sorted by the rounded angles first; the exact pass then only moves what rounding misplaced.
    std::ranges::sort(seen, {}, &Seen::angle);
    for (std::size_t i = 1; i < seen.size(); ++i) {
        for (std::size_t j = i; j > 0 && Before(seen[j].direction, seen[j - 1].direction); --j) {
            std::swap(seen[j], seen[j - 1]);
        }
    }
    m_size[centre] = static_cast<Position>(seen.size());

    // As the directions turn, their opposites turn too: within each half of the turn the range
    // of the opposite direction only moves on.
    const std::size_t size = seen.size();
    std::size_t oppositeFirst[2] = {0, 0};
    std::size_t oppositeEnd[2] = {0, 0};
    std::size_t groupStart = 0;
    while (groupStart < size) {
        const Direction d = seen[groupStart].direction;
        std::size_t groupEnd = groupStart + 1;
        while (groupEnd < size && !Before(d, seen[groupEnd].direction)) {
            ++groupEnd;
        }
        const Direction opposite = d.Opposite();
        const int half = HalfOf(d);
        std::size_t& first = oppositeFirst[half];
        std::size_t& end = oppositeEnd[half];
        while (first < size && Before(seen[first].direction, opposite)) {
            ++first;
        }
        end = std::max(end, first);
        while (end < size && !Before(opposite, seen[end].direction)) {
            ++end;
        }
        for (std::size_t i = groupStart; i < groupEnd; ++i) {
            const std::size_t cell = seen[i].q * m_n + centre;
            m_at[cell] = static_cast<Position>(i);
            m_views[cell] = {static_cast<Position>(groupStart), static_cast<Position>(groupEnd),
                             static_cast<Position>(first), static_cast<Position>(end)};
        }
        groupStart = groupEnd;
    }
}
