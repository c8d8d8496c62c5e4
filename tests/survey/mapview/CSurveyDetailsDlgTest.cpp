/*
 * Checks the survey details dialog and the parser behind its width and height edits. The parser is
 * run over a table of texts. The dialog tests fill its public members, let OnInitDialog carry them
 * to the controls, work the controls, and see what TryAccept or OK carries back. Messages and file
 * dialogs go to scripted prompts, which supply the answers and record what was asked.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "survey/mapview/CSurveyDetailsDlg.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// An empty value means that the text must be refused.
struct DimensionCase {
    const char* text;
    std::optional<unsigned> value;
};

// Names the case by its text, so the test list reads and stays the same from build to build.
void PrintTo(const DimensionCase& c, std::ostream* os)
{
    *os << '\'' << c.text << '\'';
}

class PlanDimensionTest : public testing::TestWithParam<DimensionCase> {};

TEST_P(PlanDimensionTest, OnlyWholeNumbersFromOneTo9999Pass)
{
    // Compares optionals, so a refused text and a wrong number both fail. The text is repeated in
    // the message because blanks around it matter.
    EXPECT_EQ(ParsePlanDimension(QString::fromLatin1(GetParam().text)), GetParam().value)
        << "'" << GetParam().text << "'";
}

// Blanks around the number are allowed and leading zeros do not make it octal, so "0042" is 42. A
// sign, a fraction or a trailing letter is refused. The eleven-digit text does not fit in 32 bits
// and must be refused, not wrapped into the range.
INSTANTIATE_TEST_SUITE_P(
    Texts, PlanDimensionTest,
    testing::Values(DimensionCase{"1", 1u}, DimensionCase{"9999", 9999u},
                    DimensionCase{" 660 ", 660u}, DimensionCase{"0042", 42u},
                    DimensionCase{"0", std::nullopt}, DimensionCase{"10000", std::nullopt},
                    DimensionCase{"", std::nullopt}, DimensionCase{"-5", std::nullopt},
                    DimensionCase{"+5", std::nullopt}, DimensionCase{"1.5", std::nullopt},
                    DimensionCase{"12a", std::nullopt},
                    DimensionCase{"99999999999", std::nullopt}));

class SurveyDetailsDlgTest : public testing::Test {
protected:
    // The members have to be set before OnInitDialog, which copies them into the controls and
    // picks the mode from the image path. It may be called again on the same dialog to start over.
    void Open(const QString& imagePath)
    {
        dialog.m_strTitle = QStringLiteral("Lab");
        dialog.m_nWidth = 640;
        dialog.m_nHeight = 480;
        dialog.m_strImagePath = imagePath;
        dialog.OnInitDialog();
        dialog.show();
    }

    // Reads the mode from which controls are enabled. If only one edit of the size pair were
    // enabled in size mode, both flags would be false and the check would fail.
    bool SizeModeEnabled() const
    {
        const bool size = dialog.WidthEdit().isEnabled() && dialog.HeightEdit().isEnabled();
        const bool image = dialog.ImagePathEdit().isEnabled() && dialog.BrowseButton().isEnabled();
        EXPECT_NE(size, image) << "the two modes enable opposite controls";
        return size;
    }

    // Must stay above the dialog: members are built in order of declaration, and the dialog is
    // constructed with the prompts.
    ScriptedPrompts prompts;
    CSurveyDetailsDlg dialog{prompts};
};

TEST_F(SurveyDetailsDlgTest, TheModeFollowsTheImagePathAndTheRadios)
{
    Open({});
    EXPECT_EQ(dialog.windowTitle(), "Survey Details");
    EXPECT_TRUE(dialog.SizeRadio().isChecked());
    EXPECT_TRUE(SizeModeEnabled());
    EXPECT_EQ(dialog.TitleEdit().text(), "Lab");
    EXPECT_EQ(dialog.WidthEdit().text(), "640");

    QTest::mouseClick(&dialog.ImageRadio(), Qt::LeftButton);
    EXPECT_FALSE(SizeModeEnabled());
    QTest::mouseClick(&dialog.SizeRadio(), Qt::LeftButton);
    EXPECT_TRUE(SizeModeEnabled());

    // Opened again with a path, the dialog must switch to image mode although the size radio was
    // the last one clicked.
    Open(QStringLiteral("/plans/lab.bmp"));
    EXPECT_TRUE(dialog.ImageRadio().isChecked());
    EXPECT_FALSE(SizeModeEnabled());
    EXPECT_EQ(dialog.ImagePathEdit().text(), "/plans/lab.bmp");
}

TEST_F(SurveyDetailsDlgTest, OkTakesWhatWasTypedAndTheOverlayOnlyInImageMode)
{
    Open({});
    dialog.TitleEdit().setText(QStringLiteral("Second floor"));
    dialog.WidthEdit().setText(QStringLiteral("800"));
    // Put into the edit while size mode is on, to show that the mode decides whether the path is
    // used, and not whether the edit is empty.
    dialog.ImagePathEdit().setText(QStringLiteral("/left/over.bmp"));
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.m_strTitle, "Second floor");
    EXPECT_EQ(dialog.m_nWidth, 800u);
    // The height was not touched, so it makes the round trip through its edit unchanged.
    EXPECT_EQ(dialog.m_nHeight, 480u);
    EXPECT_EQ(dialog.OverlayPath(), "") << "size mode hands on no image";

    dialog.ImageRadio().setChecked(true);
    ASSERT_TRUE(dialog.TryAccept());
    EXPECT_EQ(dialog.OverlayPath(), "/left/over.bmp");

    // Enter in an edit presses OK, not "&Browse".
    dialog.ImagePathEdit().setFocus();
    // A default button that opened the file dialog instead would leave an entry in fileRequests.
    QTest::keyClick(&dialog.ImagePathEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.fileRequests.empty());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(SurveyDetailsDlgTest, ABadNumberKeepsTheDialogOpenInEitherMode)
{
    Open(QStringLiteral("/plans/lab.bmp"));
    dialog.HeightEdit().setText(QStringLiteral("10000"));
    // One answer for each refusal: the click on OK below and the later call of TryAccept.
    prompts.answers = {QMessageBox::Ok, QMessageBox::Ok};
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "a number left in a disabled edit still counts";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0], "Enter a whole number from 1 to 9999 for the height.");

    dialog.SizeRadio().setChecked(true);
    // The height is valid this time and only the width is wrong. If values were stored one by one,
    // the height could already be 300 when the width is refused, so 480 shows that all are checked
    // first.
    dialog.HeightEdit().setText(QStringLiteral("300"));
    dialog.WidthEdit().setText(QStringLiteral("0"));
    EXPECT_FALSE(dialog.TryAccept());
    EXPECT_EQ(prompts.asked.back(), "Enter a whole number from 1 to 9999 for the width.");
    EXPECT_EQ(dialog.m_nHeight, 480u) << "nothing is taken from a refused exchange";
}

TEST_F(SurveyDetailsDlgTest, BrowseOffersBitmapsAndPutsTheFullPathInTheEdit)
{
    Open(QStringLiteral("old/plan"));
    // The first answer is a chosen file. The empty one stands for a cancelled dialog and serves
    // the second click.
    prompts.files = {QStringLiteral("/srv/plans/level2.bmp"), QString()};
    QTest::mouseClick(&dialog.BrowseButton(), Qt::LeftButton);
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    const FileDialogRequest& request = prompts.fileRequests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.initialName, "old/plan");
    EXPECT_EQ(request.filters,
              QStringList({"Floor plans (*.bmp *.dib *.png *.jpg *.jpeg *.gif *.tif *.tiff *.webp "
                           "*.svg *.svgz)",
                           "Bitmap files (*.bmp)", "All files (*)"}));
    EXPECT_EQ(request.defaultSuffix, "bmp");
    EXPECT_EQ(dialog.ImagePathEdit().text(), "/srv/plans/level2.bmp");

    QTest::mouseClick(&dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.ImagePathEdit().text(), "/srv/plans/level2.bmp") << "cancel keeps the text";
}

} // namespace
