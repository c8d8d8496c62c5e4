/*
 * Checks how a measured value is turned into a display scale and when applying that scale means
 * leaving the defaults. FitScale gives a range and two thresholds, or nothing; WithScale puts them
 * into a copy of a measure; NeedsLeaveFromDefaults compares the measure before and after.
 */
#include "survey/settings/RangeFit.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();

// The end is 1.25 times the value, rounded up to 1, 2 or 5 times a power of ten, at least 10 and
// at most 2'000'000'000. So 80 gives exactly 100 and stays there, while 81 gives 101.25 and moves
// on to 200. The thresholds are 57.5 % and 75 % of the end with the fraction dropped: 500 gives
// 287 and 375.
TEST(RangeFit, ThroughputScaleEndsAtTheRoundNumberAboveAQuarterMore)
{
    const struct {
        std::int32_t value;
        FittedScale scale;
    } cases[] = {
        {1, {0, 10, 5, 7}},
        {8, {0, 10, 5, 7}},
        {9, {0, 20, 11, 15}},
        {80, {0, 100, 57, 75}},
        {81, {0, 200, 115, 150}},
        {160, {0, 200, 115, 150}},
        {161, {0, 500, 287, 375}},
        {460'305, {0, 1'000'000, 575'000, 750'000}},
        {1'600'000, {0, 2'000'000, 1'150'000, 1'500'000}},
        {kMax32, {0, 2'000'000'000, 1'150'000'000, 1'500'000'000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitScale(MeasureKind::Throughput, c.value), c.scale) << c.value;
    }
}

TEST(RangeFit, ThroughputOfNothingGivesNoScale)
{
    EXPECT_EQ(FitScale(MeasureKind::Throughput, 0), std::nullopt);
    EXPECT_EQ(FitScale(MeasureKind::Throughput, -5), std::nullopt);
}

// The same rounding applied to the magnitude, then mirrored: 16 gives 20, while 17 gives 21.25 and
// so 50. The thresholds lie at 75 % and 25 % of the lower end, cut towards zero, so -50 gives -37
// and -12. kMin32 is listed because its magnitude does not fit in an int32, and 0 still gets the
// smallest scale.
TEST(RangeFit, StabilityScaleLiesBelowZeroWhateverTheSign)
{
    const struct {
        std::int32_t value;
        FittedScale scale;
    } cases[] = {
        {0, {-10, 0, -7, -2}},
        {-16, {-20, 0, -15, -5}},
        {-17, {-50, 0, -37, -12}},
        {17, {-50, 0, -37, -12}},
        {-40, {-50, 0, -37, -12}},
        {-41, {-100, 0, -75, -25}},
        {-150'364, {-200'000, 0, -150'000, -50'000}},
        {kMin32, {-2'000'000'000, 0, -1'500'000'000, -500'000'000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitScale(MeasureKind::Stability, c.value), c.scale) << c.value;
    }
}

TEST(RangeFit, FittedMeasureKeepsItsNameInteractionAndDefaults)
{
    MeasureSettings measure = MeasureSettings::BuiltInThroughput();
    measure.AllowInteract = true;
    const MeasureSettings fitted = WithScale(measure, {0, 500, 287, 375});
    EXPECT_EQ(fitted.Name, "Throughput");
    EXPECT_TRUE(fitted.AllowInteract);
    EXPECT_FALSE(fitted.LeftDefaults);
    EXPECT_EQ(fitted.RangeMax, 500);
    EXPECT_EQ(fitted.ThresholdMin, 287);
    EXPECT_EQ(fitted.ThresholdMax, 375);
    EXPECT_EQ(fitted.DefaultRangeMax, 200);
}

TEST(RangeFit, LeaveIsAskedOnlyForARealChangeOfAMeasureOnItsDefaults)
{
    const MeasureSettings builtIn = MeasureSettings::BuiltInThroughput();
    MeasureSettings wider = builtIn;
    wider.RangeMax = 500;
    MeasureSettings interactive = builtIn;
    interactive.AllowInteract = true;
    MeasureSettings left = builtIn;
    left.LeftDefaults = true;
    EXPECT_FALSE(NeedsLeaveFromDefaults(builtIn, builtIn));
    EXPECT_TRUE(NeedsLeaveFromDefaults(builtIn, wider));
    EXPECT_TRUE(NeedsLeaveFromDefaults(builtIn, interactive));
    // The range differs here too, but a measure that has already left its defaults needs no second
    // consent.
    EXPECT_FALSE(NeedsLeaveFromDefaults(left, wider));
}

} // namespace
