#pragma once

#include <map>
#include <optional>

#include <QMainWindow>

#include "survey/mapview/CommandIds.h"
#include "survey/settings/AppSettings.h"
#include "survey/settings/RecentFileList.h"

class CFilterBar;
class CGaugeBar;
class CMapView;
class CSurveyBar;
class ISettingsStore;
class IViewPrompts;
class QLabel;
class QMenu;
class QToolBar;

// The program's main window. It owns the settings record and the recent-file list, builds the
// menus, the toolbar, the filter bar, the gauge bars, the survey bar and the map view, offers
// every command to the map view first, and remembers which bars were shown and where the
// window was.
class CMainFrame final : public QMainWindow {
    Q_OBJECT

public:
    CMainFrame(ISettingsStore& store, IViewPrompts& prompts, bool macModeAvailable,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    AppSettings m_settings;

    CMapView* MapView() const { return m_pMapView; }
    CFilterBar& FilterBar() { return *m_pFilterBar; }
    CGaugeBar& ThroughputBar() { return *m_pThroughputBar; }
    CGaugeBar& StabilityBar() { return *m_pStabilityBar; }
    CSurveyBar& SurveyBar() { return *m_pSurveyBar; }
    QToolBar& ToolBar() { return *m_pToolBar; }
    QMenu& ViewMenu() { return *m_pViewMenu; }
    QAction* Action(int id) const;

    void AddToRecentFileList(const std::string& path);
    const RecentFileList& RecentFiles() const { return m_recentFiles; }

    // Runs a command the way a menu choice does: the map view first, then the frame.
    bool RouteCommand(int id);
    void UpdateCommandUI();
    void ShowViewMenu(const QPoint& globalPos);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateBars(bool macModeAvailable);
    void CreateMapView();
    void CreateStatusBar();
    void StartCommandUpdates();
    void UpdateLockPanes();
    void ApplyBarVisibility();
    void RestoreWindowPlacement();
    void SaveWindowPlacement();
    void UpdateRecentFileMenu();
    bool OnFrameCommand(int id);
    std::optional<CommandState> UpdateFrameCommand(int id) const;
    QWidget* BarFor(int id) const;
    // The recent-file entry a command opens, if the list holds one for it.
    std::optional<std::size_t> RecentFileIndex(int id) const;
    void ToggleBar(int id);
    std::optional<CommandState> CommandStateOf(int id) const;
    void ConnectSurveyBar();
    void ShowSurveyMenu(const QPoint& globalPos);
    void RunPostedCommand(int id);

    ISettingsStore& m_store;
    IViewPrompts& m_prompts;
    RecentFileList m_recentFiles;
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pViewMenu = nullptr;
    QAction* m_pRecentFilesAnchor = nullptr;
    QList<QAction*> m_recentFileActions;
    QList<QLabel*> m_lockPanes;
    QToolBar* m_pToolBar = nullptr;
    CFilterBar* m_pFilterBar = nullptr;
    CGaugeBar* m_pThroughputBar = nullptr;
    CGaugeBar* m_pStabilityBar = nullptr;
    CSurveyBar* m_pSurveyBar = nullptr;
    CMapView* m_pMapView = nullptr;
};
