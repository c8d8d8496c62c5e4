/*
 * Runs the survey map widget: it ties the document, the settings, the command actions, the survey
 * and point lists, and the measurement to one drawn picture. The constructor makes the models,
 * actions and connections; CreateView must follow to add the first survey, apply the stored modes,
 * start measuring and open the startup file. Changes to the document or the way it is shown end in
 * RenderMap, which redraws the back buffer and brings the modified mark, the point list and the
 * walk actions up to date. Commands are found by id in m_actions, which CreateActions fills before
 * the other methods look there.
 */
#include "survey/mapview/CMapView.h"

#include <array>

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QUndoStack>

#include "protocol/PrintableText.h"
#include "survey/mapview/EditCursors.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/mapview/MapViewAccessible.h"
#include "survey/mapview/PointListModel.h"
#include "survey/mapview/SurveyFileDialog.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/settings/AppSettings.h"

namespace {

// Pairs a command id with the slot that carries it out. The slots take no arguments, so QAction's
// checked flag is dropped on the way.
struct ViewCommand {
    int id;
    void (CMapView::*slot)();
};

// CreateActions makes one action from each entry, so a plain command is added by adding a line
// here.
constexpr std::array kViewCommands = {
    ViewCommand{ID_FILE_NEW, &CMapView::OnNew},
    ViewCommand{ID_FILE_OPEN, &CMapView::OnOpen},
    ViewCommand{ID_FILE_SAVE, &CMapView::OnSave},
    ViewCommand{ID_FILE_SAVE_AS, &CMapView::OnSaveAs},
    ViewCommand{ID_FILE_PROPERTIES, &CMapView::OnProperties},
    ViewCommand{ID_FILE_EXPORT_IMAGE, &CMapView::OnExportMapImage},
    ViewCommand{ID_FILE_EXPORT_REPORT, &CMapView::OnExportReport},
    ViewCommand{ID_EDIT_SAMPLE_POINT, &CMapView::OnAddSamplePoint},
    ViewCommand{ID_EDIT_ACCESS_POINT, &CMapView::OnAddAccessPoint},
    ViewCommand{ID_ACCESS_POINT_SETTINGS, &CMapView::OnEditSettings},
    ViewCommand{ID_ACCESS_POINT_WEB, &CMapView::OnWebConnect},
    ViewCommand{ID_ACCESS_POINT_TELNET, &CMapView::OnTelnet},
    ViewCommand{ID_SURVEY_ADD, &CMapView::OnAddSurvey},
    ViewCommand{ID_SURVEY_REMOVE, &CMapView::OnRemoveSurvey},
    ViewCommand{ID_SURVEY_IMPORT, &CMapView::OnImportSurvey},
    ViewCommand{ID_SURVEY_RENAME, &CMapView::OnRenameSurvey},
    ViewCommand{ID_EDIT_SET_SCALE, &CMapView::OnSetScale},
    ViewCommand{ID_SURVEY_RENAME_WALK, &CMapView::OnRenameWalk},
    ViewCommand{ID_SURVEY_DELETE_WALK, &CMapView::OnDeleteWalk},
};

struct EditModeCommand {
    int id;
    EditMode mode;
};

// These become the checkable actions of one group. The table is also the list of modes that
// StoredEditMode accepts from the settings.
constexpr std::array kEditModeCommands = {
    EditModeCommand{ID_EDIT_ADD_ACCESS_POINT, EditMode::AddAccessPoint},
    EditModeCommand{ID_EDIT_ADD_SAMPLE_POINT, EditMode::AddSamplePoint},
    EditModeCommand{ID_EDIT_SAVE_MODE, EditMode::SaveMode},
    EditModeCommand{ID_EDIT_WALK_MODE, EditMode::Walk},
};

const char* const kDefaultSurveyName = "Default";

// A stored edit mode outside the known ones falls back to the default.
EditMode StoredEditMode(int value)
{
    // Numbers are compared instead of casting the stored one, so an unknown number never becomes
    // an EditMode.
    for (const EditModeCommand& command : kEditModeCommands) {
        if (static_cast<int>(command.mode) == value) {
            return command.mode;
        }
    }
    return EditMode::AddSamplePoint;
}

} // namespace

GaugeRange RangeOf(const MeasureSettings& measure)
{
    // The values go by position: the range's ends first, then the thresholds.
    return {measure.RangeMin, measure.RangeMax, measure.ThresholdMin, measure.ThresholdMax};
}

