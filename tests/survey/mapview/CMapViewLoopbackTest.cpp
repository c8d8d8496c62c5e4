#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include "ViewCollaborators.h"
#include "protocol/Ports.h"
#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"
#include "tests/support/EchomatProcess.h"
#include "tests/support/QtTestSupport.h"

namespace {

// The live figures through the whole road: echomat's Beacon on 127.0.0.1, the view's listener
// and probe, the statistics, the gauges and the filter bar.
TEST(CMapViewLoopback, GaugesFollowTheSamplesAndASilentReflectorIsGivenUp)
{
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    ViewCollaborators parts;
    FakeGauge& throughput = parts.throughput;
    FakeGauge& stability = parts.stability;
    FakeFilterBar& filterBar = parts.filterBar;
    const std::unique_ptr<CMapView> view = parts.MakeView();
    QString remainingWhenSilent;
    {
        EchomatProcess echomat;
        ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
        ASSERT_TRUE(QTest::qWaitFor([&] { return filterBar.samplesRemaining == "8"; }, 20000))
            << filterBar.samplesRemaining.toStdString();
        EXPECT_TRUE(filterBar.ready);
        EXPECT_GT(throughput.value, 0);
        EXPECT_LE(stability.value, 0);
        remainingWhenSilent = filterBar.samplesRemaining;
    }
    // Echomat is gone: within about three seconds the link is not ready and one 0 sample was added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filterBar.ready; }, 5000));
    const int remaining = filterBar.samplesRemaining.toInt();
    EXPECT_LT(remaining, 8);
    EXPECT_GE(remaining, 6) << "one 0 sample for the silence, and at most one more in flight";
}

} // namespace
