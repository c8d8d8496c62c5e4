#include "survey/mesh/CrossingCount.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

using View = AngularOrder::View;

// The two views, swapped when `keep` is false; chosen by masks, as the turn that decides it is
// as good as random.
[[gnu::always_inline]] inline std::pair<View, View> Ordered(View first, View second, bool keep)
{
    static_assert(sizeof(View) == sizeof(std::uint64_t));
    const auto f = std::bit_cast<std::uint64_t>(first);
    const auto s = std::bit_cast<std::uint64_t>(second);
    const std::uint64_t mask = std::uint64_t{0} - std::uint64_t{keep};
    const std::uint64_t lead = (f & mask) | (s & ~mask);
    return {std::bit_cast<View>(lead), std::bit_cast<View>(lead ^ f ^ s)};
}

// Calls angle(p, from, to, oppositeFrom, oppositeTo) for every point p off the line through a
// and b, with the circular ranges of positions around p inside the angle apb and inside its
// opposite, and inside(p) for every point strictly between a and b.
template <typename Wide, typename Angle, typename Inside>
void ForEachView(std::span<const MeshPoint> points, const AngularOrder& order, std::size_t a,
                 std::size_t b, Angle angle, Inside inside)
{
    const AngularOrder::View* viewsA = order.ViewRow(a).data();
    const AngularOrder::View* viewsB = order.ViewRow(b).data();
    const MeshPoint pa = points[a];
    const MeshPoint pb = points[b];
    for (std::size_t p = 0; p < points.size(); ++p) {
        const Wide ax = Wide{pa.x} - points[p].x;
        const Wide ay = Wide{pa.y} - points[p].y;
        const Wide bx = Wide{pb.x} - points[p].x;
        const Wide by = Wide{pb.y} - points[p].y;
        const Wide turn = ax * by - ay * bx;
        const AngularOrder::View va = viewsA[p];
        const AngularOrder::View vb = viewsB[p];
        if (turn != 0) {
            // The angle runs counter-clockwise from a to b when the turn is positive.
            const auto [lead, trail] = Ordered(va, vb, turn > 0);
            angle(p, lead.end, trail.first, lead.oppositeEnd, trail.oppositeFirst);
        } else if (ax * bx + ay * by < 0) {
            inside(p, va.first, va.end, vb.first, vb.end);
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
    const auto rowOf = [steps = m_steps.data(), blocks = m_blockSteps.data(), stride = m_stride,
                        blockStride = m_blockStride](std::size_t centre) {
        return MarkRow{steps + centre * stride, blocks + centre * blockStride};
    };
    ForEachView<Wide>(
        m_points, m_order, a, b,
        [&](std::size_t p, std::size_t from, std::size_t to, std::size_t oppositeFrom,
            std::size_t oppositeTo) {
            const MarkRow row = rowOf(p);
            row.AddCircular(from, to, 1);
            row.AddCircular(oppositeFrom, oppositeTo, -1);
        },
        [&](std::size_t p, std::size_t firstA, std::size_t endA, std::size_t firstB,
            std::size_t endB) {
            const MarkRow row = rowOf(p);
            row.AddRange(0, m_order.Size(p), -1);
            row.AddRange(firstA, endA, 1);
            row.AddRange(firstB, endB, 1);
        });
}

template <typename Wide>
std::int64_t RemovedSegments<Wide>::CrossingsOf(std::size_t p, std::size_t q) const
{
    return (MarkAt(p, m_order.At(q, p)) + MarkAt(q, m_order.At(p, q))) / 2;
}

template <typename Wide>
[[gnu::always_inline]] inline void
RemovedSegments<Wide>::MarkRow::AddRange(std::size_t first, std::size_t end,
                                         std::int32_t value) const
{
    steps[first] += value;
    steps[end] -= value;
    blocks[first / kBlock] += value;
    blocks[end / kBlock] -= value;
}

// Without branches: whether a range wraps is as good as random. A wrapped range starts again at
// position 0; where it stops at the end of the order needs no mark, as none is read there.
template <typename Wide>
[[gnu::always_inline]] inline void
RemovedSegments<Wide>::MarkRow::AddCircular(std::size_t first, std::size_t end,
                                            std::int32_t value) const
{
    AddRange(first, end, value);
    const std::int32_t wrap = first > end ? value : 0;
    steps[0] += wrap;
    blocks[0] += wrap;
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
