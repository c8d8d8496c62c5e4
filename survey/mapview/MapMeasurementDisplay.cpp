/*
 * Takes measurement and link figures and passes them on as Qt signals for the window to show.
 * OnStats and SetLive may be called from another thread: they queue themselves to this object's
 * thread, where ShowStats and ShowLive update the state and emit. OnLinkReading makes no such hop
 * and writes its fields in the caller's thread. m_bLive links the two paths, deciding whether new
 * figures restart the age timer and show a remaining count.
 */
#include "survey/mapview/MapMeasurementDisplay.h"

#include <QStringList>
#include <QThread>

MapMeasurementDisplay::MapMeasurementDisplay(QObject* parent) : QObject(parent) {}

void MapMeasurementDisplay::OnStats(std::int32_t remaining, std::int32_t throughput,
                                    std::int32_t stability)
{
    if (QThread::currentThread() != thread()) {
        // The figures are captured by value, as the caller has moved on by the time the call runs.
        // With this object as context, a call still queued when it is destroyed is dropped.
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
    // The sign is turned around for display: 12 is stored and emitted as -12.
    m_nStability = -stability;
    if (m_bLive) {
        // Restarted by live figures only, so FiguresAgeSeconds keeps counting from the last live
        // ones after the link is lost.
        m_sinceFigures.start();
    }
    Q_EMIT ThroughputChanged(m_nThroughput);
    Q_EMIT StabilityChanged(m_nStability);
    if (m_bLive) {
        // Shown as unsigned, so a count above the signed range does not appear negative: -1 reads
        // 4294967295.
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
    // Copied before the hop, so the queued call does not depend on the caller's string.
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
    // Must be worked out before m_bLive is overwritten. Only the change from live to not live
    // counts, so repeated failures emit FiguresLost once.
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
    // No live figures have arrived yet, so there is no age to give.
    if (!m_sinceFigures.isValid()) {
        return std::nullopt;
    }
    return m_sinceFigures.elapsed() / 1000;
}

void MapMeasurementDisplay::OnLinkReading(const LinkReading& reading)
{
    // Restarted even for an unchanged reading; otherwise a steady link would look stale to
    // CurrentLinkFacts after three seconds.
    m_sinceLink.start();
    if (reading == m_link) {
        return;
    }
    m_link = reading;
    const bool wireless = reading.m_state == LinkStatus::Wireless;
    Q_EMIT LinkFactsChanged(QString::fromStdString(LinkShortText(reading)),
                            wireless ? QString::fromStdString(LinkFactsText(reading.m_facts))
                                     : QString());
}

std::optional<LinkFacts> MapMeasurementDisplay::CurrentLinkFacts() const
{
    // Three periods of the link watch: one late reading is not yet a stale link.
    constexpr qint64 kStaleMs = 3000;
    // A reading exactly 3000 ms old still counts; at 3001 ms it is stale. The timer's validity is
    // tested first, because elapsed means nothing on a timer never started.
    if (m_link.m_state != LinkStatus::Wireless || !m_sinceLink.isValid() ||
        m_sinceLink.elapsed() > kStaleMs) {
        return std::nullopt;
    }
    return m_link.m_facts;
}
