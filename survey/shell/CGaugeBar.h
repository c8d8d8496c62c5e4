#pragma once

#include <cstdint>

#include <QDockWidget>

#include "survey/settings/SurveyModes.h"

class CGauge;
class MeasureSettings;

// A right-hand bar holding one gauge under its caption. It shows the values it is given and
// tells whoever listens when the user moves the gauge's colour range.
class CGaugeBar final : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int IDC_GAUGE = 1015;

    CGaugeBar(MeasureKind kind, const QString& caption, QWidget* parent = nullptr);

    CGauge& Gauge() { return *m_gauge; }
    MeasureKind Kind() const { return m_nKind; }
    // The scale, colour range and interaction of one measure's settings.
    void ApplySettings(const MeasureSettings& measure);

    bool IsLive() const;

public Q_SLOTS:
    void SetValue(std::int32_t value);
    // Whether the value shown is still being measured; a bar starts live.
    void SetLive(bool live);

Q_SIGNALS:
    void ThresholdsChanged(MeasureKind kind, std::int32_t thresholdMin, std::int32_t thresholdMax);
    void ValueShown(std::int32_t value);
    void LiveChanged(bool live);

private:
    CGauge* m_gauge = nullptr;
    MeasureKind m_nKind;
};
