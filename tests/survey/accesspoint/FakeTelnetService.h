#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A telnet service as an access point or the manager runs it: the maker's banner, a password
// prompt, "OK" for the right password and the prompt again for a wrong one, then one reply per
// known command. Each piece goes out on its own, a little after the last, so that the client
// reads them apart.
class FakeTelnetService final : public QObject {
public:
    // Long enough that a loaded machine still reads the banner and the prompt as two pieces.
    static constexpr int kPieceGapMs = 300;

    FakeTelnetService(const QHostAddress& address, quint16 port, std::string password,
                      std::map<std::string, std::string> replies)
        : m_password(std::move(password)), m_replies(std::move(replies))
    {
        m_bListening = m_server.listen(address, port);
        connect(&m_server, &QTcpServer::newConnection, this, &FakeTelnetService::OnConnection);
    }

    bool Listening() const { return m_bListening; }
    int Connections() const { return m_nConnections; }

private:
    struct Session {
        std::unique_ptr<QTcpSocket> socket;
        QByteArray pending;
        bool loggedIn = false;
    };

    void OnConnection()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_nConnections;
            auto session = std::make_shared<Session>();
            // The session alone owns the socket, and the socket's handler only points at it.
            socket->setParent(nullptr);
            session->socket.reset(socket);
            m_sessions.push_back(session);
            Session* raw = session.get();
            connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnLines(*raw); });
            SendLater(session, "Welcome to the Corvane access point\r\n", 1);
            SendLater(session, "Password:", 2);
        }
    }

    void SendLater(const std::shared_ptr<Session>& session, const std::string& piece, int gaps)
    {
        const std::weak_ptr<Session> weak = session;
        QTimer::singleShot(gaps * kPieceGapMs, this, [weak, piece] {
            if (const auto alive = weak.lock()) {
                alive->socket->write(piece.data(), static_cast<qint64>(piece.size()));
                alive->socket->flush();
            }
        });
    }

    void OnLines(Session& session)
    {
        session.pending += session.socket->readAll();
        for (qsizetype end = session.pending.indexOf("\r\n"); end >= 0;
             end = session.pending.indexOf("\r\n")) {
            const std::string line = session.pending.left(end).toStdString();
            session.pending.remove(0, end + 2);
            Answer(session, line);
        }
    }

    void Answer(Session& session, const std::string& line)
    {
        const std::shared_ptr<Session> shared = Find(session);
        if (!session.loggedIn) {
            session.loggedIn = line == m_password;
            SendLater(shared, session.loggedIn ? "OK\r\n" : "\r\nPassword:", 1);
            return;
        }
        const auto reply = m_replies.find(line);
        SendLater(shared, reply != m_replies.end() ? reply->second : "unknown command\r\n", 1);
    }

    std::shared_ptr<Session> Find(const Session& session) const
    {
        for (const auto& candidate : m_sessions) {
            if (candidate.get() == &session) {
                return candidate;
            }
        }
        return {};
    }

    QTcpServer m_server;
    bool m_bListening = false;
    int m_nConnections = 0;
    std::string m_password;
    std::map<std::string, std::string> m_replies;
    std::vector<std::shared_ptr<Session>> m_sessions;
};
