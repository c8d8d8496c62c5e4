// The echo service in this process, with its changes to the epoll sets watched and failed on cue.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <thread>

#include <QString>
#include <QStringList>

#include "LoopbackClient.h"
#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "reflector/net/EchoService.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The status lines, written from the loops' threads.
class RecordingStatus final : public IStatusSink {
public:
    void SetStatus(std::string_view text) override
    {
        const std::lock_guard lock(m_mutex);
        m_lines.emplace_back(text);
    }
    int Count(std::string_view text) const
    {
        const std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count(m_lines.begin(), m_lines.end(), text));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// Stands still until the test moves it; the loops read it from their threads.
class FakeEchoClock final {
public:
    EchoClock Clock()
    {
        return [this] { return kStart + std::chrono::milliseconds(m_elapsedMs.load()); };
    }
    void Advance(int ms) { m_elapsedMs += ms; }

private:
    static constexpr std::chrono::steady_clock::time_point kStart{std::chrono::hours(1)};
    std::atomic<long long> m_elapsedMs = 0;
};

// -1: no socket; 0: a connection; 1: a listening socket.
int SocketKind(int fd)
{
    int accepting = 0;
    socklen_t size = sizeof accepting;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0)
        return -1;
    return accepting != 0 ? 1 : 0;
}

// Passes every change to the system and notes which epoll sets exist; while armed, fails one
// operation on connections with one errno. The loops call it from their threads.
class ScriptedEpoll final {
public:
    EpollControl Control()
    {
        return [this](int epollFd, int op, int fd, epoll_event* event) {
            return Call(epollFd, op, fd, event);
        };
    }

    void FailConnections(int op, int error)
    {
        const std::lock_guard lock(m_mutex);
        m_failure = {op, error};
    }
    void Heal()
    {
        const std::lock_guard lock(m_mutex);
        m_failure.reset();
    }
    // How many epoll sets had been set up when a listening socket was first watched.
    std::optional<std::size_t> SetsBeforeListening() const
    {
        const std::lock_guard lock(m_mutex);
        return m_setsBeforeListening;
    }

private:
    struct Failure final {
        int op;
        int error;
    };

    int Call(int epollFd, int op, int fd, epoll_event* event)
    {
        {
            const std::lock_guard lock(m_mutex);
            const int kind = SocketKind(fd);
            if (op == EPOLL_CTL_ADD && kind == 1 && !m_setsBeforeListening)
                m_setsBeforeListening = m_sets.size();
            m_sets.insert(epollFd);
            if (m_failure && m_failure->op == op && kind == 0)
                return m_failure->error;
        }
        return SystemEpollControl(epollFd, op, fd, event);
    }

    mutable std::mutex m_mutex;
    std::set<int> m_sets;
    std::optional<std::size_t> m_setsBeforeListening;
    std::optional<Failure> m_failure;
};

// The service's log lines, from whichever thread wrote them.
class LogCapture final {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::Handle)) {}
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList Lines() const
    {
        const std::lock_guard lock(s_mutex);
        return s_lines;
    }

private:
    static void Handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        const std::lock_guard lock(s_mutex);
        s_lines << text;
    }

    inline static std::mutex s_mutex;
    inline static QStringList s_lines;
    QtMessageHandler m_previous;
};

template <typename Condition> bool WaitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class EchoService : public ::testing::Test {
protected:
    void Start(unsigned loops)
    {
        EchoServiceLimits limits;
        limits.loops = loops;
        service.emplace(limits, status, EchoSystem{epoll.Control(), clock.Clock()});
        std::string error;
        ASSERT_TRUE(service->Start(error)) << error;
    }

    void ExpectEchoed(LoopbackClient& client, const Bytes& block)
    {
        ASSERT_TRUE(client.Send(block));
        const auto echo = client.Read(block.size());
        ASSERT_TRUE(echo.has_value()) << "no whole echo of " << block.size() << " bytes";
        EXPECT_TRUE(*echo == block);
    }

    int LinesNaming(int error) const
    {
        return static_cast<int>(
            log.Lines().filter(QString::fromLocal8Bit(std::strerror(error))).size());
    }

    // The line follows the echo's last byte, so it may come a moment after the peer has it.
    bool ReflectedAtLeast(int count)
    {
        return WaitUntil([&] { return status.Count(kStatusReflected) >= count; });
    }

    // A loop looks at the clock again after each wake-up and reports in order: once the second
    // of two echoes in turn is reported, the wake-up of the first has run its due guards.
    void LetTheLoopSeeTheClock(LoopbackClient& nudge)
    {
        for (int i = 0; i < 2; ++i)
            ExpectEchoed(nudge, MakeEchoBlock(1));
    }

    LogCapture log;
    RecordingStatus status;
    ScriptedEpoll epoll;
    FakeEchoClock clock;
    std::optional<CEchoService> service;
};

