#include <gtest/gtest.h>

#include <QTest>

#include "protocol/Ports.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/measure/LiveMeasurement.h"
#include "survey/settings/AppSettings.h"
#include "tests/support/EchomatProcess.h"
#include "tests/support/QtTestSupport.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// What the frame's bars would show, taken from the view's signals.
struct ShownFigures {
    QString samplesRemaining = QStringLiteral("--");
    bool ready = false;
    std::int32_t throughput = 0;
    std::int32_t stability = 0;
};

// The live figures through the whole road: echomat's Beacon on 127.0.0.1, the view's listener
// and probe, the statistics and the signals the gauges and the filter bar follow.
TEST(CMapViewLoopback, GaugesFollowTheSamplesAndASilentReflectorIsGivenUp)
{
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    AppSettings settings;
    ScriptedPrompts prompts;
    CMapView view(settings, prompts, LiveMeasurementFactory());
    ShownFigures shown;
    const MapMeasurementDisplay* display = &view.MeasurementDisplay();
    QObject::connect(display, &MapMeasurementDisplay::SamplesRemainingChanged,
                     [&](const QString& text) { shown.samplesRemaining = text; });
    QObject::connect(display, &MapMeasurementDisplay::LinkStateChanged,
                     [&](bool ready, bool, bool) { shown.ready = ready; });
    QObject::connect(display, &MapMeasurementDisplay::ThroughputChanged,
                     [&](std::int32_t value) { shown.throughput = value; });
    QObject::connect(display, &MapMeasurementDisplay::StabilityChanged,
                     [&](std::int32_t value) { shown.stability = value; });
    view.CreateView();
    {
        EchomatProcess echomat;
        ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown.samplesRemaining == "8"; }, 20000))
            << shown.samplesRemaining.toStdString();
        EXPECT_TRUE(shown.ready);
        EXPECT_GT(shown.throughput, 0);
        EXPECT_LE(shown.stability, 0);
    }
    // Echomat is gone: within about three seconds the link is not ready, and the figures left on
    // the gauges are not live, so no sample point can take them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.ready; }, 5000));
    EXPECT_EQ(shown.samplesRemaining, "--");
    EXPECT_FALSE(display->Live());
    EXPECT_EQ(display->NotLiveReason(), "no reflector heard");
}

} // namespace
