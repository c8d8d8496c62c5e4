#pragma once

#include <optional>
#include <string>

#include <QObject>
#include <QUdpSocket>

#include "survey/measure/core/MeasurementParts.h"

class IBeaconSink;

// Hears Beacons on the Beacon port of every local address and passes each valid one on;
// datagrams that are not Beacons are dropped, and the last one refused is remembered. The port is
// bound exclusively: a unicast Beacon reaches only one socket, so a second listener sharing the
// port would leave one deaf.
class BeaconListener final : public QObject, public IBeaconListener {
public:
    explicit BeaconListener(IBeaconSink& sink);

    std::optional<std::string> BindFailure() const override { return m_bindFailure; }
    std::optional<std::string> LastRefusal() const override { return m_lastRefusal; }

private:
    void OnReceive();

    IBeaconSink& m_sink;
    QUdpSocket m_socket;
    std::optional<std::string> m_bindFailure;
    std::optional<std::string> m_lastRefusal;
};
