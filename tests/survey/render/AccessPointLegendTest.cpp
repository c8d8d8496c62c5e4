/*
 * Checks the legend of access points, and the text shown at a point for its signal or its access
 * point. Samples are built with a link whose BSSID or signal may be absent.
 */
#include <gtest/gtest.h>

#include "survey/render/AccessPointLegend.h"
#include "survey/render/MapMarks.h"

namespace {

MapPoint Served(int x, std::optional<MacAddress> bssid, std::optional<int> dbm)
{
    MapPoint point = MakeSamplePoint("p", "", 0, 100, -5, x, 0);
    // The link is set even when both values are absent, unlike a plain MakeSamplePoint, which the
    // label test uses for the case without a link.
    point.m_link = LinkFacts{};
    point.m_link->m_bssid = bssid;
    if (dbm) {
        point.m_link->m_nSignalDbm = static_cast<std::int8_t>(*dbm);
    }
    return point;
}

constexpr MacAddress kA{0x02, 0x57, 0x4d, 0x00, 0x0a, 0x15};
constexpr MacAddress kB{0x02, 0x57, 0x4d, 0x00, 0x0a, 0x16};

TEST(AccessPointLegendTest, ListsEachBssidOnceWithThePlacedAccessPointsName)
{
    Survey survey;
    survey.AppendSample(Served(0, kB, -50));
    survey.AppendSample(Served(1, std::nullopt, -60));
    survey.AppendSample(Served(2, kA, -70));
    survey.AppendSample(Served(3, kB, -80));
    std::list<MapPoint> placed{MakeAccessPoint("Lobby", {10, 0, 0, 1}, 0, 0)};
    // The placed access point is matched by the BSSID in its location text. It is in capitals here
    // and in small letters in the legend, so case must not matter.
    placed.front().m_strLocation = "BSSID 02:57:4D:00:0A:15";

    const auto legend = AccessPointLegend(survey, &placed);
    // Rows follow the first sighting, so kB comes before kA. Its second sample adds no row, nor
    // does the sample without a BSSID.
    ASSERT_EQ(legend.size(), 2u);
    EXPECT_EQ(legend[0].bssid, "02:57:4d:00:0a:16");
    EXPECT_EQ(legend[0].name, "");
    EXPECT_EQ(legend[1].bssid, "02:57:4d:00:0a:15");
    EXPECT_EQ(legend[1].name, "Lobby");
    EXPECT_NE(legend[0].colour, legend[1].colour);
    EXPECT_TRUE(AccessPointLegend(survey, nullptr)[1].name.isEmpty());
}

TEST(AccessPointLegendTest, SignalAndAccessPointLabels)
{
    // Argument 4 asks for the signal and 5 for the access point. The minus is the sign U+2212, not
    // a hyphen, so a plain "-61 dBm" would not match.
    EXPECT_EQ(ValueText(Served(0, kA, -61), 4), QString::fromUtf8("\u2212"
                                                                  "61 dBm"));
    EXPECT_EQ(ValueText(Served(0, kA, std::nullopt), 4), "no signal");
    EXPECT_EQ(ValueText(MakeSamplePoint("p", "", 0, 1, -1, 0, 0), 4), "no signal");
    EXPECT_EQ(ValueText(Served(0, kA, -61), 5), "02:57:4d:00:0a:15");
    EXPECT_EQ(ValueText(Served(0, std::nullopt, -61), 5), "no access point");
}

} // namespace
