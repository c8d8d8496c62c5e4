/*
 * Binds a UDP socket to the Beacon port and hands each datagram that parses as a Beacon to the
 * sink, keeping the reason for the latest refusal. If the bind fails, the constructor stores why
 * and leaves OnReceive unconnected, so the object exists but hears nothing.
 */
#include "survey/measure/BeaconListener.h"

#include <array>
#include <string_view>

#include "protocol/Beacon.h"
#include "protocol/Ports.h"
#include "survey/measure/MeasureLog.h"
#include "survey/measure/core/IBeaconSink.h"

BeaconListener::BeaconListener(IBeaconSink& sink) : m_sink(sink)
{
    if (!m_socket.bind(QHostAddress::AnyIPv4, BEACON_PORT, QAbstractSocket::DontShareAddress)) {
        m_bindFailure =
            QStringLiteral("UDP port %1 cannot be bound (%2); another wavemap or wavemap-probe "
                           "may be listening for Beacons")
                .arg(QString::number(BEACON_PORT), m_socket.errorString())
                .toStdString();
        qCWarning(lcMeasure).noquote() << QString::fromStdString(*m_bindFailure);
        return;
    }
    connect(&m_socket, &QUdpSocket::readyRead, this, &BeaconListener::OnReceive);
}

void BeaconListener::OnReceive()
{
    std::array<char, kBeaconBufferSize> buffer{};
    QHostAddress sender;
    // All waiting datagrams are read in one call, since Qt may not signal readyRead again while
    // one is left pending.
    while (m_socket.hasPendingDatagrams()) {
        const qint64 size =
            m_socket.readDatagram(buffer.data(), static_cast<qint64>(buffer.size()), &sender);
        // Only a failed read is skipped; an empty datagram has size 0 and still goes to the
        // parser.
        if (size < 0)
            continue;
        const std::string_view datagram(buffer.data(), static_cast<std::size_t>(size));
        if (const auto beacon = ParseBeacon(datagram))
            m_sink.OnBeacon(beacon->address, beacon->wireless);
        else if (const std::string why = BeaconRefusal(datagram); !why.empty())
            m_lastRefusal =
                "a Beacon from " + sender.toString().toStdString() + " was refused: " + why;
    }
}
