#include "survey/measure/ThroughputProbe.h"

#include <span>

#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"
#include "protocol/PrintableText.h"
#include "survey/measure/MeasureLog.h"

ThroughputProbe::ThroughputProbe(const IClock& clock, SampleStats& stats) : m_engine(clock, stats)
{
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ThroughputProbe::TryConnect);
    connect(&m_connector, &EchoConnector::connected, this, &ThroughputProbe::OnConnected);
    connect(&m_connector, &EchoConnector::failed, this, &ThroughputProbe::OnConnectFailed);
    connect(&m_socket, &QTcpSocket::readyRead, this, &ThroughputProbe::OnReceive);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ThroughputProbe::OnDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &ThroughputProbe::OnDisconnected);
}

ThroughputProbe::~ThroughputProbe()
{
    m_retryTimer.stop();
    m_socket.disconnect(this);
    m_socket.abort();
}

void ThroughputProbe::Start(const std::string& address)
{
    m_strHost = address;
    TryConnect();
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
                   .arg(QString::fromStdString(PrintableText(m_strHost)))
                   .arg(ECHO_PORT)
                   .arg(reason);
    m_lastFailure = reason;
    m_retryTimer.start();
}

void ThroughputProbe::OnConnected(qintptr descriptor)
{
    if (!m_socket.setSocketDescriptor(descriptor)) {
        OnConnectFailed(m_socket.errorString());
        return;
    }
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_bConnected = true;
    SendBlock(m_engine.Restart());
}

void ThroughputProbe::SendBlock(std::uint32_t length)
{
    const auto size = static_cast<qsizetype>(kEchoLengthSize + length);
    if (m_block.size() != size) {
        m_block.resize(size, '\0');
        const auto header = EncodeEchoLength(static_cast<std::int32_t>(length));
        std::copy(header.begin(), header.end(), m_block.begin());
    }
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
    if (!step.error.empty()) {
        m_failure = "sent an invalid reply: " + step.error;
        qCWarning(lcMeasure).noquote() << QStringLiteral("the reflector at %1 %2")
                                              .arg(QString::fromStdString(PrintableText(m_strHost)),
                                                   QString::fromStdString(*m_failure));
        Close();
    } else if (step.sendLength != 0) {
        SendBlock(step.sendLength);
    }
}

void ThroughputProbe::OnDisconnected()
{
    m_failure = m_engine.EchoUnderWay() ? "closed the connection partway through an echo"
                                        : "closed the connection";
    qCInfo(lcMeasure).noquote() << QStringLiteral("the reflector at %1 %2")
                                       .arg(QString::fromStdString(PrintableText(m_strHost)),
                                            QString::fromStdString(*m_failure));
    Close();
}

void ThroughputProbe::Close()
{
    m_bConnected = false;
    m_retryTimer.stop();
    m_connector.Abandon();
    m_socket.disconnect(this);
    m_socket.abort();
}
