#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Edges by a count that only falls: the highest count first and on a tie the earliest edge.
//
// One bucket per count. Lowering the edge on top always moves it below the top bucket, so a
// bucket only takes edges in while it is below the top: it is sorted once, when the top reaches
// it, and then handed out in order. Taken-out edges are dropped when they come up, and a bucket's
// memory goes once the top has passed it.
class EdgeBuckets final {
public:
    // Every edge, by its count.
    explicit EdgeBuckets(const std::vector<std::int64_t>& counts);

    // The edge on top while its count is above zero.
    std::optional<std::uint32_t> TopAboveZero();
    // The count of the edge on top.
    std::int64_t TopCount() const { return static_cast<std::int64_t>(m_top); }

    // Only the edge on top may be lowered, and only below its count.
    void LowerTop(std::int64_t count);
    void Erase(std::uint32_t edge) { m_erased[edge] = true; }

private:
    // One bit an edge: what is checked for every edge that comes up stays in the cache.
    std::vector<bool> m_erased;
    // The top bucket holds its edges latest first, so the earliest is at the back.
    std::vector<std::vector<std::uint32_t>> m_buckets;
    std::size_t m_top = 0;
    bool m_topSorted = false;
};
