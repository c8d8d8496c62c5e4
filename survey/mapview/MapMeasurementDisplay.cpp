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
    if (m_bLive) {
        m_sinceFigures.start();
    }
    Q_EMIT ThroughputChanged(m_nThroughput);
    Q_EMIT StabilityChanged(m_nStability);
    if (m_bLive) {
        Q_EMIT SamplesRemainingChanged(QString::number(static_cast<std::uint32_t>(remaining)));
    }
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

void MapMeasurementDisplay::SetLive(bool live, const std::string& reason)
{
    const QString text = QString::fromStdString(reason);
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, live, text] { ShowLive(live, text); }, Qt::QueuedConnection);
        return;
    }
    ShowLive(live, text);
}

void MapMeasurementDisplay::ShowLive(bool live, const QString& reason)
{
    const bool lost = m_bLive && !live;
    m_bLive = live;
    m_strNotLive = live ? QString() : reason;
    Q_EMIT LiveChanged(live);
    Q_EMIT LinkProblemChanged(m_strNotLive);
    if (!live) {
        Q_EMIT SamplesRemainingChanged(QStringLiteral("--"));
    }
    if (lost) {
        Q_EMIT FiguresLost(reason);
    }
}

std::optional<qint64> MapMeasurementDisplay::FiguresAgeSeconds() const
{
    if (!m_sinceFigures.isValid()) {
        return std::nullopt;
    }
    return m_sinceFigures.elapsed() / 1000;
}
