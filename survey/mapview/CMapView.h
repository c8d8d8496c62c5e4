#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>

#include "survey/document/ISurveyWindow.h"
#include "survey/document/SurveyDocument.h"
#include "survey/document/WalkTrack.h"
#include "survey/mapview/CommandIds.h"
#include "survey/mapview/DocumentSnapshot.h"
#include "survey/mapview/MapViewport.h"
#include "survey/mapview/MeshBuilder.h"
#include "survey/mapview/UndoCommands.h"
#include "survey/measure/core/IMeasurement.h"
#include "survey/mesh/ColourScale.h"
#include "survey/render/CDib.h"
#include "survey/render/MapRenderer.h"
#include "survey/settings/SurveyModes.h"

class AppSettings;
class MeasureSettings;
class CAccessPointDlg;
class IProgramLauncher;
class CSurveyDetailsDlg;
class IViewPrompts;
class MapMeasurementDisplay;
class QAction;
class QActionGroup;
class QItemSelection;
class QItemSelectionModel;
class PointListModel;
class QUndoStack;
class QKeyEvent;
class QPainter;
class QTimer;
class SurveyListModel;

// A gauge's range and colour thresholds as the colour map takes them.
GaugeRange RangeOf(const MeasureSettings& measure);

// "x 1.25 m, y 3.00 m", and the distance to the selected point when there is one.
QString PositionText(QPoint map, double pixelsPerMetre, const MapPoint* selection);

// The user's current ranges and thresholds, as a survey stores them.
SurveyColourScale UserColourScale(const AppSettings& settings);

// The floor-plan window that fills the main frame. Every change renders the floor plan and the
// colour map into a back buffer of the canvas size; painting copies it at the zoom, scrolled or
// fitted whole, and draws the points and labels over it at screen size. It owns the open document,
// the survey list over it, the live measurement and the actions of its commands; it knows no bar:
// what it shows elsewhere leaves by signals.
class CMapView final : public QAbstractScrollArea, public ISurveyWindow, public ISnapshotTarget {
    Q_OBJECT

public:
    CMapView(AppSettings& settings, IViewPrompts& prompts, MeasurementFactory measurement,
             QWidget* parent = nullptr);
    ~CMapView() override;

    // The view's creation steps, run once its owner has connected to its signals: a first
    // survey, the modes from the settings, a first render, the measurement, the remembered file.
    void CreateView();

    void RenderMap() override;
    int GetDisplayMode() const { return m_nDisplayMode; }
    MeshStyle GetMapStyle() const { return m_pMeshBuilder->Style(); }
    EditMode GetEditMode() const { return m_nEditMode; }
    bool IsMacMode() const { return m_bMacMode; }

    void UpdateScrollBars(int cx, int cy);
    void ClientToMap(QPoint& point) const;

    // The action of one of the view's commands (File, edit modes, points, surveys); null for
    // commands the view does not handle. Its state follows the document and the selection.
    QAction* Action(int id) const;
    SurveyListModel& SurveyList() { return *m_pSurveyList; }
    QItemSelectionModel& SurveySelection() { return *m_pSurveySelection; }
    // The current survey's points as a table, and the selected one as the table's selection.
    PointListModel& PointList() { return *m_pPointList; }
    QItemSelectionModel& PointSelection() { return *m_pPointSelection; }
    MapMeasurementDisplay& MeasurementDisplay() { return *m_pDisplay; }

    // The point under a map position: the current survey's sample points first, then the
    // access points, each in list order.
    MapPoint* HitTest(QPoint mapPoint);
    // Double-click and Enter: add or edit by the selection's kind or the edit mode, or open a
    // selected access point in Save Mode.
    void DefaultAction();
    int GetDragState() const { return m_nDragState; }
    const QCursor& EditCursor() const { return m_hEditCursor; }
    // Where the mouse is now, in client coordinates: the add commands place their point there,
    // or at the keyboard cursor while it is shown.
    void SetCursorPositionSource(std::function<QPoint()> source);
    // The keyboard cursor's place on the map while the arrow keys show it.
    std::optional<QPoint> KeyboardCursorMapPosition() const;
    // What Web Connect and Telnet start programs with; the desktop's unless set.
    void SetProgramLauncher(IProgramLauncher& launcher) { m_pLauncher = &launcher; }

