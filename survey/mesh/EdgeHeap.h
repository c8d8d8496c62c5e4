#pragma once

#include <cstdint>
#include <vector>

// Edges by a count that only falls, the highest on top and on a tie the earliest edge. An edge's
// count can be lowered or the edge taken out wherever it sits.
//
// Each entry packs count and edge into one key, and a node has four children, so a step down the
// heap reads one cache line.
class EdgeHeap final {
public:
    // Every edge, by its count (at most 2^32 - 1).
    explicit EdgeHeap(const std::vector<std::int64_t>& counts);

    bool Empty() const { return m_heap.empty(); }
    std::uint32_t Top() const { return EdgeOf(m_heap.front()); }
    // The count of an edge still in the heap.
    std::int64_t Count(std::uint32_t edge) const
    {
        return static_cast<std::int64_t>(m_heap[m_slot[edge]] >> 32);
    }

    void Lower(std::uint32_t edge, std::int64_t count);
    void Erase(std::uint32_t edge);

private:
    using Key = std::uint64_t;
    static constexpr std::uint32_t kAbsent = 0xFFFFFFFF;
    static constexpr std::size_t kArity = 4;

    static Key KeyOf(std::uint32_t edge, std::int64_t count)
    {
        return (static_cast<Key>(count) << 32) | static_cast<std::uint32_t>(~edge);
    }
    static std::uint32_t EdgeOf(Key key) { return ~static_cast<std::uint32_t>(key); }

    void Place(std::size_t slot, Key key);
    void SiftUp(std::size_t slot);
    void SiftDown(std::size_t slot);

    std::vector<Key> m_heap;
    std::vector<std::uint32_t> m_slot;
};