// Initialisers run in the order the members are declared, not as written here: the lists must be
// declared before the selection models that take them, and m_nEditMode before the cursor made from
// it. The QObjects get this view as parent, which deletes them with it.
CMapView::CMapView(AppSettings& settings, IViewPrompts& prompts, MeasurementFactory measurement,
                   QWidget* parent)
    : QAbstractScrollArea(parent), m_settings(settings), m_prompts(prompts),
      m_makeMeasurement(std::move(measurement)), m_pSurveyList(new SurveyListModel(this)),
      m_pSurveySelection(new QItemSelectionModel(m_pSurveyList, this)),
      m_pPointList(new PointListModel(this)),
      m_pPointSelection(new QItemSelectionModel(m_pPointList, this)),
      m_pDisplay(new MapMeasurementDisplay(this)), m_hEditCursor(MakeEditCursor(m_nEditMode)),
      m_pUndoStack(new QUndoStack(this))
{
    InstallMapViewAccessibility();
    // Qt then does not clear the background before a paint event, so painting must cover the whole
    // exposed area.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button choose the cursor over points and empty map.
    viewport()->setMouseTracking(true);
    ConnectScrollBar(horizontalScrollBar(), m_viewport.Horizontal());
    ConnectScrollBar(verticalScrollBar(), m_viewport.Vertical());
    CreateActions();
    CreateWalk();
    ConnectMeshBuilder();
    connect(m_pSurveySelection, &QItemSelectionModel::selectionChanged, this,
            &CMapView::OnSurveySelectionChanged);
    connect(m_pSurveyList, &SurveyListModel::SurveyShownChanged, this,
            &CMapView::OnSurveyShownChanged);
    connect(m_pSurveyList, &SurveyListModel::SurveyRenamed, this, &CMapView::OnSurveyRenamed);
    connect(m_pPointSelection, &QItemSelectionModel::currentRowChanged, this,
            &CMapView::OnPointListCurrentChanged);
    // The two signals have the same signature, which lets one loop connect both; modelReset has
    // another and gets its own line.
    for (auto signal : {&SurveyListModel::rowsInserted, &SurveyListModel::rowsRemoved}) {
        connect(m_pSurveyList, signal, this, &CMapView::UpdateSurveyActions);
    }
    connect(m_pSurveyList, &SurveyListModel::modelReset, this, &CMapView::UpdateSurveyActions);
}

CMapView::~CMapView() = default;

void CMapView::CreateActions()
{
    for (const ViewCommand& command : kViewCommands) {
        auto* action = new QAction(this);
        action->setData(command.id);
        connect(action, &QAction::triggered, this, command.slot);
        m_actions[command.id] = action;
    }
    m_pEditModes = new QActionGroup(this);
    for (const EditModeCommand& command : kEditModeCommands) {
        auto* action = new QAction(this);
        action->setData(command.id);
        action->setCheckable(true);
        m_pEditModes->addAction(action);
        // triggered comes from a user's choice and not from setChecked, so SetEditMode can tick
        // the action without being called again. The mode is captured by value, as the loop
        // variable is gone by then.
        connect(action, &QAction::triggered, this,
                [this, mode = command.mode] { SetEditMode(mode); });
        m_actions[command.id] = action;
    }
    // NoteModified touches this action only when the modified flag flips, so its first state is
    // set here.
    m_actions.at(ID_FILE_SAVE)->setEnabled(false);
    CreateUndoActions();
    CreateMovePointActions();
    CreateZoomActions();
    CreateMapStyleActions();
    CreateDisplayModeActions();
}

void CMapView::CreateDisplayModeActions()
{
    auto* modes = new QActionGroup(this);
    // The id is the first overlay id plus the mode, so the overlay ids must be consecutive and in
    // the order of the modes: mode 2 has ID_VIEW_OVERLAY_NONE + 2.
    for (int mode = 0; mode < kDisplayModeCount; ++mode) {
        auto* action = new QAction(this);
        action->setData(ID_VIEW_OVERLAY_NONE + mode);
        action->setCheckable(true);
        modes->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { SetDisplayMode(mode); });
        m_actions[ID_VIEW_OVERLAY_NONE + mode] = action;
    }
}

