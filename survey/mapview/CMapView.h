#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QAbstractScrollArea>
#include <QCursor>
#include <QImage>

#include "survey/document/ISurveyWindow.h"
#include "survey/document/SurveyDocument.h"
#include "survey/mapview/CommandIds.h"
#include "survey/mapview/MapViewport.h"
#include "survey/mesh/ColourScale.h"
#include "survey/render/CDib.h"
#include "survey/render/MapRenderer.h"
#include "survey/settings/SurveyModes.h"

class AppSettings;
class CSurveyDetailsDlg;
class IFilterBar;
class IGauge;
class IViewPrompts;
class LiveMeasurement;
class QListWidget;
class MapMeasurementDisplay;

// The floor-plan window that fills the main frame. Every change renders the whole map into a
// back buffer of the canvas size; painting only copies it, scrolled one to one or stretched
// while "Fit to window" is checked. It owns the open document and the live measurement.
class CMapView final : public QAbstractScrollArea, public ISurveyWindow {
    Q_OBJECT

public:
    CMapView(IGauge& throughputGauge, IGauge& stabilityGauge, IFilterBar& filterBar,
             AppSettings& settings, IViewPrompts& prompts, QListWidget& surveyList,
             QWidget* parent = nullptr);
    ~CMapView() override;

    void RenderMap() override;
    void SetDisplayMode(int mode);
    int GetDisplayMode() const { return m_nDisplayMode; }
    int GetEditMode() const { return m_nEditMode; }
    bool IsMacMode() const { return m_bMacMode; }

    void OnGaugeChanged(MeasureKind kind, const IGauge& gauge);
    void OnFitChanged();
    void UpdateScrollBars(int cx, int cy);
    void ClientToMap(QPoint& point) const;
    void ResetMeasurement();
    void SwitchToTcpIpMode();
    void SwitchToMacMode();
    void OnAddSurvey();
    void OnRemoveSurvey();
    void OnImportSurvey();
    void OnRenameSurvey();

    // What the survey bar reports about the entry at `index` of its list.
    void OnSurveySelected(int index, bool selected);
    void OnSurveyCheckChanged(int index);
    void OnSurveyNameEdited(int index, const QString& text);

    // The point under a map position: the current survey's sample points first, then the
    // access points, each in list order.
    MapPoint* HitTest(QPoint mapPoint);
    // Double-click and Enter: add or edit by the selection's kind or the edit mode, or open a
    // selected access point in Save Mode.
    void DefaultAction();
    // Command 2016: a new sample point at the mouse, or the selected one's name and location.
    void OnAddSamplePoint();
    int GetDragState() const { return m_nDragState; }
    const QCursor& EditCursor() const { return m_hEditCursor; }
    // Where the mouse is now, in client coordinates: the add commands place their point there.
    void SetCursorPositionSource(std::function<QPoint()> source);

    // Opens a survey file as the File menu and the command line do; false when it was not read.
    bool LoadSurveyFile(const QString& path);
    SurveyDocument& Document() { return m_document; }
    const QImage& BackBuffer() const { return m_backBuffer; }
    const MapViewport& Viewport() const { return m_viewport; }
    ColourScale BuildColourScale() const;

    // Commands reach the view before the frame: nothing means the view has no handler.
    std::optional<CommandState> UpdateCommand(int id) const;
    bool OnCommand(int id);

    // The document's window-side steps.
    bool SaveModified() override;
    void ClearSurveyEntries() override;
    void AddSurveyEntry(Survey& survey) override;
    void BuildColourMesh(Survey& survey) override;
    void AddRecentFile(const std::string& path) override;
    void SetSurveyDetails(const std::string& title, std::int32_t width, std::int32_t height,
                          const std::string& overlayPath) override;
    void ShowError(const std::string& message) override;

    // The File menu's commands on the open document.
    void OnNew();
    void OnProperties();
    void OnOpen();
    void OnSave();
    void OnSaveAs();

Q_SIGNALS:
    void CommandStateChanged();
    // A survey file was opened or saved under this path; the frame's recent-file list takes it.
    void RecentFileAdded(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Refused while the user keeps an unsaved survey.
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateView();
    void ApplyGaugeSettings();
    void SetEditMode(int mode);
    void ConnectScrollBar(QScrollBar* bar, ScrollAxis& axis);
    void ApplyScrollBars();
    QSize Canvas() const;
    Survey* SurveyOfEntry(int index) const;
    int EntryOf(const Survey* survey) const;
    std::optional<CommandState> UpdateSurveyCommand(int id) const;
    bool OnSurveyCommand(int id);
    MapScene Scene() const;
    void RenderBackBuffer();
    void Select(MapPoint* point);
    void UpdateCursor(QPoint client);
    void StartPan(QPoint client);
    void Pan(QPoint client);
    void ApplyPendingDrag();
    void OnDeleteKey();
    void ShowContextMenu(QPoint client, QPoint global);
    QPoint CursorClientPos() const;
    void EditSample(MapPoint& point);
    void CaptureSample(QPoint client);
    std::optional<CommandState> UpdateFileCommand(int id) const;
    bool OnFileCommand(int id);
    bool RunDetailsDialog(CSurveyDetailsDlg& dialog);
    void ApplyDetails(const CSurveyDetailsDlg& dialog);

    IGauge& m_throughputGauge;
    IGauge& m_stabilityGauge;
    IFilterBar& m_filterBar;
    AppSettings& m_settings;
    IViewPrompts& m_prompts;
    // The survey bar's list: an entry per survey, in the order added, its check box saying
    // whether the survey is drawn besides the current one.
    QListWidget* m_pSurveyList;
    SurveyDocument m_document;
    int m_nDisplayMode = static_cast<int>(DisplayMode::Throughput);
    QImage m_backBuffer;
    CDib m_dib;
    int m_nEditMode = 1;
    bool m_bMacMode = false;
    MapRenderer m_renderer;
    MapViewport m_viewport;
    MapMeasurementDisplay* m_pDisplay = nullptr;
    std::unique_ptr<LiveMeasurement> m_pMeasurement;
    QCursor m_hEditCursor;
    int m_nDragState = 0;
    QPoint m_panAnchor;
    QPoint m_panAnchorScroll;
    // The latest position of a dragged point, applied once per painted frame.
    std::optional<QPoint> m_pendingDrag;
    std::function<QPoint()> m_cursorPosition;
};
