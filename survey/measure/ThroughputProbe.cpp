/*
 * Keeps a TCP connection to a reflector and sends it length-prefixed blocks, the next one going
 * out when the engine asks for it after an echo. TryConnect obtains a descriptor through
 * m_connector, OnConnected adopts it and sends the first block, and OnReceive feeds the replies to
 * the engine. A failed attempt or a lost connection arms the retry timer, which leads back to
 * TryConnect. m_bConnected marks the time in between: replies and losses count only while it is
 * set.
 */
#include "survey/measure/ThroughputProbe.h"

#include <span>

#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "protocol/PrintableText.h"
#include "survey/measure/MeasureLog.h"

ThroughputProbe::ThroughputProbe(const IClock& clock, SampleStats& stats, IProbeEvents& events)
    : m_events(events), m_engine(clock, stats)
{
    // The timer is armed anew after each failure. A repeating one would call Connect during a slow
    // attempt and so abandon it.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ThroughputProbe::TryConnect);
    connect(&m_connector, &EchoConnector::connected, this, &ThroughputProbe::OnConnected);
    connect(&m_connector, &EchoConnector::failed, this, &ThroughputProbe::OnConnectFailed);
    connect(&m_socket, &QTcpSocket::readyRead, this, &ThroughputProbe::OnReceive);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ThroughputProbe::OnDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                // A close by the reflector goes through OnDisconnected, which can tell whether an
                // echo was cut short; other errors carry the socket's own text.
                if (error == QAbstractSocket::RemoteHostClosedError)
                    OnDisconnected();
                else
                    LoseConnection("ended the connection: " + m_socket.errorString().toStdString());
            });
}

ThroughputProbe::~ThroughputProbe()
{
    m_retryTimer.stop();
    // Disconnected before the abort, so its signals cannot reach OnDisconnected and call the owner
    // during destruction.
    m_socket.disconnect(this);
    m_socket.abort();
}

void ThroughputProbe::Start(const std::string& address)
{
    m_strHost = address;
    TryConnect();
}

std::optional<std::string> ThroughputProbe::Failure() const
{
    // A stalled echo is reported only while connected. Otherwise the last loss is returned, which
    // a reconnection does not clear; failed attempts to connect are not included.
    if (std::string stalled = m_engine.StalledEcho(); m_bConnected && !stalled.empty())
        return stalled;
    return m_failure;
}

void ThroughputProbe::TryConnect()
{
    Q_EMIT connectAttempted();
    m_connector.Connect(m_strHost, ECHO_PORT);
}

void ThroughputProbe::OnConnectFailed(const QString& reason)
{
    // Logged when the reason changes, not once a second while the reflector stays away.
    if (reason != m_lastFailure)
        qCInfo(lcMeasure).noquote()
            << QStringLiteral(
                   "cannot connect to the reflector at %1, port %2: %3; retrying every second")
                   .arg(QString::fromStdString(PrintableText(m_strHost)),
                        QString::number(ECHO_PORT), reason);
    m_lastFailure = reason;
    m_retryTimer.start();
}

void ThroughputProbe::OnConnected(qintptr descriptor)
{
    // A descriptor the socket will not adopt is handled as a failed attempt, so the retry timer
    // still runs.
    if (!m_socket.setSocketDescriptor(descriptor)) {
        OnConnectFailed(m_socket.errorString());
        return;
    }
    // Without this the system may hold back a small block to join it with later data, which would
    // lengthen the measured round trip.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_bConnected = true;
    SendBlock(m_engine.Restart());
}

void ThroughputProbe::SendBlock(std::uint32_t length)
{
    const auto size = static_cast<qsizetype>(kEchoLengthSize) + static_cast<qsizetype>(length);
    // Header and zero filling depend on the length alone, so a block of the same size is sent
    // again without being rebuilt.
    if (m_block.size() != size) {
        m_block.resize(size, '\0');
        const auto header = EncodeEchoLength(static_cast<std::int32_t>(length));
        std::copy(header.begin(), header.end(), m_block.begin());
    }
    // Called before the write, so the engine knows of the block before any reply to it can be fed
    // in.
    m_engine.OnBlockSent();
    m_socket.write(m_block);
    m_socket.flush(); // hand it to the network now rather than on the next turn of the event loop
}

void ThroughputProbe::OnReceive()
{
    if (!m_bConnected)
        return;
    const QByteArray data = m_socket.readAll();
    const ProbeEngine::Step step =
        m_engine.Feed(std::span(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                static_cast<std::size_t>(data.size())));
    // With neither an error nor a length to send, nothing is done until more bytes arrive; an echo
    // may come in several pieces.
    if (!step.error.empty()) {
        LoseConnection("sent an invalid reply: " + step.error);
    } else if (step.sendLength != 0) {
        SendBlock(step.sendLength);
    }
}

void ThroughputProbe::OnDisconnected()
{
    // EchoUnderWay is asked before LoseConnection tells the engine that the connection is gone.
    LoseConnection(m_engine.EchoUnderWay() ? "closed the connection partway through an echo"
                                           : "closed the connection");
}

// Logged when the failure changes, not once a second while a reflector keeps failing the same way.
void ThroughputProbe::LoseConnection(const std::string& failure)
{
    // A loss is reported by both the error and the disconnection, and aborting reports it again.
    if (!m_bConnected)
        return;
    if (failure != m_failure)
        qCWarning(lcMeasure).noquote() << QStringLiteral("the reflector at %1 %2; reconnecting")
                                              .arg(QString::fromStdString(PrintableText(m_strHost)),
                                                   QString::fromStdString(failure));
    m_failure = failure;
    // Cleared before the abort, whose disconnected signal re-enters this method at once and must
    // stop at the check above. This way the owner hears of each loss once.
    m_bConnected = false;
    m_engine.OnConnectionLost();
    // Dropped before the owner hears of it, so nothing it does can meet the old connection.
    m_socket.abort();
    m_events.OnConnectionLost(failure);
    m_retryTimer.start();
}
