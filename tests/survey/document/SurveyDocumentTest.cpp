/*
 * Checks the document model: how points copy, where new records are placed, and what removal does
 * to the pointers into the lists. Surveys, points and access points live in linked lists, so a
 * reference returned on adding stays good until that element is removed. m_pSelection and
 * m_pCurrentSurvey are plain pointers to such elements, which is why the removal tests check that
 * they are cleared whenever their target goes.
 */
#include <gtest/gtest.h>

#include "survey/document/SurveyDocument.h"

namespace {

// Fixes the figures that do not matter here, leaving the name and the position to tell points
// apart.
MapPoint Sample(const char* name, std::int32_t x, std::int32_t y)
{
    return MakeSamplePoint(name, "", 0, 100, -5, x, y);
}

std::vector<std::string> Names(const std::list<MapPoint>& points)
{
    std::vector<std::string> names;
    for (const MapPoint& p : points) {
        names.push_back(p.m_strName);
    }
    return names;
}

TEST(MapPointTest, FreshPointIsAnEmptySample)
{
    const MapPoint point;
    EXPECT_EQ(point.m_nKind, PK_SAMPLE_POINT);
    EXPECT_TRUE(point.m_strName.empty());
    EXPECT_EQ(point.m_tLogged, 0);
    EXPECT_EQ(point.m_nThroughput, 0);
    EXPECT_EQ(point.m_nStability, 0);
}

// Which fields a copy takes depends on m_nKind: the address for an access point, the measured
// figures for a sample, neither for another kind. The position is copied in each case.
TEST(MapPointTest, CopyTakesOnlyTheGroupTheKindNames)
{
    MapPoint access;
    access.m_nKind = PK_ACCESS_POINT;
    access.m_cbAddress = 7;
    // Fills beyond the count of 7, so that copying too many bytes would show as 0xA7 instead of
    // 0x00 at index 7.
    for (std::uint8_t i = 0; i < 11; ++i) {
        access.m_abAddress[i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    access.m_x = 3;
    access.m_y = 4;

    // Assigning over a sample changes its kind, so the address group must arrive even though the
    // target held figures before.
    MapPoint target = Sample("old", 1, 2);
    target = access;
    EXPECT_EQ(target.m_cbAddress, 7);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(target.m_abAddress[i], 0xA0 + i);
    }
    EXPECT_EQ(target.m_x, 3);
    const MapPoint fresh(access);
    EXPECT_EQ(fresh.m_abAddress[6], 0xA6);
    EXPECT_EQ(fresh.m_abAddress[7], 0x00) << "bytes past the count are not copied";

    MapPoint odd = Sample("odd", 5, 6);
    // Changes the kind after the figures are set: the source still holds them, and the copy starts
    // from zero instead.
    odd.m_nKind = 7;
    const MapPoint copied(odd);
    EXPECT_EQ(copied.m_nKind, 7);
    EXPECT_EQ(copied.m_nThroughput, 0) << "neither group is copied for an unknown kind";
    EXPECT_EQ(copied.m_y, 6);

    const MapPoint sample = MakeSamplePoint("s", "hall", 42, 150, -12, 7, 8);
    const MapPoint sampleCopy(sample);
    EXPECT_TRUE(sampleCopy.SameRecord(sample));
}

// Add puts a record first and Append puts it last. A reader has to append to keep the order of the
// file.
TEST(SurveyDocumentTest, UserAdditionsGoToTheFrontAndFileRecordsToTheBack)
{
    SurveyDocument document;
    document.AddSurvey("first");
    document.AddSurvey("second");
    document.AppendSurvey(Survey("appended"));
    std::vector<std::string> names;
    for (const Survey& s : document.m_surveys) {
        names.push_back(s.m_strName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"second", "first", "appended"}));
    // Adding neither selects the new survey nor marks the document as changed; both are left to
    // the caller.
    EXPECT_EQ(document.m_pCurrentSurvey, nullptr);
    EXPECT_FALSE(document.m_bModified);

    Survey& survey = document.m_surveys.front();
    survey.AppendSample(Sample("b", 0, 0));
    survey.AddSample(Sample("a", 0, 0));
    survey.AppendSample(Sample("c", 0, 0));
    EXPECT_EQ(Names(survey.m_points), (std::vector<std::string>{"a", "b", "c"}));

    document.AppendAccessPoint(MakeAccessPoint("y", {1, 2, 3, 4}, 0, 0));
    document.AddAccessPoint(MakeAccessPoint("x", {1, 2, 3, 4}, 0, 0));
    EXPECT_EQ(Names(document.m_accessPoints), (std::vector<std::string>{"x", "y"}));
}

TEST(SurveyDocumentTest, RemovingASurveyClearsReferencesIntoIt)
{
    SurveyDocument document;
    Survey& kept = document.AddSurvey("kept");
    Survey& removed = document.AddSurvey("removed");
    document.m_pCurrentSurvey = &removed;
    // The selection points at a sample inside the survey, not at the survey itself, so removal has
    // to look through its points.
    document.m_pSelection = &removed.AddSample(Sample("p", 1, 1));

    // The removed reference dangles from here on; kept still refers to its element.
    document.RemoveSurvey(&removed);
    EXPECT_EQ(document.m_pSelection, nullptr);
    EXPECT_EQ(document.m_pCurrentSurvey, nullptr);
    ASSERT_EQ(document.m_surveys.size(), 1u);
    EXPECT_EQ(&document.m_surveys.front(), &kept);
}

// The selection may point at a sample or at an access point. Clearing one kind must leave a
// selection of the other alone, yet drop one that would dangle.
TEST(SurveyDocumentTest, RemoveAllClearsOnlySelectionsOfTheirOwnKind)
{
    SurveyDocument document;
    Survey& survey = document.AddSurvey("s");
    document.m_pCurrentSurvey = &survey;
    MapPoint& access = document.AddAccessPoint(MakeAccessPoint("ap", {1, 2, 3, 4}, 0, 0));
    document.m_pSelection = &access;
    document.RemoveAllSurveys();
    EXPECT_EQ(document.m_pSelection, &access);
    EXPECT_EQ(document.m_pCurrentSurvey, nullptr);

    document.RemoveAllAccessPoints();
    EXPECT_EQ(document.m_pSelection, nullptr);

    Survey& other = document.AddSurvey("t");
    document.m_pSelection = &other.AddSample(Sample("p", 0, 0));
    document.RemoveAllAccessPoints();
    EXPECT_NE(document.m_pSelection, nullptr);
    document.RemoveAllSurveys();
    EXPECT_EQ(document.m_pSelection, nullptr);
    EXPECT_TRUE(document.m_surveys.empty());
}

// Deletion goes by position: samples of the current survey and access points at exactly the
// selected coordinates. Other surveys keep theirs, even at the same spot.
TEST(SurveyDocumentTest, DeleteSelectedRemovesEverythingStackedOnTheSelection)
{
    SurveyDocument document;
    Survey& other = document.AddSurvey("other");
    other.AddSample(Sample("elsewhere", 10, 20));
    Survey& current = document.AddSurvey("current");
    current.AddSample(Sample("stacked1", 10, 20));
    // One unit off on a single axis, like ap2 below, is enough to be spared.
    current.AddSample(Sample("apart", 10, 21));
    MapPoint& selected = current.AddSample(Sample("stacked2", 10, 20));
    document.AddAccessPoint(MakeAccessPoint("ap", {1, 2, 3, 4}, 10, 20));
    document.AddAccessPoint(MakeAccessPoint("ap2", {1, 2, 3, 5}, 11, 20));
    document.m_pCurrentSurvey = &current;
    document.m_pSelection = &selected;

    // The selected point is itself among those deleted, so its coordinates must outlast it while
    // the lists are searched.
    document.DeleteSelectedPoints();
    EXPECT_EQ(Names(current.m_points), (std::vector<std::string>{"apart"}));
    EXPECT_EQ(Names(document.m_accessPoints), (std::vector<std::string>{"ap2"}));
    EXPECT_EQ(Names(other.m_points), (std::vector<std::string>{"elsewhere"}));
    EXPECT_EQ(document.m_pSelection, nullptr);
    EXPECT_TRUE(document.m_bModified);
}

// Without a current survey the call does nothing at all: even a selected access point stays, with
// the selection and the modified flag as they were.
TEST(SurveyDocumentTest, DeleteSelectedWithoutCurrentSurveyRemovesNothing)
{
    SurveyDocument document;
    document.AddSurvey("s");
    MapPoint& access = document.AddAccessPoint(MakeAccessPoint("ap", {1, 2, 3, 4}, 0, 0));
    document.m_pSelection = &access;
    document.DeleteSelectedPoints();
    EXPECT_EQ(document.m_accessPoints.size(), 1u);
    EXPECT_EQ(document.m_pSelection, &access);
    EXPECT_FALSE(document.m_bModified);
}

} // namespace
