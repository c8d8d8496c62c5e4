#pragma once

#include <optional>

#include <QImage>
#include <QWidget>

#include "survey/mapview/CommandIds.h"
#include "survey/shell/settings/SurveyModes.h"

class AppSettings;
class IFilterBar;
class IGauge;

// The floor-plan window that fills the main frame. It draws the canvas into a back buffer and
// copies it on paint, scaled to the window while "Fit to window" is checked.
class CMapView final : public QWidget {
    Q_OBJECT

public:
    CMapView(IGauge& throughputGauge, IGauge& stabilityGauge, IFilterBar& filterBar,
             AppSettings& settings, QWidget* parent = nullptr);

    void RenderMap();
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_nDisplayMode; }
    int GetEditMode() const { return m_nEditMode; }
    bool IsMacMode() const { return m_bMacMode; }

    void OnGaugeChanged(MeasureKind kind, const IGauge& gauge);
    void OnFitChanged();
    void ResetMeasurement();
    void SwitchToTcpIpMode();
    void SwitchToMacMode();

    // Commands reach the view before the frame: nothing means the view has no handler.
    std::optional<CommandState> UpdateCommand(int id) const;
    bool OnCommand(int id);

Q_SIGNALS:
    void CommandStateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyGaugeSettings();
    void SetEditMode(int mode);

    IGauge& m_throughputGauge;
    IGauge& m_stabilityGauge;
    IFilterBar& m_filterBar;
    AppSettings& m_settings;
    QImage m_backBuffer;
    int m_nDisplayMode = static_cast<int>(DisplayMode::Throughput);
    int m_nEditMode = 1;
    bool m_bMacMode = false;
};
