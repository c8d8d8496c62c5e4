#include "reflector/core/MemoryBudget.h"

#include <algorithm>

#include "protocol/EchoBlock.h"

std::size_t DefaultMemoryBudget(std::uint64_t physicalMemory, std::int32_t maxBlockSize)
{
    constexpr std::uint64_t kCeiling = std::uint64_t{1} << 30;
    const std::uint64_t oneBlock = kEchoLengthSize + static_cast<std::uint64_t>(std::max(maxBlockSize, 0));
    return static_cast<std::size_t>(std::max(std::min(kCeiling, physicalMemory / 4), oneBlock));
}