TEST_F(EchoService, AcceptsOnlyOnceEveryLoopIsReady)
{
    Start(3);
    EXPECT_EQ(epoll.SetsBeforeListening(), 3u);
}

// A connection the loop cannot watch is closed at once, stops counting and is logged; the next
// one with the same cause adds no line, and the service serves again once epoll does.
TEST_F(EchoService, ConnectionThatCannotBeWatchedIsClosedUncountedAndLoggedOnce)
{
    Start(2);
    const Bytes block = MakeEchoBlock(100);
    LoopbackClient first;
    ASSERT_TRUE(first.Connect(ECHO_PORT));
    ExpectEchoed(first, block);

    epoll.FailConnections(EPOLL_CTL_ADD, ENOSPC);
    LoopbackClient handedOver; // to the second loop, which has none
    ASSERT_TRUE(handedOver.Connect(ECHO_PORT));
    EXPECT_TRUE(handedOver.ClosedByPeer());
    first.Close();
    EXPECT_TRUE(WaitUntil([&] { return service->OpenConnections() == 0; }));
    LoopbackClient keptByAcceptor; // every loop is empty again: the first takes it
    ASSERT_TRUE(keptByAcceptor.Connect(ECHO_PORT));
    EXPECT_TRUE(keptByAcceptor.ClosedByPeer());
    EXPECT_TRUE(WaitUntil([&] { return service->OpenConnections() == 0; }));
    EXPECT_EQ(LinesNaming(ENOSPC), 1) << log.Lines().join('\n').toStdString();

    epoll.Heal();
    LoopbackClient later;
    ASSERT_TRUE(later.Connect(ECHO_PORT));
    ExpectEchoed(later, block);
}

// A block larger than one wake-up's share makes the loop wait for room to write; when it cannot
// ask for that, the connection goes instead of hanging half-echoed.
TEST_F(EchoService, EchoThatCannotWaitForRoomClosesTheConnectionAndIsLogged)
{
    Start(1);
    epoll.FailConnections(EPOLL_CTL_MOD, ENOMEM);
    const Bytes block = MakeEchoBlock(4 << 20);
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(ECHO_PORT));
    ASSERT_TRUE(client.Send(block));
    EXPECT_FALSE(client.Read(block.size()).has_value());
    EXPECT_TRUE(WaitUntil([&] { return service->OpenConnections() == 0; }));
    EXPECT_EQ(LinesNaming(ENOMEM), 1) << log.Lines().join('\n').toStdString();
}

// On the loops' clock: a stale length and an echo the peer never reads are given up after five
// seconds, not before, and a stuck echo holds no other client up meanwhile.
TEST_F(EchoService, GuardsGiveUpAfterFiveSecondsWhileOthersAreServed)
{
    Start(1);
    LoopbackClient partialLength;
    ASSERT_TRUE(partialLength.Connect(ECHO_PORT));
    ASSERT_TRUE(partialLength.Send(Bytes{0x10, 0x00}));
    // Far more than the socket buffers hold, and never read: the echo cannot finish.
    LoopbackClient nonReader;
    ASSERT_TRUE(nonReader.Connect(ECHO_PORT));
    ASSERT_TRUE(nonReader.Send(MakeEchoBlock(32 << 20)));
    ASSERT_TRUE(
        WaitUntil([&] { return status.Count("Reflecting data.... 32768 KB data block") == 1; }));

    LoopbackClient bystander;
    ASSERT_TRUE(bystander.Connect(ECHO_PORT));
    ExpectEchoed(bystander, MakeEchoBlock(100000));
    EXPECT_TRUE(ReflectedAtLeast(1)); // the bystander's

    clock.Advance(CEchoSession::kGuardMs - 1);
    LetTheLoopSeeTheClock(bystander);
    ASSERT_TRUE(ReflectedAtLeast(3));
    EXPECT_EQ(status.Count(kStatusReflected), 3) << "the echo send gave up early";

    clock.Advance(2);
    LetTheLoopSeeTheClock(bystander);
    EXPECT_TRUE(ReflectedAtLeast(6)) << "the echo send never gave up";
    // The two stale bytes are gone: a new length starts.
    ExpectEchoed(partialLength, MakeEchoBlock(10));
}

} // namespace
