/*
 * Checks how samples taken while walking get their positions, and how finished walks are
 * recognised again in a survey. The placement cases test PlaceOnSegment alone; the WalkTrack tests
 * then drive the state through Start, TakeSample, TogglePause, MarkWaypoint and End with times
 * passed in, so no clock is involved. MarkWaypoint hands back the points placed since the previous
 * waypoint, and the survey tests work on such points through their names and locations. Times are
 * in milliseconds and positions in whole pixels.
 */
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "survey/document/SurveyWalks.h"
#include "survey/document/WalkTrack.h"

namespace {

struct PlacementCase {
    const char* what;
    // Start point, end point, start time, end time, and the pauses as pairs of begin and end
    // times.
    WalkSegment segment;
    // Times on the same clock as the segment, not offsets from its start.
    std::vector<std::int64_t> samples;
    std::vector<WalkPoint> expected;
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

// A sample lies at the share of the segment that its walking time is of the whole walking time,
// with pauses taken out of both.
TEST_P(PlacementTest, SamplesLieWhereTheWalkingTimeSaysTheSurveyorWas)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(PlaceOnSegment(c.segment, c.samples), c.expected) << c.what;
}

// Three traces. From (100,100) to (0,50) in 3000 ms, the sample at 1000 is a third of the way,
// (66.7, 83.3), rounded to (67, 83). With a pause from 1000 to 3000 in a 4000 ms segment, 2000 ms
// were walked, so the sample at 3500 has 1500 behind it and lies at 75 of 100. With no walking
// time there is nothing to divide by, so the end point is used. In the last case the distance,
// 4294967294, does not fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Segments, PlacementTest,
    testing::Values(PlacementCase{"spread evenly by time",
                                  {{0, 0}, {100, 0}, 0, 4000, {}},
                                  {1000, 2000, 3000},
                                  {{25, 0}, {50, 0}, {75, 0}}},
                    PlacementCase{"uneven times, uneven places",
                                  {{0, 0}, {0, 90}, 500, 3500, {}},
                                  {600, 3400, 3500},
                                  {{0, 3}, {0, 87}, {0, 90}}},
                    PlacementCase{"backwards and across, rounded to the nearest pixel",
                                  {{100, 100}, {0, 50}, 0, 3000, {}},
                                  {1000, 2000},
                                  {{67, 83}, {33, 67}}},
                    PlacementCase{"a pause is a gap in the walking time",
                                  {{0, 0}, {100, 0}, 0, 4000, {{1000, 3000}}},
                                  {500, 1000, 3500},
                                  {{25, 0}, {50, 0}, {75, 0}}},
                    PlacementCase{"a pause reaching over the segment's start counts only inside it",
                                  {{0, 0}, {100, 0}, 1000, 3000, {{0, 2000}}},
                                  {2500},
                                  {{50, 0}}},
                    PlacementCase{"a zero-length segment stacks its samples on the waypoint",
                                  {{40, 40}, {40, 40}, 0, 3000, {}},
                                  {1000, 2000},
                                  {{40, 40}, {40, 40}}},
                    PlacementCase{"a segment walked in no time puts them on its end",
                                  {{0, 0}, {80, 0}, 2000, 2000, {}},
                                  {2000},
                                  {{80, 0}}},
                    PlacementCase{"a segment spent wholly paused puts them on its end",
                                  {{0, 0}, {80, 0}, 0, 1000, {{0, 1000}}},
                                  {500},
                                  {{80, 0}}},
                    PlacementCase{"a waypoint with no sample since the last places nothing",
                                  {{0, 0}, {80, 0}, 0, 1000, {}},
                                  {},
                                  {}},
                    PlacementCase{"the far ends of the plane do not overflow",
                                  {{-2147483647, 0}, {2147483647, 0}, 0, 2, {}},
                                  {1},
                                  {{0, 0}}}));

// A measurement as it is before placing: name, location and position are blank, because the walk
// fills them in at the next waypoint.
MapPoint Figures(std::int32_t throughput)
{
    return MakeSamplePoint({}, {}, 1700000000, throughput, -5, 0, 0);
}

std::vector<std::string> Names(const std::vector<MapPoint>& points)
{
    std::vector<std::string> names;
    for (const MapPoint& point : points) {
        names.push_back(point.m_strName);
    }
    return names;
}

