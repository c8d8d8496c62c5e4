#pragma once

#include <cstdint>
#include <vector>

// Edges by a count that only falls, the highest on top and on a tie the earliest edge. An edge's
// count can be lowered or the edge taken out wherever it sits.
class EdgeHeap final {
public:
    // Every edge, by its count.
    explicit EdgeHeap(std::vector<std::int64_t> counts);

    bool Empty() const { return m_heap.empty(); }
    std::uint32_t Top() const { return m_heap.front(); }
    std::int64_t Count(std::uint32_t edge) const { return m_counts[edge]; }

    void Lower(std::uint32_t edge, std::int64_t count);
    void Erase(std::uint32_t edge);

private:
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFF;

    bool Above(std::uint32_t e, std::uint32_t f) const
    {
        return m_counts[e] != m_counts[f] ? m_counts[e] > m_counts[f] : e < f;
    }
    void Place(std::size_t slot, std::uint32_t edge);
    void SiftUp(std::size_t slot);
    void SiftDown(std::size_t slot);

    std::vector<std::int64_t> m_counts;
    std::vector<std::uint32_t> m_heap;
    std::vector<std::uint32_t> m_slot;
};
