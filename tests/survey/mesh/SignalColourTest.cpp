/*
 * Checks the colours that survey points get when they are coloured by signal strength or by access
 * point. Points are built with or without a signal and a BSSID, put into a survey and coloured
 * through ColourVertices, and the vertex colours are compared as 8-bit RGB. The vertex array is
 * sized by hand because no mesh is built; vertex i takes its colour from point i.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "survey/mesh/ColourScale.h"

namespace {

struct Rgb {
    int red, green, blue;
    // Gives the equality that EXPECT_EQ needs and the ordering that std::set needs.
    auto operator<=>(const Rgb&) const = default;
};

MapPoint WithSignal(std::optional<int> dbm, std::optional<MacAddress> bssid = std::nullopt)
{
    MapPoint point = MakeSamplePoint("p", "", 0, 500, -5, 0, 0);
    // With neither value the point keeps no link at all, which is a different case from a link
    // without a signal. The signal is stored in 8 bits, so it must lie within -128 to 127.
    if (dbm || bssid) {
        point.m_link = LinkFacts{};
        if (dbm) {
            point.m_link->m_nSignalDbm = static_cast<std::int8_t>(*dbm);
        }
        point.m_link->m_bssid = bssid;
    }
    return point;
}

Rgb RgbOf(const TriVertex& v)
{
    // Vertex channels are 16 bits wide with the 8-bit value in the high byte: 0xFF00 becomes 255.
    return {v.Red >> 8, v.Green >> 8, v.Blue >> 8};
}

Rgb Colour(const ColourScale& scale, const MapPoint& point)
{
    Survey survey;
    survey.AppendSample(point);
    survey.m_pVertices.resize(1);
    ColourVertices(survey, scale);
    return RgbOf(survey.m_pVertices[0]);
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
    // The level is the position between the thresholds on a scale of 255, rounded down: -71 gives
    // 4 * 255 / 8 = 127, -69 gives 191. Up to the middle green is twice the level, above it red is
    // 2 * (255 - level), so 191 gives red 128.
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
    // -61 lies 19 of 20 steps up from -80: 19 * 255 / 20 = 242, so red is 2 * (255 - 242) = 26.
    EXPECT_EQ(Colour(scale, WithSignal(-61)), (Rgb{26, 255, 0}));
    EXPECT_EQ(Colour(scale, WithSignal(-60)), (Rgb{0, 255, 0}));
}

// Access points are coloured in the order a survey first met them: twelve always differ.
TEST(SignalColourTest, EachAccessPointOfASurveyHasAColourOfItsOwn)
{
    const ColourScale scale = MakeColourScale(ColourMode::AccessPoint, {}, {});
    Survey survey;
    for (std::uint8_t ap = 0; ap < kAccessPointColours; ++ap) {
        survey.AppendSample(WithSignal(-40, MacAddress{0x02, 0x57, 0x4d, 0x00, 0x0a, ap}));
    }
    // The first access point again with a much weaker signal: its colour must follow the BSSID and
    // not the signal. The two samples after it, one with a signal but no BSSID and one with no
    // link, must share a grey that none of the access points has.
    survey.AppendSample(WithSignal(-85, MacAddress{0x02, 0x57, 0x4d, 0x00, 0x0a, 0}));
    survey.AppendSample(WithSignal(-40));
    survey.AppendSample(WithSignal(std::nullopt));
    survey.m_pVertices.resize(survey.m_points.size());
    ColourVertices(survey, scale);

    std::set<Rgb> colours;
    for (std::size_t ap = 0; ap < kAccessPointColours; ++ap) {
        colours.insert(RgbOf(survey.m_pVertices[ap]));
    }
    EXPECT_EQ(colours.size(), kAccessPointColours);
    EXPECT_EQ(RgbOf(survey.m_pVertices[kAccessPointColours]), RgbOf(survey.m_pVertices[0]));
    EXPECT_EQ(RgbOf(survey.m_pVertices[kAccessPointColours + 1]), (Rgb{0x9a, 0x9a, 0x9a}));
    EXPECT_EQ(RgbOf(survey.m_pVertices[kAccessPointColours + 2]), (Rgb{0x9a, 0x9a, 0x9a}));
    EXPECT_FALSE(colours.contains(Rgb{0x9a, 0x9a, 0x9a}));
}

} // namespace