// The segment from 0 to 3000 puts its samples at a third and two thirds of 30 pixels, x 10 and 20.
// Numbering runs on across waypoints, so the later sample is number 3.
TEST(WalkTrackTest, WaypointsPlaceTheSamplesTakenSinceTheLastOneNamedByWalkAndNumber)
{
    WalkTrack walk;
    walk.Start("Walk 2", {0, 0}, 0);
    EXPECT_TRUE(walk.TakeSample(Figures(10), 1000));
    EXPECT_TRUE(walk.TakeSample(Figures(20), 2000));
    EXPECT_EQ(walk.SamplesSinceWaypoint(), 2U);
    const std::vector<MapPoint> first = walk.MarkWaypoint({30, 0}, 3000);
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(Names(first), (std::vector<std::string>{"Walk 2 \xB7 1", "Walk 2 \xB7 2"}));
    EXPECT_EQ(first[0].m_strLocation, "Walk 2");
    EXPECT_EQ(first[0].m_nThroughput, 10);
    EXPECT_EQ(first[1].m_nStability, -5);
    EXPECT_EQ((WalkPoint{first[0].m_x, first[0].m_y}), (WalkPoint{10, 0}));
    EXPECT_EQ(walk.SamplesSinceWaypoint(), 0U);

    // A waypoint with nothing since the last still turns the line.
    EXPECT_TRUE(walk.MarkWaypoint({30, 40}, 3500).empty());
    // Halfway between the clicks at 3500 and 4500, so it lies midway from (30, 40) to (0, 40).
    walk.TakeSample(Figures(30), 4000);
    const std::vector<MapPoint> third = walk.MarkWaypoint({0, 40}, 4500);
    EXPECT_EQ(Names(third), std::vector<std::string>{"Walk 2 \xB7 3"});
    EXPECT_EQ((WalkPoint{third[0].m_x, third[0].m_y}), (WalkPoint{15, 40}));
    EXPECT_EQ(walk.Lines(),
              (std::vector<std::vector<WalkPoint>>{{{0, 0}, {30, 0}, {30, 40}, {0, 40}}}));
}

// Samples still waiting tie the two sides of the pause together, so walking resumes on the same
// segment. The pause from 1000 to 9000 is taken out, which leaves 4000 of the 12000 ms.
TEST(WalkTrackTest, APauseWithSamplesWaitingKeepsTheLineAndLeavesItsTimeOut)
{
    WalkTrack walk;
    walk.Start("Walk 1", {0, 0}, 0);
    walk.TakeSample(Figures(1), 1000);
    walk.TogglePause(1000);
    EXPECT_EQ(walk.GetState(), WalkTrack::State::Paused);
    EXPECT_FALSE(walk.TakeSample(Figures(2), 5000)) << "no samples while paused";
    walk.TogglePause(9000);
    EXPECT_EQ(walk.GetState(), WalkTrack::State::Walking);
    walk.TakeSample(Figures(3), 10000);
    const std::vector<MapPoint> placed = walk.MarkWaypoint({40, 0}, 12000);
    ASSERT_EQ(placed.size(), 2U);
    // 4 s walked: the samples at 1 s and 2 s of walking.
    EXPECT_EQ(placed[0].m_x, 10);
    EXPECT_EQ(placed[1].m_x, 20);
}

// With no sample waiting when the pause begins, the surveyor may resume anywhere. The next click
// therefore sets a new starting point, places nothing and opens a second line, while the numbering
// goes on at 2.
TEST(WalkTrackTest, APauseAtAWaypointBreaksTheLineUntilTheNextClick)
{
    WalkTrack walk;
    walk.Start("Walk 1", {0, 0}, 0);
    walk.TakeSample(Figures(1), 1000);
    walk.MarkWaypoint({20, 0}, 2000);
    walk.TogglePause(2000);
    walk.TogglePause(8000);
    EXPECT_EQ(walk.GetState(), WalkTrack::State::AwaitingStart);
    EXPECT_FALSE(walk.TakeSample(Figures(2), 9000)) << "nowhere to place it yet";
    EXPECT_TRUE(walk.MarkWaypoint({200, 100}, 10000).empty());
    EXPECT_EQ(walk.GetState(), WalkTrack::State::Walking);
    walk.TakeSample(Figures(3), 11000);
    const std::vector<MapPoint> placed = walk.MarkWaypoint({200, 120}, 12000);
    ASSERT_EQ(placed.size(), 1U);
    EXPECT_EQ(placed[0].m_strName, "Walk 1 \xB7 2");
    EXPECT_EQ((WalkPoint{placed[0].m_x, placed[0].m_y}), (WalkPoint{200, 110}));
    EXPECT_EQ(walk.Lines(),
              (std::vector<std::vector<WalkPoint>>{{{0, 0}, {20, 0}}, {{200, 100}, {200, 120}}}));
}

