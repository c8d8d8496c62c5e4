#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "protocol/EchoBlock.h"

// The total of block-buffer bytes all echo sessions may hold at once, shared by the service's
// threads. Sessions ask before they grow a buffer and give back what they free; a refused
// request means the connection must go. A share is kept for blocks no larger than the survey
// program sends, so clients filling the budget with huge blocks cannot lock a survey out.
class CMemoryBudget final {
public:
    explicit CMemoryBudget(std::size_t limit, std::size_t probeReserve = 0)
        : m_nLimit(limit), m_nLargeBlockLimit(limit - std::min(probeReserve, limit))
    {
    }

    bool TryReserve(std::size_t bytes, std::size_t blockBytes)
    {
        const std::size_t ceiling =
            blockBytes > kLargestProbeBlockBytes ? m_nLargeBlockLimit : m_nLimit;
        std::size_t inUse = m_nInUse.load(std::memory_order_relaxed);
        do {
            if (inUse > ceiling || bytes > ceiling - inUse)
                return false;
        } while (!m_nInUse.compare_exchange_weak(inUse, inUse + bytes, std::memory_order_relaxed));
        return true;
    }
    void Release(std::size_t bytes) { m_nInUse.fetch_sub(bytes, std::memory_order_relaxed); }

    std::size_t InUse() const { return m_nInUse.load(std::memory_order_relaxed); }
    std::size_t Limit() const { return m_nLimit; }

    static constexpr std::size_t kLargestProbeBlockBytes = kEchoLengthSize + kMaxProbeBlockSize;

private:
    const std::size_t m_nLimit;
    const std::size_t m_nLargeBlockLimit;
    std::atomic<std::size_t> m_nInUse = 0;
};

// 1 GiB, or a quarter of the machine's memory when that is less, but never below the minimum.
std::size_t DefaultMemoryBudget(std::uint64_t physicalMemory, std::int32_t maxBlockSize);
// Room for one block of the largest allowed length while it grows: the buffer it outgrows still
// counts until the larger one has taken its bytes.
std::uint64_t MinimumMemoryBudget(std::int32_t maxBlockSize);
// A quarter of the budget for blocks of the survey program's sizes, less where the budget is so
// small that a largest block could no longer grow in what remains.
std::size_t ProbeBlockReserve(std::size_t limit, std::int32_t maxBlockSize);
