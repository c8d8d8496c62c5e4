#include "survey/measure/core/LiveWatch.h"

#include <algorithm>

void LiveWatch::OnSample(Tick now)
{
    m_lastGap = m_lastSample ? now - *m_lastSample : 0;
    m_lastSample = now;
}

void LiveWatch::Forget()
{
    m_lastSample.reset();
    m_lastGap = 0;
}

Tick LiveWatch::FreshFor() const
{
    // Capped before doubling, so a gap of nearly 2^32 ms cannot wrap to a short one.
    return std::max(kShortestFreshMs, std::min(m_lastGap, Tick{0x7FFFFFFF}) * 2);
}

bool LiveWatch::Live(Tick now) const
{
    return m_lastSample && now - *m_lastSample <= FreshFor();
}

std::optional<Tick> LiveWatch::Age(Tick now) const
{
    if (!m_lastSample)
        return std::nullopt;
    return now - *m_lastSample;
}
