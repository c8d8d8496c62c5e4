/*
 * Drives the settings dialog through its own widgets and checks what ends up in the settings, the
 * store and the dialog's measure records. The fixture holds the settings, store and scripted
 * prompts that the dialog is built on, so a test fills those first, then opens the dialog, picks
 * rows, edits fields and ends with accept() or reject(). Leaving a page or accepting is what
 * commits the page on show, and that is when warnings and refusals come up.
 */
#include "survey/shell/CSettingsDlg.h"

#include <functional>
#include <optional>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include "survey/settings/AppSettings.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

constexpr int kGeneralRow = 0;
constexpr int kThroughputRow = 1;
constexpr int kStabilityRow = 2;

class SettingsDlgTest : public testing::Test {
protected:
    // Set the settings and store before calling this, since the dialog takes its first values from
    // them. The measures are added in the order that gives rows 1 and 2 below the General page.
    // OnInitDialog() is called by hand because no test runs the dialog modally.
    CSettingsDlg& Open()
    {
        dialog = std::make_unique<CSettingsDlg>(settings, store, prompts);
        dialog->AddMeasure(settings.m_throughput);
        dialog->AddMeasure(settings.m_stability);
        dialog->OnInitDialog();
        return *dialog;
    }

    // Returns the dialog's own record by value. An unknown name fails the test but still returns a
    // default record, so the caller's checks go on.
    MeasureSettings Record(const char* name) const
    {
        MeasureSettings record;
        EXPECT_TRUE(dialog->FindMeasure(name, record));
        return record;
    }

    AppSettings settings;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    // Declared last so that it is destroyed first, while the settings, store and prompts it was
    // built on still exist.
    std::unique_ptr<CSettingsDlg> dialog;
};

