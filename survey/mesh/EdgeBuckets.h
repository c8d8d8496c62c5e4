#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// Edges by a count that only falls, one bucket per count, taken out a bucket at a time from the
// top. An edge waits as an Item, so that whatever brings its count up to date is read in one
// place; a bucket's memory goes when it is taken out.
template <typename Item> class EdgeBuckets final {
public:
    // Every edge by its count, as made by item(edge); edges that cross nothing are left out.
    template <typename MakeItem>
    EdgeBuckets(std::span<const std::int32_t> counts, MakeItem item)
        : m_buckets(static_cast<std::size_t>(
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

    // The highest count above zero with edges waiting, else zero.
    std::int32_t TopCount()
    {
        while (m_top > 0 && m_buckets[m_top].empty()) {
            --m_top;
        }
        return static_cast<std::int32_t>(m_top);
    }
    // Every edge waiting at the top count, in no particular order.
    std::vector<Item> TakeTop() { return std::exchange(m_buckets[m_top], {}); }
    // Only below the top count.
    void Put(const Item& item, std::int32_t count)
    {
        assert(count >= 0 && static_cast<std::size_t>(count) < m_top);
        if (count > 0) {
            m_buckets[static_cast<std::size_t>(count)].push_back(item);
        }
    }

private:
    std::vector<std::vector<Item>> m_buckets;
    std::size_t m_top = 0;
};
