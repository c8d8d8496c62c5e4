#include "survey/mesh/CrossingCount.h"

#include <algorithm>

namespace {

// Calls angle(p, from, to, oppositeFrom, oppositeTo) for every point p off the line through a
// and b, with the circular ranges of positions around p inside the angle apb and inside its
// opposite, and inside(p) for every point strictly between a and b.
template <typename Wide, typename Angle, typename Inside>
void ForEachView(std::span<const MeshPoint> points, const AngularOrder& order, std::size_t a,
                 std::size_t b, Angle angle, Inside inside)
{
    const AngularOrder::Position* firstA = order.FirstRow(a).data();
    const AngularOrder::Position* endA = order.EndRow(a).data();
    const AngularOrder::Position* oppositeFirstA = order.OppositeFirstRow(a).data();
    const AngularOrder::Position* oppositeEndA = order.OppositeEndRow(a).data();
    const AngularOrder::Position* firstB = order.FirstRow(b).data();
    const AngularOrder::Position* endB = order.EndRow(b).data();
    const AngularOrder::Position* oppositeFirstB = order.OppositeFirstRow(b).data();
    const AngularOrder::Position* oppositeEndB = order.OppositeEndRow(b).data();
    const MeshPoint pa = points[a];
    const MeshPoint pb = points[b];
    for (std::size_t p = 0; p < points.size(); ++p) {
        const Wide ax = Wide{pa.x} - points[p].x;
        const Wide ay = Wide{pa.y} - points[p].y;
        const Wide bx = Wide{pb.x} - points[p].x;
        const Wide by = Wide{pb.y} - points[p].y;
        const Wide turn = ax * by - ay * bx;
        if (turn != 0) {
            // The angle runs counter-clockwise from a to b when the turn is positive.
            const bool fromA = turn > 0;
            angle(p, fromA ? endA[p] : endB[p], fromA ? firstB[p] : firstA[p],
                  fromA ? oppositeEndA[p] : oppositeEndB[p],
                  fromA ? oppositeFirstB[p] : oppositeFirstA[p]);
        } else if (ax * bx + ay * by < 0) {
            inside(p, firstA[p], endA[p], firstB[p], endB[p]);
        }
    }
}

// Positions from `first` up to `end`, going round past the last one when end < first.
std::int64_t CircularLength(std::size_t size, std::size_t first, std::size_t end)
{
    return static_cast<std::int64_t>(end) - static_cast<std::int64_t>(first) +
           (first > end ? static_cast<std::int64_t>(size) : 0);
}

} // namespace

bool FitsNarrowArithmetic(std::span<const MeshPoint> points)
{
    constexpr std::int32_t kLimit = 1 << 30;
    return std::all_of(points.begin(), points.end(), [](MeshPoint p) {
        return p.x > -kLimit && p.x < kLimit && p.y > -kLimit && p.y < kLimit;
    });
}

template <typename Wide>
std::int64_t CrossingsAmongAll(std::span<const MeshPoint> points, const AngularOrder& order,
                               std::size_t a, std::size_t b)
{
    std::int64_t twice = 0;
    ForEachView<Wide>(
        points, order, a, b,
        [&](std::size_t p, std::size_t from, std::size_t to, std::size_t oppositeFrom,
            std::size_t oppositeTo) {
            const std::size_t size = order.Size(p);
            twice +=
                CircularLength(size, from, to) - CircularLength(size, oppositeFrom, oppositeTo);
        },
        [&](std::size_t p, std::size_t firstA, std::size_t endA, std::size_t firstB,
            std::size_t endB) { twice -= order.Size(p) - (endA - firstA) - (endB - firstB); });
    return twice / 2;
}

template <typename Wide>
RemovedSegments<Wide>::RemovedSegments(std::span<const MeshPoint> points, const AngularOrder& order)
    : m_points(points), m_order(order), m_stride(points.size() + 1),
      m_blockStride(points.size() / kBlock + 1), m_steps(points.size() * m_stride, 0),
      m_blockSteps(points.size() * m_blockStride, 0)
{
}

template <typename Wide> void RemovedSegments<Wide>::Add(std::size_t a, std::size_t b)
{
    ForEachView<Wide>(
        m_points, m_order, a, b,
        [this](std::size_t p, std::size_t from, std::size_t to, std::size_t oppositeFrom,
               std::size_t oppositeTo) {
            AddCircular(p, from, to, 1);
            AddCircular(p, oppositeFrom, oppositeTo, -1);
        },
        [this](std::size_t p, std::size_t firstA, std::size_t endA, std::size_t firstB,
               std::size_t endB) {
            AddRange(p, 0, m_order.Size(p), -1);
            AddRange(p, firstA, endA, 1);
            AddRange(p, firstB, endB, 1);
        });
}

template <typename Wide>
std::int64_t RemovedSegments<Wide>::CrossingsOf(std::size_t p, std::size_t q) const
{
    return (MarkAt(p, m_order.At(q, p)) + MarkAt(q, m_order.At(p, q))) / 2;
}

template <typename Wide>
[[gnu::always_inline]] inline void
RemovedSegments<Wide>::AddRange(std::size_t centre, std::size_t first, std::size_t end,
                                std::int32_t value)
{
    m_steps[centre * m_stride + first] += value;
    m_steps[centre * m_stride + end] -= value;
    m_blockSteps[centre * m_blockStride + first / kBlock] += value;
    m_blockSteps[centre * m_blockStride + end / kBlock] -= value;
}

template <typename Wide>
[[gnu::always_inline]] inline void
RemovedSegments<Wide>::AddCircular(std::size_t centre, std::size_t first, std::size_t end,
                                   std::int32_t value)
{
    if (first <= end) {
        AddRange(centre, first, end, value);
    } else {
        AddRange(centre, first, m_order.Size(centre), value);
        AddRange(centre, 0, end, value);
    }
}

template <typename Wide>
std::int64_t RemovedSegments<Wide>::MarkAt(std::size_t centre, std::size_t position) const
{
    const std::int32_t* blocks = &m_blockSteps[centre * m_blockStride];
    const std::int32_t* steps = &m_steps[centre * m_stride];
    const std::size_t block = position / kBlock;
    std::int64_t mark = 0;
    for (std::size_t k = 0; k < block; ++k) {
        mark += blocks[k];
    }
    for (std::size_t i = block * kBlock; i <= position; ++i) {
        mark += steps[i];
    }
    return mark;
}

template std::int64_t CrossingsAmongAll<std::int64_t>(std::span<const MeshPoint>,
                                                      const AngularOrder&, std::size_t,
                                                      std::size_t);
template std::int64_t CrossingsAmongAll<__int128>(std::span<const MeshPoint>, const AngularOrder&,
                                                  std::size_t, std::size_t);
template class RemovedSegments<std::int64_t>;
template class RemovedSegments<__int128>;
