/*
 * Checks that PlaceLabels finds each label a spot inside the canvas and clear of pins and other
 * labels where there is room. SampleAt turns a point and a label size into a request with the
 * pin's rectangle and the preferred spot. The results come back in the order of the requests,
 * which is how the tests match the two by index. Random crowds along the edges test the bounds,
 * and small fixed layouts test overlaps, the untouched case and a label that cannot fit.
 */
#include <random>

#include <gtest/gtest.h>

#include "survey/render/LabelPlacement.h"

namespace {

// The drawn part of a sample's pin.
constexpr QSize kIcon(10, 18);

// The pin covers x - 2 to x + 7, so the wished label position at x + 8 starts in the first free
// column to its right.
LabelRequest SampleAt(QPoint point, QSize label)
{
    const QRect icon(point + QPoint(-2, -16), kIcon);
    return {icon, label, point + QPoint(8, -12)};
}

// Points crowd the edges of the canvas, where labels used to be cut: every label stays inside.
TEST(LabelPlacement, EveryLabelStaysInsideTheCanvas)
{
    std::mt19937 random(29);
    for (int round = 0; round < 200; ++round) {
        const QRect bounds(0, 0, std::uniform_int_distribution(150, 1200)(random),
                           std::uniform_int_distribution(100, 900)(random));
        // Distance inwards from an edge; negative values put the point up to 20 pixels outside the
        // canvas.
        std::uniform_int_distribution near(-20, 40);
        std::vector<LabelRequest> requests;
        const int count = std::uniform_int_distribution(1, 40)(random);
        for (int i = 0; i < count; ++i) {
            const int along = std::uniform_int_distribution(0, bounds.width())(random);
            const int down = std::uniform_int_distribution(0, bounds.height())(random);
            const QPoint points[] = {{along, near(random)},
                                     {along, bounds.bottom() - near(random)},
                                     {near(random), down},
                                     {bounds.right() - near(random), down}};
            // At most 140 x 48, which fits even the smallest canvas of 150 x 100, so staying
            // inside is always possible.
            const QSize label(std::uniform_int_distribution(10, 140)(random),
                              12 * std::uniform_int_distribution(1, 4)(random));
            // The index goes round the top, bottom, left and right edges in turn.
            requests.push_back(SampleAt(points[i % 4], label));
        }
        const std::vector<QRect> placed = PlaceLabels(requests, bounds);
        ASSERT_EQ(placed.size(), requests.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(bounds.contains(placed[i]))
                << "round " << round << ", label " << i << " at " << placed[i].x() << ","
                << placed[i].y() << " in " << bounds.width() << " x " << bounds.height();
            EXPECT_EQ(placed[i].size(), requests[i].size);
        }
    }
}

TEST(LabelPlacement, ALabelWithRoomKeepsItsPlaceOnTheRight)
{
    const LabelRequest request = SampleAt({100, 100}, {60, 24});
    const std::vector<QRect> placed = PlaceLabels({request}, QRect(0, 0, 400, 300));
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed.front(), QRect(QPoint(108, 88), QSize(60, 24)));
}

// Two points side by side, and one at the right edge: the labels move to free sides.
TEST(LabelPlacement, LabelsAvoidEachOtherAndTheIcons)
{
    // In each case the preferred spots collide. With points at x 100 and 130, the first label
    // would cover 108 to 157 and the second pin starts at 128. With the point at x 390, a label 50
    // wide from 398 would leave the canvas, which ends at 399.
    const struct {
        std::vector<QPoint> points;
    } cases[] = {
        {{{100, 100}, {130, 100}}},
        {{{100, 100}, {100, 112}, {100, 124}}},
        {{{390, 150}, {360, 150}}},
    };
    for (const auto& c : cases) {
        std::vector<LabelRequest> requests;
        for (const QPoint point : c.points) {
            requests.push_back(SampleAt(point, {50, 24}));
        }
        const QRect canvas(0, 0, 400, 300);
        const std::vector<QRect> placed = PlaceLabels(requests, canvas);
        ASSERT_EQ(placed.size(), requests.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(canvas.contains(placed[i])) << i << " leaves the canvas";
            for (std::size_t j = 0; j < placed.size(); ++j) {
                // This also runs for j equal to i, as a label must not cover its own pin either.
                EXPECT_FALSE(placed[i].intersects(requests[j].icon)) << i << " over icon " << j;
                if (i != j) {
                    EXPECT_FALSE(placed[i].intersects(placed[j])) << i << " over label " << j;
                }
            }
        }
    }
}

TEST(LabelPlacement, ALabelLargerThanTheCanvasStartsAtItsCorner)
{
    // No position can hold 300 x 50 in 100 x 40, so the label goes to the corner, where the
    // beginning of its text stays visible.
    const std::vector<QRect> placed = PlaceLabels({SampleAt({5, 5}, {300, 50})}, {0, 0, 100, 40});
    EXPECT_EQ(placed.front().topLeft(), QPoint(0, 0));
}

} // namespace
