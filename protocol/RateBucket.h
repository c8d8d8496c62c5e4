#pragma once

#include <cstdint>

// A token bucket counted in whole frames: `perSecond` frames a second on average, at most
// `capacity` at once. Time is given in microseconds, so it runs on any clock and in tests.
class RateBucket final {
public:
    RateBucket(std::uint64_t perSecond, std::uint64_t capacity, std::uint64_t nowUs);

    // Takes one frame's token; false when the bucket is empty.
    bool Take(std::uint64_t nowUs);

private:
    static constexpr std::uint64_t kUnitsPerFrame = 1'000'000;

    std::uint64_t m_perSecond;
    std::uint64_t m_capacityUnits;
    std::uint64_t m_units;
    std::uint64_t m_lastUs;
};
