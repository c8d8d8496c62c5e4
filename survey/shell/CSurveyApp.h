#pragma once

#include <memory>

#include "survey/mapview/QtViewPrompts.h"
#include "survey/measure/core/IMeasurement.h"
#include "survey/shell/CommandLine.h"
#include "survey/settings/ISettingsStore.h"

class CMainFrame;

// The program's start-up and exit around the main window.
class CSurveyApp final {
public:
    // The measurement is the live one in the program. The store holds the settings; the
    // application's own file when none is given.
    explicit CSurveyApp(MeasurementFactory measurement,
                        std::unique_ptr<ISettingsStore> store = nullptr);
    ~CSurveyApp();

    bool InitInstance(const CommandLine& commandLine);
    int ExitInstance(int exitCode);

    CMainFrame* MainFrame() const { return m_pMainWnd.get(); }

    bool m_bProxyDriverPresent = false;

private:
    MeasurementFactory m_makeMeasurement;
    std::unique_ptr<ISettingsStore> m_store;
    QtViewPrompts m_prompts;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};
