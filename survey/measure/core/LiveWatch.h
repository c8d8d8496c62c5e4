#pragma once

#include <cstdint>
#include <optional>

#include "survey/measure/core/Clock.h"

// Whether the figures are a measurement of now: a sample arrived within the time the probe's
// round trips take. The probe aims at one-second round trips, so a sample counts for at least
// kShortestFreshMs, or for twice the last gap between samples where round trips run longer.
class LiveWatch final {
public:
    static constexpr Tick kShortestFreshMs = 5000;

    void OnSample(Tick now);
    // No sample seen so far counts any more.
    void Forget();

    bool Live(Tick now) const;
    // Milliseconds since the last sample; nothing when none was seen.
    std::optional<Tick> Age(Tick now) const;

private:
    Tick FreshFor() const;

    std::optional<Tick> m_lastSample;
    Tick m_lastGap = 0;
};
