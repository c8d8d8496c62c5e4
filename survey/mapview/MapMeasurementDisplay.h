#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "survey/measure/core/MeasurementParts.h"

// Turns the live figures into signals for the frame's gauges and filter bar: throughput and the
// negated stability, the samples still needed, and the link state. Figures that arrive on another
// thread are posted to the window thread first. The latest gauge values are kept, since a sample
// point takes its figures from them, with whether they are live: stale figures never make a
// sample point.
class MapMeasurementDisplay final : public QObject, public IMeasurementDisplay {
    Q_OBJECT

public:
    explicit MapMeasurementDisplay(QObject* parent = nullptr);

    void OnStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability) override;
    void SetLinkState(bool ready, bool localWireless, bool remoteWireless) override;
    void OnMeasurementReset() override;
    void SetLive(bool live, const std::string& reason) override;
    void OnLinkReading(const LinkReading& reading) override;

    std::int32_t ThroughputValue() const { return m_nThroughput; }
    std::int32_t StabilityValue() const { return m_nStability; }
    bool Live() const { return m_bLive; }
    // Why the figures are not live, for the user; empty while they are.
    const QString& NotLiveReason() const { return m_strNotLive; }
    // Whole seconds since the last live figures arrived; nothing when none ever did.
    std::optional<qint64> FiguresAgeSeconds() const;
    // The facts of the latest reading of a wireless link, unless it is older than a few periods.
    std::optional<LinkFacts> CurrentLinkFacts() const;

Q_SIGNALS:
    void ThroughputChanged(std::int32_t value);
    // The stability gauge shows the deviation below zero.
    void StabilityChanged(std::int32_t value);
    // A count, or "--" while the statistics restart.
    void SamplesRemainingChanged(const QString& text);
    void ResetEnabled(bool enabled);
    void LinkStateChanged(bool ready, bool localWireless, bool remoteWireless);
    void LiveChanged(bool live);
    // Why the figures are not live, or empty once they are again.
    void LinkProblemChanged(const QString& reason);
    // Live figures stopped: what happened, said once rather than at every later change of reason.
    void FiguresLost(const QString& reason);
    // The link as one short line, and as one fact a line; both empty while nothing is known.
    void LinkFactsChanged(const QString& shortText, const QString& details);

private:
    void ShowStats(std::int32_t remaining, std::int32_t throughput, std::int32_t stability);
    void ShowLive(bool live, const QString& reason);

    std::int32_t m_nThroughput = 0;
    std::int32_t m_nStability = 0;
    // Not live until a measurement says so: a view with no measurement has no figures to take.
    bool m_bLive = false;
    QString m_strNotLive = QStringLiteral("no measurement");
    QElapsedTimer m_sinceFigures;
    LinkReading m_link;
    QElapsedTimer m_sinceLink;
};
