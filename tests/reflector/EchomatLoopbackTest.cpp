// The real echomat on loopback: what a peer sees on the wire.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTcpServer>

#include "LoopbackClient.h"
#include "protocol/Beacon.h"
#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "tests/support/EchomatProcess.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fixed seed gives the same bytes on every run, and different seeds tell blocks apart. Filling
// starts after the four length bytes, which must stay as MakeEchoBlock wrote them.
Bytes RandomBlock(std::int32_t length, unsigned seed)
{
    Bytes block = MakeEchoBlock(length);
    std::mt19937 random(seed);
    for (auto it = block.begin() + 4; it != block.end(); ++it)
        *it = static_cast<std::uint8_t>(random());
    return block;
}

// Each test gets its own echomat process, started with default arguments in SetUp. Tests that need
// other arguments call StartEchomat again, which replaces that process.
class EchomatLoopback : public ::testing::Test {
protected:
    void StartEchomat(const QStringList& arguments = {})
    {
        echomat.reset(); // frees the ports first
        echomat = std::make_unique<EchomatProcess>(arguments);
        // A failure here during SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(echomat->Started()) << echomat->Diagnostics();
    }

    void SetUp() override { StartEchomat(); }

    // Reads exactly as many bytes as were sent, so surplus bytes stay unread; tests that care
    // about them call Quiet afterwards.
    void ExpectEchoed(LoopbackClient& client, const Bytes& block)
    {
        ASSERT_TRUE(client.Send(block));
        const auto echo = client.Read(block.size());
        ASSERT_TRUE(echo.has_value()) << "no whole echo of " << block.size() << " bytes";
        // Compared inside EXPECT_TRUE, so a mismatch prints the message and not the two byte
        // vectors.
        EXPECT_TRUE(*echo == block) << "echo differs from the block";
    }

    std::unique_ptr<EchomatProcess> echomat;
};

TEST_F(EchomatLoopback, BlockInManySegmentsIsEchoedOnceByteForByte)
{
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(ECHO_PORT));
    const Bytes block = RandomBlock(0x10000, 1);
    // 65,540 bytes go out as 64 pieces of 1024 and a last one of 4.
    for (std::size_t at = 0; at < block.size(); at += 1024) {
        ASSERT_TRUE(client.Send(
            std::span(block).subspan(at, std::min<std::size_t>(1024, block.size() - at))));
        // A short pause after every eighth piece gives echomat time to read, so the block is
        // spread over several reads instead of arriving in one.
        if (at % 8192 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto echo = client.Read(block.size());
    ASSERT_TRUE(echo.has_value());
    EXPECT_TRUE(*echo == block);
    // The first echo has been read completely, so any further byte within 300 ms would belong to a
    // second one.
    EXPECT_TRUE(client.Quiet(300)) << "more than one echo";

    EXPECT_TRUE(echomat->WaitForLine("Connected."));
    EXPECT_TRUE(echomat->WaitForLine("Receiving data...."));
    EXPECT_TRUE(echomat->WaitForLine("Reflecting data.... 64 KB data block"));
    EXPECT_TRUE(echomat->WaitForLine("Data reflected..."));
}

TEST_F(EchomatLoopback, ZeroLengthGetsNoAnswerAndTheNextFourBytesAreALength)
{
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(ECHO_PORT));
    ASSERT_TRUE(client.Send(MakeEchoBlock(0)));
    EXPECT_TRUE(client.Quiet(300));
    // The connection is the same one, so a late answer to the zero length would stand in front of
    // this echo and break the comparison.
    ExpectEchoed(client, RandomBlock(10, 2));
    EXPECT_TRUE(client.Quiet(300));
}

TEST_F(EchomatLoopback, TwoClientsNeverSeeEachOthersBlocks)
{
    LoopbackClient first;
    LoopbackClient second;
    ASSERT_TRUE(first.Connect(ECHO_PORT));
    ASSERT_TRUE(second.Connect(ECHO_PORT));
    const Bytes firstBlock = RandomBlock(200000, 3);
    const Bytes secondBlock = RandomBlock(150000, 4);

    // Leaves the first block half received while the second client completes a whole one. State
    // shared between connections would mix the two.
    ASSERT_TRUE(first.Send(std::span(firstBlock).first(100000)));
    ExpectEchoed(second, secondBlock);
    EXPECT_TRUE(first.Quiet(100)) << "the first client got bytes before finishing its block";
    ASSERT_TRUE(first.Send(std::span(firstBlock).subspan(100000)));
    const auto echo = first.Read(firstBlock.size());
    ASSERT_TRUE(echo.has_value());
    EXPECT_TRUE(*echo == firstBlock);
    EXPECT_TRUE(first.Quiet(200));
    // No extra wait is needed: the 200 ms spent on the first client gave stray bytes time to
    // arrive here as well.
    EXPECT_TRUE(second.Quiet(0));
}

