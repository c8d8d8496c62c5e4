/*
 * Drives a MapMeasurementDisplay through its inputs (live state, figures, reset and link state)
 * and checks both the signals it emits and the values it keeps. Signal spies stand in for the
 * receiving widgets, and most checks look at the latest emission. Live state has to be set before
 * the figures, since it decides whether the remaining count is shown or replaced by dashes. The
 * last test makes the same calls from a worker thread and expects them to take effect only when
 * the main thread handles its events.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QSignalSpy>

#include "survey/mapview/MapMeasurementDisplay.h"

namespace {

// The last value each signal carried, as the frame's bars would show it.
class MapMeasurementDisplayTest : public ::testing::Test {
protected:
    MapMeasurementDisplay display;
    // The spies come after the display because they connect to it as they are constructed.
    QSignalSpy throughput{&display, &MapMeasurementDisplay::ThroughputChanged};
    QSignalSpy stability{&display, &MapMeasurementDisplay::StabilityChanged};
    QSignalSpy remaining{&display, &MapMeasurementDisplay::SamplesRemainingChanged};
    QSignalSpy reset{&display, &MapMeasurementDisplay::ResetEnabled};
    QSignalSpy link{&display, &MapMeasurementDisplay::LinkStateChanged};

    // An empty spy gives an invalid QVariant, which converts to 0, false or an empty string, so a
    // signal that never came does not index into an empty list.
    static QVariant Last(const QSignalSpy& spy, int argument = 0)
    {
        return spy.isEmpty() ? QVariant() : spy.constLast().at(argument);
    }
};

TEST_F(MapMeasurementDisplayTest, FiguresGoToTheGaugesWithStabilityNegated)
{
    display.SetLive(true, {});
    display.OnStats(3, 150, 12);
    EXPECT_EQ(Last(throughput).toInt(), 150);
    EXPECT_EQ(Last(stability).toInt(), -12);
    EXPECT_EQ(Last(remaining).toString(), "3");
    EXPECT_TRUE(reset.isEmpty()) << "Reset waits for a full window of samples";

    display.OnStats(0, 140, 9);
    EXPECT_EQ(Last(remaining).toString(), "0");
    EXPECT_EQ(Last(reset).toBool(), true) << "the window of samples is full";

    display.OnMeasurementReset();
    EXPECT_EQ(Last(remaining).toString(), "--");
    EXPECT_EQ(Last(reset).toBool(), false);
    EXPECT_EQ(display.ThroughputValue(), 140) << "the gauges keep what they show";
    EXPECT_EQ(display.StabilityValue(), -9);

    display.SetLinkState(true, false, true);
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(link.constFirst(), QVariantList({true, false, true}));
}

// The zero sample of a reflector given up arrives after the figures stopped being live: it
// neither shows a count nor makes the last live figures look new.
TEST_F(MapMeasurementDisplayTest, FiguresThatAreNotLiveShowNoCountAndNoAge)
{
    display.SetLive(false, "no reflector heard");
    display.OnStats(10, 0, 0);
    EXPECT_EQ(Last(remaining).toString(), "--");
    EXPECT_FALSE(display.FiguresAgeSeconds().has_value());
    EXPECT_EQ(display.NotLiveReason(), "no reflector heard");

    display.SetLive(true, {});
    display.OnStats(9, 120, 4);
    EXPECT_EQ(Last(remaining).toString(), "9");
    EXPECT_EQ(display.FiguresAgeSeconds(), 0);
}

TEST_F(MapMeasurementDisplayTest, FiguresFromAnotherThreadArriveOnTheWindowThread)
{
    std::thread worker([this] {
        display.SetLive(true, {});
        display.OnStats(10, 77, 4);
    });
    worker.join();
    EXPECT_TRUE(throughput.isEmpty()) << "nothing emitted from the worker";
    EXPECT_EQ(display.ThroughputValue(), 0);
    EXPECT_FALSE(display.Live());
    // The queued calls run here in the order the worker made them, so the figures are already live
    // when the count is formed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(display.Live());
    EXPECT_EQ(Last(throughput).toInt(), 77);
    EXPECT_EQ(Last(stability).toInt(), -4);
    EXPECT_EQ(Last(remaining).toString(), "10");
}

} // namespace
