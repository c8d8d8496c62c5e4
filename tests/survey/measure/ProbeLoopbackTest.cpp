#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/EchomatProcess.h"
#include "tests/support/QtTestSupport.h"
#include "RecordingDisplay.h"
#include "protocol/Ports.h"
#include "survey/measure/core/SampleStats.h"
#include "survey/measure/ThroughputProbe.h"

namespace {

class ProbeLoopback : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
        m_stats.SetSink(&m_display);
        QObject::connect(&m_probe, &ThroughputProbe::connectAttempted, [this] { ++m_nAttempts; });
    }

    SteadyClock m_clock;
    SampleStats m_stats;
    RecordingDisplay m_display;
    ThroughputProbe m_probe{m_clock, m_stats};
    int m_nAttempts = 0;
};

TEST_F(ProbeLoopback, EchomatOnLoopbackYieldsFigures)
{
    EchomatProcess echomat;
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
    m_probe.SetDivisor(1);
    m_probe.Start("127.0.0.1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_display.figures.size() >= 3; }, 15000));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto [remaining, throughput, stability] = m_display.figures[i];
        EXPECT_EQ(remaining, static_cast<std::int32_t>(10 - i));
        EXPECT_GT(throughput, 0);
        EXPECT_GE(stability, 0);
    }
    // Loopback is far faster than 1 byte/ms per block byte: the blocks grew to the largest size,
    // whose echoes arrive in many pieces yet count once each.
    EXPECT_EQ(m_probe.Engine().BlockSize(), ProbeEngine::kMaxBlockSize);
}

TEST_F(ProbeLoopback, ClosedPortIsRetriedOnceASecondUntilEchomatListens)
{
    m_probe.Start("127.0.0.1");
    QTest::qWait(2500);
    EXPECT_EQ(m_nAttempts, 3);  // at 0, 1000 and 2000 ms
    EXPECT_TRUE(m_display.figures.empty());

    EchomatProcess echomat;
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_display.figures.empty(); }, 5000));
    EXPECT_LE(m_nAttempts, 5);
}

TEST_F(ProbeLoopback, ConnectionClosedByTheReflectorIsNeverReopened)
{
    {
        EchomatProcess echomat;
        ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
        m_probe.Start("127.0.0.1");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_display.figures.empty(); }, 15000));
    }
    QTest::qWait(300);
    const std::size_t samples = m_display.figures.size();
    const int attempts = m_nAttempts;

    EchomatProcess again;
    ASSERT_TRUE(again.Started()) << again.Diagnostics();
    QTest::qWait(2500);
    EXPECT_EQ(m_display.figures.size(), samples);
    EXPECT_EQ(m_nAttempts, attempts);
}

}  // namespace
