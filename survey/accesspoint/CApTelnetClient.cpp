/*
 * Drives one telnet dialogue: socket and timer events become calls on the engine, and the step it
 * returns is carried out by sending text, asking the owner for a password or handing over the
 * reply. The handlers note the engine's state, let it act and then call AfterStep, which compares
 * the two states to restart the stall timer, or closes the connection once the dialogue is
 * finished. Everything is driven by Qt signals, so the thread needs a running event loop.
 */
#include "survey/accesspoint/CApTelnetClient.h"

#include <array>
#include <cstring>

#include <QString>

#include "protocol/PrintableText.h"
#include "survey/accesspoint/AccessPointLog.h"
#include "survey/accesspoint/IApTelnetSink.h"

CApTelnetClient::CApTelnetClient(std::string host, IApTelnetSink& sink, std::string command,
                                 std::string password, quint16 port, TelnetTimes times)
    : m_pSink(sink), m_strHost(std::move(host)), m_engine(std::move(password), std::move(command))
{
    // Reading stops at one piece's worth until the engine has taken it.
    m_socket.setReadBufferSize(static_cast<qint64>(ApTelnetEngine::kReceiveSize));
    connect(&m_socket, &QTcpSocket::readyRead, this, &CApTelnetClient::OnReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &CApTelnetClient::OnClosed);
    connect(&m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                // Qt reports a close by the peer as an error too, but it can be the normal end of
                // a reply, so it takes the OnClosed path and not that of a failed connection.
                if (error == QAbstractSocket::RemoteHostClosedError) {
                    OnClosed();
                    return;
                }
                const std::int32_t before = m_engine.State();
                m_engine.OnConnectionFailed(m_socket.errorString().toStdString());
                AfterStep(before);
            });
    // Single shot and restarted by each received piece, so it fires only after quietMs without
    // data.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(times.quietMs);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        const std::int32_t before = m_engine.State();
        Act(m_engine.OnQuiet());
        AfterStep(before);
    });
    m_stall.setSingleShot(true);
    m_stall.setInterval(times.stallMs);
    connect(&m_stall, &QTimer::timeout, this, &CApTelnetClient::OnStalled);
    // Started before connecting, so the time taken to connect counts towards the stall as well.
    m_stall.start();
    m_socket.connectToHost(QString::fromStdString(m_strHost), port);
}

CApTelnetClient::~CApTelnetClient()
{
    // The signals are cut first, because abort can emit disconnected, which would call back into a
    // client that is being destroyed.
    m_socket.disconnect(this);
    m_socket.abort();
}

// Every receive is one piece, as each data-arrived notification would be.
void CApTelnetClient::OnReadyRead()
{
    std::array<char, ApTelnetEngine::kReceiveSize> piece{};
    // A finished dialogue has closed the connection: nothing more is read.
    while (m_socket.bytesAvailable() > 0 && !m_engine.Finished()) {
        const qint64 received = m_socket.read(piece.data(), static_cast<qint64>(piece.size()));
        if (received <= 0) {
            return;
        }
        const std::int32_t before = m_engine.State();
        Act(m_engine.Feed(std::string_view(piece.data(), static_cast<std::size_t>(received))));
        // Started before AfterStep, which stops it again if this piece finished the dialogue.
        m_quiet.start();
        AfterStep(before);
        Q_EMIT pieceTaken();
    }
}

// Does one thing per step: a reply comes before a password request, and that before text to send.
void CApTelnetClient::Act(const ApTelnetEngine::Step& step)
{
    if (step.reply) {
        m_pSink.OnTelnetReply(*this, m_strHost, *step.reply);
        return;
    }
    if (step.askPassword) {
        Send(AskPassword());
        // The answer may have ended the dialogue. The owner is then told here, and the flag keeps
        // AfterStep from emitting ended for the same failure.
        if (m_engine.State() == ApTelnetEngine::kFailed) {
            m_bOwnerTold = true;
            m_pSink.OnTelnetFailed(*this, m_strHost);
        }
        return;
    }
    Send(step.send);
}

// The stall is timed from the last step forward; a finished dialogue needs no timer.
void CApTelnetClient::AfterStep(std::int32_t stateBefore)
{
    if (m_engine.Finished()) {
        m_quiet.stop();
        m_stall.stop();
        m_socket.abort();
        if (m_engine.State() == ApTelnetEngine::kFailed) {
            qCDebug(lcAccessPoint, "telnet to %s: %s", PrintableText(m_strHost).c_str(),
                    m_engine.FailureReason().c_str());
            if (!m_bOwnerTold)
                Q_EMIT ended(QString::fromStdString(m_engine.FailureReason()));
        }
    } else if (m_engine.State() != stateBefore) {
        // Data that leaves the state unchanged does not restart the timer, so a peer that sends
        // without getting anywhere still runs into the stall.
        m_stall.start();
    }
}

void CApTelnetClient::OnStalled()
{
    const std::int32_t before = m_engine.State();
    m_engine.OnStalled();
    AfterStep(before);
}

void CApTelnetClient::OnClosed()
{
    const std::int32_t before = m_engine.State();
    Act(m_engine.OnClosed());
    AfterStep(before);
}

// Returns what the engine wants sent next. Giving up is passed on as nullopt, which is distinct
// from an empty password: the buffer starts zeroed, so an owner that returns true without writing
// supplies an empty string.
std::string CApTelnetClient::AskPassword()
{
    std::array<char, ApTelnetEngine::kPasswordBufferSize> buffer{};
    if (!m_pSink.GetTelnetPassword(m_strHost, buffer.data(), buffer.size())) {
        return m_engine.OnPasswordAnswer(std::nullopt);
    }
    buffer.back() = '\0'; // an owner that forgot the terminator cannot make us read past it
    return m_engine.OnPasswordAnswer(std::string(buffer.data()));
}

void CApTelnetClient::Send(const std::string& text)
{
    if (!text.empty()) {
        m_socket.write(text.data(), static_cast<qint64>(text.size()));
    }
}
