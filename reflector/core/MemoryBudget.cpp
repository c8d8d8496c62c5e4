/*
 * Derives the budget's total and its probe share from the machine's memory and the largest allowed
 * block.
 */
#include "reflector/core/MemoryBudget.h"

#include <algorithm>

#include "protocol/EchoBlock.h"

std::size_t DefaultMemoryBudget(std::uint64_t physicalMemory, std::int32_t maxBlockSize)
{
    constexpr std::uint64_t kCeiling = std::uint64_t{1} << 30;
    // The maximum is applied last so that the minimum wins; with small blocks, 2 GiB of memory
    // gives 512 MiB and 16 GiB gives the ceiling.
    return static_cast<std::size_t>(
        std::max(std::min(kCeiling, physicalMemory / 4), MinimumMemoryBudget(maxBlockSize)));
}

std::uint64_t MinimumMemoryBudget(std::int32_t maxBlockSize)
{
    return 2 * (kEchoLengthSize + static_cast<std::uint64_t>(std::max(maxBlockSize, 0)));
}

std::size_t ProbeBlockReserve(std::size_t limit, std::int32_t maxBlockSize)
{
    const std::uint64_t largeBlocksNeed = MinimumMemoryBudget(maxBlockSize);
    // Leaving here also keeps the subtraction below from wrapping around.
    if (limit <= largeBlocksNeed)
        return 0;
    return static_cast<std::size_t>(std::min<std::uint64_t>(limit / 4, limit - largeBlocksNeed));
}
