#pragma once

#include <cstdint>
#include <string>

#include <QObject>

#include "reflector/net/EchoService.h"
#include "reflector/net/StatusRelay.h"

// What the reflector knows about its host before it starts.
struct ReflectorSetup final {
    std::string address;      // announced in the Beacon; empty: no beacons
    std::string beaconTarget; // where beacons go
    bool wireless = false;
    EchoServiceLimits limits;
};

// The echo service and the Beacon, the same with or without a window.
class CReflector final : public QObject {
    Q_OBJECT

public:
    explicit CReflector(const ReflectorSetup& setup, QObject* parent = nullptr);
    ~CReflector() override;

    // Starts the echo service; on failure it stays off and ListenError() says why.
    bool Listen();
    bool Listening() const { return m_bListening; }
    QString ListenError() const { return QString::fromStdString(m_strListenError); }

    // Where the status lines go: the window shows the latest, the headless output a throttled
    // sequence. Null stops them.
    void SetStatusWnd(IStatusSink* window, CStatusRelay::Mode mode = CStatusRelay::Mode::Latest,
                      Tick summaryWindowMs = CStatusThrottle::kSecondMs)
    {
        m_relay.SetTarget(window, mode, summaryWindowMs);
    }

    // One Beacon a second from now on; nothing when the host's address is unknown, nor without the
    // echo service, which the Beacon would send peers to in vain.
    void StartBeacon();
    void StopBeacon();
    bool BeaconRunning() const { return m_nBeaconTimer != 0; }

    const std::string& Address() const { return m_strAddress; }
    // The address the Beacon names, which depends on where it goes.
    std::string BeaconAddress() const;
    const std::string& BeaconTarget() const { return m_strBeaconTarget; }
    void SetBeaconTarget(const std::string& target) { m_strBeaconTarget = target; }
    bool Wireless() const { return m_bWireless; }
    void SetWireless(bool wireless) { m_bWireless = wireless; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void OnTimer();

    std::string m_strAddress;
    std::string m_strBeaconTarget;
    std::string m_strListenError;
    CStatusRelay m_relay;
    // After the relay, so that it stops before the relay goes.
    CEchoService m_service;
    int m_nBeaconTimer = 0;
    bool m_bWireless;
    bool m_bListening = false;
};
