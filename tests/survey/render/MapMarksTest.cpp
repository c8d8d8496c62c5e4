/*
 * Checks the marks worked out for a survey's samples and for access points: which icon, where it
 * stands, and which lines of text go where. The marks come back in the order of the point list, so
 * the tests address them by index. Selection is given as a pointer into that same list. No picture
 * is drawn; the tests compare plain positions, icons and strings.
 */
#include <iterator>

#include <gtest/gtest.h>

#include "survey/render/MapMarks.h"

namespace {

std::vector<QString> Texts(const MapMark& mark)
{
    std::vector<QString> texts;
    for (const MapText& t : mark.texts) {
        texts.push_back(t.text);
    }
    return texts;
}

// Returns the heights of the text lines and checks on the way that each starts at x = 108, 8 to
// the right of samples at x = 100. It therefore suits only marks at that x.
std::vector<int> Lines(const MapMark& mark)
{
    std::vector<int> lines;
    for (const MapText& t : mark.texts) {
        EXPECT_EQ(t.at.x(), 108);
        lines.push_back(t.at.y());
    }
    return lines;
}

class SampleMarksTest : public ::testing::Test {
protected:
    SampleMarksTest()
    {
        survey.AppendSample(MakeSamplePoint("Hall", "", 0, 150, -10, 100, 200));
        // The name holds the single byte 0xe9, which must come out as the letter é in the mark's
        // text.
        survey.AppendSample(MakeSamplePoint("Lab\xe9", "North", 0, 40, -3, 100, 200));
    }
    Survey survey;
};

TEST_F(SampleMarksTest, ValueLineFollowsTheDisplayMode)
{
    // Worked out for 150 and -10: mode 2 shows the second figure without its sign, and mode 3
    // shows the difference, 150 - (-10) = 160.
    const struct {
        int mode;
        std::vector<QString> texts;
    } cases[] = {
        {0, {"Hall"}},
        {1, {"Hall", "150 KB/s"}},
        {2, {"Hall", QString::fromUtf8("\u00b1 10 KB/s")}},
        {3, {"Hall", "160c/s"}},
    };
    for (const auto& c : cases) {
        const auto marks = SampleMarks(survey, {c.mode, nullptr, false, false});
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_EQ(Texts(marks[0]), c.texts) << c.mode;
        // The icon's corner is 4 left of and 18 above the point at (100, 200).
        EXPECT_EQ(marks[0].iconAt, QPoint(96, 182));
        EXPECT_EQ(marks[0].icon, PointIcon::Sample);
    }
}

// Points added later stand in front of the list; the first recorded is number 1.
TEST_F(SampleMarksTest, NumbersFollowTheRecordingOrder)
{
    survey.AppendSample(MakeSamplePoint("", "", 0, 90, -3, 300, 20));
    const auto marks = SampleMarks(survey, {1, nullptr, false, false, true});
    ASSERT_EQ(marks.size(), 3u);
    // Numbers count down along the list: with three points the first entry is 3 and the last is 1.
    EXPECT_EQ(marks[0].texts[0].text, "3. Hall");
    EXPECT_EQ(marks[1].texts[0].text, QString::fromUtf8("2. Lab\u00e9"));
    EXPECT_EQ(marks[2].texts[0].text, "1.") << "a point without a name still shows its number";
    EXPECT_EQ(marks[2].anchor, QPoint(300, 20));
    EXPECT_EQ(SampleMarks(survey, {1, nullptr, false, false}).front().texts[0].text, "Hall");
}

TEST_F(SampleMarksTest, LocationAndTimeLinesStackBelowTheValue)
{
    const MapPoint& hall = survey.m_points.front();
    const MapPoint& lab = survey.m_points.back();
    auto marks = SampleMarks(survey, {1, &lab, true, true});
    // Lines start 12 above the point, at 200 - 12 = 188, and follow 12 apart.
    EXPECT_EQ(Lines(marks[0]), (std::vector{188, 200, 212})) << "empty location: time moves up";
    EXPECT_EQ(Lines(marks[1]), (std::vector{188, 200, 212, 224}));
    EXPECT_EQ(marks[1].texts[0].text, QString::fromUtf8("Lab\u00e9"));
    EXPECT_EQ(marks[1].texts[2].text, "North");
    EXPECT_EQ(marks[1].icon, PointIcon::SampleSelected);
    EXPECT_EQ(marks[0].icon, PointIcon::Sample);

    marks = SampleMarks(survey, {0, &hall, true, false});
    // The location stays at 212 although no value is shown, so the value's place at 200 is left
    // empty. An empty location, by contrast, gives up its line.
    EXPECT_EQ(Lines(marks[1]), (std::vector{188, 212})) << "no value line in mode None";
    EXPECT_EQ(marks[0].icon, PointIcon::SampleSelected);
}

TEST(WalkMarks, AWalksPointsAreDotsLabelledWhereItStartsTurnsOrEndsOrWhenSelected)
{
    Survey survey;
    // A walk's point is named by its location, a middle dot and a number. These three lie on one
    // straight line at y = 200, so only the first and last get a label.
    survey.AppendSample(MakeSamplePoint("Walk 2 \xB7 7", "Walk 2", 0, 150, -10, 100, 200));
    survey.AppendSample(MakeSamplePoint("Walk 2 \xB7 8", "Walk 2", 0, 160, -10, 150, 200));
    survey.AppendSample(MakeSamplePoint("Walk 2 \xB7 9", "Walk 2", 0, 170, -10, 200, 200));
    // Shares the location "Walk 2" but not the naming pattern, so it counts as an ordinary sample.
    survey.AppendSample(MakeSamplePoint("Desk", "Walk 2", 0, 150, -10, 100, 200));
    const auto marks = SampleMarks(survey, {1, &survey.m_points.back(), false, false});
    EXPECT_EQ(marks[1].icon, PointIcon::WalkSample);
    EXPECT_TRUE(marks[1].texts.empty()) << "a point along the walk's line";
    EXPECT_EQ(marks[0].icon, PointIcon::WalkSample);
    EXPECT_EQ(marks[0].iconAt, QPoint(96, 182)) << "the dot stands where the pin's foot would";
    EXPECT_EQ(Texts(marks[0]),
              (std::vector<QString>{QString::fromUtf8("Walk 2 \u00b7 7"), "150 KB/s"}));
    EXPECT_EQ(Texts(marks[2]),
              (std::vector<QString>{QString::fromUtf8("Walk 2 \u00b7 9"), "170 KB/s"}));
    EXPECT_EQ(marks[3].icon, PointIcon::SampleSelected) << "a typed location makes no walk";

    // Selecting the middle point gives it the pin and its label back, although it is neither a
    // start, a turn nor an end.
    const auto selected =
        SampleMarks(survey, {1, &*std::next(survey.m_points.begin()), false, false});
    EXPECT_EQ(selected[1].icon, PointIcon::SampleSelected);
    EXPECT_EQ(Texts(selected[1]),
              (std::vector<QString>{QString::fromUtf8("Walk 2 \u00b7 8"), "160 KB/s"}));
}

TEST(AccessPointMarks, IconByModelAndSelection)
{
    std::list<MapPoint> points = {MakeAccessPoint("AP1", {10, 0, 0, 7}, 50, 60),
                                  MakeAccessPoint("AP2", {192, 168, 1, 2}, 5, 6)};
    const MapPoint* selected = &points.back();
    // The same points with the flag off and on: it changes the icon, and selection is kept in both
    // sets.
    const auto plain = AccessPointMarks(points, selected, false);
    const auto m412 = AccessPointMarks(points, selected, true);
    EXPECT_EQ(plain[0].icon, PointIcon::AccessPoint);
    EXPECT_EQ(plain[1].icon, PointIcon::AccessPointSelected);
    EXPECT_EQ(m412[0].icon, PointIcon::AccessPointM412);
    EXPECT_EQ(m412[1].icon, PointIcon::AccessPointM412Selected);
    EXPECT_EQ(plain[0].iconAt, QPoint(38, 48));
    // The name starts 20 right of and 12 above the point at (50, 60), and the address follows 12
    // lower.
    EXPECT_EQ(plain[0].texts, (std::vector<MapText>{{{70, 48}, "AP1"}, {{70, 60}, "10.0.0.7"}}));
}

} // namespace
