#include "survey/mesh/CrossingCount.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <stdexcept>
#include <type_traits>

// One build only under the thread sanitizer: the loader would run the instrumented chooser of
// the builds before the sanitizer's runtime is up.
#if defined(__x86_64__) && !defined(WAVEMAP_MESH_DEFAULT_CLONE_ONLY) &&                            \
    !defined(__SANITIZE_THREAD__)
#define WIDER_VECTORS_WHERE_PRESENT [[gnu::target_clones("avx2", "default")]]
#else
#define WIDER_VECTORS_WHERE_PRESENT
#endif

namespace {

using View = AngularOrder::View;

// Works out, for every point at once, how it lies to the segment from a to b and, off the line,
// which of the two views leads (the angle at the point runs counter-clockwise from the leading
// one to the other). Differences fit `Difference` and products `Product`. Written without
// branches, in lanes as wide as the views, so the compiler works in vectors.
template <typename Difference, typename Product>
[[gnu::always_inline]] inline void SeeSegment(MeshPoint a, MeshPoint b, const View* viewsA,
                                              const View* viewsB, SegmentViews& seen)
{
    using enum SegmentViews::Lie;
    // A view read as one word, which it may be.
    using Word = std::uint64_t __attribute__((may_alias));
    static_assert(sizeof(View) == sizeof(Word));
    const auto* fromA = reinterpret_cast<const Word*>(viewsA);
    const auto* fromB = reinterpret_cast<const Word*>(viewsB);
    const std::int32_t* xs = seen.x.data();
    const std::int32_t* ys = seen.y.data();
    std::uint64_t* leads = seen.lead.data();
    std::uint64_t* trails = seen.trail.data();
    SegmentViews::Lie* lies = seen.lie.data();
    const std::size_t n = seen.x.size();
#pragma omp simd
    for (std::size_t p = 0; p < n; ++p) {
        const Difference ax = Difference{a.x} - Difference{xs[p]};
        const Difference ay = Difference{a.y} - Difference{ys[p]};
        const Difference bx = Difference{b.x} - Difference{xs[p]};
        const Difference by = Difference{b.y} - Difference{ys[p]};
        const Product turn = Product{ax} * by - Product{ay} * bx;
        const Product dot = Product{ax} * bx + Product{ay} * by;
        const bool counterClockwise = turn > 0;
        leads[p] = counterClockwise ? fromA[p] : fromB[p];
        trails[p] = counterClockwise ? fromB[p] : fromA[p];
        lies[p] = turn != 0 ? kOffTheLine : (dot < 0 ? kInside : kElsewhere);
    }
}

WIDER_VECTORS_WHERE_PRESENT void SeeSegmentNarrow(MeshPoint a, MeshPoint b, const View* viewsA,
                                                  const View* viewsB, SegmentViews& seen)
{
    SeeSegment<std::int32_t, std::int64_t>(a, b, viewsA, viewsB, seen);
}

void SeeSegmentWide(MeshPoint a, MeshPoint b, const View* viewsA, const View* viewsB,
                    SegmentViews& seen)
{
    SeeSegment<std::int64_t, __int128>(a, b, viewsA, viewsB, seen);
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

std::vector<std::int32_t> FirstCrossingCounts(const AngularOrder& order,
                                              const std::stop_token& stop)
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
        // Each crossing edge is seen from both of its ends.
        assert(count % 2 == 0);
        count /= 2;
    }
    return twice;
}

SegmentViews::SegmentViews(std::span<const MeshPoint> points)
    : x(points.size()), y(points.size()), lead(points.size()), trail(points.size()),
      lie(points.size())
{
    for (std::size_t p = 0; p < points.size(); ++p) {
        x[p] = points[p].x;
        y[p] = points[p].y;
    }
}

template <typename Wide>
RemovedSegments<Wide>::RemovedSegments(std::span<const MeshPoint> points, const AngularOrder& order)
    : m_points(points), m_order(order), m_stride(points.size() + 1),
      m_steps(points.size() * m_stride + kReadPast, 0), m_offsets(points.size(), 0), m_seen(points)
{
    assert((!std::is_same_v<Wide, std::int64_t> || FitsNarrowArithmetic(points)));
}

template <typename Wide> void RemovedSegments<Wide>::Add(std::size_t a, std::size_t b)
{
    const View* viewsA = m_order.ViewRow(a).data();
    const View* viewsB = m_order.ViewRow(b).data();
    // Narrow arithmetic is only chosen for points within 2^30 of zero, whose differences fit 32
    // bits.
    if constexpr (std::is_same_v<Wide, std::int64_t>) {
        SeeSegmentNarrow(m_points[a], m_points[b], viewsA, viewsB, m_seen);
    } else {
        SeeSegmentWide(m_points[a], m_points[b], viewsA, viewsB, m_seen);
    }
    for (std::size_t p = 0; p < m_points.size(); ++p) {
        std::int32_t* row = &m_steps[p * m_stride];
        const auto lead = std::bit_cast<View>(m_seen.lead[p]);
        const auto trail = std::bit_cast<View>(m_seen.trail[p]);
        const SegmentViews::Lie lie = m_seen.lie[p];
        if (lie == SegmentViews::kOffTheLine) {
            // Into the angle, and away from it in the opposite one.
            row[lead.end] += 1;
            row[trail.first] -= 1;
            row[lead.oppositeEnd] -= 1;
            row[trail.oppositeFirst] += 1;
            // Whether a range wraps is as good as random, so this goes without a branch.
            m_offsets[p] += std::int32_t{lead.end > trail.first} -
                            std::int32_t{lead.oppositeEnd > trail.oppositeFirst};
        } else if (lie == SegmentViews::kInside) {
            // Every direction less the two along the segment.
            m_offsets[p] -= 1;
            row[lead.first] += 1;
            row[lead.end] -= 1;
            row[trail.first] += 1;
            row[trail.end] -= 1;
        }
    }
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
    // The furthest read stays within the steps: a point never sees itself, so a row's steps end
    // one short of its stride, and after the last row the padding covers the rest exactly.
    assert(centre * m_stride + size + 1 + kReadPast < m_steps.size());
    assert(SumOf(steps, size + 1) == 0);
    const std::int32_t sum = SumOf(steps + from, to - from);
    return m_offsets[centre] + (low ? sum : -sum);
}

template <typename Wide>
std::int32_t RemovedSegments<Wide>::CrossingsOf(std::size_t p, AngularOrder::Position qAroundP,
                                                std::size_t q,
                                                AngularOrder::Position pAroundQ) const
{
    assert(m_points[p] != m_points[q]);
    const std::int32_t twice = MarkAt(p, qAroundP) + MarkAt(q, pAroundQ);
    // A removed segment that crosses the edge is marked at both of its ends.
    assert(twice % 2 == 0);
    return twice / 2;
}

template class RemovedSegments<std::int64_t>;
template class RemovedSegments<__int128>;
