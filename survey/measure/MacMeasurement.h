#pragma once

#include <optional>

#include <QObject>
#include <QTimer>

#include "frameproxy/FrameProxyClient.h"
#include "survey/measure/LinkWatch.h"
#include "survey/measure/core/Clock.h"
#include "survey/measure/core/IMeasurement.h"
#include "survey/measure/core/MacModeControl.h"

// Mac mode on the frame-proxy helper: the Mac watch and the meter's tick on timers.
class MacMeasurement final : public QObject, public IMeasurement {
    Q_OBJECT

public:
    // localWireless overrides link detection when set. With activateWhenOpened the meter starts
    // as soon as the helper is up instead of at the first Mac watch.
    MacMeasurement(IMeasurementDisplay& display, const FrameProxySettings& settings,
                   std::optional<bool> localWireless = std::nullopt,
                   bool activateWhenOpened = false);

    // Starts the helper and the Mac watch.
    void Start() override;
    void Reset() override { m_control.ResetMeasurement(); }

    const MacModeControl& Control() const { return m_control; }

Q_SIGNALS:
    // The helper cannot serve; the watch starts it again.
    void ProxyFailed(const QString& reason);

private:
    void OnMacWatch();

    SteadyClock m_clock;
    FrameProxyClient m_client;
    MacModeControl m_control;
    QTimer m_macWatch;
    QTimer m_tick;
    QString m_strInterface;
    LinkWatch m_linkWatch;
};

// Makes Mac-mode measurements for the map view on the helper that start-up found.
MeasurementFactory MacMeasurementFactory(const FrameProxySettings& settings);
