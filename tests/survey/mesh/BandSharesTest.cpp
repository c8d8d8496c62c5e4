#include <gtest/gtest.h>

#include "survey/mesh/BandShares.h"
#include "survey/mesh/ColourMesh.h"

namespace {

const ColourScale kScale =
    MakeColourScale(ColourMode::Throughput, {0, 200, 100, 150}, {-40, 0, -20, -5});

// A 200 x 200 square of four corners and its middle; throughput per corner, middle last.
Survey Square(std::array<std::int32_t, 5> throughput)
{
    Survey survey("S");
    const std::array<std::pair<int, int>, 5> at = {
        {{0, 0}, {200, 0}, {200, 200}, {0, 200}, {100, 100}}};
    for (std::size_t i = 0; i < at.size(); ++i) {
        survey.AppendSample(
            MakeSamplePoint("p", "", 0, throughput[i], -1, at[i].first, at[i].second));
    }
    BuildColourMesh(survey);
    return survey;
}

TEST(BandShares, SharesOfTheMappedAreaFollowTheInterpolatedValue)
{
    const struct {
        std::array<std::int32_t, 5> throughput;
        double red, yellow, green;
    } cases[] = {
        {{160, 170, 180, 190, 200}, 0, 0, 100},
        {{10, 20, 30, 40, 50}, 100, 0, 0},
        {{125, 125, 125, 125, 125}, 0, 100, 0},
        // Left half at 50, right half at 200, middle at 125: the band edges cross the squares
        // a third of the way in from each side of the middle.
        {{50, 200, 200, 50, 125}, 100.0 / 3, 100.0 / 3, 100.0 / 3},
    };
    for (const auto& c : cases) {
        const Survey survey = Square(c.throughput);
        const auto shares = MappedBandShares(survey, kScale, 400, 300);
        ASSERT_TRUE(shares.has_value());
        EXPECT_NEAR(shares->red, c.red, 2.0) << c.throughput[0];
        EXPECT_NEAR(shares->yellow, c.yellow, 2.0) << c.throughput[0];
        EXPECT_NEAR(shares->green, c.green, 2.0) << c.throughput[0];
        EXPECT_NEAR(shares->red + shares->yellow + shares->green, 100.0, 1e-9);
    }
}

// A smooth map draws two points on one spot at their mean: so do the shares.
TEST(BandShares, ASmoothStackCountsAtItsMean)
{
    Survey survey("S");
    for (const auto& [x, y] : {std::pair{0, 0}, {200, 0}, {200, 200}, {0, 200}}) {
        survey.AppendSample(MakeSamplePoint("p", "", 0, 125, -1, x, y));
    }
    survey.AppendSample(MakeSamplePoint("low", "", 0, 0, -1, 100, 100));
    survey.AppendSample(MakeSamplePoint("high", "", 0, 200, -1, 100, 100));
    BuildColourMesh(survey, MeshStyle::Smooth);
    const auto shares = MappedBandShares(survey, kScale, 400, 300);
    ASSERT_TRUE(shares.has_value());
    EXPECT_NEAR(shares->red, 0, 1.0);
    EXPECT_NEAR(shares->yellow, 100, 1.0);
    EXPECT_NEAR(shares->green, 0, 1.0);
}

TEST(BandShares, SummaryAndAnUnmappedSurvey)
{
    Survey survey("S");
    EXPECT_FALSE(SummariseValues(survey, kScale));
    for (const int throughput : {140, 90, 120, 200}) {
        survey.AppendSample(MakeSamplePoint("p", "", 0, throughput, -1, throughput, 10));
    }
    BuildColourMesh(survey);
    const auto summary = SummariseValues(survey, kScale);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->points, 4u);
    EXPECT_EQ(summary->minimum, 90);
    EXPECT_EQ(summary->median, 120) << "the lower middle of an even count";
    EXPECT_EQ(summary->maximum, 200);
    EXPECT_FALSE(MappedBandShares(survey, kScale, 400, 300)) << "points on one line cover no area";
}

} // namespace
