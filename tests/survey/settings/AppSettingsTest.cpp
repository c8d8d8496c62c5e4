/*
 * Saves and loads AppSettings through an in-memory store and checks both the members and the raw
 * entries. A value missing from the store falls back to its built-in one, and the tests use this
 * by writing just the entries they care about before LoadSettings. Raw entries are also set
 * directly, as if edited by hand, to show which values are limited on loading and which are taken
 * as they are. The remaining tests settle what SaveSettings writes and what it leaves out, down to
 * the exact number of entries.
 */
#include "survey/settings/AppSettings.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"

#include <utility>

#include <gtest/gtest.h>

#include <optional>

TEST(AppSettings, FirstRunGivesTheBuiltInValues)
{
    // The store is const, so loading has to manage without writing defaults back.
    const InMemorySettingsStore empty;
    AppSettings s;
    s.LoadSettings(empty);

    EXPECT_TRUE(s.ShowStartupDlg);
    EXPECT_EQ(s.StartupRadio, 0);
    EXPECT_TRUE(s.ShowToolbar);
    EXPECT_TRUE(s.ShowFilter);
    EXPECT_TRUE(s.ShowThroughput);
    EXPECT_TRUE(s.ShowStability);
    EXPECT_TRUE(s.ShowSurvey);
    EXPECT_FALSE(s.FitToWindow);
    EXPECT_TRUE(s.ShowStatusBar);
    EXPECT_FALSE(s.ShowLocation);
    EXPECT_FALSE(s.ShowDateTime);
    EXPECT_TRUE(s.AsM412);
    EXPECT_EQ(s.EditMode, 1);
    EXPECT_EQ(s.WalkIntervalMs, 1000);
    // The overlay is kept as a plain int, hence the cast from the enumeration.
    EXPECT_EQ(s.ShowOverlay, static_cast<int>(DisplayMode::Throughput));
    EXPECT_EQ(s.LoadOnStartup, "");
    EXPECT_EQ(s.ApManagerHost, "apmanager");
    EXPECT_EQ(s.DefaultApPassword, "brantol");
    EXPECT_EQ(s.m_throughput, MeasureSettings::BuiltInThroughput());
    EXPECT_EQ(s.m_stability, MeasureSettings::BuiltInStability());
}

TEST(AppSettings, SavedValuesComeBackOnTheNextLoad)
{
    AppSettings s;
    // The values set here differ from the built-in ones, so a setting that was not saved would
    // come back as its default and fail below. ShowStability and m_throughput are left alone to
    // show that their neighbours do not disturb them.
    s.ShowStartupDlg = false;
    s.StartupRadio = 3;
    s.ShowThroughput = false;
    s.FitToWindow = true;
    s.ShowDateTime = true;
    s.EditMode = 2;
    s.WalkIntervalMs = 2500;
    s.ShowOverlay = 3;
    s.LoadOnStartup = "/home/ana/surveys/floor 2.dat";
    s.ApManagerHost = "ap-manager.example.org";
    // A password other than the built-in one is written to the store; the built-in one is left out
    // on saving.
    s.DefaultApPassword = "site password";
    // The flag is set together with the changed threshold: a measure still on its defaults stores
    // just this flag, which is why the full count further down is 20.
    s.m_stability.LeftDefaults = true;
    s.m_stability.ThresholdMax = -5;

    InMemorySettingsStore store;
    s.SaveSettings(store);
    // A second object starts from its own defaults, so what matches below must have travelled
    // through the store.
    AppSettings loaded;
    loaded.LoadSettings(store);

    EXPECT_FALSE(loaded.ShowStartupDlg);
    EXPECT_EQ(loaded.StartupRadio, 3);
    EXPECT_FALSE(loaded.ShowThroughput);
    EXPECT_TRUE(loaded.ShowStability);
    EXPECT_TRUE(loaded.FitToWindow);
    EXPECT_TRUE(loaded.ShowDateTime);
    EXPECT_EQ(loaded.EditMode, 2);
    EXPECT_EQ(loaded.WalkIntervalMs, 2500);
    EXPECT_EQ(loaded.ShowOverlay, 3);
    EXPECT_EQ(loaded.LoadOnStartup, "/home/ana/surveys/floor 2.dat");
    EXPECT_EQ(loaded.ApManagerHost, "ap-manager.example.org");
    EXPECT_EQ(loaded.DefaultApPassword, "site password");
    EXPECT_EQ(loaded.m_stability, s.m_stability);
    EXPECT_EQ(loaded.m_throughput, MeasureSettings::BuiltInThroughput());
}

TEST(AppSettings, AWalkSampleIntervalSetByHandIsKeptWithinItsBounds)
{
    // Values below 500 are raised to 500, zero and negative ones included, and values above 10000
    // are cut to 10000. The pairs 499 and 10001 test the step just outside each bound.
    for (const auto& [stored, loaded] : {std::pair{0, 500},
                                         {499, 500},
                                         {750, 750},
                                         {10000, 10000},
                                         {10001, 10000},
                                         {-1000, 500}}) {
        InMemorySettingsStore store;
        // The stored name differs from the member, WalkIntervalMs; renaming either one must leave
        // this key alone, or existing settings are lost.
        store.WriteInt(kSettingsSection, "WalkSampleInterval", stored);
        AppSettings s;
        s.LoadSettings(store);
        EXPECT_EQ(s.WalkIntervalMs, loaded) << stored;
    }
}