// Null for an unknown id, for callers who may ask for one; the methods here use at(), which throws
// instead.
QAction* CMapView::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMapView::CreateView()
{
    StartExtras();
    OnAddSurvey();
    // Adding the first survey pushed an undo step like any other, and the user should not start
    // with one.
    ForgetUndoHistory();
    m_backBuffer = QImage(Canvas(), QImage::Format_RGB32);
    // Any number but 0 means Smooth, so no stored value is left without a style.
    SetMapStyle(m_settings.MapStyle == 0 ? MeshStyle::Classic : MeshStyle::Smooth);
    SetEditMode(StoredEditMode(m_settings.EditMode));
    // An overlay this version does not know, from a settings file, is the default one.
    const bool knownOverlay =
        m_settings.ShowOverlay >= 0 && m_settings.ShowOverlay < kDisplayModeCount;
    // SetDisplayMode ignores a mode out of range, so without this fallback no overlay would be
    // ticked.
    SetDisplayMode(knownOverlay ? m_settings.ShowOverlay
                                : static_cast<int>(DisplayMode::Throughput));
    StartMeasurement();
    if (!m_settings.LoadOnStartup.empty()) {
        // The failure is only noted here. The name goes through decodeName because the setting
        // holds it in the file system's encoding.
        m_bStartupOpenFailed = !LoadSurveyFile(QFile::decodeName(m_settings.LoadOnStartup.c_str()));
    }
}

void CMapView::StartMeasurement()
{
    m_pMeasurement = m_makeMeasurement(*m_pDisplay);
    m_pMeasurement->Start();
    // Asked after Start. The signal goes out either way, and an empty text stands for no problem.
    const std::optional<std::string> failure = m_pMeasurement->BeaconPortFailure();
    Q_EMIT MeasurementProblem(failure ? QString::fromStdString(PrintableText(*failure))
                                      : QString());
}

QSize CMapView::Canvas() const
{
    return {m_document.m_nWidth, m_document.m_nHeight};
}

ColourScale CMapView::BuildColourScale() const
{
    // Built anew for each scene, so a changed threshold or range shows at the next render without
    // any cache to refresh.
    return MakeColourScale(static_cast<ColourMode>(m_nDisplayMode),
                           SurveyRange(MeasureKind::Throughput),
                           SurveyRange(MeasureKind::Stability), SurveySignalRange());
}

// The scene points into the document, the floor plan and the surveys rather than copying them, so
// it must be used up before any of these change. RenderBackBuffer does so within one call. Hidden
// surveys are listed too, with their flag off.
MapScene CMapView::Scene() const
{
    MapScene scene;
    scene.floorPlan = &m_dib;
    scene.canvas = Canvas();
    scene.scale = BuildColourScale();
    scene.displayMode = m_nDisplayMode;
    for (int row = 0; row < m_pSurveyList->rowCount(); ++row) {
        Survey* survey = m_pSurveyList->SurveyAt(row);
        scene.surveyList.push_back({survey, survey->m_bShown});
    }
    scene.currentSurvey = m_document.m_pCurrentSurvey;
    scene.accessPoints = &m_document.m_accessPoints;
    scene.selection = m_document.m_pSelection;
    scene.showLocation = m_settings.ShowLocation;
    scene.showDateTime = m_settings.ShowDateTime;
    scene.pointNumbers = m_bPointNumbers;
    scene.asM412 = m_settings.AsM412;
    scene.pixelsPerMetre = m_document.m_extras.m_fPixelsPerMetre;
    scene.buttonFace = palette().color(QPalette::Button);
    return scene;
}

// Every change of the document ends in a render, so the modified state is announced here too.
void CMapView::RenderMap()
{
    // Comes before the drawing, so that whatever it changes is already in this picture.
    EndWalkOffItsSurvey();
    RenderBackBuffer();
    viewport()->update();
    AnnounceMapChanges(*this);
    SyncPointList();
    UpdateWalkActions();
}

