/*
 * Runs the echo service and, beside it, a beacon driven by a QObject timer. Listen must have
 * succeeded before StartBeacon has any effect. The beacon text is formatted anew at a tick from
 * the current address, target and link kind, so a changed target or link shows in the next beacon
 * without a restart.
 */
#include "reflector/net/Reflector.h"

#include <QTimerEvent>

#include "protocol/Beacon.h"
#include "protocol/Ports.h"
#include "reflector/core/HostAddress.h"
#include "reflector/net/BeaconSender.h"

namespace {
constexpr int kBeaconPeriodMs = 1000;
}

CReflector::CReflector(const ReflectorSetup& setup, QObject* parent)
    : QObject(parent), m_strAddress(setup.address), m_strBeaconTarget(setup.beaconTarget),
      m_service(setup.limits, m_relay), m_bWireless(setup.wireless)
{
}

CReflector::~CReflector()
{
    StopBeacon();
}

bool CReflector::Listen()
{
    m_bListening = m_service.Start(m_strListenError);
    return m_bListening;
}

void CReflector::StartBeacon()
{
    if (m_nBeaconTimer != 0 || m_strAddress.empty() || !m_bListening)
        return;
    m_nBeaconTimer = startTimer(kBeaconPeriodMs, Qt::PreciseTimer);
}

void CReflector::StopBeacon()
{
    if (m_nBeaconTimer == 0)
        return;
    killTimer(m_nBeaconTimer);
    // Zero means no timer, for StartBeacon's check and BeaconRunning().
    m_nBeaconTimer = 0;
}

std::string CReflector::BeaconAddress() const
{
    return AnnouncedAddress(m_strAddress, m_strBeaconTarget);
}

void CReflector::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nBeaconTimer)
        OnTimer();
}

void CReflector::OnTimer()
{
    // A tick that finds a beacon still under way is dropped, not queued.
    if (CBeaconSender::s_bBeaconBusy)
        return;
    const std::string text = FormatBeacon(BeaconAddress(), m_bWireless);
    auto* sender = new CBeaconSender(this);
    sender->SendBeacon(QString::fromStdString(m_strBeaconTarget), BEACON_PORT,
                       QByteArray(text.data(), qsizetype(text.size())));
}
