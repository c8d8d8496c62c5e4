#pragma once

#include <chrono>
#include <cstdint>

// Milliseconds of a monotonic clock, unsigned 32-bit, as both programs count time; intervals by
// unsigned subtraction so that the wrap after 49.7 days does no harm.
using Tick = std::uint32_t;

Tick SteadyTick();
// Microseconds of the same clock, 64-bit.
std::uint64_t SteadyMicroseconds();
// The tick of a moment of the steady clock.
Tick TickAt(std::chrono::steady_clock::time_point moment);

inline Tick TicksSince(Tick start, Tick now)
{
    return static_cast<Tick>(now - start);
}
