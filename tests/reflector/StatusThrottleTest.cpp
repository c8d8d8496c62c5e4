/*
 * Checks how CStatusThrottle thins out a stream of status lines: the first use of a text in a time
 * window is printed, and repeats are counted and reported in one summary line. Offer and Flush
 * take the time as an argument, so the tests choose the ticks and need no waiting. Both append
 * their lines to `out`, which the tests clear between steps.
 */
#include "reflector/core/StatusThrottle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "reflector/core/EchoStatus.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(StatusThrottle, PrintsEachTextOncePerSecondAndSummarisesTheRest)
{
    CStatusThrottle throttle;
    std::vector<std::string> out;
    throttle.Offer(kStatusConnected, 0, out);
    // Each of the three texts is printed once and held back 999 times, which makes 2,997 lines.
    // The 999 blocks match the repeats of the reflected text alone.
    for (int block = 0; block < 1000; ++block) {
        throttle.Offer(kStatusReceiving, 10, out);
        throttle.Offer("Reflecting data.... 0 KB data block", 10, out);
        throttle.Offer(kStatusReflected, 10, out);
    }
    EXPECT_THAT(out, ElementsAre("Connected.", "Receiving data....",
                                 "Reflecting data.... 0 KB data block", "Data reflected..."));
    out.clear();
    // The second runs from tick 0, not from the lines offered at tick 10, so it is over at 1000.
    throttle.Flush(999, out);
    EXPECT_THAT(out, IsEmpty()) << "summarised before the second was over";
    throttle.Flush(1000, out);
    EXPECT_THAT(out, ElementsAre("\u2026 999 blocks echoed (2,997 status lines summarised)"));

    out.clear();
    throttle.Offer(kStatusWaiting, 5000, out);
    throttle.Offer(kStatusWaiting, 5001, out);
    // A repeated waiting text is a summarised line but not an echoed block, hence 0 blocks and 1
    // line.
    throttle.Flush(7000, out);
    EXPECT_THAT(out, ElementsAre("Waiting on port 0x1234....",
                                 "\u2026 0 blocks echoed (1 status lines summarised)"));
}

TEST(StatusThrottle, ANewSecondPrintsAgainAfterTheSummaryAndQuietSecondsPrintNothing)
{
    CStatusThrottle throttle;
    std::vector<std::string> out;
    throttle.Offer(kStatusReflected, 0, out);
    throttle.Offer(kStatusReflected, 1, out);
    // No Flush is needed here: an Offer in a later window first writes the summary that is due,
    // then its own text.
    throttle.Offer(kStatusReflected, 1500, out);
    EXPECT_THAT(out, ElementsAre("Data reflected...",
                                 "\u2026 1 blocks echoed (1 status lines summarised)",
                                 "Data reflected..."));
    out.clear();
    // The text at 1500 had no repeat, so there is nothing to summarise.
    throttle.Flush(9000, out);
    EXPECT_THAT(out, IsEmpty());
}

TEST(StatusThrottle, AMinuteWindowPrintsEachTextOnceAMinuteAndSummarisesItsRepeats)
{
    CStatusThrottle throttle(CStatusThrottle::kMinuteMs);
    std::vector<std::string> out;
    // One offer every 500 ms from 0 to 59,500 makes 120; the first is printed and the other 119
    // are left for the summary.
    for (Tick now = 0; now < 60'000; now += 500)
        throttle.Offer(kStatusReflected, now, out);
    EXPECT_THAT(out, ElementsAre("Data reflected..."));
    out.clear();
    throttle.Flush(59'999, out);
    EXPECT_THAT(out, IsEmpty()) << "summarised before the minute was over";
    throttle.Offer(kStatusReflected, 60'000, out);
    EXPECT_THAT(out, ElementsAre("\u2026 119 blocks echoed (119 status lines summarised)",
                                 "Data reflected..."));
}

TEST(StatusThrottle, ManyDistinctTextsInOneSecondAreBounded)
{
    CStatusThrottle throttle;
    std::vector<std::string> out;
    // All 100 texts differ, so dropping repeats alone would let them all through; the limit on
    // distinct texts has to hold them back.
    for (int kb = 0; kb < 100; ++kb)
        throttle.Offer("Reflecting data.... " + std::to_string(kb) + " KB data block", 0, out);
    EXPECT_LE(out.size(), 8u);
}

TEST(StatusThrottle, GroupsThousands)
{
    // The values cover both sides of the first comma, 999 and 1000, and leading groups of one and
    // two digits.
    for (const auto& [value, text] : std::vector<std::pair<std::uint64_t, std::string>>{
             {0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {1234567, "1,234,567"}}) {
        EXPECT_EQ(GroupThousands(value), text);
    }
}

} // namespace
