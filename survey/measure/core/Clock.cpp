#include "survey/measure/core/Clock.h"

#include "protocol/Tick.h"

MicroTick SteadyClock::NowMicroseconds() const
{
    return SteadyMicroseconds();
}
