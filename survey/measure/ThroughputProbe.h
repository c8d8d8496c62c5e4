#pragma once

#include <cstdint>
#include <string>

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include "survey/measure/core/MeasurementParts.h"
#include "survey/measure/core/ProbeEngine.h"

// The echo client: connects to the reflector's echo port, retrying once a second without a
// word until it is accepted, then keeps exactly one block in flight and lets the engine time it.
// A connection the reflector closes is not reopened; a new probe measures again.
class ThroughputProbe final : public QObject, public IProbe {
    Q_OBJECT

public:
    static constexpr int kRetryIntervalMs = 1000;

    ThroughputProbe(const IClock& clock, SampleStats& stats);
    ~ThroughputProbe() override;

    void SetDivisor(std::uint32_t divisor) override { m_engine.SetDivisor(divisor); }
    void Start(const std::string& address) override;

    const ProbeEngine& Engine() const { return m_engine; }

Q_SIGNALS:
    void connectAttempted();

private:
    void TryConnect();
    void SendBlock(std::uint32_t length);
    void OnConnected();
    void OnReceive();
    void OnSocketError();
    void Close();

    std::string m_strHost;
    ProbeEngine m_engine;
    QTcpSocket m_socket;
    QTimer m_retryTimer;
    QByteArray m_block;  // the last block sent, reused while the size stays the same
    bool m_bConnected = false;
};
