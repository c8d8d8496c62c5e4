#include "survey/mesh/AngularOrder.h"

#include <algorithm>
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

} // namespace

AngularOrder::AngularOrder(std::span<const MeshPoint> points, std::stop_token stop)
    : m_n(points.size())
{
    if (m_n > kMaxPoints) {
        throw std::length_error("too many points for an angular order");
    }
    m_size.assign(m_n, 0);
    m_at.assign(m_n * m_n, 0);
    m_views.assign(m_n * m_n, {});
    for (std::size_t centre = 0; centre < m_n && !stop.stop_requested(); ++centre) {
        SortAround(points, centre);
    }
}

void AngularOrder::SortAround(std::span<const MeshPoint> points, std::size_t centre)
{
    const MeshPoint p = points[centre];
    std::vector<std::uint32_t> order;
    for (std::size_t q = 0; q < m_n; ++q) {
        if (points[q] != p) {
            order.push_back(static_cast<std::uint32_t>(q));
        }
    }
    const auto direction = [&](std::uint32_t q) { return From(p, points[q]); };
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return Before(direction(a), direction(b)); });
    m_size[centre] = static_cast<Position>(order.size());

    const auto lowerBound = [&](Direction d) {
        return static_cast<Position>(
            std::partition_point(order.begin(), order.end(),
                                 [&](std::uint32_t q) { return Before(direction(q), d); }) -
            order.begin());
    };
    const auto upperBound = [&](Direction d) {
        return static_cast<Position>(
            std::partition_point(order.begin(), order.end(),
                                 [&](std::uint32_t q) { return !Before(d, direction(q)); }) -
            order.begin());
    };
    std::size_t groupStart = 0;
    while (groupStart < order.size()) {
        const Direction d = direction(order[groupStart]);
        std::size_t groupEnd = groupStart + 1;
        while (groupEnd < order.size() && !Before(d, direction(order[groupEnd]))) {
            ++groupEnd;
        }
        const Position oppositeFirst = lowerBound(d.Opposite());
        const Position oppositeEnd = upperBound(d.Opposite());
        for (std::size_t i = groupStart; i < groupEnd; ++i) {
            const std::size_t cell = order[i] * m_n + centre;
            m_at[cell] = static_cast<Position>(i);
            m_views[cell] = {static_cast<Position>(groupStart), static_cast<Position>(groupEnd),
                             oppositeFirst, oppositeEnd};
        }
        groupStart = groupEnd;
    }
}
