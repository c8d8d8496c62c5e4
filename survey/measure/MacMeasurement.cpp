#include "survey/measure/MacMeasurement.h"

#include "protocol/LinkDetection.h"
#include "survey/measure/MeasureLog.h"

MacMeasurement::MacMeasurement(IMeasurementDisplay& display, const FrameProxySettings& settings,
                               std::optional<bool> localWireless, bool activateWhenOpened)
    : m_client(settings),
      m_control(m_clock, m_client, display, localWireless.value_or(DetectWirelessLink())),
      m_strInterface(settings.interfaceName)
{
    m_macWatch.setInterval(MacModeControl::kMacWatchPeriodMs);
    m_tick.setInterval(FrameProxyMeter::kTickPeriodMs);
    connect(&m_macWatch, &QTimer::timeout, this, &MacMeasurement::OnMacWatch);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (!m_control.OnTick())
            m_tick.stop();
    });
    connect(&m_client, &FrameProxyClient::Failed, this, [this](const QString& reason) {
        qCWarning(lcMeasure) << "Mac mode:" << reason;
        Q_EMIT ProxyFailed(reason);
    });
    if (activateWhenOpened)
        connect(&m_client, &FrameProxyClient::Opened, this, &MacMeasurement::OnMacWatch);
    // Without an interface named, the facts follow the adapter the helper chose.
    connect(&m_client, &FrameProxyClient::Opened, this, [this] {
        const auto adapter = m_client.GetAdapterInfo();
        if (m_strInterface.isEmpty() && adapter)
            m_linkWatch.Start(QString::fromStdString(adapter->interfaceName));
    });
    connect(&m_linkWatch, &LinkWatch::LinkRead, this,
            [&display](const LinkReading& reading) { display.OnLinkReading(reading); });
}

void MacMeasurement::Start()
{
    m_client.ProxyOpen();
    m_macWatch.start();
    m_linkWatch.Start(m_strInterface, QStringLiteral("no Mac-mode interface is set"));
}

void MacMeasurement::OnMacWatch()
{
    // A helper that has ended is started again; the meter follows on a later watch.
    if (!m_client.IsRunning())
        m_client.ProxyOpen();
    if (m_control.OnMacWatch())
        m_tick.start();
}

MeasurementFactory MacMeasurementFactory(const FrameProxySettings& settings)
{
    return [settings](IMeasurementDisplay& display) {
        // Started as soon as the helper is up, so the first watch, 5 s on, can show it ready.
        return std::make_unique<MacMeasurement>(display, settings, std::nullopt, true);
    };
}
