#include "survey/shell/CSurveyApp.h"

#include <QCoreApplication>
#include <QFile>

#include "survey/mapview/CMapView.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/MacModeAvailability.h"
#include "survey/shell/QtSettingsStore.h"

CSurveyApp::CSurveyApp(MeasurementFactory measurement, std::unique_ptr<ISettingsStore> store)
    : m_makeMeasurement(std::move(measurement)), m_store(std::move(store))
{
}

CSurveyApp::~CSurveyApp() = default;

// Sockets, control hosting and 3-D drawing need no start-up step here; the rest runs in order.
bool CSurveyApp::InitInstance(const CommandLine& commandLine)
{
    m_bProxyDriverPresent = IsMacModeAvailable();

    QCoreApplication::setOrganizationName(QString::fromLatin1(QtSettingsStore::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(QtSettingsStore::kApplication));
    if (!m_store) {
        m_store = std::make_unique<QtSettingsStore>();
    }

    m_pMainWnd = std::make_unique<CMainFrame>(*m_store, m_prompts, m_makeMeasurement,
                                              m_bProxyDriverPresent);
    if (commandLine.surveyFile) {
        // A file that cannot be read is reported by the view itself, as any open is.
        m_pMainWnd->MapView()->LoadSurveyFile(QFile::decodeName(commandLine.surveyFile->c_str()));
    }
    m_pMainWnd->show();
    return true;
}

int CSurveyApp::ExitInstance(int exitCode)
{
    // Destroying the frame saves the settings and the recent-file list.
    m_pMainWnd.reset();
    return exitCode;
}
