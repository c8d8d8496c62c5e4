#pragma once

#include "survey/measure/core/Clock.h"

// A clock that stands still until a test moves it; the microsecond count follows the
// millisecond one unless a test sets it on its own.
class FakeClock final : public IClock {
public:
    Tick Now() const override { return m_now; }
    MicroTick NowMicroseconds() const override { return m_micros; }

    void Set(Tick now)
    {
        m_now = now;
        m_micros = MicroTick{now} * 1000;
    }
    // Like a real clock, the 64-bit microsecond count runs on where the 32-bit tick wraps.
    void Advance(Tick ms)
    {
        m_now += ms;
        m_micros += MicroTick{ms} * 1000;
    }
    void AdvanceMicroseconds(MicroTick us) { m_micros += us; }

private:
    Tick m_now = 1;
    MicroTick m_micros = 1000;
};