    // Opens a survey file as the File menu and the command line do; false when it was not read.
    bool LoadSurveyFile(const QString& path);
    SurveyDocument& Document() { return m_document; }
    const QImage& BackBuffer() const { return m_backBuffer; }
    const MapViewport& Viewport() const { return m_viewport; }
    double Zoom() const;
    ColourScale BuildColourScale() const;
    // The colour range the map uses for a measure: the survey's own when it has one, else the
    // user's.
    GaugeRange SurveyRange(MeasureKind kind) const;
    // The survey's own signal scale, or the settings' for a survey that has none.
    GaugeRange SurveySignalRange() const;
    // The open survey takes this colour scale, as one undo step; nothing when it already has it.
    // Dragged steps follow each other as one.
    void SetSurveyColourScale(const SurveyColourScale& scale, bool dragged = false);
    // An edited signal scale, one undoable step.
    void SetSurveySignalScale(const GaugeRange& range);
    // The plan's scale, as one undo step.
    void SetPlanScale(double pixelsPerMetre);
    // Set Scale waits for the line to be drawn.
    bool IsDrawingScaleLine() const;
    const QUndoStack& UndoStack() const { return *m_pUndoStack; }
    // The walk being done in Walk mode, if any.
    const WalkTrack& Walk() const { return m_walk; }
    // "Walking: 17 samples since the last waypoint", or what the walk waits for; empty while no
    // walk is done.
    QString WalkStatusText() const;
    // The walk's clock in milliseconds; a steady clock unless set.
    void SetWalkClock(std::function<std::int64_t()> clock);

    // The document's window-side steps.
    bool SaveModified() override;
    void ClearSurveyEntries() override;
    void AddSurveyEntry(Survey& survey) override;
    void SelectSurveyEntry(Survey& survey) override;
    void BuildColourMesh(Survey& survey) override;
    void AddRecentFile(const std::string& path) override;
    void SetSurveyDetails(const std::string& title, std::int32_t width, std::int32_t height,
                          const std::string& overlayPath) override;
    void ShowError(const std::string& message) override;
    void ShowLoadError(const std::string& message, const SurveyLoadError& error) override;
    void RestoreSnapshot(const DocumentSnapshot& snapshot) override;
    void ReportSkippedExtensions(const std::string& path,
                                 const std::vector<ExtensionProblem>& problems) override;

public Q_SLOTS:
    void SetDisplayMode(int mode);
    // The colour map's style, kept in the settings; every survey's mesh is built again in it.
    void SetMapStyle(MeshStyle style);
    void SetEditMode(EditMode mode);
    void SetFitToWindow(bool fit);
    // Zoom steps about the pointer (or the window's middle), 100 %, and a chosen percentage;
    // each ends fitting.
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomActualSize();
    void SetZoomPercent(int percent);
    void SetPointNumbers(bool shown);
    // The user moved a gauge's colour range.
    void OnThresholdsChanged(MeasureKind kind, std::int32_t thresholdMin,
                             std::int32_t thresholdMax);
    void ResetMeasurement();
    void SwitchToTcpIpMode();
    void SwitchToMacMode();
    // What Mac mode measures with; without one, Mac mode measures nothing.
    void SetMacMeasurementFactory(MeasurementFactory macMeasurement);

    void OnNew();
    void OnProperties();
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    // The map as shown, at the canvas's full size, as PNG or JPEG; the report as PDF.
    void OnExportMapImage();
    void OnExportReport();

