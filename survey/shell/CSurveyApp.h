#pragma once

#include <memory>

#include <QPointer>

#include "survey/mapview/QtViewPrompts.h"
#include "survey/measure/core/IMeasurement.h"
#include "survey/settings/ISettingsStore.h"
#include "survey/shell/CommandLine.h"
#include "survey/shell/MacModeAvailability.h"

class CMainFrame;
class CSplashDlg;

// The program's start-up and exit around the main window.
class CSurveyApp final {
public:
    // The measurement is the live one in the program. The store holds the settings; the
    // application's own file when none is given. Prompts and dialogs run modally unless other
    // prompts are given.
    explicit CSurveyApp(MeasurementFactory measurement,
                        std::unique_ptr<ISettingsStore> store = nullptr,
                        IViewPrompts* prompts = nullptr);
    ~CSurveyApp();

    bool InitInstance(const CommandLine& commandLine);
    int ExitInstance(int exitCode);

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }
    // The settings store, handed on after ExitInstance, e.g. to the next start in a test.
    std::unique_ptr<ISettingsStore> TakeStore() { return std::move(m_store); }

    bool m_bProxyDriverPresent = false;

private:
    MacModeAvailability CheckMacMode();
    void SayMacModeCondition(const std::string& interfaceName);
    void ShowTipAtStartup();
    void RunStartupWizard();

    MeasurementFactory m_makeMeasurement;
    std::unique_ptr<ISettingsStore> m_store;
    QtViewPrompts m_modalPrompts;
    IViewPrompts& m_prompts;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    // It frees itself after its time; one still up at exit is freed here.
    QPointer<CSplashDlg> m_pSplash;
};
