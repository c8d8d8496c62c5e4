#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include "FakeClock.h"
#include "RecordingDisplay.h"
#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "survey/measure/LiveMeasurement.h"
#include "tests/support/QtTestSupport.h"

namespace {

using testing::ElementsAre;

// Stands on the echo port and notes the length of the first block of every connection, so the
// test sees each probe the Beacons start. It never echoes: samples here come only from silence.
class FirstBlockRecorder final : public QObject {
public:
    FirstBlockRecorder()
    {
        listening = m_server.listen(QHostAddress::LocalHost, ECHO_PORT);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(*socket); });
        });
    }

    bool listening = false;
    std::vector<std::int32_t> firstLengths;

private:
    void Read(QTcpSocket& socket)
    {
        if (socket.property("seen").toBool()) {
            socket.readAll();
            return;
        }
        if (socket.bytesAvailable() < static_cast<qint64>(kEchoLengthSize))
            return;
        std::array<std::uint8_t, kEchoLengthSize> length{};
        socket.read(reinterpret_cast<char*>(length.data()), length.size());
        firstLengths.push_back(DecodeEchoLength(length));
        socket.setProperty("seen", true);
        socket.readAll();
    }

    QTcpServer m_server;
};

void SendDatagram(const QByteArray& text)
{
    QUdpSocket sender;
    sender.writeDatagram(text, QHostAddress::LocalHost, BEACON_PORT);
}

TEST(BeaconDiscovery, OneProbePerReflectorGivenUpAfterSilenceAndStartedAfresh)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeEchoPort(ECHO_PORT));
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    FirstBlockRecorder echoPort;
    ASSERT_TRUE(echoPort.listening) << "TCP port " << ECHO_PORT << " is taken";
    RecordingDisplay display;
    // The Beacons' deadline runs on this clock; the watch that checks it is a real timer.
    FakeClock clock;
    LiveMeasurement measurement(display, false, &clock);
    measurement.Control().ListenForBeacons();

    // Not Beacons: ignored, nothing starts.
    SendDatagram("Reflector:");
    SendDatagram("Hello 127.0.0.1 L");
    SendDatagram("Reflector:127.0.0.1.with.a.long.name L");
    QTest::qWait(300);
    EXPECT_FALSE(measurement.Control().Measuring());

    for (int i = 0; i < 4; ++i) {
        SendDatagram("Reflector:127.0.0.1 w");
        QTest::qWait(50);
        clock.Advance(250);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !echoPort.firstLengths.empty(); }, 2000));
    EXPECT_THAT(echoPort.firstLengths, ElementsAre(0x10000));
    EXPECT_THAT(display.links, ElementsAre(LinkState{true, false, true}));
    EXPECT_TRUE(display.figures.empty());

    // Silence: given up once the deadline has passed, with exactly one sample of 0.
    clock.Advance(MeasurementControl::kBeaconTimeoutMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return display.links.size() == 2; }, 4000));
    EXPECT_EQ(display.links.back(), (LinkState{false, false, false}));
    QTest::qWait(1500);
    EXPECT_THAT(display.figures, ElementsAre(Figures{10, 0, 0}));
    EXPECT_FALSE(measurement.Control().Measuring());

    SendDatagram("Reflector:127.0.0.1 L");
    ASSERT_TRUE(QTest::qWaitFor([&] { return echoPort.firstLengths.size() == 2; }, 2000));
    EXPECT_THAT(echoPort.firstLengths, ElementsAre(0x10000, 0x10000));
    EXPECT_EQ(display.links.back(), (LinkState{true, false, false}));
}

// A unicast Beacon reaches one socket only: a second listener on the port would leave one deaf.
TEST(BeaconDiscovery, TheBeaconPortIsHeldByOneListenerAndASecondSaysItCannotBind)
{
    EnsureApplication();
    ASSERT_TRUE(WaitForFreeBeaconPort(BEACON_PORT));
    RecordingDisplay firstDisplay, secondDisplay;
    LiveMeasurement first(firstDisplay, false), second(secondDisplay, false);
    first.Start();
    EXPECT_EQ(first.BeaconPortFailure(), std::nullopt);
    second.Start();
    const auto failure = second.BeaconPortFailure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_THAT(*failure, testing::HasSubstr("UDP port 17476 cannot be bound"));

    SendDatagram("Reflector:127.0.0.1 L");
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.Control().Measuring(); }, 2000));
    EXPECT_FALSE(second.Control().Measuring());
}

} // namespace
