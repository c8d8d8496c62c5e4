/*
 * Checks a token bucket built from a rate per second, a capacity and a start time in microseconds,
 * by draining it at chosen times.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/RateBucket.h"

namespace {

// Frames taken at each of the given times, taking until refused.
std::vector<int> TakenAt(RateBucket& bucket, const std::vector<std::uint64_t>& timesUs)
{
    std::vector<int> taken;
    for (std::uint64_t now : timesUs) {
        int count = 0;
        while (bucket.Take(now) && count < 1'000'000)
            ++count;
        taken.push_back(count);
    }
    return taken;
}

TEST(RateBucket, StartsFullThenEarnsAtItsRateAndNeverPastFull)
{
    RateBucket bucket(3, 6, 1'000);
    EXPECT_EQ(TakenAt(bucket, {1'000, 1'300'000, 1'334'334, 100'000'000}),
              (std::vector<int>{6, 3, 1, 6}))
        << "3 a second: 1.299 s earn 3 frames, the next 34.334 ms finish the fourth's token";
}

TEST(RateBucket, FastRatesCountWholeFramesOverMicroseconds)
{
    RateBucket bucket(100'000, 1'024, 0);
    // One frame per 10 µs: 9 µs earn 0.9, and the next 981 µs add 98.1, which makes 99.
    EXPECT_EQ(TakenAt(bucket, {0, 10, 19, 1'000, 60'000'000}),
              (std::vector<int>{1'024, 1, 0, 99, 1'024}));
}

TEST(RateBucket, AClockThatStepsBackEarnsNothing)
{
    RateBucket bucket(10, 1, 5'000'000);
    // The step back must not become the new reference, or 5,050,000 would already earn a frame;
    // 100 ms after the first take one is due.
    EXPECT_EQ(TakenAt(bucket, {5'000'000, 1'000, 5'050'000, 5'100'000}),
              (std::vector<int>{1, 0, 0, 1}));
}

} // namespace
