/*
 * Checks how the throughput and stability scales are fitted to the present readings and how the
 * frame offers to do it. Measure puts readings into the two gauge bars, the Fit action works out
 * both scales, and ScriptedPrompts answers the question asked before built-in values are left. The
 * later tests cover when the action is enabled, and when the notice about an outgrown gauge
 * appears, stays away and comes back.
 */
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "survey/mapview/CommandIds.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

const QString kOutgrown = QString::fromUtf8(
    "This link reads 460,305 KB/s; the gauge shows 0\u2013200 KB/s. Fit the ranges to this link?");

// Fitting the gauges' scales to the link measured now, and the offer to do so.
class FitRangesTest : public testing::Test {
protected:
    FitRangesTest()
    {
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(measurement),
                                             false);
        frame->show();
    }

    QAction& Fit() { return *frame->Action(ID_VIEW_FIT_RANGES); }
    const CGauge& Throughput() { return frame->ThroughputBar().Gauge(); }
    const CGauge& Stability() { return frame->StabilityBar().Gauge(); }
    // Feeds the bars directly, so no reading has to come from the fake measurement.
    void Measure(std::int32_t throughput, std::int32_t stability)
    {
        frame->ThroughputBar().SetValue(throughput);
        frame->StabilityBar().SetValue(stability);
    }
    // The notice's button that does `action`, or the one labelled `text`.
    QToolButton* NoticeButton(const QAction* action, const QString& text = {})
    {
        // When an action is given the text is ignored. The result is null if no button matches, so
        // callers assert before clicking.
        for (QToolButton* button : frame->RangeNotice().findChildren<QToolButton*>()) {
            if (action ? button->defaultAction() == action : button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(FitRangesTest, FittingLeavesTheBuiltInValuesOnlyAfterTheSettingsQuestion)
{
    Measure(460'305, -23);
    prompts.answers = {QMessageBox::No};
    Fit().trigger();
    // Stops the test here if nothing was asked, because the next line reads the first entry.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].startsWith("You have elected to change WECA defined default"));
    EXPECT_EQ(Throughput().GetRangeMax(), 200) << "No keeps the built-in scale";
    EXPECT_FALSE(frame->m_settings.m_throughput.LeftDefaults);

    prompts.answers = {QMessageBox::Yes};
    // One Yes serves both measures: the two scales change after a single question.
    Fit().trigger();
    EXPECT_EQ(Throughput().GetRangeMin(), 0);
    EXPECT_EQ(Throughput().GetRangeMax(), 1'000'000);
    // The lower threshold keeps its place on the scale: 115 of the built-in 200 is 57.5 per cent,
    // and so is 575,000 of 1,000,000.
    EXPECT_EQ(Throughput().GetThresholdMin(), 575'000);
    EXPECT_EQ(Throughput().GetThresholdMax(), 750'000);
    EXPECT_EQ(Stability().GetRangeMin(), -50);
    EXPECT_EQ(Stability().GetRangeMax(), 0);
    // A quarter in from either end of -50 to 0 lies at -37.5 and -12.5; as whole numbers these
    // become -37 and -12, cut toward zero.
    EXPECT_EQ(Stability().GetThresholdMin(), -37);
    EXPECT_EQ(Stability().GetThresholdMax(), -12);
    EXPECT_TRUE(Throughput().GetLeftDefaults());

    Measure(80, -30);
    Fit().trigger();
    // The list keeps earlier questions, so 2 stands for the one answered No and the one answered
    // Yes.
    EXPECT_EQ(prompts.asked.size(), 2u) << "once the defaults are left, nothing is asked";
    EXPECT_EQ(Throughput().GetRangeMax(), 100);
    EXPECT_EQ(Stability().GetRangeMin(), -50);

    // The store is read once the frame is gone, so values written as late as its destruction are
    // there.
    frame.reset();
    EXPECT_EQ(store.ReadInt(kThroughputSection, "LeftDefaults"), 1);
    EXPECT_EQ(store.ReadInt(kThroughputSection, "RangeMax"), 100);
    EXPECT_EQ(store.ReadInt(kStabilitySection, "LeftDefaults"), 1);
    EXPECT_EQ(store.ReadInt(kStabilitySection, "ThresholdMin"), -37);
}

// 120 KB/s gives the built-in throughput scale again; only the stability scale changes.
TEST_F(FitRangesTest, AMeasureWhoseScaleStaysKeepsItsBuiltInValues)
{
    Measure(120, -20);
    prompts.answers = {QMessageBox::Yes};
    Fit().trigger();
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(Throughput().GetRangeMax(), 200);
    // LeftDefaults is kept for each measure apart: the Yes marks stability and leaves throughput
    // on its built-in values.
    EXPECT_FALSE(frame->m_settings.m_throughput.LeftDefaults);
    EXPECT_EQ(Stability().GetRangeMin(), -50);
    EXPECT_TRUE(frame->m_settings.m_stability.LeftDefaults);
}

TEST_F(FitRangesTest, NothingMeasuredNothingFitted)
{
    // Zero counts as no reading, so Fit asks nothing, leaves the scale alone and says so in the
    // status bar.
    Measure(0, 0);
    Fit().trigger();
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(Throughput().GetRangeMax(), 200);
    EXPECT_TRUE(frame->statusBar()->currentMessage().contains("reads nothing yet"));
}

TEST_F(FitRangesTest, OfferedInTheViewMenuAndTheBarsMenuWhileBothGaugesAreLive)
{
    EXPECT_TRUE(frame->ViewMenu().actions().contains(&Fit()));
    // Qt hands the ownership of this menu to the caller, hence the unique_ptr.
    const std::unique_ptr<QMenu> barsMenu(frame->createPopupMenu());
    EXPECT_TRUE(barsMenu->actions().contains(&Fit()));
    EXPECT_TRUE(Fit().isEnabled());
    // Each bar is switched off while the other is live, which shows that either one alone disables
    // the action.
    frame->StabilityBar().SetLive(false);
    EXPECT_FALSE(Fit().isEnabled());
    frame->ThroughputBar().SetLive(false);
    frame->StabilityBar().SetLive(true);
    EXPECT_FALSE(Fit().isEnabled());
    frame->ThroughputBar().SetLive(true);
    EXPECT_TRUE(Fit().isEnabled());
}

TEST_F(FitRangesTest, AnOutgrownGaugeIsSaidOnceUntilTheScalesChange)
{
    // 1,000 is exactly five times the built-in 200, which still brings no notice.
    Measure(1'000, -5);
    EXPECT_TRUE(frame->RangeNoticeText().isEmpty()) << "five times the scale is not yet too much";
    frame->ThroughputBar().SetLive(false);
    Measure(460'305, -5);
    EXPECT_TRUE(frame->RangeNoticeText().isEmpty()) << "a figure no longer measured says nothing";
    frame->ThroughputBar().SetLive(true);

    // The same figures as before now bring the notice, because the throughput bar is live again.
    Measure(460'305, -5);
    EXPECT_EQ(frame->RangeNoticeText(), kOutgrown);
    EXPECT_TRUE(prompts.asked.empty()) << "no modal question";
    QToolButton* dismiss = NoticeButton(nullptr, "Dismiss");
    ASSERT_NE(dismiss, nullptr);
    QTest::mouseClick(dismiss, Qt::LeftButton);
    Measure(470'000, -5);
    EXPECT_TRUE(frame->RangeNoticeText().isEmpty()) << "said once";

    // The notice has been dismissed by now, but click() needs a button to be enabled, not visible.
    QToolButton* fit = NoticeButton(&Fit());
    ASSERT_NE(fit, nullptr);
    prompts.answers = {QMessageBox::Yes};
    fit->click();
    EXPECT_EQ(Throughput().GetRangeMax(), 1'000'000);
    // Six times the new scale of 1,000,000. Fitting changed the scale, so the earlier dismissal no
    // longer holds the notice back.
    Measure(6'000'000, -5);
    EXPECT_EQ(frame->RangeNoticeText(),
              QString::fromUtf8("This link reads 6,000,000 KB/s; the gauge shows 0\u20131,000,000 "
                                "KB/s. Fit the ranges to this link?"))
        << "said again for the new scale";
}
