#pragma once

#include <cstddef>
#include <cstdint>

// The total of block-buffer bytes all echo sessions may hold at once. Sessions ask before they
// grow a buffer and give back what they free; a refused request means the connection must go.
class CMemoryBudget final {
public:
    explicit CMemoryBudget(std::size_t limit) : m_nLimit(limit) {}

    bool TryReserve(std::size_t bytes)
    {
        if (bytes > m_nLimit - m_nInUse)
            return false;
        m_nInUse += bytes;
        return true;
    }
    void Release(std::size_t bytes) { m_nInUse -= bytes; }

    std::size_t InUse() const { return m_nInUse; }
    std::size_t Limit() const { return m_nLimit; }

private:
    std::size_t m_nLimit;
    std::size_t m_nInUse = 0;
};

// 1 GiB, or a quarter of the machine's memory when that is less; never less than one block of
// the largest allowed length, so that a block the service accepts can always be held.
std::size_t DefaultMemoryBudget(std::uint64_t physicalMemory, std::int32_t maxBlockSize);
