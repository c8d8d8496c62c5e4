/*
 * Drives a gauge and the bar around it with simulated mouse clicks and setter calls, then checks
 * thresholds, readout text, signals, colour and what a screen reader is told. One fixture shows a
 * bare gauge on a scale of 0 to 200, the other a stability bar filled from a settings struct with
 * a scale of -40 to 0. Clicks are placed by the widget's own geometry: the left half moves the
 * lower threshold, the right half the upper one, and the height picks the value, with the range's
 * maximum at the top. GoogleTest builds a new fixture per test, so moved thresholds and locks do
 * not carry over.
 */
#include "survey/shell/CGauge.h"

#include <algorithm>
#include <vector>

#include <QAccessible>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "survey/settings/MeasureSettings.h"
#include "survey/shell/CGaugeBar.h"

namespace {

class GaugeTest : public testing::Test {
protected:
    // The range goes in before the thresholds, so 115 and 150 already lie inside it when they are
    // set.
    void SetUp() override
    {
        gauge.resize(120, 260);
        gauge.SetRangeMin(0);
        gauge.SetRangeMax(200);
        gauge.SetThresholdMin(115);
        gauge.SetThresholdMax(150);
        gauge.show();
    }

    // Takes x at a quarter or three quarters of the width, well clear of the middle where the two
    // sides meet: 30 or 90 when the gauge is 120 wide. y counts from the top, so 0 asks for the
    // range's maximum and height() - 1 for its minimum.
    void Click(bool rightHalf, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const int x = rightHalf ? gauge.width() * 3 / 4 : gauge.width() / 4;
        QTest::mouseClick(&gauge, button, Qt::NoModifier, QPoint(x, y));
    }

    CGauge gauge;
};

// A stability bar alone, its scale below zero as the stored settings have it.
class GaugeBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        measure.RangeMin = -40;
        measure.RangeMax = 0;
        measure.ThresholdMin = -30;
        measure.ThresholdMax = -10;
        measure.AllowInteract = true;
        measure.LeftDefaults = true;
        bar.ApplySettings(measure);
        bar.resize(150, 260);
        bar.show();
    }

    // Clicks so near the top edge that the upper threshold has to land on RangeMax itself, not
    // just close to it.
    void ClickTopRight()
    {
        CGauge& gauge = bar.Gauge();
        QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, QPoint(gauge.width() - 2, 1));
    }

    // Kept as a member so that a test can change one field and apply the whole struct again.
    MeasureSettings measure;
    CGaugeBar bar{MeasureKind::Stability, QStringLiteral("Stability")};
};

// How far the most colourful pixel is from grey: the colour band's red or green when live.
int MostColour(const QImage& image)
{
    // Greys from black to white have saturation 0, so plain background and lettering add nothing,
    // and an image without colour or without pixels gives 0.
    int most = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            most = std::max(most, image.pixelColor(x, y).hsvSaturation());
        }
    }
    return most;
}

} // namespace

// 40000 is more than the 32767 a signed 16-bit number can hold. Both figures also lie outside the
// range of 0 to 200, so the value must be stored without being clamped to the scale.
TEST_F(GaugeTest, ValueHoldsFiguresBeyondSixteenBits)
{
    gauge.SetValue(40000);
    EXPECT_EQ(gauge.GetValue(), 40000);
    gauge.SetValue(-12);
    EXPECT_EQ(gauge.GetValue(), -12);
}

