/*
 * Reads the steady clock as wrapping milliseconds or 64-bit microseconds.
 */
#include "protocol/Tick.h"

Tick SteadyTick()
{
    return TickAt(std::chrono::steady_clock::now());
}

Tick TickAt(std::chrono::steady_clock::time_point moment)
{
    const auto since = moment.time_since_epoch();
    // The cast keeps the low 32 bits: 4294967296 ms becomes tick 0.
    return static_cast<Tick>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::uint64_t SteadyMicroseconds()
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}
