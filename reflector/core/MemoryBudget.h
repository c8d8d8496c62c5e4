#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The total of block-buffer bytes all echo sessions may hold at once, shared by the service's
// threads. Sessions ask before they grow a buffer and give back what they free; a refused
// request means the connection must go.
class CMemoryBudget final {
public:
    explicit CMemoryBudget(std::size_t limit) : m_nLimit(limit) {}

    bool TryReserve(std::size_t bytes)
    {
        std::size_t inUse = m_nInUse.load(std::memory_order_relaxed);
        do {
            if (bytes > m_nLimit - inUse)
                return false;
        } while (!m_nInUse.compare_exchange_weak(inUse, inUse + bytes, std::memory_order_relaxed));
        return true;
    }
    void Release(std::size_t bytes) { m_nInUse.fetch_sub(bytes, std::memory_order_relaxed); }

    std::size_t InUse() const { return m_nInUse.load(std::memory_order_relaxed); }
    std::size_t Limit() const { return m_nLimit; }

private:
    const std::size_t m_nLimit;
    std::atomic<std::size_t> m_nInUse = 0;
};

// 1 GiB, or a quarter of the machine's memory when that is less, but never below the minimum.
std::size_t DefaultMemoryBudget(std::uint64_t physicalMemory, std::int32_t maxBlockSize);
// Room for one block of the largest allowed length while it grows: the buffer it outgrows still
// counts until the larger one has taken its bytes.
std::uint64_t MinimumMemoryBudget(std::int32_t maxBlockSize);
