#include "reflector/net/EchoConnection.h"

#include <QTcpSocket>

namespace {

// Taken only once a peer sends something, so idle connections cost no buffer.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr std::size_t kWriteChunk = 256 * 1024;
// Echo bytes queued in the socket beyond what the kernel took; a peer that stops reading
// leaves at most this much waiting in our memory.
constexpr qint64 kWriteWindow = 1024 * 1024;
// Input left in the socket while an echo goes out; beyond it TCP flow control holds the peer.
constexpr qint64 kReadWindow = 1024 * 1024;

}  // namespace

CEchoConnection::CEchoConnection(QTcpSocket* socket, IStatusSink* statusSink, std::int32_t maxBlockSize,
                                 QObject* parent)
    : QObject(parent), m_socket(socket), m_session(statusSink, maxBlockSize)
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadWindow);
    m_guardTimer.setSingleShot(true);
    connect(m_socket, &QTcpSocket::readyRead, this, &CEchoConnection::Pump);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &CEchoConnection::OnBytesWritten);
    connect(m_socket, &QTcpSocket::disconnected, this, &CEchoConnection::OnDisconnected);
    connect(&m_guardTimer, &QTimer::timeout, this, &CEchoConnection::OnGuardTimeout);
    Pump();
}

void CEchoConnection::Pump()
{
    if (m_bClosed)
        return;
    ReadInput();
    if (m_session.Refused()) {
        Close();
        return;
    }
    WriteEcho();
    ArmGuard();
}

void CEchoConnection::ReadInput()
{
    while (m_session.AcceptsInput()) {
        if (m_inputBegin == m_inputEnd) {
            if (m_socket->bytesAvailable() == 0)
                return;
            m_input.resize(kReadChunk);
            const qint64 got = m_socket->read(reinterpret_cast<char*>(m_input.data()), qint64(m_input.size()));
            if (got <= 0)
                return;
            m_inputBegin = 0;
            m_inputEnd = static_cast<std::size_t>(got);
        }
        const auto pending = std::span(m_input).subspan(m_inputBegin, m_inputEnd - m_inputBegin);
        m_inputBegin += m_session.OnReceive(pending, SteadyTick());
    }
}

void CEchoConnection::WriteEcho()
{
    while (m_socket->bytesToWrite() < kWriteWindow) {
        const auto chunk = m_session.TakeEchoChunk(kWriteChunk);
        if (chunk.empty())
            return;
        m_socket->write(reinterpret_cast<const char*>(chunk.data()), qint64(chunk.size()));
    }
}

void CEchoConnection::ArmGuard()
{
    const auto remaining = m_session.GuardRemaining(SteadyTick());
    if (!remaining)
        m_guardTimer.stop();
    else if (!m_guardTimer.isActive())
        m_guardTimer.start(int(*remaining));
    // A timer left running from an earlier guard may fire early; OnGuardTimeout re-arms it.
}

void CEchoConnection::OnBytesWritten(qint64 bytes)
{
    m_session.OnEchoWritten(static_cast<std::size_t>(bytes));
    Pump();
}

void CEchoConnection::OnGuardTimeout()
{
    m_session.OnTimer(SteadyTick());
    Pump();
}

void CEchoConnection::OnDisconnected()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    m_guardTimer.stop();
    m_session.OnClose();
    deleteLater();
}

void CEchoConnection::Close()
{
    m_bClosed = true;
    m_guardTimer.stop();
    m_session.OnClose();
    m_socket->abort();
    deleteLater();
}
