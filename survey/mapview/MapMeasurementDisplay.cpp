#include "survey/mapview/MapMeasurementDisplay.h"

#include <QString>
#include <QThread>

#include "survey/mapview/IFilterBar.h"
#include "survey/mapview/IGauge.h"

MapMeasurementDisplay::MapMeasurementDisplay(IGauge& throughputGauge, IGauge& stabilityGauge,
                                             IFilterBar& filterBar, QObject* parent)
    : QObject(parent), m_throughputGauge(throughputGauge), m_stabilityGauge(stabilityGauge),
      m_filterBar(filterBar)
{
}

void MapMeasurementDisplay::OnStats(std::int32_t remaining, std::int32_t throughput,
                                    std::int32_t stability)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, remaining, throughput, stability] {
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
    m_throughputGauge.SetValue(throughput);
    m_stabilityGauge.SetValue(-stability);
    m_filterBar.SetSamplesRemaining(QString::number(static_cast<std::uint32_t>(remaining)));
    if (remaining == 0) {
        m_filterBar.EnableReset(true);
    }
}

void MapMeasurementDisplay::SetLinkState(bool ready, bool localWireless, bool remoteWireless)
{
    m_filterBar.SetLinkState(ready, localWireless, remoteWireless);
}

void MapMeasurementDisplay::OnMeasurementReset()
{
    m_filterBar.EnableReset(false);
    m_filterBar.SetSamplesRemaining(QStringLiteral("--"));
}
