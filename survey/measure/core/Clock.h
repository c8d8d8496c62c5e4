#pragma once

#include <cstdint>

#include "protocol/Tick.h"

// Microseconds of the same monotonic counter, for round trips too short to time in milliseconds.
using MicroTick = std::uint64_t;

// Bytes per millisecond (KB/s) of an amount timed in microseconds; an elapsed 0 counts as 1.
inline std::uint64_t PerMillisecond(std::uint64_t amount, MicroTick elapsedUs)
{
    return amount * 1000 / (elapsedUs == 0 ? 1 : elapsedUs);
}

class IClock {
public:
    virtual ~IClock() = default;
    virtual Tick Now() const = 0;
    virtual MicroTick NowMicroseconds() const = 0;
};

class SteadyClock final : public IClock {
public:
    Tick Now() const override { return SteadyTick(); }
    MicroTick NowMicroseconds() const override;
};
