/*
 * Pins the English texts for a sample's log time and for a point's dialog; each expected string is
 * written out in full.
 */
#include <gtest/gtest.h>

#include "survey/document/MapPoint.h"
#include "survey/mapview/SampleText.h"

namespace {

std::time_t LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // With -1, mktime works out from the local time zone whether daylight saving applies; a fixed
    // 0 could shift a summer time by an hour once it is read back.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TEST(SampleText, LoggedTimeReadsInEnglishWithTwoDigitFields)
{
    EXPECT_EQ(FormatLogged(LocalTime(2000, 3, 2, 14, 5)), "Logged on March 02, 2000 at 14:05");
    EXPECT_EQ(FormatLogged(LocalTime(2026, 12, 31, 0, 59)), "Logged on December 31, 2026 at 00:59");
}

TEST(SampleText, DialogTextsOfAPoint)
{
    const MapPoint point = MakeSamplePoint("Name", "Loc", 0, 143, -12, 50, 60);
    const SampleTexts texts = SampleDialogTexts(point);
    EXPECT_EQ(texts.name, "Name");
    EXPECT_EQ(texts.location, "Loc");
    EXPECT_EQ(texts.position, "50 x 60");
    EXPECT_EQ(texts.throughput, "143 KB/s");
    EXPECT_EQ(texts.stability, "\u00b1 12 KB/s");
}

} // namespace