// Expects an empty result, not zero or a clipped number, for text that is no whole number in
// range. 2147483648 is one above INT32_MAX and is refused, the spaces around -35 are ignored, and
// 25O ends in the letter O.
TEST(ParseSettingsNumber, TakesWhole32BitNumbersOnly)
{
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"40000", 40000},
        {" -35 ", -35},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", {}},
        {"", {}},
        {"25O", {}},
        {"1.5", {}},
        {"-", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSettingsNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST_F(SettingsDlgTest, OpensOnTheGeneralPageWithTheCategoriesInOrder)
{
    settings.ShowLocation = true;
    // The stored flag is the reverse of the check box: StartUp 1 means no tips at start, so the
    // box must come up unchecked.
    store.WriteInt(kTipSection, "StartUp", 1);
    CSettingsDlg& dlg = Open();
    ASSERT_EQ(dlg.List().count(), 3);
    EXPECT_EQ(dlg.List().item(kGeneralRow)->text(), "General");
    EXPECT_EQ(dlg.List().item(kThroughputRow)->text(), "Throughput");
    EXPECT_EQ(dlg.List().item(kStabilityRow)->text(), "Stability");
    EXPECT_FALSE(dlg.IsMeasurePageShown());
    EXPECT_FALSE(dlg.ShowTipsCheck().isChecked());
    EXPECT_TRUE(dlg.ShowWizardCheck().isChecked());
    EXPECT_TRUE(dlg.ShowLocationCheck().isChecked());
    EXPECT_FALSE(dlg.ShowDateTimeCheck().isChecked());

    dlg.List().setCurrentRow(kStabilityRow);
    EXPECT_TRUE(dlg.IsMeasurePageShown());
    EXPECT_EQ(dlg.RangeMinEdit().text(), "-40");
    EXPECT_EQ(dlg.ThresholdMinEdit().text(), "-30");
    EXPECT_EQ(dlg.ThresholdMaxEdit().text(), "-10");
}

// Each case edits the Throughput page (on its defaults unless said), then leaves it.
TEST_F(SettingsDlgTest, TheWecaQuestionGuardsOnlyTheFirstChangeOfADefaultMeasure)
{
    const struct {
        const char* name;
        bool leftDefaultsBefore;
        std::function<void(CSettingsDlg&)> edit;
        // Empty means that no question may come up; otherwise the reply to give to the one
        // question expected.
        std::optional<QMessageBox::StandardButton> answer;
        std::int32_t rangeMax;
        bool allowInteract;
        bool leftDefaults;
    } cases[] = {
        {"no change", false, [](CSettingsDlg&) {}, {}, 200, false, false},
        {"change, No", false, [](CSettingsDlg& d) { d.RangeMaxEdit().setText("250"); },
         QMessageBox::No, 200, false, false},
        {"change, Yes", false, [](CSettingsDlg& d) { d.RangeMaxEdit().setText("250"); },
         QMessageBox::Yes, 250, false, true},
        {"interaction only", false,
         [](CSettingsDlg& d) { d.AllowInteractCheck().setChecked(true); }, QMessageBox::Yes, 200,
         true, true},
        {"already left",
         true,
         [](CSettingsDlg& d) { d.RangeMaxEdit().setText("40000"); },
         {},
         40000,
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings = AppSettings();
        // Set before Open(), which hands the measure to the dialog. With it already true, 40000 is
        // taken without a question.
        settings.m_throughput.LeftDefaults = c.leftDefaultsBefore;
        prompts = ScriptedPrompts();
        if (c.answer) {
            prompts.answers.push_back(*c.answer);
        }
        CSettingsDlg& dlg = Open();
        dlg.List().setCurrentRow(kThroughputRow);
        c.edit(dlg);
        // Choosing another row is what commits the page. In the No case the typed 250 is dropped
        // and the record stays at 200 with LeftDefaults false; in the Yes case both change.
        dlg.List().setCurrentRow(kStabilityRow);

        EXPECT_EQ(prompts.asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_TRUE(prompts.asked[0].startsWith("You have elected to change WECA defined"));
            EXPECT_EQ(prompts.icons[0], QMessageBox::Warning);
        }
        const MeasureSettings record = Record("Throughput");
        EXPECT_EQ(record.RangeMax, c.rangeMax);
        EXPECT_EQ(record.AllowInteract, c.allowInteract);
        EXPECT_EQ(record.LeftDefaults, c.leftDefaults);
        // The page shows the record as kept when it is chosen again.
        dlg.List().setCurrentRow(kThroughputRow);
        EXPECT_EQ(dlg.RangeMaxEdit().text(), QString::number(c.rangeMax));
        EXPECT_TRUE(prompts.answers.empty());
    }
}

TEST_F(SettingsDlgTest, AfterYesOnceLaterChangesAskNothing)
{
    // One answer is enough for two commits: leaving the page with 100000 asks and gets Yes, which
    // marks the measure as off its defaults, so accept() takes the 20000 and 60000 without a
    // second question.
    prompts.answers = {QMessageBox::Yes};
    CSettingsDlg& dlg = Open();
    dlg.List().setCurrentRow(kThroughputRow);
    dlg.RangeMaxEdit().setText("100000");
    dlg.List().setCurrentRow(kGeneralRow);
    dlg.List().setCurrentRow(kThroughputRow);
    dlg.ThresholdMinEdit().setText("20000");
    dlg.ThresholdMaxEdit().setText("60000");
    dlg.accept();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.asked.size(), 1u);
    const MeasureSettings record = Record("Throughput");
    EXPECT_EQ(record.RangeMax, 100000);
    EXPECT_EQ(record.ThresholdMin, 20000);
    EXPECT_EQ(record.ThresholdMax, 60000);
}

// Min above max and thresholds outside the range are taken as typed; so are negative values.
TEST_F(SettingsDlgTest, UnorderedAndNegativeValuesAreKeptAsTyped)
{
    prompts.answers = {QMessageBox::Yes};
    CSettingsDlg& dlg = Open();
    dlg.List().setCurrentRow(kStabilityRow);
    dlg.RangeMinEdit().setText("10");
    dlg.RangeMaxEdit().setText("-50");
    dlg.ThresholdMinEdit().setText("-35");
    dlg.ThresholdMaxEdit().setText("-5");
    dlg.accept();

    const MeasureSettings record = Record("Stability");
    EXPECT_EQ(record.RangeMin, 10);
    EXPECT_EQ(record.RangeMax, -50);
    EXPECT_EQ(record.ThresholdMin, -35);
    EXPECT_EQ(record.ThresholdMax, -5);
}

TEST_F(SettingsDlgTest, ANonNumberIsRefusedAtTheFieldAndNeverReadAsZero)
{
    CSettingsDlg& dlg = Open();
    // Shown for real, since isVisible() is checked below to see that a refused accept() leaves the
    // dialog open.
    dlg.show();
    dlg.List().setCurrentRow(kThroughputRow);
    dlg.RangeMaxEdit().setText("25O");
    prompts.answers = {QMessageBox::Ok};
    dlg.List().setCurrentRow(kStabilityRow);

    // Only the refusal, no WECA question; the page stays with the text to mend.
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].contains("whole number"));
    EXPECT_EQ(dlg.List().currentRow(), kThroughputRow);
    EXPECT_TRUE(dlg.IsMeasurePageShown());
    EXPECT_EQ(dlg.RangeMaxEdit().text(), "25O");
    EXPECT_EQ(dlg.focusWidget(), &dlg.RangeMaxEdit());
    EXPECT_EQ(Record("Throughput").RangeMax, 200);

    prompts.answers = {QMessageBox::Ok};
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());

    dlg.RangeMaxEdit().setText("250");
    // The text is now a number and the record still has its default 200, so this accept() gets as
    // far as the change question and needs a Yes.
    prompts.answers = {QMessageBox::Yes};
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(Record("Throughput").RangeMax, 250);
}

