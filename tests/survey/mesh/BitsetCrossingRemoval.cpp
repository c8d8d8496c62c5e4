/*
 * Thins a set of candidate edges until no two of them properly cross, by removing the most-crossed
 * edge again and again. The sides of all points relative to all lines are worked out once as bit
 * rows, so crossings are then found 64 points at a time with word operations. CrossingRemoval
 * counts the crossings of each edge, EarliestMaximum picks the next edge to go, and that edge
 * leaves with all others of the same midpoint. The crossings of the removed edges are then counted
 * down on the edges that remain. The result keeps the order of the candidate pairs.
 */
#include "BitsetCrossingRemoval.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

namespace {

using Wide = __int128;
using Word = std::uint64_t;
constexpr std::size_t kWordBits = 64;

// Strict side of q relative to the line from p towards a: +1 left, -1 right, 0 on it.
int Side(MeshPoint p, MeshPoint a, MeshPoint q)
{
    const Wide cross =
        (Wide{a.x} - p.x) * (Wide{q.y} - p.y) - (Wide{a.y} - p.y) * (Wide{q.x} - p.x);
    return cross > 0 ? 1 : (cross < 0 ? -1 : 0);
}

// The earliest of the largest counts, from per-block maxima. Counts never rise, so a block's
// maximum stays an upper bound once a count in it went down; a block is recomputed only when
// its bound is the highest, which keeps each removal round to a few blocks.
class EarliestMaximum final {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    explicit EarliestMaximum(std::vector<std::int32_t>& counts)
        : m_counts(counts), m_blockMax(Blocks(), 0), m_stale(Blocks(), 0)
    {
        for (std::size_t b = 0; b < m_blockMax.size(); ++b) {
            Recompute(b);
        }
    }

    // Both changes lower a count, as the block bounds require. A removed edge holds -1, below any
    // count of a remaining edge, and must not be decremented again.
    void Decrement(std::size_t i) { Set(i, m_counts[i] - 1); }
    void Remove(std::size_t i) { Set(i, -1); }

    std::size_t Earliest()
    {
        for (;;) {
            const auto top = std::max_element(m_blockMax.begin(), m_blockMax.end());
            const auto b = static_cast<std::size_t>(top - m_blockMax.begin());
            // A negative bound means that every edge has been removed. The counts must not be
            // empty, as there would be no maximum to read.
            if (*top < 0) {
                return kNone;
            }
            if (!m_stale[b]) {
                // Every other bound is lower, or equal in a later block: b holds the answer.
                const auto begin = m_counts.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
                return static_cast<std::size_t>(std::find(begin, m_counts.end(), *top) -
                                                m_counts.begin());
            }
            Recompute(b);
        }
    }

private:
    static constexpr std::size_t kBlock = 64;

    std::size_t Blocks() const { return (m_counts.size() + kBlock - 1) / kBlock; }

    void Set(std::size_t i, std::int32_t value)
    {
        // Only lowering a count equal to the bound can make the bound too high. Lowering a smaller
        // one leaves the maximum as it was, so the block needs no new scan.
        if (m_counts[i] == m_blockMax[i / kBlock]) {
            m_stale[i / kBlock] = 1;
        }
        m_counts[i] = value;
    }

    void Recompute(std::size_t b)
    {
        const auto begin = m_counts.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
        const auto end = m_counts.begin() +
                         static_cast<std::ptrdiff_t>(std::min(m_counts.size(), (b + 1) * kBlock));
        m_blockMax[b] = *std::max_element(begin, end);
        m_stale[b] = 0;
    }

    // Declared before the block vectors because their initialisers call Blocks(), which reads the
    // size of the counts.
    std::vector<std::int32_t>& m_counts;
    std::vector<std::int32_t> m_blockMax;
    std::vector<char> m_stale;
};

// Holds spans, not copies, of the points and edges, so both must outlive it. Run() uses up the
// alive bits and is meant for one call per object.
class CrossingRemoval final {
public:
    CrossingRemoval(std::span<const MeshPoint> points, std::span<const PointPair> edges)
        : m_points(points), m_edges(edges), m_n(points.size()),
          m_words((points.size() + kWordBits - 1) / kWordBits)
    {
        BuildSides();
        BuildEdges();
        BuildMidpointGroups();
    }

