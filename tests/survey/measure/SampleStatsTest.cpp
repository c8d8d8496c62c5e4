/*
 * Feeds lists of samples to SampleStats and checks the figures its sink receives. The
 * parameterised cases compare the last notification with figures worked out by hand, and then the
 * getters with the same figures. The single tests cover an empty window, and a reset after the
 * window has filled.
 */
#include "survey/measure/core/SampleStats.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

struct Figures {
    std::int32_t remaining, throughput, stability;
    bool operator==(const Figures&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison shows the three
// figures instead of raw bytes.
void PrintTo(const Figures& f, std::ostream* os)
{
    *os << "{" << f.remaining << ", " << f.throughput << ", " << f.stability << "}";
}

class RecordingSink final : public IStatsSink {
public:
    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override
    {
        received.push_back({remaining, throughput, stability});
    }
    std::vector<Figures> received;
};

struct StatsCase {
    const char* name;
    std::vector<std::uint32_t> samples;
    Figures last;
};

void PrintTo(const StatsCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both ends are included, so Count(1, 12) gives twelve samples, one more than the window of 11
// holds.
std::vector<std::uint32_t> Count(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t v = from; v <= to; ++v)
        values.push_back(v);
    return values;
}

class SampleStatsCases : public testing::TestWithParam<StatsCase> {};

TEST_P(SampleStatsCases, LastNotificationCarriesTheFigures)
{
    SampleStats stats;
    RecordingSink sink;
    stats.SetSink(&sink);
    for (const auto sample : GetParam().samples)
        stats.AddSample(sample);
    // Fatal, because back() on the next line needs at least one notification. It also pins one
    // notification per sample, even once the window is full.
    ASSERT_EQ(sink.received.size(), GetParam().samples.size());
    EXPECT_EQ(sink.received.back(), GetParam().last);
    EXPECT_EQ(stats.GetThroughput(), static_cast<std::uint32_t>(GetParam().last.throughput));
    EXPECT_EQ(stats.GetStability(), static_cast<std::uint32_t>(GetParam().last.stability));
}

// Stability is the mean distance from the median, rounded down: 100, 200, 300 deviate by 100 + 0 +
// 100, and 200 / 3 gives 66.
INSTANTIATE_TEST_SUITE_P(
    WorkedCases, SampleStatsCases,
    testing::Values(
        StatsCase{"OneSample", {437}, {10, 437, 0}},
        StatsCase{"TwoSamplesTakeTheLowerMiddle", {100, 200}, {9, 100, 50}},
        StatsCase{"ThreeSamplesRoundDown", {100, 200, 300}, {8, 200, 66}},
        StatsCase{"FullWindow", Count(1, 11), {0, 6, 2}},
        // 2..12 remain: median 7, deviations 5+4+...+0+...+5 = 30.
        StatsCase{"TwelfthDropsTheOldest", Count(1, 12), {0, 7, 2}},
        StatsCase{"ZeroIsAnOrdinarySample", {300, 300, 0}, {8, 300, 100}},
        // Sorted as unsigned (0xFFFFFFFF is the largest); its deviation 0xFFFFFFF8 counts as -8.
        StatsCase{"UnsignedOrder", {0xFFFFFFFFu, 5, 7}, {8, 7, 3}}),
    [](const auto& test) { return test.param.name; });

TEST(SampleStats, EmptyWindowHasZeroFigures)
{
    SampleStats stats;
    EXPECT_EQ(stats.GetThroughput(), 0u);
    EXPECT_EQ(stats.GetStability(), 0u);
    EXPECT_EQ(stats.Remaining(), 11);
}

TEST(SampleStats, ResetNotifiesNobodyAndStartsOver)
{
    SampleStats stats;
    RecordingSink sink;
    stats.SetSink(&sink);
    for (const auto sample : Count(1, 11))
        stats.AddSample(sample);
    stats.Reset();
    EXPECT_EQ(sink.received.size(), 11u);
    // Ten remaining, not zero, shows that the eleven earlier samples no longer count.
    stats.AddSample(40);
    EXPECT_EQ(sink.received.back(), (Figures{10, 40, 0}));
}

} // namespace
