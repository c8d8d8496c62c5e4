#include "survey/measure/ThroughputProbe.h"

#include <span>

#include "protocol/EchoBlock.h"
#include "protocol/Ports.h"

ThroughputProbe::ThroughputProbe(const IClock& clock, SampleStats& stats) : m_engine(clock, stats)
{
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(kRetryIntervalMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &ThroughputProbe::TryConnect);
    connect(&m_socket, &QTcpSocket::connected, this, &ThroughputProbe::OnConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &ThroughputProbe::OnReceive);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &ThroughputProbe::OnSocketError);
    connect(&m_socket, &QTcpSocket::disconnected, this, &ThroughputProbe::Close);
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
    m_socket.abort();
    Q_EMIT connectAttempted();
    m_socket.connectToHost(QString::fromStdString(m_strHost), ECHO_PORT);
}

void ThroughputProbe::OnConnected()
{
    m_bConnected = true;
    SendBlock(m_engine.Restart());
}

void ThroughputProbe::SendBlock(std::uint32_t length)
{
    // The payload means nothing, so a block of the same size is built once and sent again: the
    // time stamped before the send then holds no allocation of a megabyte.
    if (m_block.size() != static_cast<qsizetype>(kEchoLengthSize + length)) {
        const std::vector<std::uint8_t> block = MakeEchoBlock(static_cast<std::int32_t>(length));
        m_block = QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size()));
    }
    m_socket.write(m_block);
    m_socket.flush();  // hand it to the network now rather than on the next turn of the event loop
}

void ThroughputProbe::OnReceive()
{
    const QByteArray data = m_socket.readAll();
    std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                       static_cast<std::size_t>(data.size()));
    while (!rest.empty() && m_bConnected) {
        const ProbeEngine::Step step = m_engine.Feed(rest);
        rest = rest.subspan(step.consumed);
        if (step.broken)
            Close();
        else if (step.sendLength != 0)
            SendBlock(step.sendLength);
    }
}

void ThroughputProbe::OnSocketError()
{
    // A failed attempt is retried silently; errors on an established connection end in Close.
    if (!m_bConnected && !m_retryTimer.isActive())
        m_retryTimer.start();
}

void ThroughputProbe::Close()
{
    m_bConnected = false;
    m_retryTimer.stop();
    m_socket.disconnect(this);
    m_socket.abort();
}
