#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

// Edges by a count that only falls: the highest count first and on a tie the earliest edge.
//
// One bucket per count. Lowering the edge on top always moves it below the top bucket, so a
// bucket only takes edges in while it is below the top: it is sorted once, when the top reaches
// it, and then handed out in order. Taken-out edges are dropped when they come up, and a bucket's
// memory goes once the top has passed it. An edge waits as an Item, whose `edge` is its index,
// so that whatever brings its count up to date is read in one place.
template <typename Item> class EdgeBuckets final {
public:
    // Every edge by its count, as made by item(edge); edges that cross nothing are left out.
    template <typename MakeItem>
    EdgeBuckets(std::span<const std::int32_t> counts, MakeItem item)
        : m_erased(counts.size(), false),
          m_buckets(static_cast<std::size_t>(
                        std::max(0, counts.empty() ? 0 : *std::ranges::max_element(counts))) +
                    1)
    {
        for (std::uint32_t edge = 0; edge < counts.size(); ++edge) {
            if (counts[edge] > 0) {
                m_buckets[static_cast<std::size_t>(counts[edge])].push_back(item(edge));
            }
        }
        m_top = m_buckets.size() - 1;
    }

    // The edge on top while its count is above zero, else nothing.
    const Item* TopAboveZero()
    {
        while (m_top > 0) {
            std::vector<Item>& bucket = m_buckets[m_top];
            if (!m_topSorted) {
                std::ranges::sort(bucket,
                                  [](const Item& a, const Item& b) { return a.edge > b.edge; });
                m_topSorted = true;
            }
            while (!bucket.empty() && m_erased[bucket.back().edge]) {
                bucket.pop_back();
            }
            if (!bucket.empty()) {
                return &bucket.back();
            }
            // Counts only fall, so nothing comes to this bucket again.
            std::vector<Item>().swap(bucket);
            --m_top;
            m_topSorted = false;
        }
        return nullptr;
    }
    // The count of the edge on top.
    std::int32_t TopCount() const { return static_cast<std::int32_t>(m_top); }

    // Only the edge on top may be lowered, and only below its count.
    void LowerTop(std::int32_t count)
    {
        std::vector<Item>& bucket = m_buckets[m_top];
        const Item item = bucket.back();
        bucket.pop_back();
        if (count > 0) {
            m_buckets[static_cast<std::size_t>(count)].push_back(item);
        }
    }
    void Erase(std::uint32_t edge) { m_erased[edge] = true; }

private:
    // One bit an edge: what is checked for every edge that comes up stays in the cache.
    std::vector<bool> m_erased;
    // The top bucket holds its edges latest first, so the earliest is at the back.
    std::vector<std::vector<Item>> m_buckets;
    std::size_t m_top = 0;
    bool m_topSorted = false;
};
