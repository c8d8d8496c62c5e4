/*
 * Starts a LinkWatch on an interface, lets the Qt event loop run and checks which readings arrive
 * through its LinkRead signal. Readings are queued, so a test decides when they are delivered by
 * running or withholding the event loop. A new Start replaces the earlier watch, including what
 * that watch had already queued.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include <QTest>

#include "survey/measure/LinkWatch.h"
#include "tests/support/QtTestSupport.h"

// The watch against the real kernel, in the test's own network namespace.
namespace {

struct WatchRecorder {
    WatchRecorder()
    {
        EnsureApplication();
        // Connected before any Start, since a Start without an interface emits its reading before
        // it returns.
        QObject::connect(&watch, &LinkWatch::LinkRead,
                         [this](const LinkReading& reading) { readings.push_back(reading); });
    }
    LinkWatch watch;
    std::vector<LinkReading> readings;
};

TEST(LinkWatch, ReadsTheWatchedInterfaceAgainEverySecond)
{
    WatchRecorder recorder;
    recorder.watch.Start(QStringLiteral("lo"));
    // One reading could come from Start alone; the second proves the repetition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.readings.size() >= 2; }, 10000));
    for (const LinkReading& reading : recorder.readings) {
        EXPECT_EQ(reading.m_state, LinkStatus::NotWireless) << reading.m_strReason;
    }
}

TEST(LinkWatch, AReadingOfAnEarlierWatchIsDropped)
{
    WatchRecorder recorder;
    recorder.watch.Start(QStringLiteral("lo"));
    // Without running the event loop, so the reading of loopback waits in the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (recorder.watch.ReadingsSent() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(recorder.watch.ReadingsSent(), 1U) << "the reading of loopback is not yet queued";
    recorder.watch.Start(QStringLiteral("wm-absent0"));
    // If the queued loopback reading were still delivered, it would come first and front() would
    // give its reason instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.readings.empty(); }, 10000));
    EXPECT_EQ(recorder.readings.front().m_strReason, "no interface named wm-absent0");
}

TEST(LinkWatch, NoInterfaceSaysWhyAtOnceAndStopsReading)
{
    WatchRecorder recorder;
    recorder.watch.Start(QStringLiteral("lo"));
    recorder.watch.Start({}, QStringLiteral("no route to the reflector"));
    ASSERT_EQ(recorder.readings.size(), 1U);
    EXPECT_EQ(recorder.readings.front().m_state, LinkStatus::Unreadable);
    EXPECT_EQ(recorder.readings.front().m_strReason, "no route to the reflector");
    // One and a half periods: long enough for a timer left running to add a second reading.
    QTest::qWait(LinkWatch::kPeriodMs * 3 / 2);
    EXPECT_EQ(recorder.readings.size(), 1U);
}

} // namespace
