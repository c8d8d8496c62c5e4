#include "survey/shell/CMainFrame.h"

#include <array>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/MenuMarks.h"
#include "survey/resources/WavemapResources.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CSurveyBar.h"
#include "survey/shell/LockKeyLeds.h"
#include "survey/shell/MainFrameCommands.h"
#include "survey/settings/ISettingsStore.h"
#include "survey/settings/SettingsSections.h"

namespace {

constexpr quint32 kPlacementMagic = 0x574D5750;
constexpr QSize kDefaultWindowSize(1100, 720);
constexpr int kBarWidth = 150;
constexpr int kGaugeBarHeight = 250;
constexpr int kLockPanePeriodMs = 500;
constexpr int kCommandUpdatePeriodMs = 100;

struct LockPane {
    const char* text;
    const char* led;
};
constexpr std::array kLockPanes = {LockPane{"CAP", "capslock"}, LockPane{"NUM", "numlock"},
                                   LockPane{"SCRL", "scrolllock"}};

QString IconPath(const char* file)
{
    return QStringLiteral(":/wavemap/icons/") + QLatin1String(file);
}

// "&1 name" .. "&9 name", then "1&0 name", with ampersands in the name shown as such.
QString RecentFileMenuText(std::size_t index, const std::string& displayName)
{
    const std::size_t number = index + 1;
    const QString label = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
    QString name = QString::fromStdString(displayName);
    name.replace(u'&', QStringLiteral("&&"));
    return label + u' ' + name;
}

} // namespace

CMainFrame::CMainFrame(ISettingsStore& store, IViewPrompts& prompts, bool macModeAvailable,
                       QWidget* parent)
    : QMainWindow(parent), m_store(store), m_prompts(prompts)
{
    InitWavemapResources();
    m_settings.LoadSettings(m_store);
    m_recentFiles.ReadList(m_store, kRecentFilesSection);

    setWindowTitle(QStringLiteral("Wavemap"));
    setWindowIcon(QIcon(IconPath("wavemap.svg")));
    resize(kDefaultWindowSize);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateBars(macModeAvailable);
    ConnectSurveyBar();
    CreateMapView();
    CreateStatusBar();
    ApplyBarVisibility();
    m_pFilterBar->SelectDisplayMode(m_settings.ShowOverlay);
    RestoreWindowPlacement();
    UpdateRecentFileMenu();
    UpdateCommandUI();
    StartCommandUpdates();
    m_pMapView->setFocus();
}

// Changes no command announces, such as a point added by a double-click, still reach the menus,
// the toolbar and the shortcuts that depend on them.
void CMainFrame::StartCommandUpdates()
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    timer->start(kCommandUpdatePeriodMs);
}

CMainFrame::~CMainFrame()
{
    // Tearing down the children commits a name still being edited; by then this frame is gone.
    disconnect(m_pSurveyBar, nullptr, this, nullptr);
    m_recentFiles.WriteList(m_store, kRecentFilesSection);
    m_settings.SaveSettings(m_store);
}

void CMainFrame::CreateActions()
{
    for (const CommandInfo& command : FrameCommands()) {
        auto* action = new QAction(QString::fromLatin1(command.text), this);
        if (command.prompt) {
            const QString prompt = QString::fromLatin1(command.prompt);
            const qsizetype split = prompt.indexOf(u'\n');
            action->setStatusTip(prompt.left(split));
            if (split >= 0) {
                action->setToolTip(prompt.mid(split + 1));
            }
        }
        if (command.icon) {
            action->setIcon(QIcon(IconPath(command.icon)));
        }
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, [this, id = command.id] { RouteCommand(id); });
        m_actions[command.id] = action;
    }
    for (const Accelerator& accelerator : FrameAccelerators()) {
        QAction* action = m_actions.at(accelerator.id);
        action->setShortcuts(action->shortcuts()
                             << QKeySequence(QString::fromLatin1(accelerator.keys)));
    }
}

void CMainFrame::CreateMenus()
{
    for (const MenuLayout& layout : MainMenuLayout()) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(layout.title));
        for (int id : layout.items) {
            if (id == 0) {
                menu->addSeparator();
            } else if (id == ID_FILE_MRU_FIRST) {
                m_pFileMenu = menu;
                m_pRecentFilesAnchor = menu->addAction(QStringLiteral("&1"));
                m_pRecentFilesAnchor->setEnabled(false);
            } else {
                menu->addAction(m_actions.at(id));
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    }
    // The bars' right-click menu is the main menu's third popup.
    m_pViewMenu = menuBar()->actions().at(2)->menu();
    connect(m_pFileMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFileMenu);
}

