#include "survey/mesh/CrossingCount.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

#if defined(__x86_64__)
#define WIDER_VECTORS_WHERE_PRESENT [[gnu::target_clones("avx2", "default")]]
#else
#define WIDER_VECTORS_WHERE_PRESENT
#endif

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

// Every point as seen from one centre, the last point first: the later points of the pairs of
// an earlier one then lie ahead of it in the row, in the order of the pairs.
struct CentreRow {
    explicit CentreRow(std::size_t n) : first(n), end(n), oppositeFirst(n), oppositeEnd(n) {}

    void Fill(const AngularOrder& order, std::size_t centre)
    {
        const std::size_t n = first.size();
        size = order.Size(centre);
        for (std::size_t q = 0; q < n; ++q) {
            const View view = order.ViewRow(q)[centre];
            const std::size_t at = n - 1 - q;
            first[at] = view.first;
            end[at] = view.end;
            oppositeFirst[at] = view.oppositeFirst;
            oppositeEnd[at] = view.oppositeEnd;
        }
    }

    std::int32_t size = 0;
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> end;
    std::vector<std::int32_t> oppositeFirst;
    std::vector<std::int32_t> oppositeEnd;
};

// Adds, for the segments from point a (at `a` in the row) to each point ahead of it, twice what the
// centre contributes to their crossing counts: the edges from the centre into the angle less those
// away from it, or, for a centre strictly inside the segment, less every edge that does not run
// along it. Which way the angle turns is read off the positions: b lies less than half a turn
// counter-clockwise from a when it comes after a's direction and before the opposite one. A centre
// at an end, or on the line beyond one, adds nothing. Written without branches so the compiler adds
// whole vectors; where the processor has wider ones, a build of it that uses them is chosen when
// the program starts.
WIDER_VECTORS_WHERE_PRESENT void AddSeenFromCentre(const CentreRow& row, std::size_t a,
                                                   std::int32_t* twice)
{
    const std::int32_t size = row.size;
    const std::int32_t fa = row.first[a];
    const std::int32_t ea = row.end[a];
    const std::int32_t ofa = row.oppositeFirst[a];
    const std::int32_t oea = row.oppositeEnd[a];
    if (fa == ea) {
        return;
    }
    const auto circular = [size](std::int32_t from, std::int32_t to) {
        return to - from + (from > to ? size : 0);
    };
    const std::int32_t halfTurn = circular(ea, ofa);
    const std::int32_t oppositeSeen = ofa != oea ? 1 : 0;
    const std::int32_t* fb = row.first.data();
    const std::int32_t* eb = row.end.data();
    const std::int32_t* ofb = row.oppositeFirst.data();
    const std::int32_t* oeb = row.oppositeEnd.data();
#pragma omp simd
    for (std::size_t t = 0; t < a; ++t) {
        const std::int32_t f = fb[t];
        const std::int32_t e = eb[t];
        const std::int32_t counted = (f != e ? 1 : 0) & (f != fa ? 1 : 0);
        const std::int32_t inside = oppositeSeen & (f == ofa ? 1 : 0);
        const std::int32_t afterA = circular(ea, f);
        const std::int32_t intoClockwise = circular(e, fa);
        const std::int32_t awayCounterClockwise = circular(oea, ofb[t]);
        const std::int32_t awayClockwise = circular(oeb[t], ofa);
        const std::int32_t counterClockwise = afterA < halfTurn ? 1 : 0;
        const std::int32_t into = counterClockwise ? afterA : intoClockwise;
        const std::int32_t away = counterClockwise ? awayCounterClockwise : awayClockwise;
        const std::int32_t alongside = (ea - fa) + (e - f) - size;
        const std::int32_t seen = inside ? alongside : into - away;
        twice[t] += counted ? seen : 0;
    }
}

using Lanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t kLaneCount = sizeof(Lanes) / sizeof(std::int32_t);
// Rows are summed in whole vectors, which may read this many values past the last row.
constexpr std::size_t kReadPast = kLaneCount - 1;

// The sum of `count` values, read in whole vectors: up to kReadPast values past the end are read
// and masked off, so the loop has no scalar tail to mispredict.
std::int32_t SumOf(const std::int32_t* values, std::size_t count)
{
    static constexpr Lanes kFirst[kLaneCount] = {
        {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};
    Lanes sum = {0, 0, 0, 0};
    Lanes lanes;
    std::size_t i = 0;
    for (; i + kLaneCount <= count; i += kLaneCount) {
        std::memcpy(&lanes, values + i, sizeof lanes);
        sum += lanes;
    }
    std::memcpy(&lanes, values + i, sizeof lanes);
    sum += lanes & kFirst[count - i];
    return sum[0] + sum[1] + sum[2] + sum[3];
}

} // namespace