TEST_F(SettingsDlgTest, ResetDefaultsShowsTheBuiltInValuesAtOnceAndAsksNothing)
{
    settings.m_throughput.RangeMin = 10;
    settings.m_throughput.RangeMax = 100000;
    settings.m_throughput.ThresholdMin = 20000;
    settings.m_throughput.ThresholdMax = 60000;
    settings.m_throughput.AllowInteract = true;
    settings.m_throughput.LeftDefaults = true;
    CSettingsDlg& dlg = Open();
    dlg.List().setCurrentRow(kThroughputRow);
    // An edit not yet committed, which the reset must throw away along with the stored values.
    dlg.RangeMaxEdit().setText("5");
    dlg.ResetDefaultsButton().click();

    EXPECT_EQ(dlg.RangeMinEdit().text(), "0");
    EXPECT_EQ(dlg.RangeMaxEdit().text(), "200");
    EXPECT_EQ(dlg.ThresholdMinEdit().text(), "115");
    EXPECT_EQ(dlg.ThresholdMaxEdit().text(), "150");
    EXPECT_FALSE(dlg.AllowInteractCheck().isChecked());
    dlg.accept();
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(Record("Throughput"), MeasureSettings::BuiltInThroughput());
}

TEST_F(SettingsDlgTest, TheGeneralPageIsWrittenWhenLeftAndStaysAfterCancel)
{
    CSettingsDlg& dlg = Open();
    dlg.ShowWizardCheck().setChecked(false);
    dlg.ShowTipsCheck().setChecked(false);
    dlg.ShowDateTimeCheck().setChecked(true);
    // Leaving the page writes it at once, and the reject() that follows does not take it back.
    // Tips off is stored as StartUp 1.
    dlg.List().setCurrentRow(kThroughputRow);
    dlg.reject();

    EXPECT_FALSE(settings.ShowStartupDlg);
    EXPECT_TRUE(settings.ShowDateTime);
    EXPECT_EQ(store.ReadInt(kTipSection, "StartUp"), 1);
}

TEST_F(SettingsDlgTest, CancelOnTheGeneralPageChangesNothing)
{
    CSettingsDlg& dlg = Open();
    dlg.ShowWizardCheck().setChecked(false);
    dlg.ShowTipsCheck().setChecked(false);
    dlg.reject();

    EXPECT_TRUE(settings.ShowStartupDlg);
    // The key must be absent altogether; a stored 0 would also mean that something was written.
    EXPECT_FALSE(store.ReadInt(kTipSection, "StartUp").has_value());
}

TEST_F(SettingsDlgTest, OkCommitsTheShownGeneralPageAndWritesShowTips)
{
    store.WriteInt(kTipSection, "StartUp", 1);
    CSettingsDlg& dlg = Open();
    dlg.ShowTipsCheck().setChecked(true);
    dlg.ShowLocationCheck().setChecked(true);
    dlg.accept();

    EXPECT_TRUE(settings.ShowLocation);
    EXPECT_EQ(store.ReadInt(kTipSection, "StartUp"), 0);
}

// Seconds in half-second steps from 0.5 to 10; the settings keep milliseconds.
TEST_F(SettingsDlgTest, TheWalkSampleIntervalIsShownInSecondsAndKeptWithinItsBounds)
{
    settings.WalkIntervalMs = 2500;
    CSettingsDlg& dlg = Open();
    QDoubleSpinBox& box = dlg.WalkIntervalBox();
    EXPECT_EQ(box.value(), 2.5);
    EXPECT_EQ(box.suffix(), " s");
    // Values outside the range are moved to its nearest end: 0.1 becomes 0.5 and 12 becomes 10.
    // The numbers compared here are exact in binary, so plain equality holds.
    box.setValue(0.1);
    EXPECT_EQ(box.value(), 0.5);
    box.setValue(12);
    EXPECT_EQ(box.value(), 10.0);
    box.setValue(1.5);
    dlg.accept();
    EXPECT_EQ(settings.WalkIntervalMs, 1500);
}

} // namespace