void CMainFrame::CreateToolBar()
{
    m_pToolBar = new QToolBar(tr("Toolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setIconSize(QSize(20, 20));
    for (int id : MainToolbarLayout()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
        } else {
            m_pToolBar->addAction(m_actions.at(id));
        }
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
}

void CMainFrame::CreateBars(bool macModeAvailable)
{
    m_pFilterBar = new CFilterBar(m_settings, macModeAvailable, this);
    addToolBar(Qt::TopToolBarArea, m_pFilterBar);

    m_pThroughputBar = new CGaugeBar(MeasureKind::Throughput, tr("Throughput"), this);
    m_pThroughputBar->setObjectName(QStringLiteral("ThroughputBar"));
    m_pStabilityBar = new CGaugeBar(MeasureKind::Stability, tr("Stability"), this);
    m_pStabilityBar->setObjectName(QStringLiteral("StabilityBar"));
    m_pSurveyBar = new CSurveyBar(this);
    m_pSurveyBar->setObjectName(QStringLiteral("SurveyBar"));
    for (QDockWidget* bar :
         {static_cast<QDockWidget*>(m_pThroughputBar), static_cast<QDockWidget*>(m_pStabilityBar),
          static_cast<QDockWidget*>(m_pSurveyBar)}) {
        addDockWidget(Qt::RightDockWidgetArea, bar, Qt::Vertical);
    }
    resizeDocks({m_pThroughputBar, m_pStabilityBar, m_pSurveyBar},
                {kBarWidth, kBarWidth, kBarWidth}, Qt::Horizontal);
    resizeDocks({m_pThroughputBar, m_pStabilityBar}, {kGaugeBarHeight, kGaugeBarHeight},
                Qt::Vertical);
}

void CMainFrame::CreateMapView()
{
    m_pMapView = new CMapView(m_pThroughputBar->Gauge(), m_pStabilityBar->Gauge(), *m_pFilterBar,
                              m_settings, m_prompts, m_pSurveyBar->List(), this);
    setCentralWidget(m_pMapView);
    m_pFilterBar->SetMapView(m_pMapView);
    m_pThroughputBar->SetMapView(m_pMapView);
    m_pStabilityBar->SetMapView(m_pMapView);
    connect(m_pMapView, &CMapView::CommandStateChanged, this, &CMainFrame::UpdateCommandUI);
    // The edit modes show the view's marks in the Edit menu; the toolbar keeps its icons.
    menuBar()->actions().at(1)->menu()->setStyle(new MenuMarkStyle(this));
    connect(m_pMapView, &CMapView::RecentFileAdded, this, [this](const QString& path) {
        AddToRecentFileList(QFile::encodeName(path).toStdString());
    });
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->addWidget(new QLabel(tr("Ready"), bar), 1);
    for (const LockPane& pane : kLockPanes) {
        auto* label = new QLabel(QLatin1String(pane.text), bar);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(label->text()) + 12);
        bar->addPermanentWidget(label);
        m_lockPanes.append(label);
    }
    UpdateLockPanes();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateLockPanes);
    timer->start(kLockPanePeriodMs);
}

// A lock pane is greyed while its lock is off.
void CMainFrame::UpdateLockPanes()
{
    for (qsizetype i = 0; i < m_lockPanes.size(); ++i) {
        m_lockPanes[i]->setEnabled(IsLockLedOn(kLockPanes[static_cast<std::size_t>(i)].led));
    }
}

void CMainFrame::ApplyBarVisibility()
{
    m_pToolBar->setHidden(!m_settings.ShowToolbar);
    m_pFilterBar->setHidden(!m_settings.ShowFilter);
    statusBar()->setHidden(!m_settings.ShowStatusBar);
    m_pThroughputBar->setHidden(!m_settings.ShowThroughput);
    m_pStabilityBar->setHidden(!m_settings.ShowStability);
    m_pSurveyBar->setHidden(!m_settings.ShowSurvey);
}

void CMainFrame::SaveWindowPlacement()
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kPlacementMagic << saveGeometry() << saveState();
    m_store.WriteBinary(kSettingsSection, "WindowPlacement",
                        SettingsBytes(bytes.begin(), bytes.end()));
}

