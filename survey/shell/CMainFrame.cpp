#include "survey/shell/CMainFrame.h"

#include <array>

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/IViewPrompts.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/mapview/MenuMarks.h"
#include "survey/mapview/PointListModel.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/resources/WavemapResources.h"
#include "survey/settings/ISettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CAboutDlg.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CPointsBar.h"
#include "survey/shell/CSettingsDlg.h"
#include "survey/shell/CSurveyBar.h"
#include "survey/shell/CTipDlg.h"
#include "survey/shell/CTutorialDlg.h"
#include "survey/shell/DataFiles.h"
#include "survey/shell/LockKeyLeds.h"
#include "survey/shell/MainFrameCommands.h"

namespace {

constexpr quint32 kPlacementMagic = 0x574D5750;
constexpr QSize kDefaultWindowSize(1100, 720);
constexpr int kBarWidth = 150;
constexpr int kGaugeBarHeight = 250;
constexpr int kLockPanePeriodMs = 500;
constexpr int kLaunchMessageMs = 10000;
constexpr int kLinkNoticeMs = 10000;

QString FiguresLostText(const QString& why)
{
    return CMainFrame::tr("The figures are not live: %1").arg(why);
}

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

CMainFrame::CMainFrame(ISettingsStore& store, IViewPrompts& prompts, MeasurementFactory measurement,
                       bool macModeAvailable, QWidget* parent)
    : QMainWindow(parent), m_store(store), m_prompts(prompts)
{
    InitWavemapResources();
    m_settings.LoadSettings(m_store);
    m_recentFiles.ReadList(m_store, kRecentFilesSection);

    // The mark shows in place of "[*]" from the first change, before any file names the title.
    setWindowTitle(QStringLiteral("Wavemap[*]"));
    setWindowIcon(QIcon(IconPath("wavemap.svg")));
    resize(kDefaultWindowSize);
    CreateMapView(std::move(measurement));
    CreateBars(macModeAvailable);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    ConnectBars();
    ConnectSurveyBar();
    ConnectView();
    ConnectRanges();
    ConnectColourScale();
    SetUpTabOrder();
    ApplyBarVisibility();
    RestoreWindowPlacement();
    UpdateRecentFileMenu();
    m_pMapView->CreateView();
    m_pMapView->setFocus();
}

CMainFrame::~CMainFrame()
{
    delete m_dlgTutorial;
    // Tearing down the children commits a name still being edited; by then this frame is gone.
    disconnect(m_pSurveyBar, nullptr, this, nullptr);
    m_recentFiles.WriteList(m_store, kRecentFilesSection);
    m_settings.SaveSettings(m_store);
}

void CMainFrame::CreateMapView(MeasurementFactory measurement)
{
    m_pMapView = new CMapView(m_settings, m_prompts, std::move(measurement), this);
    setCentralWidget(m_pMapView);
}

void CMainFrame::CreateBars(bool macModeAvailable)
{
    m_pToolBar = new QToolBar(tr("Toolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setIconSize(QSize(20, 20));
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pFilterBar = new CFilterBar(macModeAvailable, this);
    // A row of its own: beside the toolbar its controls no longer fit a window 1000 pixels wide.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_pFilterBar);
    m_pFilterBar->SelectDisplayMode(m_settings.ShowOverlay);
    m_pFilterBar->SetFitToWindow(m_settings.FitToWindow);

    m_pThroughputBar = new CGaugeBar(MeasureKind::Throughput, tr("Throughput"), this);
    m_pThroughputBar->setObjectName(QStringLiteral("ThroughputBar"));
    m_pThroughputBar->ApplySettings(m_settings.m_throughput);
    m_pStabilityBar = new CGaugeBar(MeasureKind::Stability, tr("Stability"), this);
    m_pStabilityBar->setObjectName(QStringLiteral("StabilityBar"));
    m_pStabilityBar->ApplySettings(m_settings.m_stability);
    m_pSurveyBar = new CSurveyBar(this);
    m_pSurveyBar->setObjectName(QStringLiteral("SurveyBar"));
    m_pSurveyBar->SetModel(m_pMapView->SurveyList(), m_pMapView->SurveySelection());
    for (QDockWidget* bar :
         {static_cast<QDockWidget*>(m_pThroughputBar), static_cast<QDockWidget*>(m_pStabilityBar),
          static_cast<QDockWidget*>(m_pSurveyBar)}) {
        addDockWidget(Qt::RightDockWidgetArea, bar, Qt::Vertical);
    }
    resizeDocks({m_pThroughputBar, m_pStabilityBar, m_pSurveyBar},
                {kBarWidth, kBarWidth, kBarWidth}, Qt::Horizontal);
    resizeDocks({m_pThroughputBar, m_pStabilityBar}, {kGaugeBarHeight, kGaugeBarHeight},
                Qt::Vertical);
    // Below the map, wide enough for its columns; shown from the View menu.
    m_pPointsBar = new CPointsBar(this);
    m_pPointsBar->SetModel(m_pMapView->PointList(), m_pMapView->PointSelection());
    addDockWidget(Qt::BottomDockWidgetArea, m_pPointsBar);
    m_pPointsBar->hide();
}

// The view's commands use the view's actions; the frame gives every command its texts and icon.
void CMainFrame::CreateActions()
{
    CreatePaneActions();
    CreateBarActions();
    CreateDialogActions();
    for (const CommandInfo& command : FrameCommands()) {
        QAction* action = Action(command.id);
        if (action == nullptr) {
            // Nothing handles it yet: shown, but disabled.
            action = new QAction(this);
            action->setEnabled(false);
        }
        action->setText(QString::fromLatin1(command.text));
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
        m_actions[command.id] = action;
    }
    for (const Accelerator& accelerator : FrameAccelerators()) {
        QAction* action = m_actions.at(accelerator.id);
        action->setShortcuts(action->shortcuts()
                             << QKeySequence(QString::fromLatin1(accelerator.keys)));
    }
    m_actions.at(ID_APP_EXIT)->setEnabled(true);
    connect(m_actions.at(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
}

// Each bar's own show/hide action; the gauge, filter and survey bars reach the settings at once,
// the toolbar and the status bar only at close.
void CMainFrame::CreateBarActions()
{
    m_actions[ID_VIEW_TOOLBAR] = m_pToolBar->toggleViewAction();
    struct RememberedBar {
        int id;
        QAction* action;
        bool AppSettings::*shown;
    };
    const std::array bars = {
        RememberedBar{ID_VIEW_FILTER_BAR, m_pFilterBar->toggleViewAction(),
                      &AppSettings::ShowFilter},
        RememberedBar{ID_VIEW_THROUGHPUT_GAUGE, m_pThroughputBar->toggleViewAction(),
                      &AppSettings::ShowThroughput},
        RememberedBar{ID_VIEW_STABILITY_GAUGE, m_pStabilityBar->toggleViewAction(),
                      &AppSettings::ShowStability},
        RememberedBar{ID_VIEW_SURVEY_BAR, m_pSurveyBar->toggleViewAction(),
                      &AppSettings::ShowSurvey},
    };
    for (const RememberedBar& bar : bars) {
        connect(bar.action, &QAction::triggered, this,
                [this, shown = bar.shown](bool visible) { m_settings.*shown = visible; });
        m_actions[bar.id] = bar.action;
    }
    m_actions[ID_VIEW_POINTS_BAR] = m_pPointsBar->toggleViewAction();
    auto* statusBarAction = new QAction(this);
    statusBarAction->setCheckable(true);
    connect(statusBarAction, &QAction::toggled, statusBar(), &QWidget::setVisible);
    m_actions[ID_VIEW_STATUS_BAR] = statusBarAction;
}

// The commands whose dialogs the frame runs.
void CMainFrame::CreateDialogActions()
{
    const std::array dialogs = {
        std::pair{ID_VIEW_SETTINGS, &CMainFrame::OnSettings},
        std::pair{ID_VIEW_FIT_RANGES, &CMainFrame::OnFitRanges},
        std::pair{ID_HELP_TIP_OF_THE_DAY, &CMainFrame::OnTipOfTheDay},
        std::pair{ID_APP_ABOUT, &CMainFrame::OnAppAbout},
        std::pair{ID_HELP_TUTORIAL, &CMainFrame::OnTutorial},
    };
    for (const auto& [id, slot] : dialogs) {
        auto* action = new QAction(this);
        connect(action, &QAction::triggered, this, slot);
        m_actions[id] = action;
    }
}

// The measures are edited as copies; after OK they replace the frame's and reach the gauges.
// The General page's flags are written in place, so the map is redrawn either way.
void CMainFrame::OnSettings()
{
    const MeasureSettings shownThroughput = ShownMeasure(MeasureKind::Throughput);
    const MeasureSettings shownStability = ShownMeasure(MeasureKind::Stability);
    CSettingsDlg dialog(m_settings, m_store, m_prompts, this);
    dialog.AddMeasure(shownThroughput);
    dialog.AddMeasure(shownStability);
    dialog.AddMeasure(m_settings.m_signal);
    dialog.OnInitDialog();
    if (m_prompts.RunDialog(dialog)) {
        MeasureSettings throughput = shownThroughput;
        MeasureSettings stability = shownStability;
        dialog.FindMeasure("Throughput", throughput);
        dialog.FindMeasure("Stability", stability);
        TakeEditedScales(shownThroughput, throughput, shownStability, stability);
        TakeEditedSignalScale(dialog);
    }
    m_pMapView->RenderMap();
}

// The signal has no gauge: an edited scale is the user's and the open survey's at once.
void CMainFrame::TakeEditedSignalScale(const CSettingsDlg& dialog)
{
    MeasureSettings signal = m_settings.m_signal;
    if (!dialog.FindMeasure("Signal", signal) || signal == m_settings.m_signal) {
        return;
    }
    m_settings.m_signal = signal;
    m_pMapView->SetSurveySignalScale(RangeOf(signal));
}

// Shown whatever the start-up setting says.
void CMainFrame::OnTipOfTheDay()
{
    CTipDlg dialog(m_store, m_prompts, LocateDataFile(QStringLiteral("tips.txt")), this);
    m_prompts.RunDialog(dialog);
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    m_prompts.RunDialog(dialog);
}

// A second Tutorial command while it is open brings the open one to the front.
void CMainFrame::OnTutorial()
{
    if (m_dlgTutorial && m_dlgTutorial->isVisible()) {
        m_dlgTutorial->raise();
        m_dlgTutorial->activateWindow();
        return;
    }
    if (!m_dlgTutorial) {
        // A window of its own, as on the desktop: a modal dialog of the frame leaves it usable.
        m_dlgTutorial =
            new CTutorialDlg([this](TutorialTarget target,
                                    int control) { return LocateTutorialTarget(target, control); },
                             LocateDataFile(QStringLiteral("scan.bmp")));
        connect(m_dlgTutorial, &CTutorialDlg::NewRequested, m_pMapView, &CMapView::OnNew);
        connect(m_dlgTutorial, &CTutorialDlg::OpenDemonstrationRequested, this, [this] {
            m_pMapView->LoadSurveyFile(LocateDataFile(QStringLiteral("TestData.dat")));
        });
    }
    showMaximized();
    m_dlgTutorial->OnInitDialog();
    // Its right edge 32 pixels in from the map's, its top 32 pixels below the map's top.
    const QRect map(m_pMapView->mapToGlobal(QPoint(0, 0)), m_pMapView->size());
    m_dlgTutorial->move(map.right() - 32 - m_dlgTutorial->width(), map.top() + 32);
    m_dlgTutorial->show();
    m_dlgTutorial->raise();
    m_dlgTutorial->activateWindow();
}

TutorialHighlight CMainFrame::LocateTutorialTarget(TutorialTarget target, int control) const
{
    switch (target) {
    case TutorialTarget::FilterBar:
        return {m_pFilterBar, m_pFilterBar->Control(control)};
    case TutorialTarget::ToolBar:
        return {m_pToolBar, m_pToolBar};
    case TutorialTarget::ThroughputBar:
        return {m_pThroughputBar, m_pThroughputBar};
    case TutorialTarget::SurveyDetails:
    case TutorialTarget::None:
        break;
    }
    return {};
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
    }
    // The bars' right-click menu is the main menu's third popup.
    m_pViewMenu = menuBar()->actions().at(2)->menu();
    // The edit modes show the view's marks in the Edit menu; the toolbar keeps its icons.
    menuBar()->actions().at(1)->menu()->setStyle(new MenuMarkStyle(this));
}

void CMainFrame::CreateToolBar()
{
    for (int id : MainToolbarLayout()) {
        if (id == 0) {
            m_pToolBar->addSeparator();
        } else {
            m_pToolBar->addAction(m_actions.at(id));
        }
    }
}

void CMainFrame::ConnectBars()
{
    CFilterBar* filter = m_pFilterBar;
    CMapView* view = m_pMapView;
    connect(filter, &CFilterBar::DisplayModeChosen, view, &CMapView::SetDisplayMode);
    connect(view, &CMapView::DisplayModeChanged, filter, &CFilterBar::SelectDisplayMode);
    connect(filter, &CFilterBar::SmoothMapChanged, view, [view](bool smooth) {
        view->SetMapStyle(smooth ? MeshStyle::Smooth : MeshStyle::Classic);
    });
    connect(view, &CMapView::MapStyleChanged, filter,
            [filter](MeshStyle style) { filter->SetSmoothMap(style == MeshStyle::Smooth); });
    connect(filter, &CFilterBar::ResetClicked, view, &CMapView::ResetMeasurement);
    connect(filter, &CFilterBar::FitToWindowChanged, view, &CMapView::SetFitToWindow);
    connect(view, &CMapView::ZoomChanged, filter,
            [filter](double, bool fitted) { filter->SetFitToWindow(fitted); });
    connect(filter, &CFilterBar::TcpIpChosen, view, &CMapView::SwitchToTcpIpMode);
    connect(filter, &CFilterBar::MacChosen, view, &CMapView::SwitchToMacMode);
    connect(filter, &CFilterBar::StopWalkClicked, view, &CMapView::EndWalk);
    connect(view, &CMapView::WalkingChanged, filter, &CFilterBar::SetWalking);
    // Said for as long as the walk goes on; each sample says it again after a passing note.
    connect(view, &CMapView::WalkStatusChanged, this, [this](const QString& text) {
        if (text.isEmpty()) {
            statusBar()->clearMessage();
        } else {
            statusBar()->showMessage(text);
        }
    });
    const MapMeasurementDisplay* display = &view->MeasurementDisplay();
    for (CGaugeBar* bar : {m_pThroughputBar, m_pStabilityBar}) {
        connect(bar, &CGaugeBar::ThresholdsChanged, view, &CMapView::OnThresholdsChanged);
        connect(display, &MapMeasurementDisplay::LiveChanged, bar, &CGaugeBar::SetLive);
    }
    connect(display, &MapMeasurementDisplay::ThroughputChanged, m_pThroughputBar,
            &CGaugeBar::SetValue);
    connect(display, &MapMeasurementDisplay::StabilityChanged, m_pStabilityBar,
            &CGaugeBar::SetValue);
    connect(display, &MapMeasurementDisplay::SamplesRemainingChanged, filter,
            &CFilterBar::SetSamplesRemaining);
    connect(display, &MapMeasurementDisplay::ResetEnabled, filter, &CFilterBar::EnableReset);
    connect(display, &MapMeasurementDisplay::LinkStateChanged, filter, &CFilterBar::SetLinkState);
    connect(display, &MapMeasurementDisplay::LinkProblemChanged, filter,
            &CFilterBar::SetLinkProblem);
    connect(display, &MapMeasurementDisplay::LinkFactsChanged, this,
            [this, filter](const QString& shortText, const QString& details) {
                filter->SetLinkFacts(details);
                m_pLinkPane->setText(shortText);
            });
    // Said once when it happens, and taken back when the figures return; the link picture keeps
    // saying it while it lasts.
    connect(display, &MapMeasurementDisplay::FiguresLost, this, [this](const QString& why) {
        statusBar()->showMessage(FiguresLostText(why), kLinkNoticeMs);
    });
    connect(display, &MapMeasurementDisplay::LiveChanged, this, [this](bool live) {
        if (live && statusBar()->currentMessage().startsWith(FiguresLostText({}))) {
            statusBar()->clearMessage();
        }
    });
}

// The caption keeps its text; Qt shows the modified mark in place of "[*]".
void CMainFrame::ConnectView()
{
    connect(m_pMapView, &CMapView::ModifiedChanged, this, &QWidget::setWindowModified);
    connect(m_pMapView, &CMapView::TitleChanged, this,
            [this](const QString& caption) { setWindowTitle(caption + QStringLiteral("[*]")); });
    connect(m_pMapView, &CMapView::MeasurementProblem, this, [this](const QString& problem) {
        m_pMessagePane->setText(
            problem.isEmpty() ? tr("Ready") : tr("No reflector can be heard: %1").arg(problem));
    });
    connect(m_pMapView, &CMapView::LaunchFailed, this,
            [this](const QString& text) { statusBar()->showMessage(text, kLaunchMessageMs); });
    // Over the message pane while it lasts, which then shows again.
    connect(m_pMapView, &CMapView::ColourMapProgress, this, [this](const QString& text) {
        if (text.isEmpty()) {
            statusBar()->clearMessage();
        } else {
            statusBar()->showMessage(text);
        }
    });
    connect(m_pMapView, &CMapView::RecentFileAdded, this, [this](const QString& path) {
        AddToRecentFileList(QFile::encodeName(path).toStdString());
    });
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    m_pMessagePane = new QLabel(tr("Ready"), bar);
    bar->addWidget(m_pMessagePane, 1);
    m_pLinkPane = new QLabel(bar);
    m_pLinkPane->setObjectName(QStringLiteral("LinkPane"));
    bar->addWidget(m_pLinkPane);
    CreateRangeNotice();
    CreateScaleNotice();
    CreatePositionPane();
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
    m_actions.at(ID_VIEW_STATUS_BAR)->setChecked(m_settings.ShowStatusBar);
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

// The view's commands are the view's actions, whether a menu of the frame shows them or not.
QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? m_pMapView->Action(id) : it->second;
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
        connect(action, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
        m_pFileMenu->insertAction(m_pRecentFilesAnchor, action);
        m_recentFileActions.append(action);
        m_actions[id] = action;
    }
}

// An entry whose file cannot be read stays in the list; the view reports the failure.
void CMainFrame::OpenRecentFile(std::size_t index)
{
    if (index < m_recentFiles.Count()) {
        m_pMapView->LoadSurveyFile(QFile::decodeName(m_recentFiles.Entry(index).c_str()));
    }
}

QMenu* CMainFrame::createPopupMenu()
{
    auto* menu = new QMenu(this);
    menu->addActions(m_pViewMenu->actions());
    return menu;
}

// Qt's own handler offers the menu on toolbars and dock title bars only; here the status bar
// and the gauges' faces offer it too. The map view and the menu bar keep right-clicks to
// themselves.
void CMainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    for (QWidget* w = childAt(event->pos()); w && w != this; w = w->parentWidget()) {
        if (w == centralWidget() || w == menuBar()) {
            event->ignore();
            return;
        }
    }
    QMenu* menu = createPopupMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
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
