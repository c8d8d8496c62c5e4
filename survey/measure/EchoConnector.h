#pragma once

#include <memory>
#include <string>

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

// One connection attempt to the echo port, made on a descriptor of its own: QTcpSocket tries
// every address of a host twice over, so a refused attempt would be followed by a second at once.
// A host name is looked up first and its first address tried.
class EchoConnector final : public QObject {
    Q_OBJECT

public:
    EchoConnector() = default;
    ~EchoConnector() override;

    // Starts an attempt, abandoning one still under way.
    void Connect(const std::string& host, quint16 port);
    void Abandon();

Q_SIGNALS:
    // The descriptor of the established connection, now the receiver's to own.
    void connected(qintptr descriptor);
    void failed(const QString& reason);

private:
    void ConnectTo(const QHostAddress& address);
    void OnWritable();
    void Fail(const QString& reason);

    quint16 m_nPort = 0;
    int m_nLookupId = -1;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_pWritable;
};
