/*
 * A max-heap of packed keys with a table of the slot each edge sits in, so that an edge can be
 * lowered or erased without a search. Every move of a key must update both.
 */
#include "survey/mesh/EdgeHeap.h"

#include <algorithm>
#include <functional>

EdgeHeap::EdgeHeap(const std::vector<std::int64_t>& counts) : m_slot(counts.size(), kAbsent)
{
    m_heap.reserve(counts.size());
    for (std::uint32_t edge = 0; edge < counts.size(); ++edge) {
        m_heap.push_back(KeyOf(edge, counts[edge]));
    }
    // Descending order already makes a valid heap, since each parent sits in an earlier slot than
    // its children.
    std::sort(m_heap.begin(), m_heap.end(), std::greater<>());
    for (std::size_t slot = 0; slot < m_heap.size(); ++slot) {
        m_slot[EdgeOf(m_heap[slot])] = static_cast<std::uint32_t>(slot);
    }
}

void EdgeHeap::Lower(std::uint32_t edge, std::int64_t count)
{
    // The edge must still be in the heap and its count must not rise, as the key is only sifted
    // down.
    const std::size_t slot = m_slot[edge];
    m_heap[slot] = KeyOf(edge, count);
    SiftDown(slot);
}

void EdgeHeap::Erase(std::uint32_t edge)
{
    const std::size_t slot = m_slot[edge];
    if (slot == kAbsent) {
        return;
    }
    m_slot[edge] = kAbsent;
    const Key last = m_heap.back();
    m_heap.pop_back();
    if (slot < m_heap.size()) {
        Place(slot, last);
        // The last key may come from another branch and outrank its new parent, so it is tried
        // upwards first, then downwards from wherever it ended up.
        SiftUp(slot);
        SiftDown(m_slot[EdgeOf(last)]);
    }
}

void EdgeHeap::Place(std::size_t slot, Key key)
{
    m_heap[slot] = key;
    m_slot[EdgeOf(key)] = static_cast<std::uint32_t>(slot);
}

void EdgeHeap::SiftUp(std::size_t slot)
{
    const Key key = m_heap[slot];
    while (slot > 0 && key > m_heap[(slot - 1) / kArity]) {
        Place(slot, m_heap[(slot - 1) / kArity]);
        slot = (slot - 1) / kArity;
    }
    Place(slot, key);
}

void EdgeHeap::SiftDown(std::size_t slot)
{
    const Key key = m_heap[slot];
    for (;;) {
        // The children of slot 2 are slots 9 to 12.
        const std::size_t first = kArity * slot + 1;
        if (first >= m_heap.size()) {
            break;
        }
        const std::size_t last = std::min(first + kArity, m_heap.size());
        const std::size_t child = static_cast<std::size_t>(
            std::max_element(m_heap.begin() + static_cast<std::ptrdiff_t>(first),
                             m_heap.begin() + static_cast<std::ptrdiff_t>(last)) -
            m_heap.begin());
        if (m_heap[child] <= key) {
            break;
        }
        Place(slot, m_heap[child]);
        slot = child;
    }
    Place(slot, key);
}
