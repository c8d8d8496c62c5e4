#pragma once

#include <QDockWidget>

#include "survey/settings/SurveyModes.h"

class CGauge;
class CMapView;

// A right-hand bar holding one gauge under its caption; it tells the map view when the user
// moves the gauge's colour range.
class CGaugeBar final : public QDockWidget {
    Q_OBJECT

public:
    static constexpr int IDC_GAUGE = 1015;

    CGaugeBar(MeasureKind kind, const QString& caption, QWidget* parent = nullptr);

    CGauge& Gauge() { return *m_gauge; }
    MeasureKind Kind() const { return m_nKind; }
    void SetMapView(CMapView* mapView) { m_pMapView = mapView; }

private:
    void OnGaugeChanged();

    CGauge* m_gauge = nullptr;
    MeasureKind m_nKind;
    CMapView* m_pMapView = nullptr;
};
