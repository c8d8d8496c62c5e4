#include "survey/mesh/EdgeHeap.h"

#include <algorithm>

EdgeHeap::EdgeHeap(std::vector<std::int64_t> counts)
    : m_counts(std::move(counts)), m_slot(m_counts.size(), kAbsent)
{
    m_heap.reserve(m_counts.size());
    for (std::uint32_t edge = 0; edge < m_counts.size(); ++edge) {
        m_heap.push_back(edge);
    }
    std::make_heap(m_heap.begin(), m_heap.end(),
                   [this](std::uint32_t e, std::uint32_t f) { return Above(f, e); });
    for (std::size_t slot = 0; slot < m_heap.size(); ++slot) {
        m_slot[m_heap[slot]] = static_cast<std::uint32_t>(slot);
    }
}

void EdgeHeap::Lower(std::uint32_t edge, std::int64_t count)
{
    m_counts[edge] = count;
    if (m_slot[edge] != kAbsent) {
        SiftDown(m_slot[edge]);
    }
}

void EdgeHeap::Erase(std::uint32_t edge)
{
    const std::size_t slot = m_slot[edge];
    if (slot == kAbsent) {
        return;
    }
    m_slot[edge] = kAbsent;
    const std::uint32_t last = m_heap.back();
    m_heap.pop_back();
    if (slot < m_heap.size()) {
        Place(slot, last);
        SiftUp(slot);
        SiftDown(m_slot[last]);
    }
}

void EdgeHeap::Place(std::size_t slot, std::uint32_t edge)
{
    m_heap[slot] = edge;
    m_slot[edge] = static_cast<std::uint32_t>(slot);
}

void EdgeHeap::SiftUp(std::size_t slot)
{
    const std::uint32_t edge = m_heap[slot];
    while (slot > 0 && Above(edge, m_heap[(slot - 1) / 2])) {
        Place(slot, m_heap[(slot - 1) / 2]);
        slot = (slot - 1) / 2;
    }
    Place(slot, edge);
}

void EdgeHeap::SiftDown(std::size_t slot)
{
    const std::uint32_t edge = m_heap[slot];
    for (;;) {
        std::size_t child = 2 * slot + 1;
        if (child >= m_heap.size()) {
            break;
        }
        if (child + 1 < m_heap.size() && Above(m_heap[child + 1], m_heap[child])) {
            ++child;
        }
        if (!Above(m_heap[child], edge)) {
            break;
        }
        Place(slot, m_heap[child]);
        slot = child;
    }
    Place(slot, edge);
}
