/*
 * Checks how a stored stability is shown: as a spread with a plus-minus sign, or as words for the
 * one value that marks no coverage.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "survey/document/MapPoint.h"
#include "survey/document/StabilityText.h"

namespace {

TEST(StabilityText, ShowsTheSpreadWithOneSignWhateverTheStoredSign)
{
    // The minimum has no positive counterpart in 32 bits, so its magnitude must be taken in a
    // wider or unsigned type.
    const struct {
        std::int32_t stored;
        const char* figure;
    } cases[] = {
        {-23, "\u00b1 23"},
        {0, "\u00b1 0"},
        {23, "\u00b1 23"},
        {-327721, "\u00b1 327721"},
        {std::numeric_limits<std::int32_t>::min(), "\u00b1 2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StabilityFigure(c.stored), c.figure) << c.stored;
        EXPECT_EQ(StabilityText(c.stored), std::string(c.figure) + " KB/s") << c.stored;
    }
}

TEST(StabilityText, APointWithoutLiveFiguresReadsNoCoverage)
{
    EXPECT_EQ(StabilityText(kNoCoverageStability), "no coverage");
    // Only the exact marker reads as no coverage; its neighbour is an ordinary figure.
    EXPECT_EQ(StabilityText(kNoCoverageStability + 1), "\u00b1 2147483646 KB/s");
}

} // namespace