    // In a square with both diagonals among the edges, each diagonal has count 1 and each side 0.
    // The diagonals share a midpoint, so both leave in the first round; the largest count is then
    // 0 and the sides remain.
    std::vector<bool> Run()
    {
        std::vector<std::int32_t> counts(m_edges.size());
        for (std::size_t k = 0; k < m_edges.size(); ++k) {
            counts[k] = CountCrossings(m_edges[k]);
        }
        EarliestMaximum maximum(counts);
        std::vector<std::size_t> removed;
        for (;;) {
            const std::size_t chosen = maximum.Earliest();
            // kNone is tested first because it is no valid index. A largest count of 0 means that
            // no remaining edge crosses another.
            if (chosen == EarliestMaximum::kNone || counts[chosen] <= 0) {
                break;
            }
            // The whole midpoint group leaves first, so crossings among its edges are not
            // counted down on edges that are already gone.
            removed.clear();
            for (std::size_t member : Group(chosen)) {
                // Tests for presence, not for crossings, so a member with count 0 leaves with its
                // group too.
                if (counts[member] >= 0) {
                    SetAlive(m_edges[member], false);
                    maximum.Remove(member);
                    removed.push_back(member);
                }
            }
            for (std::size_t member : removed) {
                ForEachCrossing(m_edges[member], [&](std::size_t p, std::size_t q) {
                    // The index is never -1 here, because alive bits are set only for pairs that
                    // are edges. An edge crossed by two removed members is counted down twice,
                    // once for each.
                    maximum.Decrement(static_cast<std::size_t>(m_edgeIndex[p * m_n + q]));
                });
            }
        }
        std::vector<bool> alive(m_edges.size());
        for (std::size_t k = 0; k < m_edges.size(); ++k) {
            alive[k] = counts[k] >= 0;
        }
        return alive;
    }

private:
    // Bits of the points strictly left of the line from `from` towards `to`; right of it are
    // the bits of the reversed line.
    const Word* Left(std::size_t from, std::size_t to) const
    {
        return &m_left[(from * m_n + to) * m_words];
    }
    Word* AliveRow(std::size_t p) { return &m_alive[p * m_words]; }

    void BuildSides()
    {
        // Takes n * n * words words: 1000 points need 16 words a row, so 16 million words or 128
        // MB. Memory grows with the cube of the point count.
        m_left.assign(m_n * m_n * m_words, 0);
        for (std::size_t p = 0; p < m_n; ++p) {
            for (std::size_t a = p + 1; a < m_n; ++a) {
                Word* left = &m_left[(p * m_n + a) * m_words];
                Word* right = &m_left[(a * m_n + p) * m_words];
                // Points on the line, its two end points among them, get a bit in neither row.
                // That is why edges that merely touch or share an end point never count as
                // crossing.
                for (std::size_t q = 0; q < m_n; ++q) {
                    const int side = Side(m_points[p], m_points[a], m_points[q]);
                    const Word bit = Word{1} << (q % kWordBits);
                    if (side > 0) {
                        left[q / kWordBits] |= bit;
                    } else if (side < 0) {
                        right[q / kWordBits] |= bit;
                    }
                }
            }
        }
    }

    void BuildEdges()
    {
        m_alive.assign(m_n * m_words, 0);
        // Filled for both orders of a pair, since a crossing is reported with its left point
        // first, whatever the order in the edge list.
        m_edgeIndex.assign(m_n * m_n, -1);
        for (std::size_t k = 0; k < m_edges.size(); ++k) {
            const PointPair& e = m_edges[k];
            m_edgeIndex[e.first * m_n + e.second] = static_cast<std::int32_t>(k);
            m_edgeIndex[e.second * m_n + e.first] = static_cast<std::int32_t>(k);
            SetAlive(e, true);
        }
    }

