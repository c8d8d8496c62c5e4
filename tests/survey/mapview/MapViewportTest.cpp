#include <gtest/gtest.h>

#include "survey/mapview/MapViewport.h"

namespace {

TEST(MapViewport, ScrollRangesAndClicksWhenNotFitted)
{
    MapViewport viewport;
    viewport.UpdateScrollBars({1000, 800}, {600, 500}, false);
    EXPECT_EQ(viewport.Horizontal().limit, 400);
    EXPECT_EQ(viewport.Vertical().limit, 300);
    EXPECT_TRUE(viewport.Horizontal().visible);
    viewport.Horizontal().position = 400;
    viewport.Vertical().position = 300;
    EXPECT_EQ(viewport.ClientToMap({10, 20}, {1000, 800}, {600, 500}, false), QPoint(410, 320));
}

TEST(MapViewport, PagesAreTheWindowAndLinesATwentiethOfIt)
{
    MapViewport viewport;
    viewport.UpdateScrollBars({10000, 8000}, {600, 500}, false);
    EXPECT_EQ(viewport.Horizontal().page, 600);
    EXPECT_EQ(viewport.Horizontal().line, 30);
    EXPECT_EQ(viewport.Vertical().page, 500);
    EXPECT_EQ(viewport.Vertical().line, 25);
    viewport.UpdateScrollBars({10000, 8000}, {10, 0}, false);
    EXPECT_EQ(viewport.Horizontal().line, 1) << "never less than a pixel";
    EXPECT_EQ(viewport.Vertical().page, 1);
}

TEST(MapViewport, FittingHidesTheBarsAtZeroAndScalesClicks)
{
    MapViewport viewport;
    viewport.UpdateScrollBars({1000, 800}, {600, 500}, false);
    viewport.Horizontal().position = 250;
    viewport.UpdateScrollBars({1000, 800}, {600, 500}, true);
    EXPECT_FALSE(viewport.Horizontal().visible);
    EXPECT_FALSE(viewport.Vertical().visible);
    EXPECT_EQ(viewport.Horizontal().position, 0);
    EXPECT_EQ(viewport.ClientToMap({100, 100}, {660, 400}, {330, 400}, true), QPoint(200, 100));
    // Switching fitting off restores the ranges with the positions at 0.
    viewport.UpdateScrollBars({1000, 800}, {600, 500}, false);
    EXPECT_EQ(viewport.Horizontal().limit, 400);
    EXPECT_EQ(viewport.Horizontal().position, 0);
}

TEST(MapViewport, ACanvasSmallerThanTheWindowHasNoBars)
{
    MapViewport viewport;
    viewport.UpdateScrollBars({300, 200}, {600, 500}, false);
    EXPECT_FALSE(viewport.Horizontal().visible);
    EXPECT_FALSE(viewport.Vertical().visible);
    EXPECT_EQ(viewport.ClientToMap({5, 7}, {300, 200}, {600, 500}, false), QPoint(5, 7));
}

TEST(ScrollAxis, CodesMoveThePosition)
{
    const struct {
        ScrollCode code;
        int from;
        int thumb;
        int to;
    } cases[] = {
        {ScrollCode::LineUp, 5, 0, 3},     {ScrollCode::LineUp, 1, 0, 0},
        {ScrollCode::LineUp, 0, 0, 0},     {ScrollCode::LineDown, 5, 0, 7},
        {ScrollCode::LineDown, 9, 0, 10},  {ScrollCode::LineDown, 10, 0, 10},
        {ScrollCode::PageUp, 5, 0, 0},     {ScrollCode::PageDown, 5, 0, 10},
        {ScrollCode::ThumbTrack, 5, 7, 7}, {ScrollCode::ThumbPosition, 5, 3, 3},
        {ScrollCode::Top, 5, 0, 0},        {ScrollCode::Bottom, 5, 0, 10},
        {ScrollCode::EndScroll, 5, 0, 5},
    };
    for (const auto& c : cases) {
        ScrollAxis axis{10, c.from, true, 40, 2};
        axis.Scroll(c.code, c.thumb);
        EXPECT_EQ(axis.position, c.to) << static_cast<int>(c.code) << " from " << c.from;
    }
}

} // namespace
