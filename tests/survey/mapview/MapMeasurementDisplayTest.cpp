#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>

#include "FakeControls.h"
#include "survey/mapview/MapMeasurementDisplay.h"

namespace {

class MapMeasurementDisplayTest : public ::testing::Test {
protected:
    FakeGauge throughput;
    FakeGauge stability;
    FakeFilterBar filterBar;
    MapMeasurementDisplay display{throughput, stability, filterBar};
};

TEST_F(MapMeasurementDisplayTest, FiguresGoToTheGaugesWithStabilityNegated)
{
    display.OnStats(3, 150, 12);
    EXPECT_EQ(throughput.value, 150);
    EXPECT_EQ(stability.value, -12);
    EXPECT_EQ(filterBar.samplesRemaining, "3");
    EXPECT_FALSE(filterBar.resetEnabled);

    display.OnStats(0, 140, 9);
    EXPECT_EQ(filterBar.samplesRemaining, "0");
    EXPECT_TRUE(filterBar.resetEnabled) << "the window of samples is full";

    display.OnMeasurementReset();
    EXPECT_EQ(filterBar.samplesRemaining, "--");
    EXPECT_FALSE(filterBar.resetEnabled);
    EXPECT_EQ(throughput.value, 140) << "the gauges keep what they show";
    EXPECT_EQ(stability.value, -9);

    display.SetLinkState(true, false, true);
    EXPECT_TRUE(filterBar.ready);
}

TEST_F(MapMeasurementDisplayTest, FiguresFromAnotherThreadArriveOnTheWindowThread)
{
    std::thread worker([this] { display.OnStats(10, 77, 4); });
    worker.join();
    EXPECT_EQ(throughput.value, 0) << "nothing touched from the worker";
    QCoreApplication::processEvents();
    EXPECT_EQ(throughput.value, 77);
    EXPECT_EQ(stability.value, -4);
    EXPECT_EQ(filterBar.samplesRemaining, "10");
}

} // namespace
