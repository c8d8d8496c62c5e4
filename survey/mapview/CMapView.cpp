#include "survey/mapview/CMapView.h"

#include <array>

#include <QPainter>

#include "survey/mapview/IFilterBar.h"
#include "survey/mapview/IGauge.h"
#include "survey/shell/settings/AppSettings.h"

namespace {

constexpr QSize kNewCanvasSize(660, 400);
const QColor kFloorPlanBackground(255, 255, 255);
constexpr std::array kEditModeCommands = {ID_EDIT_ADD_ACCESS_POINT, ID_EDIT_ADD_SAMPLE_POINT,
                                          ID_EDIT_SAVE_MODE};

void ApplyMeasure(IGauge& gauge, const MeasureSettings& measure)
{
    gauge.SetRangeMin(measure.RangeMin);
    gauge.SetRangeMax(measure.RangeMax);
    gauge.SetThresholdMin(measure.ThresholdMin);
    gauge.SetThresholdMax(measure.ThresholdMax);
    gauge.SetInteractionLocked(!measure.AllowInteract);
    gauge.SetLeftDefaults(measure.LeftDefaults);
}

int EditModeOf(int command)
{
    for (std::size_t mode = 0; mode < kEditModeCommands.size(); ++mode) {
        if (kEditModeCommands[mode] == command) {
            return static_cast<int>(mode);
        }
    }
    return -1;
}

} // namespace

CMapView::CMapView(IGauge& throughputGauge, IGauge& stabilityGauge, IFilterBar& filterBar,
                   AppSettings& settings, QWidget* parent)
    : QWidget(parent), m_throughputGauge(throughputGauge), m_stabilityGauge(stabilityGauge),
      m_filterBar(filterBar), m_settings(settings),
      m_backBuffer(kNewCanvasSize, QImage::Format_RGB32)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_nDisplayMode = m_settings.ShowOverlay;
    m_nEditMode = m_settings.EditMode;
    ApplyGaugeSettings();
    if (m_nEditMode >= 0 && m_nEditMode < static_cast<int>(kEditModeCommands.size())) {
        OnCommand(kEditModeCommands[static_cast<std::size_t>(m_nEditMode)]);
    }
    SetDisplayMode(m_nDisplayMode);
}

void CMapView::ApplyGaugeSettings()
{
    ApplyMeasure(m_throughputGauge, m_settings.m_throughput);
    ApplyMeasure(m_stabilityGauge, m_settings.m_stability);
}

void CMapView::RenderMap()
{
    m_backBuffer.fill(kFloorPlanBackground);
    update();
}

void CMapView::SetDisplayMode(int mode)
{
    m_nDisplayMode = mode;
    RenderMap();
}

void CMapView::OnGaugeChanged(MeasureKind kind, const IGauge& gauge)
{
    if (kind == MeasureKind::Throughput || kind == MeasureKind::Stability) {
        MeasureSettings& measure = m_settings.Measure(kind);
        measure.ThresholdMin = gauge.GetThresholdMin();
        measure.ThresholdMax = gauge.GetThresholdMax();
    }
    RenderMap();
}

void CMapView::OnFitChanged()
{
    update();
}

void CMapView::ResetMeasurement()
{
    m_filterBar.EnableReset(false);
    m_filterBar.SetSamplesRemaining(QStringLiteral("--"));
}

void CMapView::SwitchToTcpIpMode()
{
    if (!m_bMacMode) {
        return;
    }
    m_bMacMode = false;
    m_filterBar.SetLinkState(false, false, false);
    ResetMeasurement();
}

void CMapView::SwitchToMacMode()
{
    if (m_bMacMode) {
        return;
    }
    m_bMacMode = true;
    m_filterBar.SetLinkState(false, false, false);
    ResetMeasurement();
}

std::optional<CommandState> CMapView::UpdateCommand(int id) const
{
    const int mode = EditModeOf(id);
    if (mode < 0) {
        return std::nullopt;
    }
    return CommandState{true, mode == m_nEditMode};
}

bool CMapView::OnCommand(int id)
{
    const int mode = EditModeOf(id);
    if (mode < 0) {
        return false;
    }
    SetEditMode(mode);
    return true;
}

void CMapView::SetEditMode(int mode)
{
    m_nEditMode = mode;
    m_settings.EditMode = mode;
    Q_EMIT CommandStateChanged();
}

void CMapView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor buttonFace = palette().color(QPalette::Button);
    if (m_filterBar.IsFitToWindow()) {
        painter.drawImage(rect(), m_backBuffer);
        return;
    }
    painter.drawImage(0, 0, m_backBuffer);
    const int w = m_backBuffer.width();
    const int h = m_backBuffer.height();
    if (width() > w) {
        painter.fillRect(w, 0, width() - w, height(), buttonFace);
    }
    if (height() > h) {
        painter.fillRect(0, h, width(), height() - h, buttonFace);
    }
}
