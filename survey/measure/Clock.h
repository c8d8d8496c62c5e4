#pragma once

#include <cstdint>

// Milliseconds of a monotonic counter; wraps at 2^32, so intervals are unsigned differences.
using Tick = std::uint32_t;
// Microseconds of the same counter, for round trips too short to time in milliseconds.
using MicroTick = std::uint64_t;

class IClock {
public:
    virtual ~IClock() = default;
    virtual Tick Now() const = 0;
    virtual MicroTick NowMicroseconds() const = 0;
};

class SteadyClock final : public IClock {
public:
    Tick Now() const override;
    MicroTick NowMicroseconds() const override;
};
