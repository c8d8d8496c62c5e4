#pragma once

#include <cstdint>
#include <string>

#include <QObject>
#include <QTcpSocket>

#include "survey/accesspoint/core/ApTelnetEngine.h"

class IApTelnetSink;

// One login and one command on an access point's telnet service, on a non-blocking socket.
// A connection that fails or closes is not reported: the client stays in its state until its
// owner deletes it. Once the login has failed or the reply is in, the connection is closed.
class CApTelnetClient final : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kTelnetPort = 23;

    CApTelnetClient(std::string host, IApTelnetSink& sink, std::string command,
                    std::string password, quint16 port = kTelnetPort);
    ~CApTelnetClient() override;

    const std::string& Host() const { return m_strHost; }
    std::int32_t State() const { return m_engine.State(); }

Q_SIGNALS:
    // One piece of received data has been dealt with.
    void pieceTaken();

private:
    void OnReadyRead();
    void Act(const ApTelnetEngine::Step& step);
    std::string AskPassword();
    void Send(const std::string& text);

    IApTelnetSink& m_pSink;
    std::string m_strHost;
    ApTelnetEngine m_engine;
    QTcpSocket m_socket;
};
