#pragma once

#include <cstdint>
#include <string>

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include "survey/accesspoint/core/ApTelnetEngine.h"

class IApTelnetSink;

// How long the engine's quiet time and stall last; tests shorten them.
struct TelnetTimes {
    int quietMs = ApTelnetEngine::kQuietMs;
    int stallMs = ApTelnetEngine::kStallMs;
};

// One login and one command on an access point's telnet service, on a non-blocking socket.
// The reply is whole once the access point falls quiet or closes the connection; a login that
// stalls, or a connection that fails or closes before the reply, ends the dialogue and is
// written to the log with its reason, not reported to the owner. Once the dialogue has ended,
// the connection is closed: a peer that keeps sending cannot keep us reading.
class CApTelnetClient final : public QObject {
    Q_OBJECT

public:
    static constexpr quint16 kTelnetPort = 23;

    CApTelnetClient(std::string host, IApTelnetSink& sink, std::string command,
                    std::string password, quint16 port = kTelnetPort, TelnetTimes times = {});
    ~CApTelnetClient() override;

    const std::string& Host() const { return m_strHost; }
    std::int32_t State() const { return m_engine.State(); }

Q_SIGNALS:
    // One piece of received data has been dealt with.
    void pieceTaken();
    // The dialogue ended without a reply, for a reason the owner was not told through its
    // interface (a refused password is).
    void ended(const QString& reason);

private:
    void OnReadyRead();
    void Act(const ApTelnetEngine::Step& step);
    void OnStalled();
    void OnClosed();
    void AfterStep(std::int32_t stateBefore);
    std::string AskPassword();
    void Send(const std::string& text);

    IApTelnetSink& m_pSink;
    std::string m_strHost;
    ApTelnetEngine m_engine;
    QTcpSocket m_socket;
    bool m_bOwnerTold = false;
    QTimer m_quiet;
    QTimer m_stall;
};