bool FitsNarrowArithmetic(std::span<const MeshPoint> points)
{
    constexpr std::int32_t kLimit = 1 << 30;
    return std::all_of(points.begin(), points.end(), [](MeshPoint p) {
        return p.x > -kLimit && p.x < kLimit && p.y > -kLimit && p.y < kLimit;
    });
}

std::vector<std::int32_t> FirstCrossingCounts(const AngularOrder& order, std::stop_token stop)
{
    const std::size_t n = order.PointCount();
    if (n > kMaxCountedPoints) {
        throw std::length_error("too many points to count crossings");
    }
    // Each centre adds less than n to a pair, so the sums over all centres fit 32 bits, which
    // lets the compiler add twice as many at once.
    std::vector<std::int32_t> twice(n < 2 ? 0 : n * (n - 1) / 2, 0);
    CentreRow row(n);
    for (std::size_t centre = 0; centre < n; ++centre) {
        if (stop.stop_requested()) {
            return {};
        }
        row.Fill(order, centre);
        std::int32_t* counts = twice.data();
        for (std::size_t at = 1; at < n; ++at) {
            AddSeenFromCentre(row, at, counts);
            counts += at;
        }
    }
    for (std::int32_t& count : twice) {
        count /= 2;
    }
    return twice;
}

template <typename Wide>
RemovedSegments<Wide>::RemovedSegments(std::span<const MeshPoint> points, const AngularOrder& order)
    : m_points(points), m_order(order), m_stride(points.size() + 1),
      m_steps(points.size() * m_stride + kReadPast, 0), m_offsets(points.size(), 0)
{
}

template <typename Wide> void RemovedSegments<Wide>::Add(std::size_t a, std::size_t b)
{
    std::int32_t* const steps = m_steps.data();
    std::int32_t* const offsets = m_offsets.data();
    const std::size_t stride = m_stride;
    ForEachView<Wide>(
        m_points, m_order, a, b,
        [=](std::size_t p, std::size_t from, std::size_t to, std::size_t oppositeFrom,
            std::size_t oppositeTo) {
            std::int32_t* row = steps + p * stride;
            row[from] += 1;
            row[to] -= 1;
            row[oppositeFrom] -= 1;
            row[oppositeTo] += 1;
            // Whether a range wraps is as good as random, so this goes without a branch.
            offsets[p] += std::int32_t{from > to} - std::int32_t{oppositeFrom > oppositeTo};
        },
        [=](std::size_t p, std::size_t firstA, std::size_t endA, std::size_t firstB,
            std::size_t endB) {
            // Every direction less the two along the segment.
            std::int32_t* row = steps + p * stride;
            offsets[p] -= 1;
            row[firstA] += 1;
            row[endA] -= 1;
            row[firstB] += 1;
            row[endB] -= 1;
        });
}

// Inlined, so that the two marks of an edge are read side by side.
template <typename Wide>
[[gnu::always_inline]] inline std::int32_t RemovedSegments<Wide>::MarkAt(std::size_t centre,
                                                                         std::size_t position) const
{
    const std::int32_t* steps = &m_steps[centre * m_stride];
    const std::size_t size = m_order.Size(centre);
    // Any sum of a row's steps stays within four per removed segment, which fits 32 bits
    // wherever crossings are counted at all. The steps add up to nothing, so the shorter side of
    // the position will do.
    const bool low = position < size / 2;
    const std::size_t from = low ? 0 : position + 1;
    const std::size_t to = low ? position + 1 : size + 1;
    const std::int32_t sum = SumOf(steps + from, to - from);
    return m_offsets[centre] + (low ? sum : -sum);
}

template <typename Wide>
std::int32_t RemovedSegments<Wide>::CrossingsOf(std::size_t p, AngularOrder::Position qAroundP,
                                                std::size_t q,
                                                AngularOrder::Position pAroundQ) const
{
    return (MarkAt(p, qAroundP) + MarkAt(q, pAroundQ)) / 2;
}

template class RemovedSegments<std::int64_t>;
template class RemovedSegments<__int128>;
