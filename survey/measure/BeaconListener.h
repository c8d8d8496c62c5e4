#pragma once

#include <QObject>
#include <QUdpSocket>

#include "survey/measure/core/MeasurementParts.h"

class IBeaconSink;

// Hears Beacons on the Beacon port of every local address and passes each valid one on;
// datagrams that are not Beacons are dropped. A port that cannot be bound is not reported.
class BeaconListener final : public QObject, public IBeaconListener {
public:
    explicit BeaconListener(IBeaconSink& sink);

private:
    void OnReceive();

    IBeaconSink& m_sink;
    QUdpSocket m_socket;
};
