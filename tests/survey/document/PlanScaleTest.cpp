/*
 * Checks the arithmetic of a plan's scale: pixels per metre from a measured line, the round length
 * a scale bar stands for, and lengths as text.
 */
#include <gtest/gtest.h>

#include "survey/document/PlanScale.h"

namespace {

TEST(PlanScaleTest, ALineOfKnownLengthGivesPixelsPerMetre)
{
    EXPECT_EQ(ScaleFromLine(500, 12.5, LengthUnit::Metres), 40.0);
    // 100 ft are 30.48 m.
    EXPECT_DOUBLE_EQ(*ScaleFromLine(3048, 100, LengthUnit::Feet), 100.0);
    // Zero and negative input give no scale, nor do extreme quotients: 1 px over 1e9 m is 1e-9,
    // 1e9 px over 1 mm is 1e12.
    for (const auto& [pixels, length] :
         {std::pair{0.0, 1.0}, {500.0, 0.0}, {500.0, -2.0}, {1.0, 1e9}, {1e9, 1e-3}}) {
        EXPECT_FALSE(ScaleFromLine(pixels, length, LengthUnit::Metres)) << pixels << " " << length;
    }
}

TEST(PlanScaleTest, TheScaleBarTakesARoundLengthThatFits)
{
    EXPECT_EQ(ScaleBarMetres(40, 200), 5.0); // 5 m are 200 px
    EXPECT_EQ(ScaleBarMetres(40, 199), 2.0); // 4.975 m fit: 2 m
    EXPECT_EQ(ScaleBarMetres(40, 50), 1.0);  // 1.25 m fit
    // 400 px hold 800 m here, so the bar drops to 500.
    EXPECT_EQ(ScaleBarMetres(0.5, 400), 500.0);
    EXPECT_DOUBLE_EQ(ScaleBarMetres(1000, 150), 0.1);
}

TEST(PlanScaleTest, LengthsReadWithThreeSignificantDigits)
{
    EXPECT_EQ(MetresText(12.5), "12.5 m");
    EXPECT_EQ(MetresText(0.025), "0.025 m");
    EXPECT_EQ(MetresText(250), "250 m");
    EXPECT_EQ(MetresText(1234), "1.23 km");
}

} // namespace
