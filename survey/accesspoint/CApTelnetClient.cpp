#include "survey/accesspoint/CApTelnetClient.h"

#include <array>
#include <cstring>

#include <QString>

#include "survey/accesspoint/IApTelnetSink.h"

CApTelnetClient::CApTelnetClient(std::string host, IApTelnetSink& sink, std::string command,
                                 std::string password, quint16 port)
    : m_pSink(sink), m_strHost(std::move(host)), m_engine(std::move(password), std::move(command))
{
    // Reading stops at one piece's worth until the engine has taken it.
    m_socket.setReadBufferSize(static_cast<qint64>(ApTelnetEngine::kReceiveSize));
    connect(&m_socket, &QTcpSocket::readyRead, this, &CApTelnetClient::OnReadyRead);
    m_socket.connectToHost(QString::fromStdString(m_strHost), port);
}

CApTelnetClient::~CApTelnetClient()
{
    m_socket.disconnect(this);
    m_socket.abort();
}

// Every receive is one piece, as each data-arrived notification would be.
void CApTelnetClient::OnReadyRead()
{
    std::array<char, ApTelnetEngine::kReceiveSize> piece{};
    while (m_socket.bytesAvailable() > 0) {
        const qint64 received = m_socket.read(piece.data(), static_cast<qint64>(piece.size()));
        if (received <= 0) {
            return;
        }
        Act(m_engine.Feed(std::string_view(piece.data(), static_cast<std::size_t>(received))));
        Q_EMIT pieceTaken();
        // Nothing more is wanted: a peer that keeps sending must not keep us reading.
        if (m_engine.Finished()) {
            m_socket.abort();
            return;
        }
    }
}

void CApTelnetClient::Act(const ApTelnetEngine::Step& step)
{
    if (step.reply) {
        m_pSink.OnTelnetReply(*this, m_strHost, *step.reply);
        return;
    }
    if (step.askPassword) {
        Send(AskPassword());
        if (m_engine.State() == ApTelnetEngine::kFailed) {
            m_pSink.OnTelnetFailed(*this, m_strHost);
        }
        return;
    }
    Send(step.send);
}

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