// The pause is still open at the click, so the segment from 0 to 6000 counts 2000 ms of walking
// and its sample at 1000 lies halfway.
TEST(WalkTrackTest, AClickInAPauseEndsTheSegmentThereAndTheLineGoesOnAfterIt)
{
    WalkTrack walk;
    walk.Start("Walk 1", {0, 0}, 0);
    walk.TakeSample(Figures(1), 1000);
    walk.TogglePause(2000);
    const std::vector<MapPoint> placed = walk.MarkWaypoint({20, 0}, 6000);
    ASSERT_EQ(placed.size(), 1U);
    EXPECT_EQ(placed[0].m_x, 10) << "2 s walked, the rest paused";
    // The click has already fixed the place to go on from, so resuming leads to Walking and not to
    // AwaitingStart. The rest of the pause, 6000 to 7000, is left out of the new segment: its
    // sample at 8000 is again halfway through 2000 ms.
    walk.TogglePause(7000);
    EXPECT_EQ(walk.GetState(), WalkTrack::State::Walking);
    walk.TakeSample(Figures(2), 8000);
    EXPECT_EQ(walk.MarkWaypoint({20, 20}, 9000)[0].m_y, 10);
    EXPECT_EQ(walk.Lines().size(), 1U);
}

// Samples with no waypoint after them have no known position, so they cannot be kept. End returns
// their number, and it clears the lines as well.
TEST(WalkTrackTest, EndingDropsWhatNoWaypointPlacedAndSaysHowMany)
{
    WalkTrack walk;
    EXPECT_FALSE(walk.TakeSample(Figures(1), 0)) << "no walk, no sample";
    walk.Start("Walk 1", {0, 0}, 0);
    walk.TakeSample(Figures(1), 1000);
    walk.TakeSample(Figures(1), 2000);
    EXPECT_EQ(walk.End(), 2U);
    EXPECT_FALSE(walk.IsActive());
    EXPECT_TRUE(walk.Lines().empty());
}

// At the limit a further sample is refused and the waiting ones stay, so the next waypoint still
// places the full number.
TEST(WalkTrackTest, SamplesWaitingForAWaypointAreBounded)
{
    WalkTrack walk;
    walk.Start("Walk 1", {0, 0}, 0);
    for (std::size_t i = 0; i < WalkTrack::kMaxPendingSamples; ++i) {
        ASSERT_TRUE(walk.TakeSample(Figures(1), static_cast<std::int64_t>(i)));
    }
    EXPECT_FALSE(walk.TakeSample(Figures(1), 1000000));
    EXPECT_EQ(walk.MarkWaypoint({10, 10}, 2000000).size(), WalkTrack::kMaxPendingSamples);
}

// Samples are added in the order given. The survey holds the newest first, so positions in
// m_points count from the end of this list.
Survey SurveyWith(std::initializer_list<std::pair<const char*, const char*>> namesAndLocations)
{
    Survey survey("S");
    for (const auto& [name, location] : namesAndLocations) {
        survey.AddSample(MakeSamplePoint(name, location, 0, 1, 0, 0, 0));
    }
    return survey;
}

