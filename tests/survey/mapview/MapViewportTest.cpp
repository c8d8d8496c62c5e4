/*
 * Checks how a viewport turns canvas and window sizes into scroll ranges, and client points into
 * map points, with and without fitting. UpdateScrollBars has to come first, since it sets the
 * limits that the positions then move within. With fitting on, the positions go to 0 and clicks
 * are corrected for scale and centring; otherwise the scroll position is added. The last test
 * moves a single axis by scroll codes, without a viewport.
 */
#include <gtest/gtest.h>

#include "survey/mapview/MapViewport.h"

namespace {

TEST(MapViewport, ScrollRangesAndClicksWhenNotFitted)
{
    MapViewport viewport;
    // The limit is the part that does not fit the window: 1000 - 600 = 400 across and 800 - 500 =
    // 300 down.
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
    // A twentieth of 10 is 0 in whole pixels, and a window height of 0 gives no page, so both are
    // raised to 1.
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
    // The fitted canvas keeps its proportions: 330 x 200, centred 100 pixels down.
    EXPECT_EQ(viewport.ClientToMap({100, 100}, {660, 400}, {330, 400}, true), QPoint(200, 0));
    // The zoom is 0.5, the smaller of 330/660 and 400/400, so y 300 maps to (300 - 100) / 0.5 =
    // 400, the lower edge of the canvas.
    EXPECT_EQ(viewport.ClientToMap({100, 300}, {660, 400}, {330, 400}, true), QPoint(200, 400));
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

// Scrolled at a zoom, a position counts screen pixels of the scaled canvas.
TEST(MapViewport, ZoomingScalesTheRangesAndKeepsThePointerOnItsPixel)
{
    MapViewport viewport;
    viewport.UpdateScrollBars({3000, 2000}, {600, 400}, false);
    EXPECT_EQ(viewport.Horizontal().limit, 2400);
    viewport.Horizontal().position = 1000;
    const QPoint pointer(200, 100);
    const QPoint under = viewport.ClientToMap(pointer, {3000, 2000}, {600, 400}, false);
    // The pointer is over map column 1200, so the position becomes 1200 * 2 - 200 = 2200 and the
    // limit 3000 * 2 - 600 = 5400.
    viewport.SetZoom(2.0, pointer);
    EXPECT_EQ(viewport.Horizontal().limit, 5400);
    EXPECT_EQ(viewport.Vertical().limit, 3600);
    EXPECT_EQ(viewport.ClientToMap(pointer, {3000, 2000}, {600, 400}, false), under);
    EXPECT_EQ(viewport.MapToClient(under), pointer);
    viewport.SetZoom(0.1, pointer);
    EXPECT_FALSE(viewport.Horizontal().visible) << "300 x 200 fits the window";
    // Without fitting, a small canvas stays at the top left and is not centred.
    EXPECT_EQ(viewport.CanvasOnClient(), QRect(0, 0, 300, 200));
    viewport.UpdateScrollBars({3000, 2000}, {600, 400}, true);
    EXPECT_DOUBLE_EQ(viewport.Zoom(), 0.2);
    EXPECT_EQ(viewport.CanvasOnClient(), QRect(0, 0, 600, 400));
    EXPECT_DOUBLE_EQ(viewport.ChosenZoom(), 0.1) << "fitting leaves the chosen zoom";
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