TEST_F(EchomatLoopback, ClientClosingMidBlockLeavesTheServiceAccepting)
{
    {
        // The inner scope matters: its end destroys the client, which closes the connection with
        // 500 of 1004 bytes sent.
        LoopbackClient quitter;
        ASSERT_TRUE(quitter.Connect(ECHO_PORT));
        const Bytes block = RandomBlock(1000, 5);
        ASSERT_TRUE(quitter.Send(std::span(block).first(500)));
        // Makes sure that echomat has begun the block before the client leaves; otherwise the test
        // might close a connection that was still unread.
        ASSERT_TRUE(echomat->WaitForLine("Receiving data...."));
    }
    EXPECT_TRUE(echomat->WaitForLine("Waiting on port 0x1234...."));

    LoopbackClient next;
    ASSERT_TRUE(next.Connect(ECHO_PORT));
    ExpectEchoed(next, RandomBlock(1000, 6));
}

TEST_F(EchomatLoopback, OversizedOrNegativeLengthClosesOnlyThatConnection)
{
    StartEchomat({QStringLiteral("--max-block"), QStringLiteral("1000")});
    LoopbackClient bystander;
    // Connected before the offenders and used after them, to show that refusing a length touches
    // no other connection.
    ASSERT_TRUE(bystander.Connect(ECHO_PORT));
    // The first value above the limit, and a negative one, which a plain "greater than" check
    // would let through.
    for (const std::int32_t length : {1001, -1}) {
        LoopbackClient offender;
        ASSERT_TRUE(offender.Connect(ECHO_PORT));
        const auto header = EncodeEchoLength(length);
        ASSERT_TRUE(offender.Send(header));
        EXPECT_TRUE(offender.ClosedByPeer()) << "length " << length;
    }
    ExpectEchoed(bystander, RandomBlock(1000, 7));

    LoopbackClient newcomer;
    ASSERT_TRUE(newcomer.Connect(ECHO_PORT));
    ExpectEchoed(newcomer, RandomBlock(1000, 8)); // exactly --max-block
}

