#include "survey/shell/CSurveyApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QStatusBar>

#include "survey/mapview/CMapView.h"
#include "survey/measure/MacMeasurement.h"
#include "survey/settings/AppSettings.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSplashDlg.h"
#include "survey/shell/CTipDlg.h"
#include "survey/shell/CWelcomeDlg.h"
#include "survey/shell/DataFiles.h"
#include "survey/shell/MacModeAvailability.h"
#include "survey/shell/QtSettingsStore.h"

namespace {

constexpr int kMacConditionMessageMs = 15000;

} // namespace

CSurveyApp::CSurveyApp(MeasurementFactory measurement, std::unique_ptr<ISettingsStore> store,
                       IViewPrompts* prompts)
    : m_makeMeasurement(std::move(measurement)), m_store(std::move(store)),
      m_prompts(prompts ? *prompts : m_modalPrompts)
{
}

CSurveyApp::~CSurveyApp() = default;

// Sockets, control hosting and 3-D drawing need no start-up step here; the rest runs in order:
// splash, frame, the command-line file, the tip of the day, then the wizard.
bool CSurveyApp::InitInstance(const CommandLine& commandLine)
{
    // It closes and frees itself two seconds on, in whatever event loop runs then.
    m_pSplash = new CSplashDlg;
    m_pSplash->show();

    QCoreApplication::setOrganizationName(QString::fromLatin1(QtSettingsStore::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(QtSettingsStore::kApplication));
    if (!m_store) {
        m_store = std::make_unique<QtSettingsStore>();
    }

    const MacModeAvailability mac = CheckMacMode();
    m_pMainWnd =
        std::make_unique<CMainFrame>(*m_store, m_prompts, m_makeMeasurement, m_bProxyDriverPresent);
    m_pMainWnd->FilterBar().SetMacToolTip(mac.ToolTip());
    if (mac.Selectable()) {
        m_pMainWnd->MapView()->SetMacMeasurementFactory(MacMeasurementFactory(mac.proxy));
        QObject::connect(&m_pMainWnd->FilterBar(), &CFilterBar::MacChosen, m_pMainWnd.get(),
                         [this, interfaceName = mac.proxy.interfaceName.toStdString()] {
                             SayMacModeCondition(interfaceName);
                         });
    }
    if (commandLine.surveyFile) {
        // A file that cannot be read is reported by the view itself, as any open is.
        m_pMainWnd->MapView()->LoadSurveyFile(QFile::decodeName(commandLine.surveyFile->c_str()));
    }
    m_pMainWnd->show();
    ShowTipAtStartup();
    if (m_pMainWnd->m_settings.ShowStartupDlg) {
        RunStartupWizard();
    }
    return true;
}

// Run before the frame is made, whose filter bar offers "Mac" only when the helper can serve.
MacModeAvailability CSurveyApp::CheckMacMode()
{
    AppSettings stored;
    stored.LoadSettings(*m_store);
    MacModeAvailability mac = CheckMacModeAvailability(stored.MacInterface);
    m_bProxyDriverPresent = mac.Selectable();
    if (mac.ReportAtStartup()) {
        m_prompts.AskWithDetail(nullptr, QMessageBox::Critical, MacModeFailureText(),
                                mac.check.reason, QMessageBox::Ok);
    }
    return mac;
}

// Asked afresh, since the network may have changed since start-up; said without a modal
// message, as the mode is the user's choice and the condition may pass.
void CSurveyApp::SayMacModeCondition(const std::string& interfaceName)
{
    const MacModeAvailability mac = CheckMacModeAvailability(interfaceName);
    m_pMainWnd->FilterBar().SetMacToolTip(mac.ToolTip());
    if (!mac.Available()) {
        m_pMainWnd->statusBar()->showMessage(mac.ToolTip(), kMacConditionMessageMs);
    }
}

// Constructed even when tips are off, so that the stored position moves past one tip each start.
void CSurveyApp::ShowTipAtStartup()
{
    CTipDlg tip(*m_store, m_prompts, LocateDataFile(QStringLiteral("tips.txt")), m_pMainWnd.get());
    if (tip.m_bStartup) {
        m_prompts.RunDialog(tip);
    }
}

// The wizard sends its command to the frame as it closes, before its modal run ends.
void CSurveyApp::RunStartupWizard()
{
    AppSettings& settings = m_pMainWnd->m_settings;
    CWelcomeDlg wizard(m_pMainWnd.get());
    wizard.m_nChoice = settings.StartupRadio;
    wizard.OnInitDialog();
    QObject::connect(&wizard, &CWelcomeDlg::CommandChosen, m_pMainWnd.get(), [this](int id) {
        if (QAction* action = m_pMainWnd->Action(id)) {
            action->trigger();
        }
    });
    m_prompts.RunDialog(wizard);
    settings.ShowStartupDlg = !wizard.m_bNeverAsk;
    settings.StartupRadio = wizard.m_nChoice;
}

int CSurveyApp::ExitInstance(int exitCode)
{
    // Destroying the frame saves the settings and the recent-file list.
    m_pMainWnd.reset();
    delete m_pSplash;
    return exitCode;
}
