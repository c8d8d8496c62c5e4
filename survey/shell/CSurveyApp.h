#pragma once

#include <memory>

#include "survey/mapview/QtViewPrompts.h"
#include "survey/shell/CommandLine.h"
#include "survey/settings/ISettingsStore.h"

class CMainFrame;

// The program's start-up and exit around the main window.
class CSurveyApp final {
public:
    // The store holds the settings; the application's own file when none is given.
    explicit CSurveyApp(std::unique_ptr<ISettingsStore> store = nullptr);
    ~CSurveyApp();

    bool InitInstance(const CommandLine& commandLine);
    int ExitInstance(int exitCode);

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }

    bool m_bProxyDriverPresent = false;

private:
    std::unique_ptr<ISettingsStore> m_store;
    QtViewPrompts m_prompts;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
