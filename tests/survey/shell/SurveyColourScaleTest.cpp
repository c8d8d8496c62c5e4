/*
 * Follows a survey's colour scale through the main frame: from a file to the gauges and the map,
 * into the user's settings, and back again by undo. Two scales are in play, the one held in the
 * open document and the one in the user's settings, and the tests check which of them each action
 * may change. The notice offered after opening a file lets the user keep or adopt the file's
 * scale. Files are written to a temporary folder, and dialogs are answered by scripted handlers.
 */
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "survey/document/FileIo.h"
#include "survey/document/SurveyFile.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CommandIds.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSettingsDlg.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// Row of the throughput page in the settings dialog's list, which the test selects before it uses
// the edit fields.
constexpr int kThroughputRow = 1;

// A fast link's scale, far from the built-in one.
const SurveyColourScale kFileScale{{0, 20000, 9000, 15000}, {-900, 0, -500, -100}};

// A survey's own colour scale between the file, the gauges, the map and the user's defaults.
class SurveyColourScaleTest : public testing::Test {
protected:
    SurveyColourScaleTest()
    {
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(measurement),
                                             false);
        frame->show();
    }

    QString WriteFileWithScale()
    {
        SurveyDocument document;
        Survey& survey = document.AddSurvey("Hall");
        // The sample's 12000 and -300 lie inside the file's scale but far outside the built-in 0
        // to 200 and -40 to 0.
        survey.AppendSample(MakeSamplePoint("P", "", 0, 12000, -300, 10, 10));
        document.m_extras.m_colourScale = kFileScale;
        const QString path = folder.filePath(QStringLiteral("fast.dat"));
        // WriteFileAtomically returns something that is false on success, hence EXPECT_FALSE. An
        // ASSERT cannot be used because this function returns a value.
        EXPECT_FALSE(WriteFileAtomically(path.toStdString(), WriteSurveyFile(document)));
        return path;
    }

    QToolButton* NoticeButton(const char* name)
    {
        // The buttons are looked up by object name, so renaming one makes this return null.
        return frame->ScaleNotice().findChild<QToolButton*>(QString::fromLatin1(name));
    }
    CMapView& View() { return *frame->MapView(); }
    const CGauge& Throughput() { return frame->ThroughputBar().Gauge(); }

    QTemporaryDir folder;
    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    // The frame is declared last and so is destroyed before the store, the prompts and the
    // measurement log it was given.
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(SurveyColourScaleTest, ANewSurveyTakesTheUsersCurrentScale)
{
    // The document present right after the start already carries the user's scale, before any
    // command has run.
    EXPECT_EQ(View().Document().m_extras.m_colourScale, UserColourScale(frame->m_settings));
    // The setting is changed directly, without the dialog. The 900 must therefore be read from the
    // settings at the moment the new survey is made.
    frame->m_settings.m_throughput.RangeMax = 900;
    prompts.onDialog = [](QDialog&) { return true; };
    frame->Action(ID_FILE_NEW)->trigger();
    // The scale is optional in a document, so its presence is asserted before the next line
    // dereferences it.
    ASSERT_TRUE(View().Document().m_extras.m_colourScale);
    EXPECT_EQ(View().Document().m_extras.m_colourScale->m_throughput.RangeMax, 900);
}

TEST_F(SurveyColourScaleTest, OpeningShowsTheFilesScaleAndKeepingMineLeavesTheDefaults)
{
    ASSERT_TRUE(View().LoadSurveyFile(WriteFileWithScale()));
    EXPECT_EQ(Throughput().GetRangeMax(), 20000);
    EXPECT_EQ(Throughput().GetThresholdMin(), 9000);
    EXPECT_EQ(frame->StabilityBar().Gauge().GetRangeMin(), -900);
    EXPECT_EQ(View().BuildColourScale().nThroughputMax, 20000);
    // isVisibleTo asks whether the notice would show if the frame did, so the answer does not
    // depend on the frame really being on screen.
    ASSERT_TRUE(frame->ScaleNotice().isVisibleTo(frame.get()));

    NoticeButton("KeepScale")->click();
    EXPECT_FALSE(frame->ScaleNotice().isVisibleTo(frame.get()));
    // Keeping leaves both scales as they were: the settings still say 200, while the gauge goes on
    // showing the open survey's 20000.
    EXPECT_EQ(frame->m_settings.m_throughput.RangeMax, 200);
    EXPECT_EQ(Throughput().GetRangeMax(), 20000);
    // A new survey is made with the user's own scale again.
    prompts.onDialog = [](QDialog&) { return true; };
    frame->Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(Throughput().GetRangeMax(), 200);
}

