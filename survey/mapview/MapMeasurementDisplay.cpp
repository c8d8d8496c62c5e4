#include "survey/mapview/MapMeasurementDisplay.h"

#include <QThread>

MapMeasurementDisplay::MapMeasurementDisplay(QObject* parent) : QObject(parent) {}

void MapMeasurementDisplay::OnStats(std::int32_t remaining, std::int32_t throughput,
                                    std::int32_t stability)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this,
            [this, remaining, throughput, stability] {
                ShowStats(remaining, throughput, stability);
            },
            Qt::QueuedConnection);
        return;
    }
    ShowStats(remaining, throughput, stability);
}

void MapMeasurementDisplay::ShowStats(std::int32_t remaining, std::int32_t throughput,
                                      std::int32_t stability)
{
    m_nThroughput = throughput;
    m_nStability = -stability;
    Q_EMIT ThroughputChanged(m_nThroughput);
    Q_EMIT StabilityChanged(m_nStability);
    Q_EMIT SamplesRemainingChanged(QString::number(static_cast<std::uint32_t>(remaining)));
    if (remaining == 0) {
        Q_EMIT ResetEnabled(true);
    }
}

void MapMeasurementDisplay::SetLinkState(bool ready, bool localWireless, bool remoteWireless)
{
    Q_EMIT LinkStateChanged(ready, localWireless, remoteWireless);
}

void MapMeasurementDisplay::OnMeasurementReset()
{
    Q_EMIT ResetEnabled(false);
    Q_EMIT SamplesRemainingChanged(QStringLiteral("--"));
}
