#include "survey/shell/CSurveyApp.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include "survey/shell/CFilterBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/settings/InMemorySettingsStore.h"
#include "survey/shell/settings/SettingsSections.h"

TEST(CSurveyApp, StartsTheMainWindowAndSavesTheSettingsAtExit)
{
    auto owned = std::make_unique<InMemorySettingsStore>();
    InMemorySettingsStore& store = *owned;
    store.WriteInt(kSettingsSection, "ShowSurvey", 0);
    store.WriteString(kRecentFilesSection, "File1", "/srv/site.dat");

    CSurveyApp app(std::move(owned));
    ASSERT_TRUE(app.InitInstance(CommandLine{}));
    ASSERT_NE(app.MainFrame(), nullptr);
    EXPECT_TRUE(app.MainFrame()->isVisible());
    EXPECT_FALSE(app.m_bProxyDriverPresent);
    EXPECT_FALSE(app.MainFrame()->FilterBar().Control(CFilterBar::IDC_MAC)->isEnabled());
    EXPECT_FALSE(app.MainFrame()->m_settings.ShowSurvey);
    EXPECT_FALSE(store.Contains(kSettingsSection, "ShowToolbar"))
        << "nothing is written while running";

    EXPECT_EQ(app.ExitInstance(3), 3);
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_EQ(store.ReadInt(kSettingsSection, "ShowToolbar"), 1);
    EXPECT_EQ(store.ReadInt(kSettingsSection, "ShowSurvey"), 0);
    EXPECT_EQ(store.ReadString(kRecentFilesSection, "File1"), "/srv/site.dat");
}
