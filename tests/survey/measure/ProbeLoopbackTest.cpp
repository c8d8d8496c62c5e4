#include <gtest/gtest.h>

#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "RecordingDisplay.h"
#include "protocol/Ports.h"
#include "survey/measure/ThroughputProbe.h"
#include "survey/measure/core/SampleStats.h"
#include "tests/support/EchomatProcess.h"
#include "tests/support/QtTestSupport.h"

namespace {

class RecordingEvents final : public IProbeEvents {
public:
    void OnConnectionLost(const std::string& reason) override { losses.push_back(reason); }
    std::vector<std::string> losses;
};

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
    RecordingEvents m_events;
    ThroughputProbe m_probe{m_clock, m_stats, m_events};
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
    }
    // One sample deviates from nothing; two deviate by half their difference from the lower one,
    // their median, which is the second sample when it is the lower.
    const auto [first, firstThroughput, firstStability] = m_display.figures[0];
    const auto [second, secondThroughput, secondStability] = m_display.figures[1];
    EXPECT_EQ(firstStability, 0);
    EXPECT_LE(secondThroughput, firstThroughput);
    if (secondThroughput < firstThroughput) {
        EXPECT_EQ(secondStability, (firstThroughput - secondThroughput) / 2);
    }
    // Loopback is far faster than 1 byte/ms per block byte: the blocks grew to the largest size,
    // whose echoes arrive in many pieces yet count once each.
    EXPECT_EQ(m_probe.Engine().BlockSize(), ProbeEngine::kMaxBlockSize);
}

TEST_F(ProbeLoopback, ClosedPortIsRetriedOnceASecondUntilEchomatListens)
{
    m_probe.Start("127.0.0.1");
    QTest::qWait(2500);
    EXPECT_EQ(m_nAttempts, 3); // at 0, 1000 and 2000 ms
    EXPECT_TRUE(m_display.figures.empty());

    EchomatProcess echomat;
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_display.figures.empty(); }, 5000));
    EXPECT_LE(m_nAttempts, 5);
}

// A service restart: the connection is lost, reported once, and measured again by the
// one-attempt-a-second rule as soon as the reflector listens.
TEST_F(ProbeLoopback, RestartedReflectorIsMeasuredAgain)
{
    {
        EchomatProcess echomat;
        ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
        m_probe.Start("127.0.0.1");
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_display.figures.empty(); }, 15000));
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_events.losses.empty(); }, 5000));
    const std::size_t samples = m_display.figures.size();

    EchomatProcess again;
    ASSERT_TRUE(again.Started()) << again.Diagnostics();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_display.figures.size() > samples + 2; }, 15000));
    EXPECT_EQ(m_events.losses.size(), 1u);
    EXPECT_EQ(m_probe.Engine().BlockCap(), ProbeEngine::kMaxBlockSize)
        << "a restart is no limit on the block size";
}

// A reflector that closes every connection whose blocks grow past its limit is measured below it.
TEST_F(ProbeLoopback, ReflectorWithASmallBlockLimitIsMeasuredBelowIt)
{
    EchomatProcess echomat({"--max-block", "100000"});
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
    m_probe.SetDivisor(1);
    m_probe.Start("127.0.0.1");
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_probe.Engine().BlockCap() <= 100000u; }, 20000))
        << m_events.losses.size() << " connection(s) lost";
    const std::size_t samples = m_display.figures.size();
    const std::size_t losses = m_events.losses.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_display.figures.size() >= samples + 3; }, 10000));
    EXPECT_GT(std::get<1>(m_display.figures.back()), 0);
    EXPECT_EQ(m_events.losses.size(), losses) << "below the limit the connection holds";
}

// Listens on the echo port and never echoes: it takes every connection and resets it at once.
class ResettingListener final {
public:
    ResettingListener() { Listen(); }
    ~ResettingListener() { ::close(m_fd); }

    bool listening() const { return m_fd >= 0; }

    // Resets whatever waits in the queue: connections whose handshake the kernel completed.
    int ResetPending()
    {
        int count = 0;
        for (int fd; (fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK)) >= 0; ++count) {
            const linger reset{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            ::close(fd);
        }
        return count;
    }

    // Closing a listener resets the connections it has not accepted; listening again at once
    // catches any attempt that follows.
    void ResetByClosingAndListenAgain()
    {
        const linger reset{1, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(m_fd);
        Listen();
    }

private:
    void Listen()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(ECHO_PORT);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_fd, 16) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

    int m_fd = -1;
};

// The first attempt's connection is reset before the probe sees it; the next attempt must wait
// for the retry a second later, not follow at once.
TEST_F(ProbeLoopback, EachRetryMakesExactlyOneConnectionAttempt)
{
    ResettingListener listener;
    ASSERT_TRUE(listener.listening());
    m_probe.Start("127.0.0.1");
    listener.ResetByClosingAndListenAgain();
    QTest::qWait(500);
    EXPECT_EQ(listener.ResetPending(), 0) << "a second attempt followed the first at once";
    EXPECT_EQ(m_nAttempts, 1);
    QTest::qWait(1000);
    EXPECT_EQ(m_nAttempts, 2);
    EXPECT_EQ(listener.ResetPending(), 1) << "the retry a second after the first attempt";
}

} // namespace
