/*
 * Drives the tutorial through a real main frame: Open triggers the Help command, GoTo clicks Next
 * page by page, and the tests then read the page and the control circled. Page 4 runs the frame's
 * New command, whose dialog goes to ScriptedPrompts, so a test that goes that far sets
 * prompts.onDialog first or already has a "Survey Details" window on show. The last test leaves
 * the dialog aside and checks that the shipped survey and floor plan can be read and agree with
 * each other.
 */
#include "survey/shell/CTutorialDlg.h"

#include <variant>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

#include "survey/document/SurveyFile.h"
#include "survey/mapview/CMapView.h"
#include "survey/render/CDib.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/DataFiles.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

class TutorialTest : public testing::Test {
protected:
    // Calling this again would replace the frame, so a reference from an earlier call should not
    // be kept across it.
    CTutorialDlg& Open()
    {
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(log), false);
        frame->show();
        frame->Action(ID_HELP_TUTORIAL)->trigger();
        return *frame->Tutorial();
    }

    // Goes forward only: a page at or before the present one needs no click. Next has to advance
    // the page every so often, since the loop ends only when m_nPage reaches the page asked for.
    static void GoTo(CTutorialDlg& tutorial, int page)
    {
        while (tutorial.m_nPage < page) {
            tutorial.NextButton().click();
            // Work that the click posted to the event loop is run here, before the next click.
            QCoreApplication::processEvents();
        }
    }

    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    FakeMeasurementLog log;
    // Declared last and so destroyed first: the store, prompts and log it was built on are still
    // there while it is torn down.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(TutorialTest, TheButtonsFollowThePagesBothWays)
{
    CTutorialDlg& tutorial = Open();
    EXPECT_TRUE(tutorial.isVisible());
    EXPECT_EQ(tutorial.ShownPageKind(), 0);
    EXPECT_FALSE(tutorial.PreviousButton().isEnabled());
    // Pages 4 and 5 wait for "Survey Details"; here New is cancelled at once.
    prompts.onDialog = [](QDialog& dialog) {
        dialog.reject();
        return false;
    };
    GoTo(tutorial, 1);
    EXPECT_EQ(tutorial.ShownPageKind(), 1);
    EXPECT_TRUE(tutorial.PreviousButton().isEnabled());
    // The walk passes the pages between, so page 4's New and page 6's demonstration are run on the
    // way.
    GoTo(tutorial, 9);
    EXPECT_EQ(tutorial.ShownPageKind(), 2);
    EXPECT_FALSE(tutorial.NextButton().isEnabled());
    EXPECT_EQ(tutorial.PageText().text(), "This is the end of the tutorial.\nWe hope you found it "
                                          "useful.\n\nNow click on 'Close' to continue working "
                                          "with the Wavemap Tool.");
    tutorial.PreviousButton().click();
    EXPECT_TRUE(tutorial.NextButton().isEnabled());
    while (tutorial.m_nPage > 0) {
        tutorial.PreviousButton().click();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(tutorial.ShownPageKind(), 0);
    EXPECT_FALSE(tutorial.PreviousButton().isEnabled());
    EXPECT_TRUE(tutorial.PageText().text().isEmpty());
}

// Each case: the page, the window circled and the control whose outline (less 2 pixels) it is.
TEST_F(TutorialTest, PagesCircleTheLiveControlTheyTalkAbout)
{
    CTutorialDlg& tutorial = Open();
    prompts.onDialog = [](QDialog& dialog) {
        dialog.reject();
        return false;
    };
    // The pages stand in ascending order because GoTo does not go back.
    const struct {
        int page;
        QWidget* target;
        QWidget* control;
    } cases[] = {
        {2, &frame->FilterBar(), frame->FilterBar().Control(CFilterBar::IDC_LINK_INDICATOR)},
        {3, &frame->ToolBar(), &frame->ToolBar()},
        {7, &frame->ThroughputBar(), &frame->ThroughputBar()},
        {8, &frame->FilterBar(), frame->FilterBar().Control(CFilterBar::IDC_DISPLAY_MODE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        GoTo(tutorial, c.page);
        EXPECT_EQ(tutorial.m_hTarget, c.target);
        // Mapping both corners to the shared window and subtracting gives the control's place
        // inside the target. Where the control is the target itself the offset is (0, 0), so a bar
        // of 600 by 30 would be circled from (2, 2) with a size of 596 by 26.
        const QRect control(c.control->mapTo(c.target->window(), QPoint()) -
                                c.target->mapTo(c.target->window(), QPoint()),
                            c.control->size());
        EXPECT_EQ(tutorial.HighlightRect(), control.adjusted(2, 2, -2, -2));
    }
    GoTo(tutorial, 9);
    EXPECT_TRUE(tutorial.HighlightRect().isNull());
}

// Page 4 runs New once; the dialog it opens is circled, filled in on page 5, kept clear of the
// tutorial, and going back to page 4 runs no second New.
TEST_F(TutorialTest, SurveyDetailsIsAwaitedCircledFilledAndKeptClear)
{
    CTutorialDlg& tutorial = Open();
    GoTo(tutorial, 3);
    // Set at the end of the callback, so the test fails if the dialog never ran and the checks
    // inside were skipped.
    bool checked = false;
    prompts.onDialog = [&](QDialog& details) {
        details.show();
        EXPECT_EQ(details.windowTitle(), "Survey Details");
        // Called by hand, so that the check need not wait for a timer to find the dialog.
        tutorial.OnTimer();
        EXPECT_EQ(tutorial.m_hTarget, &details);
        EXPECT_EQ(tutorial.m_hHighlight, details.findChild<QWidget*>("1017"));

        // Page 5 does more than move the circle: afterwards 1018 is chosen, 1001 is disabled, 1020
        // is enabled and 1019 holds the path of the plan.
        tutorial.NextButton().click();
        EXPECT_EQ(tutorial.m_hHighlight, details.findChild<QWidget*>("1019"));
        EXPECT_TRUE(details.findChild<QRadioButton*>("1018")->isChecked());
        EXPECT_FALSE(details.findChild<QWidget*>("1001")->isEnabled());
        EXPECT_TRUE(details.findChild<QWidget*>("1020")->isEnabled());
        const QString plan = details.findChild<QLineEdit*>("1019")->text();
        EXPECT_TRUE(plan.endsWith("scan.bmp"));

        // Moved left out from under the tutorial, but never past the screen's left edge.
        tutorial.move(1000, 100);
        details.move(950, 120);
        tutorial.OnTimer();
        // QRect::right() is left + width - 1, so right() + 1 is the first column past the dialog:
        // the two frames touch without overlapping.
        EXPECT_EQ(details.frameGeometry().right() + 1, tutorial.frameGeometry().left());
        EXPECT_EQ(details.y(), 120);
        const int screenLeft = details.screen()->availableGeometry().left();
        tutorial.move(screenLeft + 100, 100);
        // Only 100 pixels lie between the screen edge and the tutorial, too few for the dialog, so
        // it stops at the edge and some overlap stays.
        details.move(screenLeft + 50, 120);
        tutorial.OnTimer();
        EXPECT_EQ(details.frameGeometry().left(), screenLeft);

        tutorial.PreviousButton().click();
        QCoreApplication::processEvents();
        EXPECT_EQ(tutorial.m_hHighlight, details.findChild<QWidget*>("1017"));
        checked = true;
        details.reject();
        return false;
    };
    // Enters page 4. The callback may run inside the click or in the event processing after it, so
    // `checked` is read after both.
    tutorial.NextButton().click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(checked);
    EXPECT_EQ(prompts.dialogsRun, 1);
}

TEST_F(TutorialTest, PageSixClosesSurveyDetailsAndLoadsTheDemonstration)
{
    CTutorialDlg& tutorial = Open();
    // A plain dialog with the right title is enough for the tutorial to take it as the one page 4
    // waits for, so New is not run and dialogsRun stays 0.
    QDialog details;
    details.setWindowTitle("Survey Details");
    details.show();
    GoTo(tutorial, 6);
    QCoreApplication::processEvents();

    EXPECT_FALSE(details.isVisible());
    EXPECT_EQ(prompts.dialogsRun, 0);
    const SurveyDocument& document = frame->MapView()->Document();
    EXPECT_EQ(document.m_strTitle, "Demonstration Office");
    EXPECT_EQ(document.m_surveys.size(), 2u);
    // The floor plan was found beside the survey, so the canvas has the plan's size.
    EXPECT_EQ(document.m_nWidth, 800);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(TutorialTest, ASecondTutorialCommandRaisesTheOpenOne)
{
    CTutorialDlg& tutorial = Open();
    GoTo(tutorial, 2);
    frame->Action(ID_HELP_TUTORIAL)->trigger();
    EXPECT_EQ(frame->Tutorial(), &tutorial);
    EXPECT_EQ(tutorial.m_nPage, 2);
    // The same reference is used after this, so the test relies on closing to leave the object in
    // being; opening it again starts at page 0.
    tutorial.reject();
    frame->Action(ID_HELP_TUTORIAL)->trigger();
    EXPECT_EQ(tutorial.m_nPage, 0);
}

// The shipped demonstration: two surveys of 15 to 25 points over an 8-bit plan of that size.
TEST(DemonstrationFiles, AreInTheCurrentLayoutAndFitTogether)
{
    QFile file(LocateDataFile("TestData.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The span only views `bytes`, which must outlive the call; the cast is there because
    // QByteArray holds char.
    const SurveyFileResult result =
        ReadSurveyFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                 static_cast<std::size_t>(bytes.size())),
                       "TestData");
    // get_if gives null when the result holds something other than contents, and the assertion
    // then stops the test before the pointer is used.
    const auto* contents = std::get_if<SurveyFileContents>(&result);
    ASSERT_NE(contents, nullptr);
    EXPECT_TRUE(contents->m_bCurrentLayout);
    EXPECT_EQ(contents->m_accessPoints.size(), 2u);
    ASSERT_EQ(contents->m_surveys.size(), 2u);
    for (const Survey& survey : contents->m_surveys) {
        EXPECT_GE(survey.m_points.size(), 15u);
        EXPECT_LE(survey.m_points.size(), 25u);
        for (const MapPoint& point : survey.m_points) {
            EXPECT_GT(point.m_nThroughput, 0);
            EXPECT_LT(point.m_nStability, 0);
            // The far edges lie outside: with a width of 800, x may be 0 to 799, and a point at
            // 800 fails.
            EXPECT_TRUE(QRect(0, 0, contents->m_nWidth, contents->m_nHeight)
                            .contains(point.m_x, point.m_y));
        }
    }
    QImage plan(LocateDataFile("scan.bmp"));
    EXPECT_EQ(plan.format(), QImage::Format_Indexed8);
    EXPECT_EQ(plan.size(), QSize(contents->m_nWidth, contents->m_nHeight));
    CDib dib;
    EXPECT_EQ(dib.LoadFromFile(LocateDataFile("scan.bmp")), PlanLoad::Loaded);
}

} // namespace
