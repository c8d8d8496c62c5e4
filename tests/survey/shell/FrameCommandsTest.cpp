/*
 * Checks that the main frame's commands run their dialogs and that settings accepted there take
 * effect. A test starts a frame over the in-memory store, and the prompts.onDialog callback plays
 * the user while the command is running. Destroying the frame and starting another over the same
 * store stands for leaving the program and coming back.
 */
#include <functional>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSettingsDlg.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

class FrameCommandsTest : public testing::Test {
protected:
    // Reset the old frame before starting another: the new one is built before the assignment
    // destroys the old, so anything the old one writes at its end would come too late to be read.
    CMainFrame& Start()
    {
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(log), false);
        return *frame;
    }

    // Runs View > Settings, letting `edit` work the dialog before OK.
    void RunSettings(const std::function<void(CSettingsDlg&)>& edit)
    {
        prompts.onDialog = [&edit](QDialog& dialog) {
            // Casting to a reference throws if the command runs some other dialog, so the edits
            // cannot go to the wrong one.
            auto& settings = dynamic_cast<CSettingsDlg&>(dialog);
            edit(settings);
            settings.accept();
            // Reports what accept() left as the result instead of taking its success for granted.
            return settings.result() == QDialog::Accepted;
        };
        QAction* action = frame->Action(ID_VIEW_SETTINGS);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        // The callback refers to `edit`, which is good only during this call, so it must not stay
        // set for a later dialog.
        prompts.onDialog = nullptr;
    }

    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    FakeMeasurementLog log;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameCommandsTest, SettingsOkReachesTheGaugesTheMapAndTheNextStart)
{
    Start();
    // In this mode the map takes its colours from throughput, so nLow and nHigh below should match
    // the thresholds typed in.
    frame->MapView()->SetDisplayMode(static_cast<int>(DisplayMode::Throughput));
    prompts.answers = {QMessageBox::Yes};
    RunSettings([](CSettingsDlg& dlg) {
        // Row 1 is the throughput measure; the edit fields work on the selected row, so it is
        // chosen first.
        dlg.List().setCurrentRow(1);
        dlg.RangeMaxEdit().setText("100000");
        dlg.ThresholdMinEdit().setText("20000");
        dlg.ThresholdMaxEdit().setText("60000");
    });

    const CGauge& gauge = frame->ThroughputBar().Gauge();
    EXPECT_EQ(gauge.GetRangeMax(), 100000);
    EXPECT_EQ(gauge.GetThresholdMin(), 20000);
    EXPECT_EQ(gauge.GetThresholdMax(), 60000);
    EXPECT_TRUE(gauge.GetLeftDefaults());
    EXPECT_EQ(frame->MapView()->BuildColourScale().nLow, 20000);
    EXPECT_EQ(frame->MapView()->BuildColourScale().nHigh, 60000);

    frame.reset();
    EXPECT_EQ(store.ReadInt(kThroughputSection, "LeftDefaults"), 1);
    EXPECT_EQ(store.ReadInt(kThroughputSection, "RangeMax"), 100000);
    Start();
    EXPECT_EQ(frame->ThroughputBar().Gauge().GetRangeMax(), 100000);
    EXPECT_EQ(frame->ThroughputBar().Gauge().GetThresholdMax(), 60000);
}

TEST_F(FrameCommandsTest, ResetDefaultsThenOkSavesTheMeasureWithoutItsNumbers)
{
    // Written before Start, so that the frame finds the values when it is built. 250 differs from
    // the built-in 200, which lets the assertion show that they were read.
    store.WriteInt(kThroughputSection, "LeftDefaults", 1);
    store.WriteString(kThroughputSection, "Name", "Throughput");
    store.WriteInt(kThroughputSection, "RangeMax", 250);
    Start();
    ASSERT_EQ(frame->ThroughputBar().Gauge().GetRangeMax(), 250);
    RunSettings([](CSettingsDlg& dlg) {
        dlg.List().setCurrentRow(1);
        dlg.ResetDefaultsButton().click();
    });
    EXPECT_EQ(frame->ThroughputBar().Gauge().GetRangeMax(), 200);
    EXPECT_EQ(frame->ThroughputBar().Gauge().GetThresholdMin(), 115);

    frame.reset();
    EXPECT_EQ(store.ReadInt(kThroughputSection, "LeftDefaults"), 0);
}

TEST_F(FrameCommandsTest, CancelKeepsTheGaugesAsTheyWere)
{
    Start();
    prompts.onDialog = [](QDialog& dialog) {
        auto& dlg = dynamic_cast<CSettingsDlg&>(dialog);
        dlg.List().setCurrentRow(1);
        // Typed but not accepted: the gauge stays at 200 and no question about leaving the
        // defaults is asked.
        dlg.RangeMaxEdit().setText("300");
        dlg.reject();
        return false;
    };
    frame->Action(ID_VIEW_SETTINGS)->trigger();
    EXPECT_EQ(frame->ThroughputBar().Gauge().GetRangeMax(), 200);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(FrameCommandsTest, TipAndAboutRunTheirDialogs)
{
    Start();
    QStringList shown;
    prompts.onDialog = [&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        dialog.reject();
        return false;
    };
    frame->Action(ID_HELP_TIP_OF_THE_DAY)->trigger();
    frame->Action(ID_APP_ABOUT)->trigger();
    // Comparing the whole list checks the order too, and that neither command ran a second dialog.
    EXPECT_EQ(shown, (QStringList{"Tip of the Day", "About Wavemap"}));
}

} // namespace
