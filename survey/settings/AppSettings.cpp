/*
 * Moves the program's settings between the AppSettings record and a settings store. Loading hands
 * each field's current value over as the fallback, so on a freshly constructed record a missing
 * value leaves the built-in one standing. General values share one section, while the three
 * measures load and save themselves in sections of their own. The value names are the link between
 * LoadSettings and SaveSettings and must stay the same in both.
 */
#include "survey/settings/AppSettings.h"

#include <algorithm>
#include <string_view>

#include "survey/settings/ISettingsStore.h"
#include "survey/settings/SettingsSections.h"

namespace {

// The field is both fallback and result; any stored number other than 0 reads as true.
void ReadBool(const ISettingsStore& store, std::string_view name, bool& field)
{
    field = store.ReadInt(kSettingsSection, name).value_or(field ? 1 : 0) != 0;
}

void ReadInt(const ISettingsStore& store, std::string_view name, int& field)
{
    field = store.ReadInt(kSettingsSection, name).value_or(field);
}

void WriteBool(ISettingsStore& store, std::string_view name, bool value)
{
    store.WriteInt(kSettingsSection, name, value ? 1 : 0);
}

} // namespace

void AppSettings::LoadSettings(const ISettingsStore& store)
{
    LoadOnStartup = store.ReadString(kSettingsSection, "LoadOnStartup").value_or(LoadOnStartup);
    // SaveSettings does not write this value, so one set by hand stays as it was entered.
    MacInterface = store.ReadString(kSettingsSection, "MacInterface").value_or(MacInterface);
    ReadBool(store, "ShowStartupDlg", ShowStartupDlg);
    ReadInt(store, "StartupRadio", StartupRadio);
    ReadBool(store, "ShowToolbar", ShowToolbar);
    ReadBool(store, "ShowFilter", ShowFilter);
    ReadBool(store, "ShowThroughput", ShowThroughput);
    ReadBool(store, "ShowStability", ShowStability);
    ReadBool(store, "ShowSurvey", ShowSurvey);
    ReadBool(store, "FitToWindow", FitToWindow);
    ReadBool(store, "ShowStatusBar", ShowStatusBar);
    ReadBool(store, "ShowLocation", ShowLocation);
    ReadBool(store, "ShowDateTime", ShowDateTime);
    ReadBool(store, "AsM412", AsM412);
    ReadInt(store, "EditMode", EditMode);
    // The stored name differs from the field's; SaveSettings uses the same one.
    ReadInt(store, "WalkSampleInterval", WalkIntervalMs);
    // Applied after reading because the store may hold any number: 100 becomes 500 and 60000
    // becomes 10000.
    WalkIntervalMs = std::clamp(WalkIntervalMs, kMinWalkIntervalMs, kMaxWalkIntervalMs);
    ReadInt(store, "ShowOverlay", ShowOverlay);
    // Every save writes ShowOverlay, so only an earlier installation has it without MapStyle.
    const bool earlierInstallation = store.ReadInt(kSettingsSection, "ShowOverlay").has_value();
    // A store with ShowOverlay but no MapStyle gives 0, while an empty store keeps the 1 set at
    // construction. SaveSettings writes both, so after the first save the stored style decides.
    MapStyle =
        store.ReadInt(kSettingsSection, "MapStyle").value_or(earlierInstallation ? 0 : MapStyle);
    ApManagerHost = store.ReadString(kSettingsSection, "ApManagerHost").value_or(ApManagerHost);
    DefaultApPassword =
        store.ReadString(kSettingsSection, "DefaultApPassword").value_or(DefaultApPassword);
    // A measure whose section is missing keeps its built-in numbers.
    m_throughput.LoadMeasure(store, kThroughputSection);
    m_stability.LoadMeasure(store, kStabilitySection);
    m_signal.LoadMeasure(store, kSignalSection);
}

void AppSettings::SaveSettings(ISettingsStore& store) const
{
    store.WriteString(kSettingsSection, "LoadOnStartup", LoadOnStartup);
    WriteBool(store, "ShowStartupDlg", ShowStartupDlg);
    store.WriteInt(kSettingsSection, "StartupRadio", StartupRadio);
    WriteBool(store, "ShowToolbar", ShowToolbar);
    WriteBool(store, "ShowFilter", ShowFilter);
    WriteBool(store, "ShowThroughput", ShowThroughput);
    WriteBool(store, "ShowStability", ShowStability);
    WriteBool(store, "ShowSurvey", ShowSurvey);
    WriteBool(store, "FitToWindow", FitToWindow);
    WriteBool(store, "ShowStatusBar", ShowStatusBar);
    WriteBool(store, "ShowLocation", ShowLocation);
    WriteBool(store, "ShowDateTime", ShowDateTime);
    store.WriteInt(kSettingsSection, "EditMode", EditMode);
    store.WriteInt(kSettingsSection, "WalkSampleInterval", WalkIntervalMs);
    store.WriteInt(kSettingsSection, "ShowOverlay", ShowOverlay);
    store.WriteInt(kSettingsSection, "MapStyle", MapStyle);
    store.WriteString(kSettingsSection, "ApManagerHost", ApManagerHost);
    // The factory password is no secret; a changed one is kept only where the store keeps
    // secrets.
    if (DefaultApPassword == kFactoryApPassword) {
        // Removing the value matters when a changed password was stored before: left in place, it
        // would come back at the next load.
        store.RemoveValue(kSettingsSection, "DefaultApPassword");
    } else {
        store.WriteString(kSettingsSection, "DefaultApPassword", DefaultApPassword);
    }
    m_throughput.SaveMeasure(store, kThroughputSection);
    m_stability.SaveMeasure(store, kStabilitySection);
    m_signal.SaveMeasure(store, kSignalSection);
}

// Returns the live member, so a change made through the reference is part of the next
// SaveSettings. Kinds other than Stability get the throughput settings; m_signal is not reached
// this way.
MeasureSettings& AppSettings::Measure(MeasureKind kind)
{
    return kind == MeasureKind::Stability ? m_stability : m_throughput;
}
