/*
 * Sends one datagram and then deletes itself: a dotted address goes out at once, a name goes
 * through Qt's asynchronous lookup and OnLookedUp. Each path ends in deleteLater, so the sender
 * must be created with new and left alone after SendBeacon.
 */
#include "reflector/net/BeaconSender.h"

#include <QHostAddress>
#include <QHostInfo>

CBeaconSender::CBeaconSender(QObject* parent) : QObject(parent)
{
    s_bBeaconBusy = true;
}

CBeaconSender::~CBeaconSender()
{
    s_bBeaconBusy = false;
}

bool CBeaconSender::SendBeacon(const QString& target, quint16 port, const QByteArray& text)
{
    // Kept in members because a lookup finishes after this call has returned.
    m_strText = text;
    m_nPort = port;
    QHostAddress address;
    if (address.setAddress(target)) {
        OnSend(address);
        return true;
    }
    if (target.isEmpty()) {
        deleteLater();
        return false;
    }
    // With the sender as context object, Qt drops the result if the sender is destroyed first.
    QHostInfo::lookupHost(target, this, &CBeaconSender::OnLookedUp);
    return true;
}

void CBeaconSender::OnLookedUp(const QHostInfo& info)
{
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            OnSend(address);
            return;
        }
    }
    // An unresolvable target loses this beacon silently; the next tick tries again.
    deleteLater();
}

void CBeaconSender::OnSend(const QHostAddress& destination)
{
    m_socket.writeDatagram(m_strText, destination, m_nPort);
    m_socket.close();
    deleteLater();
}
