#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include "survey/measure/EchoConnector.h"
#include "survey/measure/core/MeasurementParts.h"
#include "survey/measure/core/ProbeEngine.h"

// The echo client: connects to the reflector's echo port, one attempt a second until it is
// accepted, then keeps exactly one block in flight and lets the engine time it. A connection
// the reflector closes, resets, or answers with something other than the echo is made again by
// the same one-attempt-a-second rule, so a restarted reflector is measured again.
class ThroughputProbe final : public QObject, public IProbe {
    Q_OBJECT

public:
    static constexpr int kRetryIntervalMs = 1000;

    ThroughputProbe(const IClock& clock, SampleStats& stats, IProbeEvents& events);
    ~ThroughputProbe() override;

    void SetDivisor(std::uint32_t divisor) override { m_engine.SetDivisor(divisor); }
    void Start(const std::string& address) override;
    // An echo stalled on the connection now, else why the last connection was lost.
    std::optional<std::string> Failure() const override;

    const ProbeEngine& Engine() const { return m_engine; }

Q_SIGNALS:
    void connectAttempted();

private:
    void TryConnect();
    void OnConnectFailed(const QString& reason);
    void OnConnected(qintptr descriptor);
    void SendBlock(std::uint32_t length);
    void OnReceive();
    void OnDisconnected();
    void LoseConnection(const std::string& failure);

    std::string m_strHost;
    IProbeEvents& m_events;
    ProbeEngine m_engine;
    EchoConnector m_connector;
    QTcpSocket m_socket;
    QTimer m_retryTimer;
    QByteArray m_block; // the last block sent, reused: its payload means nothing
    QString m_lastFailure;
    std::optional<std::string> m_failure;
    bool m_bConnected = false;
};