TEST_F(GaugeTest, AGaugeNotLiveIsGreyedAndReadsDashes)
{
    gauge.SetValue(143);
    EXPECT_TRUE(gauge.IsLive());
    EXPECT_EQ(gauge.ReadoutText(), "143");
    // Serves as the yardstick, so the test compares two pictures of the same widget and fixes no
    // exact colour.
    const int liveColour = MostColour(gauge.grab().toImage());

    gauge.SetLive(false);
    EXPECT_EQ(gauge.ReadoutText(), "--");
    // Greyed means at least a third less colour, not none at all: if the live picture peaks at
    // 240, this one must stay below 160.
    EXPECT_LT(MostColour(gauge.grab().toImage()), liveColour * 2 / 3);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), "not measured");
    EXPECT_EQ(gauge.GetValue(), 143) << "the last value is kept, only not shown";

    gauge.SetLive(true);
    EXPECT_EQ(gauge.ReadoutText(), "143");
    EXPECT_EQ(MostColour(gauge.grab().toImage()), liveColour);
}

// Screen readers hear the gauge as a level, and of its figures a few a second, the last one
// always: at every figure they would say nothing else.

TEST_F(GaugeTest, IsALevelWhoseValueIsAnnouncedAFewTimesASecondEndingWithTheLast)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&gauge);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ProgressBar);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    gauge.SetValue(1);
    EXPECT_EQ(accessible->valueInterface()->maximumValue().toInt(), 200);

    std::vector<int> announced;
    // Connected after SetValue(1), so an announcement made at once for that value is not in the
    // list.
    QObject::connect(&gauge, &CGauge::ValueAnnounced,
                     [&](std::int32_t value) { announced.push_back(value); });
    QTest::qWait(CGauge::kAnnounceMs + 100); // the gap after SetValue(1) above has passed
    // The loop never returns to the event loop, so no timer can fire between the values: 2 has to
    // be announced directly from SetValue(), and 600 has to wait until qWait() below runs events.
    for (int value = 2; value <= 600; ++value)
        gauge.SetValue(value);
    EXPECT_EQ(announced, std::vector<int>{2}) << "the first at once, the rest wait";
    QTest::qWait(CGauge::kAnnounceMs + 200);
    EXPECT_EQ(announced, (std::vector<int>{2, 600}));
}

TEST_F(GaugeTest, LeftClickSetsTheLowerAndRightClickTheUpperThreshold)
{
    QSignalSpy changed(&gauge, &CGauge::Changed);

    Click(false, gauge.height() - 1);
    EXPECT_EQ(gauge.GetThresholdMin(), 0);
    EXPECT_EQ(gauge.GetThresholdMax(), 150);

    Click(true, 0);
    EXPECT_EQ(gauge.GetThresholdMax(), 200);
    EXPECT_EQ(gauge.GetThresholdMin(), 0);

    // A third of the way down is about two thirds up the scale, near 133 of 200. The exact figure
    // depends on the drawn geometry, so the test only brackets it.
    Click(true, gauge.height() / 3);
    EXPECT_GT(gauge.GetThresholdMax(), 100);
    EXPECT_LT(gauge.GetThresholdMax(), 200);
    EXPECT_EQ(changed.count(), 3);
}

// The left click asks for 200 and is held at 150. The right click then asks for 0 and is held by
// the lower threshold, which by now is 150 and no longer 115, so the two ends may meet but not
// cross.
TEST_F(GaugeTest, TheRangeNeverTurnsInsideOut)
{
    Click(false, 0);
    EXPECT_EQ(gauge.GetThresholdMin(), 150) << "the lower end stops at the upper one";
    Click(true, gauge.height() - 1);
    EXPECT_EQ(gauge.GetThresholdMax(), 150);
}

TEST_F(GaugeTest, ClicksChangeNothingWhileLockedOrWithAnotherButton)
{
    QSignalSpy changed(&gauge, &CGauge::Changed);
    // Tried before the lock goes on, so that the wrong button alone must be enough to have the
    // click ignored.
    Click(false, gauge.height() - 1, Qt::RightButton);
    gauge.SetInteractionLocked(true);
    Click(false, gauge.height() - 1);
    Click(true, 0);
    EXPECT_EQ(gauge.GetThresholdMin(), 115);
    EXPECT_EQ(gauge.GetThresholdMax(), 150);
    EXPECT_EQ(changed.count(), 0);

    gauge.SetInteractionLocked(false);
    Click(true, 0);
    EXPECT_EQ(gauge.GetThresholdMax(), 200);
}

