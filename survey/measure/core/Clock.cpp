#include "survey/measure/core/Clock.h"

#include <chrono>

MicroTick SteadyClock::NowMicroseconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<MicroTick>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}