void CMainFrame::RestoreWindowPlacement()
{
    const std::optional<SettingsBytes> stored =
        m_store.ReadBinary(kSettingsSection, "WindowPlacement");
    if (!stored) {
        return;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(stored->data()),
                           static_cast<qsizetype>(stored->size()));
    QDataStream in(bytes);
    quint32 magic = 0;
    QByteArray geometry;
    QByteArray state;
    in >> magic >> geometry >> state;
    if (in.status() != QDataStream::Ok || magic != kPlacementMagic) {
        return;
    }
    restoreGeometry(geometry);
    restoreState(state);
    // Which bars show is the settings' business, not the saved layout's.
    ApplyBarVisibility();
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::AddToRecentFileList(const std::string& path)
{
    m_recentFiles.Add(path);
    UpdateRecentFileMenu();
}

void CMainFrame::UpdateRecentFileMenu()
{
    for (QAction* action : m_recentFileActions) {
        m_actions.erase(action->data().toInt());
        delete action;
    }
    m_recentFileActions.clear();
    m_pRecentFilesAnchor->setVisible(m_recentFiles.Count() == 0);
    for (std::size_t i = 0; i < m_recentFiles.Count(); ++i) {
        const int id = ID_FILE_MRU_FIRST + static_cast<int>(i);
        auto* action = new QAction(RecentFileMenuText(i, m_recentFiles.DisplayName(i)), this);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        m_pFileMenu->insertAction(m_pRecentFilesAnchor, action);
        m_recentFileActions.append(action);
        m_actions[id] = action;
    }
    UpdateCommandUI();
}

bool CMainFrame::RouteCommand(int id)
{
    const bool handled = (m_pMapView && m_pMapView->OnCommand(id)) || OnFrameCommand(id);
    UpdateCommandUI();
    return handled;
}

void CMainFrame::UpdateCommandUI()
{
    for (const auto& [id, action] : m_actions) {
        const std::optional<CommandState> state = CommandStateOf(id);
        // A command that nobody handles is shown disabled.
        action->setEnabled(state && state->enabled);
        action->setCheckable(state && state->checked.has_value());
        action->setChecked(state && state->checked.value_or(false));
    }
}

std::optional<std::size_t> CMainFrame::RecentFileIndex(int id) const
{
    if (id < ID_FILE_MRU_FIRST || id > ID_FILE_MRU_LAST) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(id - ID_FILE_MRU_FIRST);
    return index < m_recentFiles.Count() ? std::optional(index) : std::nullopt;
}

std::optional<CommandState> CMainFrame::CommandStateOf(int id) const
{
    std::optional<CommandState> state = m_pMapView ? m_pMapView->UpdateCommand(id) : std::nullopt;
    return state ? state : UpdateFrameCommand(id);
}

QWidget* CMainFrame::BarFor(int id) const
{
    switch (id) {
    case ID_VIEW_TOOLBAR:
        return m_pToolBar;
    case ID_VIEW_STATUS_BAR:
        return statusBar();
    case ID_VIEW_FILTER_BAR:
        return m_pFilterBar;
    case ID_VIEW_THROUGHPUT_GAUGE:
        return m_pThroughputBar;
    case ID_VIEW_STABILITY_GAUGE:
        return m_pStabilityBar;
    case ID_VIEW_SURVEY_BAR:
        return m_pSurveyBar;
    default:
        return nullptr;
    }
}

std::optional<CommandState> CMainFrame::UpdateFrameCommand(int id) const
{
    if (id == ID_APP_EXIT || RecentFileIndex(id)) {
        return CommandState{};
    }
    if (const QWidget* bar = BarFor(id)) {
        return CommandState{true, !bar->isHidden()};
    }
    return std::nullopt;
}

bool CMainFrame::OnFrameCommand(int id)
{
    if (id == ID_APP_EXIT) {
        close();
        return true;
    }
    if (const std::optional<std::size_t> index = RecentFileIndex(id)) {
        // An entry whose file cannot be read stays in the list; the view reports the failure.
        m_pMapView->LoadSurveyFile(QFile::decodeName(m_recentFiles.Entry(*index).c_str()));
        return true;
    }
    if (BarFor(id)) {
        ToggleBar(id);
        return true;
    }
    return false;
}

// The toolbar and the status bar reach the settings only at close; the other bars at once.
void CMainFrame::ToggleBar(int id)
{
    QWidget* bar = BarFor(id);
    const bool nowVisible = bar->isHidden();
    bar->setHidden(!nowVisible);
    switch (id) {
    case ID_VIEW_FILTER_BAR:
        m_settings.ShowFilter = nowVisible;
        break;
    case ID_VIEW_THROUGHPUT_GAUGE:
        m_settings.ShowThroughput = nowVisible;
        break;
    case ID_VIEW_STABILITY_GAUGE:
        m_settings.ShowStability = nowVisible;
        break;
    case ID_VIEW_SURVEY_BAR:
        m_settings.ShowSurvey = nowVisible;
        break;
    default:
        break;
    }
}

void CMainFrame::ShowViewMenu(const QPoint& globalPos)
{
    UpdateCommandUI();
    m_pViewMenu->popup(globalPos);
}

void CMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    for (QWidget* w = childAt(event->pos()); w && w != this; w = w->parentWidget()) {
        if (w == centralWidget() || w == menuBar()) {
            event->ignore();
            return;
        }
    }
    ShowViewMenu(event->globalPos());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    m_settings.ShowToolbar = !m_pToolBar->isHidden();
    m_settings.ShowStatusBar = !statusBar()->isHidden();
    SaveWindowPlacement();
    // The map view may keep its window, for instance to keep an unsaved survey.
    if (m_pMapView && !m_pMapView->close()) {
        event->ignore();
        return;
    }
    event->accept();
}
