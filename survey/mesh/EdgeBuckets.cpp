#include "survey/mesh/EdgeBuckets.h"

#include <algorithm>
#include <functional>

EdgeBuckets::EdgeBuckets(const std::vector<std::int64_t>& counts)
    : m_count(counts),
      m_buckets(counts.empty() ? 1
                               : static_cast<std::size_t>(std::max<std::int64_t>(
                                     0, *std::max_element(counts.begin(), counts.end()))) +
                                     1)
{
    // Filled by rising edge, every bucket starts out sorted, which is a heap already.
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
        while (!bucket.empty() && m_count[bucket.front()] != static_cast<std::int64_t>(m_top)) {
            std::pop_heap(bucket.begin(), bucket.end(), std::greater<>());
            bucket.pop_back();
        }
        if (!bucket.empty()) {
            return bucket.front();
        }
        // Counts only fall, so nothing comes to this bucket again.
        std::vector<std::uint32_t>().swap(bucket);
        --m_top;
    }
    return std::nullopt;
}

void EdgeBuckets::LowerTop(std::int64_t count)
{
    std::vector<std::uint32_t>& bucket = m_buckets[m_top];
    const std::uint32_t edge = bucket.front();
    std::pop_heap(bucket.begin(), bucket.end(), std::greater<>());
    bucket.pop_back();
    m_count[edge] = count;
    if (count > 0) {
        std::vector<std::uint32_t>& lower = m_buckets[static_cast<std::size_t>(count)];
        lower.push_back(edge);
        std::push_heap(lower.begin(), lower.end(), std::greater<>());
    }
}
