/*
 * Runs wavemap-probe as a child process and checks its exit code, stdout and stderr, with the test
 * itself or a loopback echomat playing the reflector. WavemapProbe starts the child and Finish
 * collects the result while Qt's event loop runs, which lets a HostileReflector in the same thread
 * answer. JsonLines and LiveEvents then sort JSON output into live events and the link and sample
 * lines. The ports are fixed, so tests that depend on one first wait for it to be free. Those that
 * send Beacons also wait until the port is bound, since a datagram sent earlier would be lost.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "tests/support/EchomatProcess.h"
#include "tests/support/QtTestSupport.h"

namespace {

// Compared as whole sets, so a key added to or dropped from the output fails the test.
const QSet<QString> kSampleKeys{"remaining", "throughput", "stability", "reflector", "link"};
const QSet<QString> kLinkKeys{"event", "ready", "localWireless", "remoteWireless"};

struct ProbeResult {
    // Stands for a run that did not end normally, which keeps it apart from the codes 0, 1 and 2
    // that the tests expect.
    int exitCode = -1;
    QString out, err;
};

class WavemapProbe final {
public:
    explicit WavemapProbe(const QStringList& arguments)
    {
        m_process.setProgram(WAVEMAP_PROBE_PATH);
        m_process.setArguments(arguments);
        m_process.start();
        m_process.waitForStarted(5000);
    }

    // Runs the event loop meanwhile, so sockets of the test keep working.
    ProbeResult Finish(int timeoutMs = 20000)
    {
        const bool ended = QTest::qWaitFor(
            [this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
        // A probe that overruns is killed, which Qt reports as a crash exit, so the code becomes
        // -1. What it had printed by then is still returned for the failure message.
        if (!ended) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
        return {m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1,
                QString::fromUtf8(m_process.readAllStandardOutput()),
                QString::fromUtf8(m_process.readAllStandardError())};
    }

private:
    QProcess m_process;
};

ProbeResult RunProbe(const QStringList& arguments)
{
    EnsureApplication();
    return WavemapProbe(arguments).Finish();
}

// Expects one JSON object on each line that is not empty. A line that is something else fails the
// test but still adds an empty object, so the later lines keep their index.
std::vector<QJsonObject> JsonLines(const QString& out)
{
    std::vector<QJsonObject> objects;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        objects.push_back(document.object());
    }
    return objects;
}

// The lines that are (or are not) events of whether the figures are live.
std::vector<QJsonObject> LiveEvents(const std::vector<QJsonObject>& lines, bool wanted = true)
{
    std::vector<QJsonObject> kept;
    // Sample lines have no "event" key, and the undefined value this gives is not equal to "live",
    // so they land among the other lines when wanted is false.
    for (const QJsonObject& line : lines)
        if ((line.value("event") == "live") == wanted)
            kept.push_back(line);
    return kept;
}

QJsonObject LiveEvent(bool live, const QString& reason)
{
    return {{"event", "live"}, {"live", live}, {"reason", reason}};
}

QSet<QString> Keys(const QJsonObject& object)
{
    const QStringList keys = object.keys();
    return {keys.begin(), keys.end()};
}

// Read from the kernel's table, so that looking never takes the port from the probe.
bool BeaconPortHeld()
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The kernel lists local addresses as eight hex digits, a colon and the port in upper-case
    // hex: port 17476 appears as 4444. The multiline option lets the caret match at the start of
    // each row, and the closing space keeps the port from matching only in part.
    static const QRegularExpression bound(QStringLiteral("^\\s*\\d+: [0-9A-F]{8}:%1 ")
                                              .arg(QString::number(BEACON_PORT, 16).toUpper()),
                                          QRegularExpression::MultilineOption);
    return bound.match(QString::fromLatin1(table.readAll())).hasMatch();
}

// Any process that holds the port makes this true. Callers therefore wait for a free port before
// they start the probe, or another program's socket would be taken for the probe's.
bool WaitForBeaconListener()
{
    return QTest::qWaitFor(BeaconPortHeld, 5000);
}

// In JSON the failure that ends a run is also the last stdout line, with the reason stderr gives.
void ExpectJsonError(const ProbeResult& run)
{
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty()) << "nothing on stdout; stderr: " << run.err.toStdString();
    const QJsonObject last = QJsonDocument::fromJson(lines.last().toUtf8()).object();
    // QJsonObject returns its keys sorted, so this checks the exact set whatever order was
    // printed.
    EXPECT_EQ(last.keys(), (QStringList{"event", "reason"})) << lines.last().toStdString();
    EXPECT_EQ(last.value("event"), "error");
    // The comparison is exact, so stderr must hold this one line and nothing more: a reason "X"
    // requires "wavemap-probe: X" and a line end.
    EXPECT_EQ("wavemap-probe: " + last.value("reason").toString() + "\n", run.err)
        << lines.last().toStdString() << "\nstderr: " << run.err.toStdString();
}

TEST(WavemapProbe, HelpAndVersionDescribeTheProgram)
{
    const ProbeResult help = RunProbe({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option :
         {"--json", "--reflector", "--mac", "--count", "--local-link", "--timeout"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    const ProbeResult version = RunProbe({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(QStringLiteral("wavemap-probe " WAVEMAP_VERSION "\n")));
    EXPECT_TRUE(version.out.contains(QStringLiteral("GPLv3+")));
}

TEST(WavemapProbe, BadValuesAreRefusedWithTheReason)
{
    // Several values sit just past a limit. 2147484 seconds is 2147484000 ms, more than a signed
    // 32-bit integer holds; 86401 is one second over a day; 2147483648 is one more than the
    // largest signed 32-bit integer. Exit code 2 marks bad arguments, where a failed run gives 1.
    for (const QStringList& arguments :
         {QStringList{"--local-link", "cable"}, QStringList{"--count", "-1"},
          QStringList{"--timeout", "soon"}, QStringList{"--timeout", "2147484"},
          QStringList{"--timeout", "86401"}, QStringList{"--count", "2147483648"},
          QStringList{"stray"}, QStringList{"--bogus"}, QStringList{"--count"},
          QStringList{"--mac", "--reflector", "host"}, QStringList{"--mac", "veth0", "more"}}) {
        const ProbeResult run = RunProbe(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("wavemap-probe: ")) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(WavemapProbe, NothingHeardFailsAfterTheTimeout)
{
    EnsureApplication();
    // Another holder of the port would make the probe fail with a bind error instead of the
    // timeout expected here.
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    const ProbeResult run = RunProbe({"--timeout", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no reflector heard within 1 s")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();

    const ProbeResult json = RunProbe({"--timeout", "1", "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.err, run.err);
    ExpectJsonError(json);
}

TEST(WavemapProbe, ABeaconPortHeldElsewhereIsAFailureUnlessTheReflectorIsNamed)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    QUdpSocket holder;
    // DontShareAddress makes the probe's own bind fail, and the socket stays open until the end of
    // the test so that all three runs meet it.
    ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, BEACON_PORT, QAbstractSocket::DontShareAddress));
    const ProbeResult listening = RunProbe({"--timeout", "3"});
    EXPECT_EQ(listening.exitCode, 1);
    EXPECT_TRUE(listening.err.contains("cannot hear Beacons: UDP port 17476 cannot be bound"))
        << listening.err.toStdString();
    EXPECT_FALSE(listening.err.contains("no reflector heard")) << listening.err.toStdString();
    const ProbeResult json = RunProbe({"--timeout", "3", "--json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(json.err, listening.err);
    ExpectJsonError(json);

    // Nothing is set up to answer here, so the exit code is left unchecked. Only the absence of
    // the Beacon port error matters.
    const ProbeResult named = RunProbe({"--reflector", "127.0.0.1", "--timeout", "1"});
    EXPECT_FALSE(named.err.contains("cannot hear Beacons")) << named.err.toStdString();
}

// No reflector answers on the echo port here: the Beacons start a probe that gets nowhere, and
// when they stop the reflector is given up with one sample of 0.
TEST(WavemapProbe, DiscoveryPrintsLinkChangesAndTheGiveUpSample)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    WavemapProbe probe({"--json", "--count", "1", "--local-link", "wireless", "--timeout", "15"});
    ASSERT_TRUE(WaitForBeaconListener());
    QUdpSocket sender;
    // The W at the end of the Beacon gives remoteWireless true, while --local-link gives
    // localWireless true. After the third Beacon there is silence, which leads to the giving up,
    // and the 15 s timeout leaves room for it.
    for (int i = 0; i < 3; ++i) {
        sender.writeDatagram("Reflector:127.0.0.1 W", QHostAddress::LocalHost, BEACON_PORT);
        QTest::qWait(200);
    }
    const ProbeResult run = probe.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto all = JsonLines(run.out);
    EXPECT_THAT(LiveEvents(all), testing::ElementsAre(LiveEvent(false, "no reflector heard")))
        << run.out.toStdString();
    // Three lines remain, in this order: the link becomes ready, the one sample of 0, and the link
    // is no longer ready.
    const auto lines = LiveEvents(all, false);
    ASSERT_EQ(lines.size(), 3u) << run.out.toStdString();
    EXPECT_EQ(Keys(lines[0]), kLinkKeys);
    EXPECT_EQ(lines[0], (QJsonObject{{"event", "link"},
                                     {"ready", true},
                                     {"localWireless", true},
                                     {"remoteWireless", true}}));
    // The link facts depend on the machine, so they are taken out after a check for "state", and
    // the rest of the sample is compared exactly.
    QJsonObject sample = lines[1];
    EXPECT_TRUE(sample.take("link").toObject().contains("state")) << run.out.toStdString();
    EXPECT_EQ(
        sample,
        (QJsonObject{
            {"remaining", 10}, {"throughput", 0}, {"stability", 0}, {"reflector", "127.0.0.1"}}));
    EXPECT_EQ(lines[2], (QJsonObject{{"event", "link"},
                                     {"ready", false},
                                     {"localWireless", false},
                                     {"remoteWireless", false}}));
}

// A scripted reflector on the echo port: it answers every connection with `reply`, reads
// nothing, and then closes it or keeps it open, sending one byte more every `trickleMs` if set.
struct HostileScript {
    QByteArray reply;
    bool close;
    QString reason;
    int trickleMs = 0;
};

class HostileReflector final : public QObject {
public:
    explicit HostileReflector(const HostileScript& script) : m_script(script)
    {
        // Stays false when the port cannot be bound, so the test can stop there instead of blaming
        // the probe.
        listening = m_server.listen(QHostAddress::LocalHost, ECHO_PORT);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->write(m_script.reply);
                // disconnectFromHost closes only after the pending bytes are written, so the
                // scripted reply still goes out first.
                if (m_script.close)
                    socket->disconnectFromHost();
                if (m_script.trickleMs > 0) {
                    // The timer belongs to its socket and is deleted with it, so it cannot write
                    // to a socket that is gone.
                    auto* trickle = new QTimer(socket);
                    connect(trickle, &QTimer::timeout, socket, [socket] { socket->write("x"); });
                    trickle->start(m_script.trickleMs);
                }
            }
        });
    }

    bool listening = false;

private:
    HostileScript m_script;
    QTcpServer m_server;
};

// Uses the program's own length encoding, so a script can announce a length such as -5 in the form
// the probe reads.
QByteArray Le32(std::int32_t value)
{
    const auto bytes = EncodeEchoLength(value);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

TEST(WavemapProbe, AHostileReflectorIsReportedForWhatItSentAndGivesNoSample)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    // A block is 0x10000 = 65536 bytes, so a reply of that length followed by 100 bytes is an echo
    // broken off early. The last script sends a byte every 100 ms, a pace at which a whole block
    // would take about 6554 s. It keeps moving, unlike the one before it, and so must be reported
    // differently.
    const HostileScript scripts[] = {
        // Many one-byte "echoes" sent unasked: once grew memory without bound.
        {(Le32(1) + QByteArray(1, 'x')).repeated(10000), false,
         "sent an invalid reply: an echo of 1 bytes for a block of 65536"},
        {Le32(-5), false, "sent an invalid reply: an echo length no block can have"},
        {Le32(0x10000) + QByteArray(100, 'x'), true,
         "closed the connection partway through an echo"},
        {QByteArray(), true, "closed the connection."},
        // Once reported as a reflector that cannot be reached.
        {Le32(0x10000) + QByteArray(100, 'x'), false,
         "stopped in the middle of an echo (100 of 65536 bytes back)."},
        {Le32(0x10000), false, "sends its echo a trickle at a time (", 100},
    };
    for (const HostileScript& script : scripts) {
        const QString& reason = script.reason;
        // Made anew for each script and destroyed at the end of the pass, which frees the echo
        // port for the next one to listen on.
        HostileReflector reflector(script);
        ASSERT_TRUE(reflector.listening);
        const ProbeResult run = RunProbe({"--reflector", "127.0.0.1", "--timeout", "2"});
        EXPECT_EQ(run.exitCode, 1) << reason.toStdString();
        EXPECT_TRUE(run.err.contains("the reflector at 127.0.0.1 " + reason))
            << run.err.toStdString();
        EXPECT_FALSE(run.out.contains("Samples Remaining")) << run.out.toStdString();
    }
}

// Control characters in a Beacon's address once reached the terminal raw.
TEST(WavemapProbe, NetworkTextIsPrintedWithoutControlCharacters)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    for (const QStringList& format : {QStringList{}, QStringList{"--json"}}) {
        WavemapProbe probe(QStringList{"--timeout", "2"} + format);
        ASSERT_TRUE(WaitForBeaconListener());
        QUdpSocket sender;
        // The hex escapes end where they should because the characters after them, "[" and "h",
        // are not hex digits. The address has 9 bytes, short enough not to be refused for its
        // length as in the next test.
        sender.writeDatagram("Reflector:\x1b[2J\x07host L", QHostAddress::LocalHost, BEACON_PORT);
        const ProbeResult run = probe.Finish();
        EXPECT_EQ(run.exitCode, 1);
        // Each control byte is expected as a backslash, an x and two upper-case hex digits, so
        // 0x1b is printed as \x1B.
        EXPECT_TRUE(run.err.contains("reflector \\x1B[2J\\x07host within 2 s"))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains('\x1b') || run.err.contains('\x07'));
        // Neither raw nor as a JSON escape.
        EXPECT_FALSE(run.out.contains('\x1b') || run.out.contains("\\u001b", Qt::CaseInsensitive))
            << run.out.toStdString();
        if (!format.isEmpty())
            ExpectJsonError(run);
    }
}

// A refused Beacon was once reported as nothing heard at all.
TEST(WavemapProbe, ARefusedBeaconIsReportedWithItsReason)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    WavemapProbe probe({"--timeout", "2"});
    ASSERT_TRUE(WaitForBeaconListener());
    QUdpSocket sender;
    // The address is 27 bytes long: 19 up to and including the \x07, then two sequences of 4. That
    // is over the limit of 19, so the Beacon is refused for its length.
    sender.writeDatagram("Reflector:\x1b]0;owned-terminal\x07\x1b[2J\x1b[3J L",
                         QHostAddress::LocalHost, BEACON_PORT);
    const ProbeResult run = probe.Finish();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no reflector heard within 2 s: a Beacon from 127.0.0.1 was "
                                 "refused: its address is longer than 19 bytes."))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains('\x1b')) << run.err.toStdString();
}

TEST(WavemapProbe, MeasuresALoopbackEchomatInJsonAndText)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    EchomatProcess echomat;
    ASSERT_TRUE(echomat.Started()) << echomat.Diagnostics();

    const ProbeResult json = RunProbe({"--reflector", "127.0.0.1", "--count", "3", "--json"});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    const auto all = JsonLines(json.out);
    EXPECT_THAT(LiveEvents(all), testing::ElementsAre(LiveEvent(true, "")));
    const auto lines = LiveEvents(all, false);
    // One link line and the three samples asked for. The live event was already split off above.
    ASSERT_EQ(lines.size(), 4u) << json.out.toStdString();
    EXPECT_EQ(lines[0].value("event"), "link");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(Keys(lines[i]), kSampleKeys);
        // The samples start at index 1 and count down from 10, so the three lines show 10, 9 and
        // 8.
        EXPECT_EQ(lines[i].value("remaining").toInt(), static_cast<int>(11 - i));
        EXPECT_GT(lines[i].value("throughput").toInt(), 0);
        EXPECT_EQ(lines[i].value("reflector"), "127.0.0.1");
    }
    // Loopback in a namespace of the test's own is never a radio; the reader says so, no more.
    const QJsonObject link = lines.back().value("link").toObject();
    EXPECT_EQ(link.value("state"), "not wireless") << json.out.toStdString();
    EXPECT_TRUE(link.value("reason").toString().startsWith("not wireless"));
    EXPECT_EQ(json.err, "");

    const ProbeResult text = RunProbe({"--reflector", "127.0.0.1", "--count", "2"});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The lookahead drops the lines starting with "Figures: ", which are checked on their own.
    // That leaves the link line and two samples.
    const QStringList textLines =
        text.out.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^(?!Figures: )"));
    EXPECT_TRUE(text.out.contains("Figures: live\n")) << text.out.toStdString();
    ASSERT_EQ(textLines.size(), 3);
    EXPECT_EQ(textLines[0], "Link: ready, this computer wired, reflector wired");
    EXPECT_TRUE(textLines[1].startsWith("Samples Remaining: 10  Throughput: "))
        << textLines[1].toStdString();
    EXPECT_TRUE(textLines[2].contains(" KB/s  Stability: \u00B1")) << textLines[2].toStdString();
    EXPECT_TRUE(textLines[2].contains("  Link: not wireless")) << textLines[2].toStdString();
}

} // namespace
