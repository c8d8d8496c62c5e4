/*
 * Checks the plain arithmetic behind zooming, with no window involved: the zoom that fits a
 * canvas, the fixed zoom steps, conversion between client and map pixels, and the scroll position
 * that holds a pixel under the pointer. The tests are tables of inputs with expected results.
 * Conversions go through a ZoomAxis of zoom, scroll position and letterbox offset, one for each
 * direction.
 */
#include <gtest/gtest.h>

#include "survey/mapview/core/MapZoom.h"

namespace {

// Fit keeps the plan's proportions: the smaller of the two ratios, the other side letterboxed.
TEST(MapZoom, FitKeepsProportionsAndLetterboxesTheOtherSide)
{
    // In the first row the ratios are 1100/3000 and 635/2000, so the height decides with 0.3175.
    // The width of 952.5 is rounded to 953, and half of the remaining 147 is cut to an offset of
    // 73.
    const struct {
        int canvasWidth, canvasHeight, clientWidth, clientHeight;
        double zoom;
        int width, height;
        int offsetX, offsetY;
    } cases[] = {
        {3000, 2000, 1100, 635, 635.0 / 2000, 953, 635, 73, 0},
        {3000, 2000, 1200, 900, 0.4, 1200, 800, 0, 50},
        {660, 400, 330, 400, 0.5, 330, 200, 0, 100},
        {660, 400, 1320, 800, 2.0, 1320, 800, 0, 0},
        {100, 5000, 800, 600, 0.12, 12, 600, 394, 0},
        {40000, 300, 800, 600, 0.02, 800, 6, 0, 297},
    };
    for (const auto& c : cases) {
        const double zoom = FitZoom(c.canvasWidth, c.canvasHeight, c.clientWidth, c.clientHeight);
        SCOPED_TRACE(testing::Message() << c.canvasWidth << " x " << c.canvasHeight << " in "
                                        << c.clientWidth << " x " << c.clientHeight);
        EXPECT_DOUBLE_EQ(zoom, c.zoom);
        EXPECT_EQ(ScaledExtent(c.canvasWidth, zoom), c.width);
        EXPECT_EQ(ScaledExtent(c.canvasHeight, zoom), c.height);
        EXPECT_EQ(LetterboxOffset(c.canvasWidth, c.clientWidth, zoom, true), c.offsetX);
        EXPECT_EQ(LetterboxOffset(c.canvasHeight, c.clientHeight, zoom, true), c.offsetY);
        // A fitted canvas never exceeds the window, so neither direction may have anything to
        // scroll, even after rounding.
        EXPECT_EQ(ScrollLimit(c.canvasWidth, c.clientWidth, zoom), 0);
        EXPECT_EQ(ScrollLimit(c.canvasHeight, c.clientHeight, zoom), 0);
    }
    EXPECT_DOUBLE_EQ(FitZoom(0, 400, 300, 200), 1.0) << "nothing to fit";
    EXPECT_DOUBLE_EQ(FitZoom(660, 400, 0, 0), 1.0) << "no window yet";
}

TEST(MapZoom, StepsRunFromTenToEightHundredPerCent)
{
    // A zoom close to a step counts as being on it: 1/3 goes in to 0.5, not to 0.33. From beyond
    // the steps, moving further out or in changes nothing, as with 0.02 and 20.0.
    const struct {
        double from, in, out;
    } cases[] = {
        {1.0, 1.5, 0.67},     {0.1, 0.25, 0.1},  {8.0, 8.0, 6.0},
        {0.3175, 0.33, 0.25}, {0.33, 0.5, 0.25}, {1.0 / 3, 0.5, 0.25},
        {0.02, 0.1, 0.02},    {2.0, 3.0, 1.5},   {20.0, 20.0, 8.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ZoomIn(c.from), c.in) << c.from;
        EXPECT_DOUBLE_EQ(ZoomOut(c.from), c.out) << c.from;
    }
    EXPECT_DOUBLE_EQ(ClampZoom(0.01), kMinZoom);
    EXPECT_DOUBLE_EQ(ClampZoom(20.0), kMaxZoom);
    // NaN compares false with both bounds, so an ordinary clamp would let it through; it becomes
    // 100 % here.
    EXPECT_DOUBLE_EQ(ClampZoom(std::numeric_limits<double>::quiet_NaN()), 1.0);
    // A fit beyond the steps' range may be kept, never passed.
    EXPECT_DOUBLE_EQ(ClampZoom(0.02, 0.02), 0.02);
    // The second argument widens the range on whichever side it lies, below the minimum with 0.02
    // and above the maximum with 20.0.
    EXPECT_DOUBLE_EQ(ClampZoom(0.01, 0.02), 0.02);
    EXPECT_DOUBLE_EQ(ClampZoom(20.0, 20.0), 20.0);
    EXPECT_DOUBLE_EQ(ClampZoom(30.0, 20.0), 20.0);
}

// At 100 % a client pixel plus the scroll position is the map pixel, as without zoom.
TEST(MapZoom, ClientAndMapCoordinatesAtAZoom)
{
    // Conversion to the map rounds down, so client 11 at zoom 2 is map pixel 5. A point left of
    // the letterboxed canvas gives a negative result: (99 - 100) / 0.5 = -2.
    const struct {
        ZoomAxis axis;
        int client, map;
    } cases[] = {
        {{1.0, 400, 0}, 10, 410}, {{2.0, 0, 0}, 11, 5},    {{2.0, 100, 0}, 0, 50},
        {{0.25, 0, 0}, 100, 400}, {{0.5, 0, 100}, 100, 0}, {{0.5, 0, 100}, 99, -2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.axis.ClientToMap(c.client), c.map) << c.axis.zoom << " at " << c.client;
        if (c.axis.zoom > 1.0) {
            // The map pixel covers the client pixel among others.
            EXPECT_LE(c.axis.MapToClient(c.map), c.client);
            EXPECT_GT(c.axis.MapToClient(c.map + 1), c.client);
        } else {
            EXPECT_EQ(c.axis.MapToClient(c.map), c.client);
        }
    }
}

// Zooming about the pointer keeps the map pixel under it where the scroll range allows.
TEST(MapZoom, ZoomingKeepsThePixelUnderThePointer)
{
    // In the second row the pointer is over map pixel 600, so the position is 600 * 2 - 100 =
    // 1100. The fourth row gives 150 - 300 = -150, which is raised to 0, and the last is cut from
    // 23393 to its limit.
    const struct {
        ZoomAxis before;
        int client;
        double zoom;
        int limit, position;
    } cases[] = {
        {{1.0, 0, 0}, 300, 2.0, 5400, 300},       {{1.0, 500, 0}, 100, 2.0, 5400, 1100},
        {{2.0, 1100, 0}, 100, 1.0, 2400, 500},    {{1.0, 0, 0}, 300, 0.5, 900, 0},
        {{0.5, 0, 100}, 400, 1.0, 2400, 200},     {{1.0, 2400, 0}, 599, 8.0, 23400, 23393},
        {{1.0, 2400, 0}, 599, 8.0, 20000, 20000},
    };
    for (const auto& c : cases) {
        const int position = AnchoredPosition(c.before, c.client, c.zoom, c.limit);
        EXPECT_EQ(position, c.position) << c.before.zoom << " to " << c.zoom;
        const ZoomAxis after{c.zoom, position, 0};
        // At either end the position may have been clamped, and then the pixel under the pointer
        // is allowed to move.
        if (position > 0 && position < c.limit) {
            EXPECT_EQ(after.ClientToMap(c.client), c.before.ClientToMap(c.client));
        }
    }
}

} // namespace