TEST_F(EchomatLoopback, ABlockSplitAnywhereAcrossReadsIsEchoedWhole)
{
    LoopbackClient client;
    ASSERT_TRUE(client.Connect(ECHO_PORT));
    const Bytes block = RandomBlock(200'000, 12);
    // Inside the length, at its end, just into the payload, and where the buffer outgrows its first
    // size.
    for (const std::size_t split :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5},
          std::size_t{65'539}, std::size_t{65'540}, std::size_t{131'077}, block.size() - 1}) {
        ASSERT_TRUE(client.Send(std::span(block).first(split)));
        // The wait also keeps the two parts in separate reads; sent back to back, they could
        // arrive as one.
        EXPECT_TRUE(client.Quiet(30)) << "answered before the block was whole, split " << split;
        ASSERT_TRUE(client.Send(std::span(block).subspan(split)));
        const auto echo = client.Read(block.size());
        ASSERT_TRUE(echo.has_value()) << "split " << split;
        EXPECT_TRUE(*echo == block) << "split " << split;
    }
}

TEST_F(EchomatLoopback, PeerClosingMidEchoLeavesTheServiceServing)
{
    {
        LoopbackClient quitter;
        ASSERT_TRUE(quitter.Connect(ECHO_PORT));
        // 16 MiB is large enough that most of the echo is still to be sent when the client leaves
        // after reading 1 MiB.
        ASSERT_TRUE(quitter.Send(RandomBlock(16 << 20, 13)));
        ASSERT_TRUE(quitter.Read(1 << 20).has_value()) << "the echo never began";
    }
    EXPECT_TRUE(echomat->WaitForLine("Waiting on port 0x1234...."));
    LoopbackClient next;
    ASSERT_TRUE(next.Connect(ECHO_PORT));
    ExpectEchoed(next, RandomBlock(100'000, 14));
}

TEST_F(EchomatLoopback, ConnectionsComingAndGoingDoNotDisturbALargeEcho)
{
    const Bytes large = RandomBlock(32 << 20, 15);
    LoopbackClient big;
    ASSERT_TRUE(big.Connect(ECHO_PORT));
    std::optional<Bytes> largeEcho;
    // The large transfer needs a thread of its own, since Send and Read block while the loop below
    // opens and closes connections.
    std::thread bigClient([&] {
        if (big.Send(large))
            largeEcho = big.Read(large.size(), 30'000);
    });
    for (int i = 0; i < 300; ++i) {
        LoopbackClient passer;
        ASSERT_TRUE(passer.Connect(ECHO_PORT)) << "connection " << i;
        const Bytes block = RandomBlock(1000 + i, unsigned(100 + i));
        // Three kinds of visitor take turns: one leaves after 500 bytes of its block, one waits
        // for its full echo, and one connects and leaves without sending.
        if (i % 3 == 0) {
            ASSERT_TRUE(passer.Send(std::span(block).first(500))); // leaves mid-block
        } else if (i % 3 == 1) {
            ASSERT_TRUE(passer.Send(block));
            const auto echo = passer.Read(block.size());
            ASSERT_TRUE(echo.has_value() && *echo == block) << "connection " << i;
        }
    }
    // The join puts the thread's write to largeEcho before the checks below, so no lock is needed.
    bigClient.join();
    ASSERT_TRUE(largeEcho.has_value()) << "the large echo did not complete";
    EXPECT_TRUE(*largeEcho == large);
}

TEST_F(EchomatLoopback, MemoryBudgetClosesTheConnectionThatWouldExceedItAndServesTheRest)
{
    // Room for one 1 MiB block while it grows, not for a second one beside it.
    StartEchomat({QStringLiteral("--max-block"), QStringLiteral("1048576"),
                  QStringLiteral("--max-memory"), QStringLiteral("2097160")});
    const Bytes block = RandomBlock(1 << 20, 16);
    LoopbackClient holder;
    ASSERT_TRUE(holder.Connect(ECHO_PORT));
    // All but the last byte, so echomat has to hold the block and cannot answer yet.
    ASSERT_TRUE(holder.Send(std::span(block).first(block.size() - 1)));
    // Besides checking for silence, the wait lets echomat take in the whole block before the
    // second client competes for memory.
    EXPECT_TRUE(holder.Quiet(200));

    LoopbackClient greedy;
    ASSERT_TRUE(greedy.Connect(ECHO_PORT));
    // The limit is 2 * (1,048,576 + 4) bytes and the holder has over a million of them. When this
    // block outgrows 512 KiB, its old and new buffers together no longer fit in the rest.
    ASSERT_TRUE(greedy.Send(std::span(block).first(600'000)));
    EXPECT_TRUE(greedy.ClosedByPeer()) << "a block beyond the budget was taken";

    // The block that was there first must still complete after the other connection was refused.
    ASSERT_TRUE(holder.Send(std::span(block).last(1)));
    const auto echo = holder.Read(block.size());
    ASSERT_TRUE(echo.has_value());
    EXPECT_TRUE(*echo == block);
    EXPECT_TRUE(echomat->WaitForStderr("memory budget")) << echomat->Stderr();
}

TEST_F(EchomatLoopback, AConnectionThatNeverSpeaksIsClosedAfterTheIdleTime)
{
    StartEchomat({QStringLiteral("--idle-timeout"), QStringLiteral("1")});
    LoopbackClient silent;
    // Not a single byte is sent, because the first one would lift the idle limit.
    ASSERT_TRUE(silent.Connect(ECHO_PORT));
    EXPECT_TRUE(silent.ClosedByPeer(5000));
}

TEST_F(EchomatLoopback, EndsCleanlyOnSigterm)
{
    EXPECT_TRUE(echomat->Terminate());
}

// Connections beyond the descriptor ceiling wait in the backlog; the Beacon keeps its descriptors.
TEST(EchomatDescriptorLimit, AtTheCeilingItStopsAcceptingLogsOnceKeepsTheBeaconAndResumes)
{
    // Bound before echomat starts, so that its first Beacon already finds a listener.
    LoopbackClient listener;
    ASSERT_TRUE(listener.BindUdp(BEACON_PORT)) << "UDP port 17476 on 127.0.0.1 is taken";
    EchomatProcess echomat({}, [] {
        // Soft and hard limit are both 128, so an unprivileged process cannot raise its limit
        // again.
        const rlimit limit{128, 128};
        ::setrlimit(RLIMIT_NOFILE, &limit);
    });
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();

    std::vector<std::unique_ptr<LoopbackClient>> idle;
    // More connections than echomat can have descriptors. Connect still succeeds for those it has
    // not accepted, because the kernel completes the handshake and queues them in the backlog.
    for (int i = 0; i < 150; ++i) {
        idle.push_back(std::make_unique<LoopbackClient>());
        ASSERT_TRUE(idle.back()->Connect(ECHO_PORT)) << "connection " << i;
    }
    // Checked while all 150 connections are open. Several Beacons in a row are required, as a
    // single one could have been sent before the ceiling was reached.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(listener.ReceiveDatagram(3000).has_value())
            << "beacon " << i << " missing at the ceiling";
    ASSERT_TRUE(echomat.WaitForStderr("not accepting connections")) << echomat.Stderr();
    const std::string& log = echomat.Stderr();
    // The second search starts one character after the first hit, so npos means that the message
    // occurs exactly once.
    EXPECT_EQ(log.find("not accepting connections", log.find("not accepting connections") + 1),
              std::string::npos)
        << "logged more than once:\n"
        << log;

    // Closes all 150 clients and so lets echomat release descriptors. The newcomer's connect
    // proves little, since the backlog alone would complete it; the echo shows that accepting has
    // resumed.
    idle.clear();
    LoopbackClient newcomer;
    ASSERT_TRUE(newcomer.Connect(ECHO_PORT));
    const Bytes block = RandomBlock(1000, 17);
    ASSERT_TRUE(newcomer.Send(block));
    const auto echo = newcomer.Read(block.size());
    ASSERT_TRUE(echo.has_value()) << "no echo after the idle connections left";
    EXPECT_TRUE(*echo == block);
}

TEST(EchomatStdout, AStalledReaderNeitherHoldsUpTheServiceNorStopsSigterm)
{
    int pipeFds[2];
    // With O_CLOEXEC the child does not inherit the two original descriptors. The copy that dup2
    // makes does not carry the flag, so the child keeps just its stdout.
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    // The kernel may round the size up and returns the real capacity, so the filler is sized from
    // the result and not from 4096.
    const int capacity = ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    const std::string filler(std::size_t(capacity), 'x');
    // Nobody reads the pipe yet, so it is full before echomat starts and its first status line
    // already finds no room.
    ASSERT_EQ(::write(pipeFds[1], filler.data(), filler.size()), capacity)
        << "the pipe is not full";

    QProcess process;
    // Runs in the child between fork and exec, where only simple system calls such as dup2 are
    // allowed.
    process.setChildProcessModifier([fd = pipeFds[1]] { ::dup2(fd, STDOUT_FILENO); });
    process.start(
        QStringLiteral(ECHOMAT_PATH),
        {QStringLiteral("--headless"), QStringLiteral("--target"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(process.waitForStarted(5000));
    LoopbackClient client;
    // The start-up line cannot be waited for, as stdout is blocked. Connecting is retried instead,
    // with 100 ms between tries and at most 100 tries.
    for (int i = 0; i < 100 && !client.Connect(ECHO_PORT); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Bytes block = RandomBlock(100'000, 18);
    ASSERT_TRUE(client.Send(block));
    const auto echo = client.Read(block.size());
    ASSERT_TRUE(echo.has_value()) << "a full stdout held up the echo";
    EXPECT_TRUE(*echo == block);

    // The reader returns: the lines that waited follow.
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    std::string output;
    for (int i = 0; i < 50 && output.find("Data reflected...") == std::string::npos; ++i) {
        char buffer[4096];
        // The read end is non-blocking by now, so this empties the pipe and stops when read
        // returns -1. The outer loop then gives echomat time to write more, for about five seconds
        // at most.
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, std::size_t(n));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Searching for both lines in one string also checks that they come in order with nothing lost
    // between them. The failure text skips the filler, which makes up the first `capacity`
    // characters.
    EXPECT_NE(output.find("Pinging port 0x4444.  Listening on port 0x1234.\nConnected."),
              std::string::npos)
        << output.substr(std::size_t(capacity));
    EXPECT_NE(output.find("Data reflected..."), std::string::npos)
        << output.substr(std::size_t(capacity));

    process.terminate();
    EXPECT_TRUE(process.waitForFinished(5000)) << "SIGTERM did not end echomat";
    // Zero means that echomat handled SIGTERM and left in its own way; death by the signal would
    // be reported as a crash exit.
    EXPECT_EQ(process.exitCode(), 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// Beacons from a reflector without its echo service send peers to nothing, and a supervisor sees
// nothing wrong while it runs on.
TEST(EchomatService, APortHeldElsewhereEndsItWithTheReasonBeforeAnyBeacon)
{
    LoopbackClient beaconListener;
    ASSERT_TRUE(beaconListener.BindUdp(BEACON_PORT)) << "UDP port 17476 on 127.0.0.1 is taken";
    QTcpServer holder;
    // Takes the port on all IPv4 addresses before echomat starts, so its own listen call must
    // fail.
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4, ECHO_PORT));

    QProcess process;
    process.start(
        QStringLiteral(ECHOMAT_PATH),
        {QStringLiteral("--headless"), QStringLiteral("--target"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(process.waitForFinished(10000)) << "echomat runs on without its echo service";
    // Both checks are needed: a crash must not pass for an orderly refusal, and the non-zero code
    // is what a supervisor can act on.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    // 4660 is 0x1234 in decimal; the text in brackets is the system's message for EADDRINUSE.
    EXPECT_NE(err.find("cannot listen on TCP port 4660 (Address already in use)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Stop the program that holds the port"), std::string::npos) << err;
    // The line that announces the listening port must not appear when listening has failed.
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "");
    // Anything it sent over loopback has arrived by the time it has ended.
    EXPECT_FALSE(beaconListener.ReceiveDatagram(0).has_value()) << "a Beacon went out";
}

TEST(EchomatBeacon, AnnouncesTheHostAndLinkToTheTargetOnceASecond)
{
    LoopbackClient listener;
    ASSERT_TRUE(listener.BindUdp(BEACON_PORT)) << "UDP port 17476 on 127.0.0.1 is taken";
    EchomatProcess echomat({QStringLiteral("--link"), QStringLiteral("wireless")});
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();

    std::vector<std::chrono::steady_clock::time_point> arrivals;
    for (int i = 0; i < 4; ++i) {
        const auto datagram = listener.ReceiveDatagram(3000);
        ASSERT_TRUE(datagram.has_value()) << "beacon " << i << " missing";
        // Taken right after the datagram arrives, so the parsing and checks below do not add to
        // the measured time.
        arrivals.push_back(std::chrono::steady_clock::now());

        const auto beacon = ParseBeacon(*datagram);
        ASSERT_TRUE(beacon.has_value()) << *datagram;
        // Only this host hears a loopback target, so the Beacon names the way back over loopback.
        EXPECT_EQ(*datagram, "Reflector:127.0.0.1 W");
    }
    using std::chrono::milliseconds;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        const auto gap =
            std::chrono::duration_cast<milliseconds>(arrivals[i] - arrivals[i - 1]).count();
        // A single gap gets a wide tolerance, because a busy machine can delay one Beacon and make
        // the next seem early.
        EXPECT_GE(gap, 500) << "beacon " << i;
        EXPECT_LE(gap, 1500) << "beacon " << i;
    }
    const auto span =
        std::chrono::duration_cast<milliseconds>(arrivals.back() - arrivals.front()).count();
    // Four arrivals span three intervals. The tighter bound on the total catches a steady wrong
    // pace: three gaps of 1400 ms each pass above, but add up to 4200.
    EXPECT_NEAR(span, 3000, 400);
}

TEST(EchomatBeacon, ANameTargetIsLookedUp)
{
    LoopbackClient listener;
    ASSERT_TRUE(listener.BindUdp(BEACON_PORT)) << "UDP port 17476 on 127.0.0.1 is taken";
    EchomatProcess echomat({QStringLiteral("--target"), QStringLiteral("localhost"),
                            QStringLiteral("--link"), QStringLiteral("wired")});
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();
    const auto datagram = listener.ReceiveDatagram(3000);
    ASSERT_TRUE(datagram.has_value()) << "no beacon reached localhost";
    const auto beacon = ParseBeacon(*datagram);
    ASSERT_TRUE(beacon.has_value()) << *datagram;
    // The wired counterpart of the test above: the link argument must come through in the parsed
    // Beacon.
    EXPECT_FALSE(beacon->wireless);
}

} // namespace

int main(int argc, char** argv)
{
    // Created before any test runs because the tests use QProcess and QTcpServer. Its event loop
    // is not started, so they rely on the blocking waitFor calls.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
