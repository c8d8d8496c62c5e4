#pragma once

#include <string>

#include "survey/settings/MeasureSettings.h"
#include "survey/settings/SurveyModes.h"

class ISettingsStore;

// The program's settings record; each field bears the name of its value in section "Settings".
// Construction sets the built-in values, which apply whenever a value is missing.
class AppSettings final {
public:
    static constexpr const char* kFactoryApManagerHost = "apmanager";
    static constexpr const char* kFactoryApPassword = "brantol";

    bool ShowStartupDlg = true;
    int StartupRadio = 0;
    bool ShowToolbar = true;
    bool ShowFilter = true;
    bool ShowThroughput = true;
    bool ShowStability = true;
    bool ShowSurvey = true;
    bool FitToWindow = false;
    bool ShowStatusBar = true;
    bool ShowLocation = false;
    bool ShowDateTime = false;
    bool AsM412 = true;
    int EditMode = 1;
    // How often a walk takes a sample, in milliseconds; loading keeps it within the bounds.
    static constexpr int kMinWalkIntervalMs = 500;
    static constexpr int kMaxWalkIntervalMs = 10000;
    int WalkIntervalMs = 1000;
    int ShowOverlay = static_cast<int>(DisplayMode::Throughput);
    // The colour map's style: 1 smooth, 0 the classic rule. A new installation starts smooth; one
    // that kept settings before the choice existed stays classic, so its maps do not change.
    int MapStyle = 1;
    std::string LoadOnStartup;
    // The access-point manager that AP Details asks for the network's address table; a site
    // points it at its own. Empty: no discovery.
    std::string ApManagerHost = kFactoryApManagerHost;
    // Tried first at every access point login. Stored only once changed.
    std::string DefaultApPassword = kFactoryApPassword;
    // The interface Mac mode measures on; empty for the one of the default route. Set by hand.
    std::string MacInterface;
    MeasureSettings m_throughput = MeasureSettings::BuiltInThroughput();
    MeasureSettings m_stability = MeasureSettings::BuiltInStability();
    // Only the map colours by it: no gauge shows it.
    MeasureSettings m_signal = MeasureSettings::BuiltInSignal();

    void LoadSettings(const ISettingsStore& store);
    // "AsM412" is only ever read: a value set by hand is never overwritten.
    void SaveSettings(ISettingsStore& store) const;

    MeasureSettings& Measure(MeasureKind kind);
};
