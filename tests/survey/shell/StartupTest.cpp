/*
 * Runs the application object through whole start and exit cycles and records which dialogs come
 * up and in what order. A single handler in the scripted prompts answers them: it lets the test
 * work the wizard and cancels the rest. The settings store moves into the application at the start
 * and back to the fixture at the exit, so what one run saves decides what the next one shows.
 * Tests prepare the store before Start and inspect it after Exit.
 */
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSurveyApp.h"
#include "survey/shell/CTipDlg.h"
#include "survey/shell/CTutorialDlg.h"
#include "survey/shell/CWelcomeDlg.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// Starts the program as main() does, with the store kept across starts and every dialog
// answered by the test: `wizard` works the wizard, other dialogs are cancelled.
class StartupTest : public testing::Test {
protected:
    void Start(const std::function<void(CWelcomeDlg&)>& wizard = {})
    {
        // The list covers one run only, so a second start is judged by its own dialogs.
        shown.clear();
        // The handler outlives this call, so it keeps its own copy of the wizard function. If none
        // was passed, the copy is empty and tests false, and the wizard is rejected like any other
        // dialog.
        prompts.onDialog = [this, wizard](QDialog& dialog) {
            shown.push_back(dialog.windowTitle());
            if (auto* welcome = dynamic_cast<CWelcomeDlg*>(&dialog); welcome && wizard) {
                wizard(*welcome);
                return welcome->result() == QDialog::Accepted;
            }
            dialog.reject();
            return false;
        };
        // The move leaves nextStore null for as long as the application runs. Store() may
        // therefore be used only before Start or after Exit.
        app = std::make_unique<CSurveyApp>(FakeMeasurementFactory(log), std::move(nextStore),
                                           &prompts);
        ASSERT_TRUE(app->InitInstance(CommandLine{}));
    }

    // Ends the run; the store goes on to the next start.
    void Exit()
    {
        // ExitInstance comes before TakeStore, so the application still has its store while it
        // shuts down. The object is destroyed only after the store has been taken out.
        app->ExitInstance(0);
        nextStore = app->TakeStore();
        app.reset();
    }

    // The cast relies on the fixture having put an InMemorySettingsStore into nextStore at the
    // beginning, which then travels through the runs.
    InMemorySettingsStore& Store() { return static_cast<InMemorySettingsStore&>(*nextStore); }

    std::unique_ptr<ISettingsStore> nextStore = std::make_unique<InMemorySettingsStore>();
    ScriptedPrompts prompts;
    FakeMeasurementLog log;
    std::unique_ptr<CSurveyApp> app;
    QStringList shown;
};

// The wizard is accepted untouched, so its preselected choice 0 runs the command for a new survey.
// That opens the Survey Details dialog, which the handler cancels.
TEST_F(StartupTest, FirstRunShowsTheTipThenTheWizardWhoseFirstChoiceRunsNew)
{
    Start([](CWelcomeDlg& wizard) {
        EXPECT_TRUE(wizard.ChoiceButton(0).isChecked());
        wizard.accept();
    });
    EXPECT_EQ(shown,
              (QStringList{"Tip of the Day", "Welcome to the Wavemap Tool", "Survey Details"}));
    EXPECT_TRUE(app->MainFrame()->m_settings.ShowStartupDlg);
    EXPECT_EQ(app->MainFrame()->m_settings.StartupRadio, 0);
    Exit();
    EXPECT_EQ(Store().ReadInt(kSettingsSection, "ShowStartupDlg"), 1);
}

TEST_F(StartupTest, EscapeRunsNothingAndTheChoiceIsPreselectedNextTime)
{
    // The wizard is rejected with choice 3 selected and the never-ask box ticked. The two must be
    // treated differently: the choice is remembered, the tick is not.
    Start([](CWelcomeDlg& wizard) {
        wizard.ChoiceButton(3).setChecked(true);
        wizard.NeverAskCheck().setChecked(true);
        wizard.reject();
    });
    EXPECT_EQ(shown, (QStringList{"Tip of the Day", "Welcome to the Wavemap Tool"}));
    Exit();

    // Escape took neither the never-ask box nor a command, but the choice is kept. Open's file
    // dialog is cancelled.
    prompts.files.push_back(QString());
    Start([](CWelcomeDlg& wizard) {
        // That this code runs at all shows the wizard came back, and choice 3 comes from the
        // previous run. Switching to choice 1 and accepting leads to exactly one file request.
        EXPECT_TRUE(wizard.ChoiceButton(3).isChecked());
        wizard.ChoiceButton(1).setChecked(true);
        wizard.accept();
    });
    EXPECT_EQ(app->MainFrame()->m_settings.StartupRadio, 1);
    EXPECT_EQ(prompts.fileRequests.size(), 1u);
    Exit();
}

TEST_F(StartupTest, NeverAskSkipsTheWizardUntilTheSettingIsBack)
{
    Start([](CWelcomeDlg& wizard) {
        wizard.ChoiceButton(3).setChecked(true);
        wizard.NeverAskCheck().setChecked(true);
        wizard.accept();
    });
    Exit();
    // A stored StartUp of 1 switches the tip off, so the empty list below speaks for the wizard as
    // well. Otherwise the tip would still be recorded.
    Store().WriteInt(kTipSection, "StartUp", 1);
    Start();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(app->MainFrame()->m_settings.ShowStartupDlg);
    Exit();
    EXPECT_EQ(Store().ReadInt(kSettingsSection, "ShowStartupDlg"), 0);
}

TEST_F(StartupTest, TheTutorialChoiceMaximisesTheFrameAndOpensTheTutorial)
{
    // Choice 2 opens the tutorial, which is not in the list of answered dialogs but is reached
    // through the frame and must start at page 0.
    Start([](CWelcomeDlg& wizard) {
        wizard.ChoiceButton(2).setChecked(true);
        wizard.accept();
    });
    CMainFrame& frame = *app->MainFrame();
    ASSERT_NE(frame.Tutorial(), nullptr);
    EXPECT_TRUE(frame.Tutorial()->isVisible());
    EXPECT_TRUE(frame.isMaximized());
    EXPECT_EQ(frame.Tutorial()->m_nPage, 0);
    Exit();
}

// Switched off, the tip is not shown, yet one tip is read so the next one shown is new.
TEST_F(StartupTest, TipsOffStillMoveTheTipPositionOn)
{
    Store().WriteInt(kTipSection, "StartUp", 1);
    Store().WriteInt(kSettingsSection, "ShowStartupDlg", 0);
    Start();
    EXPECT_TRUE(shown.isEmpty());
    Exit();
    // A missing position counts as 0, so the check fails both when nothing was stored and when the
    // position did not move.
    EXPECT_GT(Store().ReadInt(kTipSection, "FilePos").value_or(0), 0);
}

TEST_F(StartupTest, TheSplashIsOnTopAndGoesByItselfAfterTwoSeconds)
{
    Store().WriteInt(kTipSection, "StartUp", 1);
    Store().WriteInt(kSettingsSection, "ShowStartupDlg", 0);
    Start();
    // QPointer turns null when the widget is destroyed. The wait below therefore sees the splash
    // deleted, not merely hidden.
    QPointer<QWidget> splash;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "171" && window->isVisible()) {
            splash = window;
        }
    }
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    // The limit of 3000 ms leaves one second of slack beyond the two seconds after which the
    // splash should close.
    EXPECT_TRUE(QTest::qWaitFor([&splash] { return splash.isNull(); }, 3000));
    Exit();
}

} // namespace