TEST_F(GaugeTest, NegativeScalesMapClicksToTheirEnds)
{
    // The minimum drops first, which keeps the scale from ever being empty: -40 to 200, then -40
    // to 0. The other order would pass through 0 to 0.
    gauge.SetRangeMin(-40);
    gauge.SetRangeMax(0);
    gauge.SetThresholdMin(-30);
    gauge.SetThresholdMax(-10);
    Click(false, gauge.height() - 1);
    Click(true, 0);
    EXPECT_EQ(gauge.GetThresholdMin(), -40);
    EXPECT_EQ(gauge.GetThresholdMax(), 0);
}

TEST_F(GaugeBarTest, TakesScaleThresholdsAndInteractionFromItsSettings)
{
    const CGauge& gauge = bar.Gauge();
    EXPECT_EQ(gauge.GetRangeMin(), -40);
    EXPECT_EQ(gauge.GetRangeMax(), 0);
    EXPECT_EQ(gauge.GetThresholdMin(), -30);
    EXPECT_EQ(gauge.GetThresholdMax(), -10);
    // The setting grants interaction while the gauge holds a lock, so the flag is turned round on
    // its way: AllowInteract true must give an unlocked gauge.
    EXPECT_FALSE(gauge.GetInteractionLocked());
    EXPECT_TRUE(gauge.GetLeftDefaults());
}

TEST_F(GaugeBarTest, StabilityReadsAsASpreadWhileItsScaleStaysBelowZero)
{
    // The value keeps its sign for the scale below zero, and only the text turns -23 into a spread
    // of 23.
    bar.SetValue(-23);
    EXPECT_EQ(bar.Gauge().GetValue(), -23);
    EXPECT_EQ(bar.Gauge().ReadoutText(), QString::fromUtf8("\u00b1 23"));
    CGaugeBar throughput(MeasureKind::Throughput, QStringLiteral("Throughput"));
    throughput.SetValue(143);
    EXPECT_EQ(throughput.Gauge().ReadoutText(), "143");
}

// The bar starts live, so the calls true, false, false, true hold two real changes, and the
// signals must carry false and then true.
TEST_F(GaugeBarTest, LivenessReachesTheGaugeAndIsAnnouncedOnChangeOnly)
{
    QSignalSpy changed(&bar, &CGaugeBar::LiveChanged);
    EXPECT_TRUE(bar.IsLive());
    bar.SetLive(true);
    EXPECT_EQ(changed.count(), 0);
    bar.SetLive(false);
    EXPECT_FALSE(bar.Gauge().IsLive());
    bar.SetLive(false);
    bar.SetLive(true);
    EXPECT_TRUE(bar.Gauge().IsLive());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(changed.at(1).at(0).toBool());
}

// The signal carries the kind, the lower and the upper threshold. The click raises the upper one
// from -10 to 0, and the untouched -30 is sent along with it.
TEST_F(GaugeBarTest, AMovedRangeIsAnnouncedWithTheBarsKind)
{
    QSignalSpy changed(&bar, &CGaugeBar::ThresholdsChanged);
    ClickTopRight();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<MeasureKind>(), MeasureKind::Stability);
    EXPECT_EQ(changed.at(0).at(1).value<std::int16_t>(), -30);
    EXPECT_EQ(changed.at(0).at(2).value<std::int16_t>(), 0);
}

TEST_F(GaugeBarTest, SettingsThatForbidInteractionLockTheGauge)
{
    measure.AllowInteract = false;
    bar.ApplySettings(measure);
    // Attached after ApplySettings(), so that it counts what the click causes and nothing from
    // applying the settings.
    QSignalSpy changed(&bar, &CGaugeBar::ThresholdsChanged);
    ClickTopRight();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(bar.Gauge().GetThresholdMax(), -10);
}