TEST(AppSettings, AsM412IsReadButNeverWritten)
{
    InMemorySettingsStore store;
    AppSettings s;
    s.SaveSettings(store);
    EXPECT_FALSE(store.Contains(kSettingsSection, "AsM412"));

    // Placed in the store directly, since saving never creates this entry.
    store.WriteInt(kSettingsSection, "AsM412", 0);
    AppSettings edited;
    edited.LoadSettings(store);
    EXPECT_FALSE(edited.AsM412);

    // The member now disagrees with the store. Saving must leave the entry at 0, not update or
    // remove it.
    edited.AsM412 = true;
    edited.SaveSettings(store);
    EXPECT_EQ(store.ReadInt(kSettingsSection, "AsM412"), 0);
}

TEST(AppSettings, StoredNumbersAreTakenAsTheyAre)
{
    InMemorySettingsStore store;
    // A switch is on for any number other than 0, so 7 reads as true.
    store.WriteInt(kSettingsSection, "ShowToolbar", 7);
    store.WriteInt(kSettingsSection, "ShowFilter", 0);
    // Unlike the walk interval, these two are not limited on loading: 9 and -1 reach the members
    // unchanged, so code that uses them has to cope with values outside the expected range.
    store.WriteInt(kSettingsSection, "ShowOverlay", 9);
    store.WriteInt(kSettingsSection, "EditMode", -1);

    AppSettings s;
    s.LoadSettings(store);
    EXPECT_TRUE(s.ShowToolbar);
    EXPECT_FALSE(s.ShowFilter);
    EXPECT_EQ(s.ShowOverlay, 9);
    EXPECT_EQ(s.EditMode, -1);
}

TEST(AppSettings, SavesTheSeventeenValuesAndTheMeasureSections)
{
    InMemorySettingsStore store;
    // Saves an object that was never loaded, so the entries below are what the built-in values
    // alone produce.
    AppSettings().SaveSettings(store);

    for (const char* name :
         {"LoadOnStartup", "ShowStartupDlg", "StartupRadio", "ShowToolbar", "ShowFilter",
          "ShowThroughput", "ShowStability", "ShowSurvey", "FitToWindow", "ShowStatusBar",
          "ShowLocation", "ShowDateTime", "EditMode", "WalkSampleInterval", "ShowOverlay",
          "MapStyle", "ApManagerHost"}) {
        EXPECT_TRUE(store.Contains(kSettingsSection, name)) << name;
    }
    EXPECT_FALSE(store.Contains(kSettingsSection, "DefaultApPassword"))
        << "the factory password is not stored";
    EXPECT_EQ(store.ReadInt(kThroughputSection, "LeftDefaults"), 0);
    EXPECT_EQ(store.ReadInt(kStabilitySection, "LeftDefaults"), 0);
    EXPECT_EQ(store.ReadInt(kSignalSection, "LeftDefaults"), 0);
    // The 17 names above and one LeftDefaults flag in each of three measure sections make 20. An
    // exact count also catches an entry that is written but not listed, so a new setting has to be
    // added in both places.
    EXPECT_EQ(store.Values().size(), 20u);
}

// A new installation draws smooth maps; one whose settings predate the choice keeps the classic
// rule until the user picks; a stored choice always wins.
TEST(AppSettings, TheMapStyleStartsSmoothOnlyForANewInstallation)
{
    // An empty optional means the entry is missing from the store, which is different from a
    // stored 0. ShowOverlay serves as the sign that settings were saved before.
    struct Case {
        const char* what;
        std::optional<int> showOverlay;
        std::optional<int> mapStyle;
        int expected;
    };
    // With neither entry the style becomes 1; with ShowOverlay alone it becomes 0; with both, the
    // stored MapStyle decides.
    for (const Case& c : {Case{"new", std::nullopt, std::nullopt, 1},
                          Case{"earlier installation", 2, std::nullopt, 0},
                          Case{"classic chosen", 2, 0, 0}, Case{"smooth chosen", 2, 1, 1}}) {
        InMemorySettingsStore store;
        if (c.showOverlay) {
            store.WriteInt(kSettingsSection, "ShowOverlay", *c.showOverlay);
        }
        if (c.mapStyle) {
            store.WriteInt(kSettingsSection, "MapStyle", *c.mapStyle);
        }
        AppSettings s;
        s.LoadSettings(store);
        EXPECT_EQ(s.MapStyle, c.expected) << c.what;
        // Saving into a fresh store shows that the style settled on loading is written out. From
        // then on it counts as a stored choice, so an earlier installation stays at 0 on later
        // loads.
        InMemorySettingsStore saved;
        s.SaveSettings(saved);
        EXPECT_EQ(saved.ReadInt(kSettingsSection, "MapStyle"), c.expected) << c.what;
    }
}
