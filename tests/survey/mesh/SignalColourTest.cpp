#include <gtest/gtest.h>

#include <optional>

#include "survey/mesh/ColourScale.h"

namespace {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

MapPoint WithSignal(std::optional<int> dbm, std::optional<MacAddress> bssid = std::nullopt)
{
    MapPoint point = MakeSamplePoint("p", "", 0, 500, -5, 0, 0);
    if (dbm || bssid) {
        point.m_link = LinkFacts{};
        if (dbm) {
            point.m_link->m_nSignalDbm = static_cast<std::int8_t>(*dbm);
        }
        point.m_link->m_bssid = bssid;
    }
    return point;
}

Rgb Colour(const ColourScale& scale, const MapPoint& point)
{
    Survey survey;
    survey.AppendSample(point);
    survey.m_pVertices.resize(1);
    ColourVertices(survey, scale);
    const TriVertex& v = survey.m_pVertices[0];
    return {v.Red >> 8, v.Green >> 8, v.Blue >> 8};
}

// Red at or below -75 dBm, green at or above -67, yellow half-way; throughput and stability play
// no part; a point without a signal reads as the bottom of the range.
TEST(SignalColourTest, DefaultThresholdsColourTheSignal)
{
    const ColourScale scale = MakeColourScale(ColourMode::Signal, {}, {});
    EXPECT_EQ(scale.nLow, -75);
    EXPECT_EQ(scale.nHigh, -67);
    const struct {
        std::optional<int> dbm;
        int level;
        Rgb rgb;
    } cases[] = {
        {-90, 0, {255, 0, 0}},     {-75, 0, {255, 0, 0}},          {-71, 127, {255, 254, 0}},
        {-69, 191, {128, 255, 0}}, {-67, 255, {0, 255, 0}},        {-30, 255, {0, 255, 0}},
        {-1, 255, {0, 255, 0}},    {std::nullopt, 0, {255, 0, 0}},
    };
    for (const auto& c : cases) {
        const MapPoint point = WithSignal(c.dbm);
        EXPECT_EQ(ColourLevel(scale, MeasureValue(scale, point)), c.level) << c.dbm.value_or(0);
        EXPECT_EQ(Colour(scale, point), c.rgb) << c.dbm.value_or(0);
    }
}

TEST(SignalColourTest, TheSurveysOwnRangeAndThresholdsApply)
{
    const ColourScale scale = MakeColourScale(ColourMode::Signal, {}, {}, {-100, -20, -80, -60});
    EXPECT_EQ(MeasureValue(scale, WithSignal(std::nullopt)), -100);
    EXPECT_EQ(Colour(scale, WithSignal(-70)), (Rgb{255, 254, 0}));
    EXPECT_EQ(Colour(scale, WithSignal(-61)), (Rgb{26, 255, 0}));
    EXPECT_EQ(Colour(scale, WithSignal(-60)), (Rgb{0, 255, 0}));
}

TEST(SignalColourTest, EachAccessPointKeepsItsColour)
{
    const ColourScale scale = MakeColourScale(ColourMode::AccessPoint, {}, {});
    const MacAddress a{0x02, 0x57, 0x4d, 0x00, 0x0a, 0x15};
    const MacAddress b{0x02, 0x57, 0x4d, 0x00, 0x0a, 0x16};
    EXPECT_EQ(Colour(scale, WithSignal(-40, a)), Colour(scale, WithSignal(-85, a)));
    EXPECT_NE(Colour(scale, WithSignal(-40, a)), Colour(scale, WithSignal(-40, b)));
    EXPECT_EQ(Colour(scale, WithSignal(-40)), (Rgb{0x9a, 0x9a, 0x9a}));
    EXPECT_EQ(Colour(scale, WithSignal(std::nullopt)), (Rgb{0x9a, 0x9a, 0x9a}));
}

} // namespace