TEST_F(SurveyColourScaleTest, AdoptingTheFilesScaleMakesItTheUsersOwn)
{
    ASSERT_TRUE(View().LoadSurveyFile(WriteFileWithScale()));
    NoticeButton("AdoptScale")->click();
    EXPECT_FALSE(frame->ScaleNotice().isVisibleTo(frame.get()));
    EXPECT_EQ(UserColourScale(frame->m_settings), kFileScale);
    // The flag marks that the user's values are no longer the built-in ones. Adopting must set it
    // along with the numbers, because saving writes a measure's range only when it is set.
    EXPECT_TRUE(frame->m_settings.m_throughput.LeftDefaults);
    // Adopting copies from the document to the settings, so the document itself is unchanged and
    // needs no saving.
    EXPECT_FALSE(View().Document().m_bModified);
}

TEST_F(SurveyColourScaleTest, AFileWithTheUsersScaleOrNoneOffersNothing)
{
    // This file carries no scale of its own, so there is nothing to offer and the gauge falls back
    // to the user's 200.
    ASSERT_TRUE(View().LoadSurveyFile(QStringLiteral(SURVEY_DATA_DIR "/lab.dat")));
    EXPECT_FALSE(frame->ScaleNotice().isVisibleTo(frame.get()));
    EXPECT_FALSE(View().Document().m_extras.m_colourScale);
    EXPECT_EQ(Throughput().GetRangeMax(), 200);
}

TEST_F(SurveyColourScaleTest, SettingsChangeTheOpenSurveysScaleAsAnUndoStep)
{
    // The survey's scale differs from the user's in both measures, but only one throughput
    // threshold will be edited. That shows how far a single edit reaches on each side.
    ASSERT_TRUE(View().LoadSurveyFile(WriteFileWithScale()));
    prompts.answers = {QMessageBox::Yes}; // leaving the built-in values
    prompts.onDialog = [](QDialog& dialog) {
        auto& settings = dynamic_cast<CSettingsDlg&>(dialog);
        // The dialog shows the survey's scale, which the user edits.
        settings.List().setCurrentRow(kThroughputRow);
        // The user's own maximum is still 200 here, so 20000 proves that the dialog was filled
        // from the survey.
        EXPECT_EQ(settings.RangeMaxEdit().text(), "20000");
        settings.ThresholdMinEdit().setText("8000");
        settings.accept();
        return true;
    };
    frame->Action(ID_VIEW_SETTINGS)->trigger();

    ASSERT_TRUE(View().Document().m_extras.m_colourScale);
    EXPECT_EQ(View().Document().m_extras.m_colourScale->m_throughput.ThresholdMin, 8000);
    EXPECT_EQ(View().Document().m_extras.m_colourScale->m_stability, kFileScale.m_stability);
    EXPECT_EQ(frame->m_settings.m_throughput.ThresholdMin, 8000);
    // The edited page is taken over whole: the maximum of 20000 becomes the user's too, although
    // only the threshold was typed.
    EXPECT_EQ(frame->m_settings.m_throughput.RangeMax, 20000);
    // The stability page was not touched: the user's own stability scale stays theirs.
    EXPECT_EQ(frame->m_settings.m_stability.RangeMin, -40);
    EXPECT_EQ(Throughput().GetThresholdMin(), 8000);
    EXPECT_TRUE(View().Document().m_bModified);

    // One undo step takes back the whole change. The threshold returns from 8000 to 9000, the
    // gauge follows, and the document counts as unmodified again.
    frame->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(View().Document().m_extras.m_colourScale, kFileScale);
    EXPECT_EQ(Throughput().GetThresholdMin(), 9000);
    EXPECT_FALSE(View().Document().m_bModified);
}
