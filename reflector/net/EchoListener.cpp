/*
 * Accepts echo connections on Qt's event loop and passes status texts on to the window, if one is
 * set.
 */
#include "reflector/net/EchoListener.h"

#include <QTcpSocket>

#include "protocol/Ports.h"
#include "reflector/net/EchoConnection.h"

namespace {
constexpr int kListenBacklog = 5;
}

CEchoListener::CEchoListener(std::int32_t maxBlockSize, QObject* parent)
    : QObject(parent), m_nMaxBlockSize(maxBlockSize)
{
    m_server.setListenBacklogSize(kListenBacklog);
    connect(&m_server, &QTcpServer::newConnection, this, &CEchoListener::OnAccept);
}

bool CEchoListener::Listen()
{
    return m_server.listen(QHostAddress::Any, ECHO_PORT);
}

void CEchoListener::SetStatus(std::string_view text)
{
    if (m_pStatusWnd)
        m_pStatusWnd->SetStatus(text);
}

void CEchoListener::OnAccept()
{
    // One signal may stand for several waiting connections, so the queue is drained until it
    // returns null.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        SetStatus(kStatusConnected);
        new CEchoConnection(socket, this, m_nMaxBlockSize, this);
    }
}
