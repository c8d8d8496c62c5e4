#pragma once

#include <memory>

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// A telnet service the test speaks for, one piece at a time, on an ephemeral port of a loopback
// address; it keeps every byte the client sends.
class TelnetPeer final {
public:
    explicit TelnetPeer(const QHostAddress& address = QHostAddress::LocalHost)
    {
        if (!m_server.listen(address, 0)) {
            ADD_FAILURE() << "cannot listen: " << m_server.errorString().toStdString();
        }
    }

    quint16 Port() const { return m_server.serverPort(); }

    bool WaitForClient()
    {
        if (!m_connection && m_server.waitForNewConnection(5000)) {
            m_connection.reset(m_server.nextPendingConnection());
        }
        return m_connection != nullptr;
    }

    void Send(const QByteArray& piece)
    {
        m_connection->write(piece);
        m_connection->flush();
    }

    // Closes the connection once what was sent has gone out.
    void Close() { m_connection->disconnectFromHost(); }

    // What the client sent, once at least `length` bytes are in or a few seconds have passed.
    QByteArray Received(qsizetype length)
    {
        for (int i = 0; i < 100 && m_received.size() < length && m_connection->isOpen(); ++i) {
            if (m_connection->bytesAvailable() == 0) {
                m_connection->waitForReadyRead(50);
            }
            m_received += m_connection->readAll();
        }
        if (m_connection->isOpen()) {
            m_received += m_connection->readAll();
        }
        return m_received;
    }

    // The client has closed its end; what it sent before stays readable through Received.
    bool WaitForClosed()
    {
        for (int i = 0; i < 100 && m_connection->state() == QAbstractSocket::ConnectedState; ++i) {
            m_connection->waitForReadyRead(50);
            m_received += m_connection->readAll();
        }
        return m_connection->state() != QAbstractSocket::ConnectedState;
    }

private:
    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_connection;
    QByteArray m_received;
};
