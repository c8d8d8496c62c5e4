#pragma once

#include <cstdint>
#include <vector>

#include <QObject>
#include <QTimer>

#include "reflector/core/EchoSession.h"

class QTcpSocket;

// Moves bytes between one accepted socket and its CEchoSession. It owns itself: it is destroyed
// when the connection closes. Reads and writes never block, so a slow peer holds up nobody.
class CEchoConnection final : public QObject {
    Q_OBJECT

public:
    // Takes ownership of `socket`.
    CEchoConnection(QTcpSocket* socket, IStatusSink* statusSink, std::int32_t maxBlockSize, QObject* parent);

private:
    void Pump();
    void ReadInput();
    void WriteEcho();
    void ArmGuard();
    void OnBytesWritten(qint64 bytes);
    void OnGuardTimeout();
    void OnDisconnected();
    void Close();

    QTcpSocket* m_socket;
    CEchoSession m_session;
    QTimer m_guardTimer;
    std::vector<std::uint8_t> m_input;
    std::size_t m_inputBegin = 0;
    std::size_t m_inputEnd = 0;
    bool m_bClosed = false;
};