// A point belongs to a walk when its name is its location, the dot sign and a number. "Hall" fails
// because it was merely given a walk's name as its location, and "Walk 9 \xB7 x" because x is no
// number.
TEST(SurveyWalksTest, AWalkIsThePointsNamedByItAndNumbered)
{
    Survey survey = SurveyWith({{"Walk 1 \xB7 1", "Walk 1"},
                                {"Walk 3 \xB7 1", "Walk 3"},
                                {"Walk 3 \xB7 2", "Walk 3"},
                                {"Hall", "Walk 7"},
                                {"Walk 9 \xB7 x", "Walk 9"},
                                {"Desk", "Room 2"}});
    EXPECT_EQ(WalkNames(survey), (std::vector<std::string>{"Walk 3", "Walk 1"}));
    // One above the highest walk number in use, which is 3. The unused number 2 is not filled in,
    // and the points that fail the naming rule do not count.
    EXPECT_EQ(NextWalkName(survey), "Walk 4");
    EXPECT_EQ(NextWalkName(SurveyWith({{"Desk", ""}})), "Walk 1");

    EXPECT_EQ(RenameWalk(survey, "Walk 3", "East wing"), 2U);
    EXPECT_EQ(WalkNames(survey), (std::vector<std::string>{"East wing", "Walk 1"}));
    // Newest first, the points are Desk, the one ending in x, Hall, and then the second sample of
    // the renamed walk. Its number survives the renaming.
    EXPECT_EQ(std::next(survey.m_points.begin(), 3)->m_strName, "East wing \xB7 2");

    EXPECT_EQ(RemoveWalk(survey, "Walk 1"), 1U);
    EXPECT_EQ(RemoveWalk(survey, "Walk 7"), 0U) << "a typed location is no walk";
    EXPECT_EQ(survey.m_points.size(), 5U);
}

// Samples every second along the waypoints, each waypoint clicked a second after the last sample.
Survey Walked(const std::vector<WalkPoint>& waypoints, int samplesPerSegment)
{
    // Needs at least one waypoint, as the first is the starting point and is read without a check.
    WalkTrack walk;
    std::int64_t now = 0;
    walk.Start("Walk 1", waypoints.front(), now);
    Survey survey("S");
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        for (int s = 0; s < samplesPerSegment; ++s) {
            // The clock moves on before the sample is taken. With 7 samples a segment lasts 8000
            // ms, so they lie at one eighth to seven eighths of it.
            walk.TakeSample(Figures(1), now += 1000);
        }
        for (const MapPoint& point : walk.MarkWaypoint(waypoints[i], now += 1000)) {
            survey.AddSample(point);
        }
    }
    return survey;
}

// Turns names into something a failed comparison can print. WalkTurns hands back addresses of the
// survey's own points, so the survey must stay unchanged while they are looked up.
std::vector<std::string> TurnNames(const Survey& survey)
{
    const auto turns = WalkTurns(survey);
    std::vector<std::string> names;
    // Goes backwards because the newest point is stored first; the names then come out in walking
    // order.
    for (auto point = survey.m_points.rbegin(); point != survey.m_points.rend(); ++point) {
        if (turns.contains(&*point)) {
            names.push_back(point->m_strName);
        }
    }
    return names;
}

TEST(SurveyWalksTest, AWalksTurnsAreFoundFromItsSamplesAlone)
{
    // Seven samples a segment, each a share of its segment's walking time: out to the end of the
    // hall, a stop there, back, and away on a diagonal whose samples are rounded off its line.
    const Survey survey = Walked({{0, 0}, {700, 0}, {700, 0}, {0, 0}, {700, 333}}, 7);
    EXPECT_EQ(TurnNames(survey), (std::vector<std::string>{"Walk 1 \xB7 1", "Walk 1 \xB7 8",
                                                           "Walk 1 \xB7 21", "Walk 1 \xB7 28"}))
        << "its ends, the first sample at the end of the hall, and of the two samples either side "
           "of the corner where the diagonal starts the first";

    Survey twoWalks = Walked({{0, 0}, {300, 0}}, 3);
    // The name says Walk 1 but the location says Walk 3, so the point belongs to neither and must
    // not become the end of the walk.
    twoWalks.AddSample(MakeSamplePoint("Walk 1 \xB7 9", "Walk 3", 0, 1, 0, 50, 50));
    twoWalks.AddSample(MakeSamplePoint("Desk", "", 0, 1, 0, 50, 50));
    EXPECT_EQ(TurnNames(twoWalks), (std::vector<std::string>{"Walk 1 \xB7 1", "Walk 1 \xB7 3"}))
        << "a straight walk has its ends only; a point named for another walk is none of this one";
}

} // namespace
