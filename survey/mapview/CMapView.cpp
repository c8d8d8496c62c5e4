#include "survey/mapview/CMapView.h"

#include <array>

#include <QFile>
#include <QListWidget>

#include "survey/mapview/EditCursors.h"
#include "survey/mapview/IFilterBar.h"
#include "survey/mapview/IGauge.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/measure/LiveMeasurement.h"
#include "survey/settings/AppSettings.h"

namespace {

constexpr std::array kEditModeCommands = {ID_EDIT_ADD_ACCESS_POINT, ID_EDIT_ADD_SAMPLE_POINT,
                                          ID_EDIT_SAVE_MODE};
const char* const kDefaultSurveyName = "Default";

void ApplyMeasure(IGauge& gauge, const MeasureSettings& measure)
{
    gauge.SetRangeMin(measure.RangeMin);
    gauge.SetRangeMax(measure.RangeMax);
    gauge.SetThresholdMin(measure.ThresholdMin);
    gauge.SetThresholdMax(measure.ThresholdMax);
    gauge.SetInteractionLocked(!measure.AllowInteract);
    gauge.SetLeftDefaults(measure.LeftDefaults);
}

GaugeRange RangeOf(const IGauge& gauge)
{
    return {gauge.GetRangeMin(), gauge.GetRangeMax(), gauge.GetThresholdMin(),
            gauge.GetThresholdMax()};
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
                   AppSettings& settings, IViewPrompts& prompts, QListWidget& surveyList,
                   QWidget* parent)
    : QAbstractScrollArea(parent), m_throughputGauge(throughputGauge),
      m_stabilityGauge(stabilityGauge), m_filterBar(filterBar), m_settings(settings),
      m_prompts(prompts), m_pSurveyList(&surveyList),
      m_pDisplay(new MapMeasurementDisplay(throughputGauge, stabilityGauge, filterBar, this)),
      m_hEditCursor(MakeEditCursor(m_nEditMode))
{
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button choose the cursor over points and empty map.
    viewport()->setMouseTracking(true);
    ConnectScrollBar(horizontalScrollBar(), m_viewport.Horizontal());
    ConnectScrollBar(verticalScrollBar(), m_viewport.Vertical());
    CreateView();
}

CMapView::~CMapView() = default;

// The order of the window's creation: a first survey, the display and edit modes and the
// gauges from the settings, a first render, the measurement, then the remembered file.
void CMapView::CreateView()
{
    OnAddSurvey();
    m_backBuffer = QImage(Canvas(), QImage::Format_RGB32);
    m_nDisplayMode = m_settings.ShowOverlay;
    m_nEditMode = m_settings.EditMode;
    ApplyGaugeSettings();
    if (m_nEditMode >= 0 && m_nEditMode < static_cast<int>(kEditModeCommands.size())) {
        OnCommand(kEditModeCommands[static_cast<std::size_t>(m_nEditMode)]);
    }
    SetDisplayMode(m_nDisplayMode);
    m_pMeasurement = std::make_unique<LiveMeasurement>(*m_pDisplay);
    m_pMeasurement->Control().ListenForBeacons();
    if (!m_settings.LoadOnStartup.empty()) {
        m_document.LoadSurveyFile(m_settings.LoadOnStartup, false, *this);
    }
}

void CMapView::ApplyGaugeSettings()
{
    ApplyMeasure(m_throughputGauge, m_settings.m_throughput);
    ApplyMeasure(m_stabilityGauge, m_settings.m_stability);
}

QSize CMapView::Canvas() const
{
    return {m_document.m_nWidth, m_document.m_nHeight};
}

ColourScale CMapView::BuildColourScale() const
{
    return MakeColourScale(static_cast<ColourMode>(m_nDisplayMode), RangeOf(m_throughputGauge),
                           RangeOf(m_stabilityGauge));
}

MapScene CMapView::Scene() const
{
    MapScene scene;
    scene.floorPlan = &m_dib;
    scene.canvas = Canvas();
    scene.scale = BuildColourScale();
    scene.displayMode = m_nDisplayMode;
    for (int index = 0; index < m_pSurveyList->count(); ++index) {
        scene.surveyList.push_back(
            {SurveyOfEntry(index), m_pSurveyList->item(index)->checkState() == Qt::Checked});
    }
    scene.currentSurvey = m_document.m_pCurrentSurvey;
    scene.accessPoints = &m_document.m_accessPoints;
    scene.selection = m_document.m_pSelection;
    scene.showLocation = m_settings.ShowLocation;
    scene.showDateTime = m_settings.ShowDateTime;
    scene.asM412 = m_settings.AsM412;
    scene.buttonFace = palette().color(QPalette::Button);
    return scene;
}

void CMapView::RenderMap()
{
    RenderBackBuffer();
    viewport()->update();
}

void CMapView::RenderBackBuffer()
{
    m_renderer.RenderMap(Scene(), m_backBuffer);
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

bool CMapView::LoadSurveyFile(const QString& path)
{
    return m_document.LoadSurveyFile(QFile::encodeName(path).toStdString(), false, *this);
}

void CMapView::ResetMeasurement()
{
    if (m_pMeasurement) {
        m_pMeasurement->Control().ResetMeasurement();
    } else {
        m_pDisplay->OnMeasurementReset();
    }
}

void CMapView::SwitchToTcpIpMode()
{
    if (!m_bMacMode) {
        return;
    }
    m_bMacMode = false;
    m_filterBar.SetLinkState(false, false, false);
    m_pMeasurement = std::make_unique<LiveMeasurement>(*m_pDisplay);
    m_pMeasurement->Control().ListenForBeacons();
    ResetMeasurement();
}

void CMapView::SwitchToMacMode()
{
    if (m_bMacMode) {
        return;
    }
    m_bMacMode = true;
    // The reflector listener and probe give way to the frame-proxy meter.
    m_pMeasurement.reset();
    m_filterBar.SetLinkState(false, false, false);
    ResetMeasurement();
}

// A new empty survey becomes current; adding one alone leaves the document unmodified.
void CMapView::OnAddSurvey()
{
    Survey& survey = m_document.AddSurvey(kDefaultSurveyName);
    m_document.m_pCurrentSurvey = &survey;
    AddSurveyEntry(survey);
    // The survey that was current is now drawn as one of the others.
    RenderMap();
}

std::optional<CommandState> CMapView::UpdateCommand(int id) const
{
    if (std::optional<CommandState> state = UpdateSurveyCommand(id)) {
        return state;
    }
    if (id == ID_EDIT_SAMPLE_POINT) {
        return CommandState{};
    }
    if (std::optional<CommandState> state = UpdateFileCommand(id)) {
        return state;
    }
    const int mode = EditModeOf(id);
    if (mode < 0) {
        return std::nullopt;
    }
    return CommandState{true, mode == m_nEditMode};
}

bool CMapView::OnCommand(int id)
{
    if (OnSurveyCommand(id)) {
        return true;
    }
    if (id == ID_EDIT_SAMPLE_POINT) {
        OnAddSamplePoint();
        return true;
    }
    if (OnFileCommand(id)) {
        return true;
    }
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
    m_hEditCursor = MakeEditCursor(mode);
    UpdateCursor(CursorClientPos());
    Q_EMIT CommandStateChanged();
}
