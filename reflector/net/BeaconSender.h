#pragma once

#include <QByteArray>
#include <QObject>
#include <QUdpSocket>

class QHostAddress;
class QHostInfo;

// One Beacon in flight: a datagram socket of its own that sends the text once and is then
// destroyed. It owns itself.
class CBeaconSender final : public QObject {
    Q_OBJECT

public:
    // True while a sender lives. A tick that finds it set sends nothing, so a target whose name
    // lookup hangs never piles up lookups and sockets.
    static inline bool s_bBeaconBusy = false;

    explicit CBeaconSender(QObject* parent);
    ~CBeaconSender() override;

    // Sends `text` to `target` (a dotted address, or else a host name looked up first) and
    // `port`. False when the destination cannot be set; the sender is then already on its way out.
    bool SendBeacon(const QString& target, quint16 port, const QByteArray& text);

private:
    void OnLookedUp(const QHostInfo& info);
    void OnSend(const QHostAddress& destination);

    QByteArray m_strText;
    quint16 m_nPort = 0;
    QUdpSocket m_socket;
};
