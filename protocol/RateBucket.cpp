#include "protocol/RateBucket.h"

#include <algorithm>

RateBucket::RateBucket(std::uint64_t perSecond, std::uint64_t capacity, std::uint64_t nowUs)
    : m_perSecond(perSecond), m_capacityUnits(capacity * kUnitsPerFrame), m_units(m_capacityUnits),
      m_lastUs(nowUs)
{
}

bool RateBucket::Take(std::uint64_t nowUs)
{
    // A clock that steps back earns nothing; a long pause fills the bucket, never past full.
    const std::uint64_t elapsedUs = nowUs > m_lastUs ? nowUs - m_lastUs : 0;
    m_lastUs = std::max(m_lastUs, nowUs);
    const std::uint64_t earned = std::min(elapsedUs, m_capacityUnits) * m_perSecond;
    m_units = std::min(m_capacityUnits, m_units + std::min(earned, m_capacityUnits));
    if (m_units < kUnitsPerFrame)
        return false;
    m_units -= kUnitsPerFrame;
    return true;
}
