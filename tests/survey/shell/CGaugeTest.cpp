#include "survey/shell/CGauge.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class GaugeTest : public testing::Test {
protected:
    void SetUp() override
    {
        gauge.resize(120, 260);
        gauge.SetRangeMin(0);
        gauge.SetRangeMax(200);
        gauge.SetThresholdMin(115);
        gauge.SetThresholdMax(150);
        gauge.show();
    }

    void Click(bool rightHalf, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const int x = rightHalf ? gauge.width() * 3 / 4 : gauge.width() / 4;
        QTest::mouseClick(&gauge, button, Qt::NoModifier, QPoint(x, y));
    }

    CGauge gauge;
};

} // namespace

TEST_F(GaugeTest, ValueHoldsFiguresBeyondSixteenBits)
{
    gauge.SetValue(40000);
    EXPECT_EQ(gauge.GetValue(), 40000);
    gauge.SetValue(-12);
    EXPECT_EQ(gauge.GetValue(), -12);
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

    Click(true, gauge.height() / 3);
    EXPECT_GT(gauge.GetThresholdMax(), 100);
    EXPECT_LT(gauge.GetThresholdMax(), 200);
    EXPECT_EQ(changed.count(), 3);
}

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
    gauge.SetRangeMin(-40);
    gauge.SetRangeMax(0);
    gauge.SetThresholdMin(-30);
    gauge.SetThresholdMax(-10);
    Click(false, gauge.height() - 1);
    Click(true, 0);
    EXPECT_EQ(gauge.GetThresholdMin(), -40);
    EXPECT_EQ(gauge.GetThresholdMax(), 0);
}