// The Points list shows the current survey and marks the selected point, as the map does.
void CMapView::SyncPointList()
{
    // Refreshing the list and moving its current row can raise currentRowChanged. The flag keeps
    // OnPointListCurrentChanged from taking that for a user's choice and calling Select in the
    // middle of a render; it is restored when the function ends.
    const QScopedValueRollback syncing(m_bSyncingPointList, true);
    m_pPointList->Refresh(m_document.m_pCurrentSurvey);
    const int row = m_pPointList->RowOf(m_document.m_pSelection);
    if (row < 0) {
        // Clears the current index as well as the selection, so choosing the same row later counts
        // as a change again.
        m_pPointSelection->clear();
    } else if (m_pPointSelection->currentIndex().row() != row) {
        m_pPointSelection->setCurrentIndex(m_pPointList->index(row, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
    }
}

// A point chosen in the Points list is selected on the map.
void CMapView::OnPointListCurrentChanged(const QModelIndex& current)
{
    if (!m_bSyncingPointList) {
        Select(m_pPointList->PointAt(current.row()));
    }
}

void CMapView::RenderBackBuffer()
{
    NoteModified();
    m_renderer.RenderPlan(Scene(), m_backBuffer);
}

// Save and the title's modified mark follow the document's flag, announced once per change.
void CMapView::NoteModified()
{
    // Compared with what was last announced, so ten edits in a row give one signal, and a save
    // after them gives the next.
    if (m_document.m_bModified == m_bAnnouncedModified) {
        return;
    }
    m_bAnnouncedModified = m_document.m_bModified;
    m_actions.at(ID_FILE_SAVE)->setEnabled(m_bAnnouncedModified);
    Q_EMIT ModifiedChanged(m_bAnnouncedModified);
}

void CMapView::SetDisplayMode(int mode)
{
    if (mode < 0 || mode >= kDisplayModeCount) {
        return;
    }
    m_settings.ShowOverlay = mode;
    m_nDisplayMode = mode;
    // Ticking by code raises toggled but not triggered, so this does not come back here; the
    // exclusive group unticks the former mode.
    m_actions.at(ID_VIEW_OVERLAY_NONE + mode)->setChecked(true);
    RenderMap();
    Q_EMIT DisplayModeChanged(mode);
}

void CMapView::SetEditMode(EditMode mode)
{
    // Any other mode ends the walk. Choosing Walk again while in it neither ends the walk nor
    // repeats the hint.
    if (mode != EditMode::Walk) {
        EndWalk();
    } else if (m_nEditMode != EditMode::Walk) {
        Q_EMIT StatusNote(tr("Walk: click or press Enter where you stand to start, at each turn "
                             "to mark it; Space pauses, Esc ends."));
    }
    m_nEditMode = mode;
    // Stored as the number that StoredEditMode reads back at the next start.
    m_settings.EditMode = static_cast<int>(mode);
    for (const EditModeCommand& command : kEditModeCommands) {
        if (command.mode == mode) {
            m_actions.at(command.id)->setChecked(true);
        }
    }
    m_hEditCursor = MakeEditCursor(mode);
    // Applied at once where the pointer is, rather than at its next move.
    UpdateCursor(CursorClientPos());
}

void CMapView::OnThresholdsChanged(MeasureKind kind, std::int32_t thresholdMin,
                                   std::int32_t thresholdMax)
{
    // The user's own thresholds change in any case; a survey file with its own scale has that
    // changed too.
    MeasureSettings& measure = m_settings.Measure(kind);
    measure.ThresholdMin = thresholdMin;
    measure.ThresholdMax = thresholdMax;
    // The gauges show the survey's scale, so moving them moves the survey's.
    if (const auto& current = m_document.m_extras.m_colourScale) {
        // A copy is changed and handed over whole, so SetSurveyColourScale sees both the old scale
        // and the new one.
        SurveyColourScale scale = *current;
        GaugeRange& range =
            kind == MeasureKind::Throughput ? scale.m_throughput : scale.m_stability;
        range.ThresholdMin = thresholdMin;
        range.ThresholdMax = thresholdMax;
        SetSurveyColourScale(scale, true);
    }
    RenderMap();
}

bool CMapView::LoadSurveyFile(const QString& path)
{
    const QString canonical = CanonicalSurveyPath(path);
    // Set only for the length of the load, during which the document may call back into this view,
    // passed as *this. It is cleared on failure too.
    m_strOpeningFolder = QFileInfo(canonical).absolutePath();
    const bool loaded =
        m_document.LoadSurveyFile(QFile::encodeName(canonical).toStdString(), false, *this);
    m_strOpeningFolder.clear();
    // Undo steps from before belong to the replaced document; a failed load leaves them in place.
    if (loaded) {
        ForgetUndoHistory();
        NoteOpenedColourScale();
    }
    NoteModified();
    return loaded;
}

void CMapView::ResetMeasurement()
{
    // Until StartMeasurement has run there is no measurement to pass the reset on, so the display
    // is told directly.
    if (m_pMeasurement) {
        m_pMeasurement->Reset();
    } else {
        m_pDisplay->OnMeasurementReset();
    }
}

// A new empty survey, under a name no other has, becomes current.
void CMapView::OnAddSurvey()
{
    // Taken before the document changes, as the undo step pushed at the end must hold the state
    // without the new survey.
    DocumentSnapshot before = Snapshot();
    Survey& survey = m_document.AddSurvey(m_document.UnusedSurveyName(kDefaultSurveyName));
    m_document.m_pCurrentSurvey = &survey;
    // The list entry must exist before it can be selected.
    AddSurveyEntry(survey);
    SelectSurveyEntry(survey);
    // The survey that was current is now drawn as one of the others.
    RenderMap();
    PushStep(QStringLiteral("Add Survey"), std::move(before));
}