    // Command 2016: a new sample point at the mouse, or the selected one's name and location.
    void OnAddSamplePoint();
    // Command 2015: a new access point at the mouse, or the selected one's name and address.
    void OnAddAccessPoint();
    // Command 2019: the selected point's own dialog.
    void OnEditSettings();
    // Commands 2017 and 2018: the selected access point in the browser or the telnet client.
    void OnWebConnect();
    void OnTelnet();
    void OnAddSurvey();
    void OnRemoveSurvey();
    void OnImportSurvey();
    void OnRenameSurvey();
    // Edit > Set Scale: the next line drawn on the plan, and its length typed, set the scale.
    void OnSetScale();
    void OnUndo();
    void OnRedo();
    // A walk of the current survey: a new name for all its points, or all of them removed.
    void OnRenameWalk();
    void OnDeleteWalk();
    // Space in Walk mode, and the filter bar's Stop.
    void ToggleWalkPause();
    void EndWalk();
    // One sample of the walk with the figures of this moment, as the walk's timer takes them.
    void TakeWalkSample();

Q_SIGNALS:
    void ModifiedChanged(bool modified);
    // The caption the frame shows: "Wavemap - " and the survey's title.
    void TitleChanged(const QString& caption);
    // A survey file was opened or saved under this path; the frame's recent-file list takes it.
    void RecentFileAdded(const QString& path);
    // The live measurement cannot work as it should, e.g. the Beacon port is taken; empty once
    // it can.
    void MeasurementProblem(const QString& text);
    // The survey bar should open the name of this entry for editing.
    void SurveyRenameRequested(int row);
    // Web Connect or Telnet could not start anything; the text says why.
    void LaunchFailed(const QString& text);
    // What a colour map build that takes a while is doing, for the status bar; empty when done.
    void ColourMapProgress(const QString& text);
    // The colour scale the map uses changed: the gauges follow it.
    void ColourScaleChanged();
    // The survey opened has a colour scale of its own that differs from the user's.
    void SurveyColourScaleOffered();
    // A note for the status bar, e.g. parts of a file that were skipped.
    void StatusNote(const QString& text);
    // The zoom the map is drawn at now, and whether it fits the window.
    void ZoomChanged(double zoom, bool fitted);
    // Where the mouse is on a plan with a scale, for the status bar; empty without one.
    void CursorPositionChanged(const QString& text);
    // A walk started or ended: the filter bar offers Stop while one goes on.
    void WalkingChanged(bool walking);
    // WalkStatusText, each time it changes.
    void WalkStatusChanged(const QString& text);
    void MapStyleChanged(MeshStyle style);
    // The overlay shown now, whichever control chose it.
    void DisplayModeChanged(int mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Refused while the user keeps an unsaved survey.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void UpdateSurveyActions();
    void NoteModified();
    void CreateUndoActions();
    void SyncPointList();
    void OnPointListCurrentChanged(const QModelIndex& current);
    std::vector<int> ListedSurveyIndices() const;
    DocumentSnapshot Snapshot() const;
    // One change of the survey's extras as one undoable step, then the map drawn again.
    void ChangeExtras(const QString& step, const std::function<void(SurveyExtras&)>& change,
                      int mergeId = kNoMerge);
    void PushStep(const QString& text, DocumentSnapshot before, int mergeId = kNoMerge,
                  PointRef subject = {});
    void SyncModifiedWithStack();
    void ForgetUndoHistory();
    void MarkSavedInUndoHistory();
    void RestoreSurveyContents(const DocumentSnapshot& snapshot);
    void RebuildSurveys(const DocumentSnapshot& snapshot);
    void SelectCurrentSurvey(Survey* survey);
    void OnSurveyRenamed(Survey& survey, const std::string& previousName);
    void CancelPointDrag();
    std::vector<Survey> ListedSurveyCopies(int& currentRow) const;
    bool WriteExport(const QString& path, const QByteArray& bytes);
    bool ConfirmSurveysNotKept();
    void FinishPointDrag();
    void StartMeasurement();
    void ConnectScrollBar(QScrollBar* bar, ScrollAxis& axis);
    void CreateZoomActions();
    QPoint ZoomAnchor() const;
    void ZoomAbout(double zoom, QPoint anchor);
    void AnnounceZoom();
    void PaintCanvas(QPainter& painter);
    void PaintOverlay(QPainter& painter) const;
    void ApplyScrollBars();
    QSize Canvas() const;
    void OnSurveySelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnSurveyShownChanged(const Survey& survey);
    MapScene Scene() const;
    void RenderBackBuffer();
    void Select(MapPoint* point);
    void UpdateCursor(QPoint client);
    void StartPan(QPoint client);
    void Pan(QPoint client);
    void ApplyPendingDrag(MeshBuilder::Supersede how);
    void ConnectMeshBuilder();
    void CreateMapStyleActions();
    void CreateDisplayModeActions();
    void RequestColourMesh(Survey& survey, MeshBuilder::Supersede how);
    void OnMeshBuilt(const Survey* survey, const std::vector<TriVertex>& vertices,
                     const std::vector<GradientTriangle>& triangles);
    void OnMeshBuildingChanged(bool building);
    void OnDeleteKey();
    void ShowContextMenu(QPoint client, QPoint global);
    void TrackContextMenu(QPoint client, QPoint global);
    void PostCommand(int id, QPoint client);
    void AddSamplePointAt(QPoint client);
    void AddAccessPointAt(QPoint client);
    bool HandleMapKey(QKeyEvent& event);
    void CreateMovePointActions();
    bool MoveSelection(QPoint step);
    void MoveSelectedPoint(QPoint step);
    QRect KeyboardCursorArea() const;
    void MoveKeyboardCursor(QPoint step);
    QPoint KeyboardCursorOnMap() const;
    void ForgetKeyboardCursor(std::optional<QPoint> mouse);
    void ShowKeyboardContextMenu();
    QPoint MapToClient(QPoint map) const;
    void PaintKeyboardCursor(QPainter& painter) const;
    void PaintDesk(QPainter& painter) const;
    void PaintFocusFrame(QPainter& painter) const;
    QPoint CursorClientPos() const;
    void EditSample(MapPoint& point);
    void EditAccessPoint(MapPoint& point);
    void PlaceAccessPoint(QPoint client);
    std::unique_ptr<CAccessPointDlg> NewAccessPointDialog();
    bool RunAccessPointDialog(CAccessPointDlg& dialog);
    IProgramLauncher& Launcher();
    void CaptureSample(QPoint client);
    // A sample point with the figures of this moment, or no coverage when they are not live.
    MapPoint FrozenSample(QPoint map) const;
    void CreateWalk();
    std::int64_t WalkClockMs() const;
    void WalkClickAt(QPoint client);
    void StartWalk(WalkPoint at);
    void PlaceWalkSegment(WalkPoint at);
    void EndWalkOffItsSurvey();
    bool HandleWalkKey(int key);
    void AnnounceWalk();
    void PaintWalk(QPainter& painter) const;
    void UpdateWalkActions();
    void ChangeWalk(bool rename);
    void ShowOversizedCanvas(std::int32_t width, std::int32_t height);
    void ShowPlanNotLoaded(PlanLoad result);
    bool RunDetailsDialog(CSurveyDetailsDlg& dialog);
    void ApplyDetails(const CSurveyDetailsDlg& dialog);
    void StartExtras();
    void CancelScaleLine();
    // Each is true when the scale line took the mouse event.
    bool ScaleLinePress(QPoint map);
    bool ScaleLineMove(QPoint map);
    bool ScaleLineRelease();
    void PaintScaleLine(QPainter& painter) const;
    void NoteCursorPosition(QPoint map);
    void NoteOpenedColourScale();

    AppSettings& m_settings;
    IViewPrompts& m_prompts;
    MeasurementFactory m_makeMeasurement;
    MeasurementFactory m_makeMacMeasurement;
    SurveyDocument m_document;
    // The survey bar's entries, in the order listed; the current survey is the selected entry.
    SurveyListModel* m_pSurveyList;
    QItemSelectionModel* m_pSurveySelection;
    PointListModel* m_pPointList;
    QItemSelectionModel* m_pPointSelection;
    bool m_bSyncingPointList = false;
    std::map<int, QAction*> m_actions;
    QActionGroup* m_pEditModes = nullptr;
    bool m_bAnnouncedModified = false;
    // The remembered file could not be opened at start (a share not mounted, say): it stays
    // remembered until another file is opened or saved.
    bool m_bStartupOpenFailed = false;
    int m_nDisplayMode = static_cast<int>(DisplayMode::Throughput);
    QImage m_backBuffer;
    // The back buffer smoothed to a zoom below 100 %, and the key of the buffer it came from.
    QImage m_scaledBuffer;
    qint64 m_nScaledFrom = 0;
    CDib m_dib;
    EditMode m_nEditMode = EditMode::AddSamplePoint;
    bool m_bMacMode = false;
    // View > Point Numbers: sample names led by their numbers in recording order.
    bool m_bPointNumbers = false;
    MapRenderer m_renderer;
    MapViewport m_viewport;
    MapMeasurementDisplay* m_pDisplay = nullptr;
    std::unique_ptr<IMeasurement> m_pMeasurement;
    QCursor m_hEditCursor;
    int m_nDragState = 0;
    QPoint m_panAnchor;
    QPoint m_panAnchorScroll;
    // The latest position of a dragged point, applied once per painted frame.
    std::optional<QPoint> m_pendingDrag;
    // The document as it was when a point drag began; the drag is one undo step.
    std::optional<DocumentSnapshot> m_dragBefore;
    bool m_bDragMoved = false;
    QUndoStack* m_pUndoStack;
    bool m_bNextStepStartsAnew = false;
    std::function<QPoint()> m_cursorPosition;
    // The keyboard cursor in client coordinates, and where the mouse was when it appeared.
    std::optional<QPoint> m_keyboardCursor;
    QPoint m_keyboardCursorMouse;
    IProgramLauncher* m_pLauncher = nullptr;
    // The folder of the survey file being opened: its floor plan is also looked for there.
    QString m_strOpeningFolder;
    // Shows the progress text only once a build has lasted a while.
    QTimer* m_pMeshProgressDelay = nullptr;
    QTimer* m_pMeshRenderDelay = nullptr;
    bool m_bMeshProgressShown = false;
    // The line Set Scale waits for or is drawing, in map coordinates.
    struct ScaleLine {
        std::optional<QPoint> start;
        QPoint end;
    };
    std::optional<ScaleLine> m_scaleLine;
    WalkTrack m_walk;
    // The survey the walk's points go to; only compared, never followed, once it may be gone.
    Survey* m_pWalkSurvey = nullptr;
    QTimer* m_pWalkTimer = nullptr;
    QElapsedTimer m_walkClock;
    std::function<std::int64_t()> m_walkClockSource;
    // Last, so its builds are stopped before anything they report to is gone.
    std::unique_ptr<MeshBuilder> m_pMeshBuilder;
};