    void BuildMidpointGroups()
    {
        std::vector<std::size_t> order(m_edges.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        const auto sums = [this](std::size_t k) {
            const EdgeSums s = SumsOf(m_points[m_edges[k].first], m_points[m_edges[k].second]);
            return std::pair(s.x, s.y);
        };
        // The order within a group is left open by the sort, which does no harm because a group
        // leaves as a whole.
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return sums(a) < sums(b); });
        m_groupOf.resize(m_edges.size());
        m_members = order;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || sums(order[i]) != sums(order[i - 1])) {
                m_groupStart.push_back(i);
            }
            m_groupOf[order[i]] = m_groupStart.size() - 1;
        }
        // A closing entry, so that Group() can read the start of the next group for the last one
        // too. Groups of one and two edges give the starts 0, 1, 3.
        m_groupStart.push_back(order.size());
    }

    std::span<const std::size_t> Group(std::size_t edge) const
    {
        const std::size_t g = m_groupOf[edge];
        return std::span(m_members).subspan(m_groupStart[g], m_groupStart[g + 1] - m_groupStart[g]);
    }

    // Each edge has two bits, one in the row of each end point, and both must change together:
    // ForEachMask reads the row of whichever end lies left of the edge it is given.
    void SetAlive(const PointPair& e, bool alive)
    {
        const Word bitSecond = Word{1} << (e.second % kWordBits);
        const Word bitFirst = Word{1} << (e.first % kWordBits);
        Word& second = AliveRow(e.first)[e.second / kWordBits];
        Word& first = AliveRow(e.second)[e.first / kWordBits];
        second = alive ? (second | bitSecond) : (second & ~bitSecond);
        first = alive ? (first | bitFirst) : (first & ~bitFirst);
    }

    // Calls visit(p, q) for every remaining edge (p, q) that properly crosses `e`: p and q on
    // opposite sides of e's line, and e's points on opposite sides of the line through p and q.
    template <typename Visit> void ForEachCrossing(const PointPair& e, Visit visit) const
    {
        ForEachMask(e, [&](std::size_t p, std::size_t w, Word mask) {
            while (mask != 0) {
                visit(p, w * kWordBits + static_cast<std::size_t>(std::countr_zero(mask)));
                mask &= mask - 1;
            }
        });
    }

    std::int32_t CountCrossings(const PointPair& e) const
    {
        std::int32_t count = 0;
        ForEachMask(
            e, [&count](std::size_t, std::size_t, Word mask) { count += std::popcount(mask); });
        return count;
    }

    // Calls use(p, w, mask) with the far ends q, in word w, of remaining edges from p that cross
    // e. Since p runs only over points left of e and q only over points right of it, each crossing
    // edge turns up exactly once.
    template <typename Use> void ForEachMask(const PointPair& e, Use use) const
    {
        const std::size_t a = e.first;
        const std::size_t b = e.second;
        const Word* leftOfE = Left(a, b);
        const Word* rightOfE = Left(b, a);
        for (std::size_t pw = 0; pw < m_words; ++pw) {
            for (Word ps = leftOfE[pw]; ps != 0; ps &= ps - 1) {
                const std::size_t p =
                    pw * kWordBits + static_cast<std::size_t>(std::countr_zero(ps));
                const Word* ap = Left(a, p);
                const Word* pb = Left(p, b);
                const Word* pa = Left(p, a);
                const Word* bp = Left(b, p);
                const Word* alive = &m_alive[p * m_words];
                for (std::size_t w = 0; w < m_words; ++w) {
                    // q left of a-p puts a left of the line p-q, and q left of p-b puts b right of
                    // it; the second pair of rows is the mirror image. With a (0,0), b (2,0), p
                    // (1,1) and q (1,-1), q is right of both lines, so the second pair sets its
                    // bit.
                    const Word separates = (ap[w] & pb[w]) | (pa[w] & bp[w]);
                    const Word mask = rightOfE[w] & alive[w] & separates;
                    if (mask != 0) {
                        use(p, w, mask);
                    }
                }
            }
        }
    }

    std::span<const MeshPoint> m_points;
    std::span<const PointPair> m_edges;
    std::size_t m_n;
    std::size_t m_words;
    std::vector<Word> m_left;
    std::vector<Word> m_alive;
    std::vector<std::int32_t> m_edgeIndex;
    std::vector<std::size_t> m_groupOf;
    std::vector<std::size_t> m_groupStart;
    std::vector<std::size_t> m_members;
};

} // namespace

std::vector<MeshEdge> BitsetRemainingEdges(std::span<const MeshPoint> points)
{
    const std::vector<PointPair> pairs = CandidatePairs(points.size());
    // Also keeps an empty list of counts from reaching EarliestMaximum.
    if (pairs.empty()) {
        return {};
    }
    const std::vector<bool> alive = CrossingRemoval(points, pairs).Run();
    std::vector<MeshEdge> edges;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        if (alive[k]) {
            const MeshPoint p = points[pairs[k].first];
            const MeshPoint q = points[pairs[k].second];
            edges.push_back({p.x, p.y, q.x, q.y});
        }
    }
    return edges;
}
