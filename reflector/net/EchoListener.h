#pragma once

#include <cstdint>

#include <QObject>
#include <QString>
#include <QTcpServer>

#include "reflector/core/EchoStatus.h"

// The echo service's listening socket. Accepted connections become CEchoConnection children,
// which report through the listener so that they never hold on to a window that has gone.
class CEchoListener final : public QObject, public IStatusSink {
    Q_OBJECT

public:
    explicit CEchoListener(std::int32_t maxBlockSize, QObject* parent = nullptr);

    // Listens on ECHO_PORT on all local addresses with a backlog of 5.
    bool Listen();
    QString ErrorString() const { return m_server.errorString(); }

    void SetStatusWnd(IStatusSink* window) { m_pStatusWnd = window; }
    void SetStatus(std::string_view text) override;

private:
    void OnAccept();

    QTcpServer m_server;
    IStatusSink* m_pStatusWnd = nullptr;
    std::int32_t m_nMaxBlockSize;
};
