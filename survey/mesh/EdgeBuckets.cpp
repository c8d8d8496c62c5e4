/*
 * Hands out edges from one bucket per count, highest count first and lowest index first on a tie.
 * TopAboveZero leaves the edge it returns at the back of the top bucket, and LowerTop takes it
 * from there, so LowerTop may only follow a call that returned an edge.
 */
#include "survey/mesh/EdgeBuckets.h"

#include <algorithm>
#include <functional>

EdgeBuckets::EdgeBuckets(const std::vector<std::int64_t>& counts)
    : m_erased(counts.size(), false),
      m_buckets(counts.empty() ? 1
                               : static_cast<std::size_t>(std::max<std::int64_t>(
                                     0, *std::max_element(counts.begin(), counts.end()))) +
                                     1)
{
    for (std::uint32_t edge = 0; edge < counts.size(); ++edge) {
        if (counts[edge] > 0) {
            m_buckets[static_cast<std::size_t>(counts[edge])].push_back(edge);
        }
    }
    m_top = m_buckets.size() - 1;
}

std::optional<std::uint32_t> EdgeBuckets::TopAboveZero()
{
    while (m_top > 0) {
        std::vector<std::uint32_t>& bucket = m_buckets[m_top];
        if (!m_topSorted) {
            // Descending order puts the lowest index at the back, where removal is cheap: edges 7,
            // 2 and 5 are stored as 7, 5, 2, and 2 goes first.
            std::sort(bucket.begin(), bucket.end(), std::greater<>());
            m_topSorted = true;
        }
        while (!bucket.empty() && m_erased[bucket.back()]) {
            bucket.pop_back();
        }
        if (!bucket.empty()) {
            return bucket.back();
        }
        // Counts only fall, so nothing comes to this bucket again.
        std::vector<std::uint32_t>().swap(bucket);
        --m_top;
        m_topSorted = false;
    }
    return std::nullopt;
}

void EdgeBuckets::LowerTop(std::int64_t count)
{
    std::vector<std::uint32_t>& bucket = m_buckets[m_top];
    const std::uint32_t edge = bucket.back();
    bucket.pop_back();
    if (count > 0) {
        m_buckets[static_cast<std::size_t>(count)].push_back(edge);
    }
}
