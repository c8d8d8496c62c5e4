/*
 * Exercises the tip dialog and the About box. The tip tests write a tips file into a temporary
 * directory and open dialogs over one in-memory settings store, so a later dialog in the same test
 * starts from what an earlier one left behind. The About test needs no fixture: it checks the text
 * formatters with fixed figures, then the dialog with those of the machine it runs on.
 */
#include "survey/shell/CTipDlg.h"

#include <algorithm>
#include <fstream>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CAboutDlg.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

class TipDlgTest : public testing::Test {
protected:
    QString WriteTips(const char* text)
    {
        // Another call in the same test replaces this file, and binary mode keeps the "\n" line
        // ends exactly as given on every platform.
        const QString path = dir.filePath(QStringLiteral("tips.txt"));
        std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << text;
        return path;
    }

    QTemporaryDir dir;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
};

TEST_F(TipDlgTest, ShowsTipsInTurnAcrossDialogs)
{
    // The comment, the empty line and the indented line are not tips, which leaves three. The
    // first dialog shows tips 1 and 2, the second opens at 3, and its Next wraps round to 1.
    const QString path = WriteTips("; tips\nFirst tip.\n\nSecond tip.\n  indented\nThird tip.\n");
    {
        CTipDlg dialog(store, prompts, path);
        EXPECT_EQ(dialog.TipLabel().text(), "First tip.");
        dialog.NextTipButton().click();
        EXPECT_EQ(dialog.TipLabel().text(), "Second tip.");
    }
    CTipDlg again(store, prompts, path);
    EXPECT_EQ(again.TipLabel().text(), "Third tip.");
    again.NextTipButton().click();
    EXPECT_EQ(again.TipLabel().text(), "First tip.");
}

// "StartUp" is written by Close only, 1 meaning "do not show".
TEST_F(TipDlgTest, CloseStoresTheStartUpChoiceAndEscapeDoesNot)
{
    const QString path = WriteTips("A tip.\n");
    {
        CTipDlg dialog(store, prompts, path);
        EXPECT_TRUE(dialog.StartupCheck().isChecked());
        dialog.StartupCheck().setChecked(false);
        dialog.reject();
    }
    // Contains tells a key that was never written from one stored as 0.
    EXPECT_FALSE(store.Contains(kTipSection, "StartUp"));
    {
        CTipDlg dialog(store, prompts, path);
        dialog.StartupCheck().setChecked(false);
        dialog.accept();
        EXPECT_FALSE(dialog.m_bStartup);
    }
    EXPECT_EQ(store.ReadInt(kTipSection, "StartUp"), 1);
    CTipDlg dialog(store, prompts, path);
    EXPECT_FALSE(dialog.StartupCheck().isChecked());
}

TEST_F(TipDlgTest, AMissingOrTiplessFileIsSaidAndNextTipIsOff)
{
    const struct {
        const char* contents;
        const char* shown;
    } cases[] = {
        {nullptr, "Tips file does not exist in the prescribed directory"},
        {"; nothing\n   but comments\n", "The tips file holds no tips"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // Null contents mean that no file is written and the path names one that does not exist.
        const QString path = c.contents ? WriteTips(c.contents) : dir.filePath("absent.txt");
        CTipDlg dialog(store, prompts, path);
        EXPECT_TRUE(dialog.TipLabel().text().startsWith(QString::fromLatin1(c.shown)));
        EXPECT_FALSE(dialog.NextTipButton().isEnabled());
    }
}

TEST(AboutDlg, FiguresAreWholeKilobytesAndUnreadableSpaceIsSaid)
{
    // The 1023 bytes over 8 GB fall short of a kilobyte and are dropped; rounding up would give
    // 8388609.
    EXPECT_EQ(FormatMemoryText(8ull * 1024 * 1024 * 1024 + 1023), "8388608 KB");
    // Beyond 4 GB the true figure, not one cut to 32 bits.
    EXPECT_EQ(FormatFreeSpaceText(6ull * 1024 * 1024 * 1024 * 1024, "/home"),
              "6442450944 KB Free on /home");
    EXPECT_EQ(FormatFreeSpaceText(std::nullopt, "/"), "Unavailable");

    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Wavemap");
    EXPECT_TRUE(dialog.MemoryLabel().text().endsWith(" KB"));
    EXPECT_TRUE(dialog.DiskLabel().text().contains(" KB Free on /"));
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text().contains("GNU General Public License, version 3 or later");
    })) << "the About box names the licence";
}

} // namespace
