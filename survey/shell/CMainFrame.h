#pragma once

#include <array>
#include <map>

#include <QMainWindow>

#include "survey/mapview/CommandIds.h"
#include "survey/measure/core/IMeasurement.h"
#include "survey/settings/AppSettings.h"
#include "survey/settings/RecentFileList.h"
#include "survey/shell/CTutorialDlg.h"

class CFilterBar;
class CGaugeBar;
class CSettingsDlg;
class CMapView;
class CPointsBar;
class CSurveyBar;
class ISettingsStore;
class IViewPrompts;
class QLabel;
class QMenu;
class QToolBar;

// The program's main window. It owns the settings record and the recent-file list, builds the
// menus, the toolbar, the filter bar, the gauge bars, the survey bar and the map view, connects
// the bars and the view by their signals, and remembers which bars were shown and where the
// window was. The view's commands keep the view's own actions; the frame places them.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame(ISettingsStore& store, IViewPrompts& prompts, MeasurementFactory measurement,
               bool macModeAvailable, QWidget* parent = nullptr);
    ~CMainFrame() override;

    AppSettings m_settings;

    CMapView* MapView() const { return m_pMapView; }
    CFilterBar& FilterBar() { return *m_pFilterBar; }
    CGaugeBar& ThroughputBar() { return *m_pThroughputBar; }
    CGaugeBar& StabilityBar() { return *m_pStabilityBar; }
    CSurveyBar& SurveyBar() { return *m_pSurveyBar; }
    CPointsBar& PointsBar() { return *m_pPointsBar; }
    QToolBar& ToolBar() { return *m_pToolBar; }
    QMenu& ViewMenu() { return *m_pViewMenu; }
    QAction* Action(int id) const;
    // The status bar's offer to fit the ranges once the throughput has outgrown its gauge.
    QWidget& RangeNotice() const { return *m_pRangeNotice; }
    QString RangeNoticeText() const;
    // The offer to use an opened survey's colour scale for new surveys.
    QWidget& ScaleNotice() const { return *m_pScaleNotice; }
    // The cursor's place in metres on a plan with a scale.
    QLabel& PositionPane() const { return *m_pPositionPane; }
    // The tutorial window, once the Tutorial command has opened it.
    CTutorialDlg* Tutorial() const { return m_dlgTutorial; }

    void AddToRecentFileList(const std::string& path);
    const RecentFileList& RecentFiles() const { return m_recentFiles; }

    // The bars' right-click menu: the main menu's View popup.
    QMenu* createPopupMenu() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private Q_SLOTS:
    void OnSettings();
    void OnTipOfTheDay();
    void OnAppAbout();
    void OnTutorial();
    void OnFitRanges();

private:
    void CreateMapView(MeasurementFactory measurement);
    void CreateBars(bool macModeAvailable);
    void CreateActions();
    void CreatePaneActions();
    void SetUpTabOrder();
    std::array<QWidget*, 6> Panes() const;
    void MoveToPane(int step);
    QWidget* FirstInPane(QWidget* pane) const;
    void CreateBarActions();
    void CreateDialogActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();
    void ConnectBars();
    void ConnectView();
    void CreateRangeNotice();
    void ConnectRanges();
    void UpdateFitRangesEnabled();
    void NoteThroughput(std::int32_t value);
    // After the Settings dialog's OK or a fit: the gauges show the new scales.
    void ApplyMeasures();
    MeasureSettings ShownMeasure(MeasureKind kind) const;
    void CreateScaleNotice();
    void CreatePositionPane();
    void ConnectColourScale();
    void ShowSurveyColourScale();
    void AdoptSurveyColourScale();
    void TakeEditedScales(const MeasureSettings& shownThroughput,
                          const MeasureSettings& editedThroughput,
                          const MeasureSettings& shownStability,
                          const MeasureSettings& editedStability);
    void TakeEditedSignalScale(const CSettingsDlg& dialog);
    void UpdateLockPanes();
    void ApplyBarVisibility();
    void RestoreWindowPlacement();
    void SaveWindowPlacement();
    void UpdateRecentFileMenu();
    void OpenRecentFile(std::size_t index);
    void ConnectSurveyBar();
    void ShowSurveyMenu(const QPoint& globalPos);
    void RunPostedCommand(int id);
    TutorialHighlight LocateTutorialTarget(TutorialTarget target, int control) const;

    ISettingsStore& m_store;
    IViewPrompts& m_prompts;
    RecentFileList m_recentFiles;
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QAction* m_pRecentFilesAnchor = nullptr;
    QList<QAction*> m_recentFileActions;
    QList<QLabel*> m_lockPanes;
    QLabel* m_pMessagePane = nullptr;
    QLabel* m_pLinkPane = nullptr; // SSID, BSSID, channel, signal and rates while measuring
    QWidget* m_pRangeNotice = nullptr;
    QLabel* m_pRangeNoticeText = nullptr;
    // The offer to take an opened survey's colour scale as the user's own.
    QWidget* m_pScaleNotice = nullptr;
    QLabel* m_pPositionPane = nullptr;
    // The notice is given once, and again only after the scales change.
    bool m_bRangeNoticeGiven = false;
    QToolBar* m_pToolBar = nullptr;
    CFilterBar* m_pFilterBar = nullptr;
    CGaugeBar* m_pThroughputBar = nullptr;
    CGaugeBar* m_pStabilityBar = nullptr;
    CSurveyBar* m_pSurveyBar = nullptr;
    CPointsBar* m_pPointsBar = nullptr;
    CMapView* m_pMapView = nullptr;
    // Owned here; a window without parent, so that the frame's modal dialogs leave it usable.
    CTutorialDlg* m_dlgTutorial = nullptr;
};
