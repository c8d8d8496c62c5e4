/*
 * Turns the monotonic steady clock into whole milliseconds or microseconds.
 */
#include "survey/measure/Clock.h"

#include <chrono>

namespace {

template <typename Unit>
std::uint64_t Since()
{
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<Unit>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

}  // namespace

Tick SteadyClock::Now() const
{
    // The cast keeps the low 32 bits: 4294967297 ms reads as 1.
    return static_cast<Tick>(Since<std::chrono::milliseconds>());
}

MicroTick SteadyClock::NowMicroseconds() const
{
    return Since<std::chrono::microseconds>();
}
