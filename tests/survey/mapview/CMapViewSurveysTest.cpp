/*
 * Drives the surveys of a CMapView through its actions, list model and selection, and checks that
 * list, document and back buffer agree after adding, importing, renaming, hiding, removing and
 * saving. The selection decides which survey is m_pCurrentSurvey, and edits to the surveys turn on
 * the document's modified flag. Dialogs are scripted: files and answers are queued in prompts
 * before the action that uses them, while asked and fileRequests record what the view requested.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ViewCollaborators.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/settings/AppSettings.h"
#include "tests/support/TwoSurveyFile.h"

namespace {

// Every test starts from a fresh view whose document holds the one survey "Default"; the temporary
// folder receives the files the tests write.
class CMapViewSurveysTest : public ::testing::Test, protected ViewCollaborators {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view = MakeView();
    }

    QStringList EntryTexts() const
    {
        QStringList texts;
        for (int row = 0; row < view->SurveyList().rowCount(); ++row) {
            texts << view->SurveyList().index(row).data().toString();
        }
        return texts;
    }

    bool Enabled(int id) const { return view->Action(id)->isEnabled(); }
    QItemSelectionModel& Selection() const { return view->SurveySelection(); }

    QTemporaryDir dir;
    std::unique_ptr<CMapView> view;
};

TEST_F(CMapViewSurveysTest, ImportAppendsTheFilesSurveysWithoutAskingAndMarksModified)
{
    view->SetSurveyDetails("Plan", 700, 500, "");
    SurveyDocument& document = view->Document();
    // Unsaved changes are there already and no answer is queued: import adds to the document
    // instead of replacing it, so it has nothing to ask about.
    document.m_bModified = true;
    prompts.files.push_back(WriteTwoSurveyFile(dir.path()));

    view->Action(ID_SURVEY_IMPORT)->trigger();

    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_FALSE(prompts.fileRequests[0].save);
    EXPECT_EQ(prompts.fileRequests[0].filters.value(0), "Survey Files (*.dat)");
    // Imported surveys go below the existing entry in the list, and the last one, row 2, becomes
    // both selected and current.
    EXPECT_EQ(EntryTexts(), QStringList({"Default", "Left", "Right"}));
    EXPECT_EQ(Selection().currentIndex().row(), 2);
    EXPECT_TRUE(Selection().isRowSelected(2));
    ASSERT_NE(document.m_pCurrentSurvey, nullptr);
    EXPECT_EQ(document.m_pCurrentSurvey->m_strName, "Right");
    EXPECT_EQ(document.m_surveys.size(), 3u);
    EXPECT_TRUE(document.m_bModified);
    // Only the surveys come over: the title and canvas stay the document's own, and the path stays
    // empty, so the imported file does not become the document's file.
    EXPECT_EQ(document.m_strTitle, "Plan");
    EXPECT_EQ(document.m_nWidth, 700);
    EXPECT_TRUE(document.m_strPathName.empty());
}

TEST_F(CMapViewSurveysTest, ImportThatReadsNothingLeavesTheSurveys)
{
    struct Case {
        QString file;
        bool modifiedAfter;
        bool errorShown;
    };
    // An empty name stands for a cancelled dialog and must pass silently, while a name that cannot
    // be read costs one message; neither touches the surveys or the modified flag.
    const Case cases[] = {
        {QString(), false, false},                                  // dialog cancelled
        {dir.filePath(QStringLiteral("missing.dat")), false, true}, // file not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        view->Document().m_bModified = false;
        prompts.files.push_back(c.file);
        if (c.errorShown) {
            prompts.answers.push_back(QMessageBox::Ok);
        }
        prompts.asked.clear();

        view->Action(ID_SURVEY_IMPORT)->trigger();

        EXPECT_EQ(EntryTexts(), QStringList({"Default"}));
        EXPECT_EQ(view->Document().m_surveys.size(), 1u);
        EXPECT_EQ(view->Document().m_bModified, c.modifiedAfter);
        ASSERT_EQ(prompts.asked.size(), c.errorShown ? 1u : 0u);
        if (c.errorShown) {
            EXPECT_EQ(prompts.asked[0], "Unable to load file " + c.file + ".");
        }
    }
}

TEST_F(CMapViewSurveysTest, RemoveNeedsTwoEntriesAndRenameASelectedOne)
{
    EXPECT_TRUE(Enabled(ID_SURVEY_ADD));
    EXPECT_TRUE(Enabled(ID_SURVEY_IMPORT));
    EXPECT_FALSE(Enabled(ID_SURVEY_REMOVE));
    EXPECT_TRUE(Enabled(ID_SURVEY_RENAME));

    view->Action(ID_SURVEY_ADD)->trigger();
    EXPECT_TRUE(Enabled(ID_SURVEY_REMOVE));
    Selection().clearSelection();
    EXPECT_FALSE(Enabled(ID_SURVEY_RENAME));
    EXPECT_EQ(view->Document().m_pCurrentSurvey, nullptr) << "no entry selected, no current survey";
}

TEST_F(CMapViewSurveysTest, RenamingSetsTheNameOfTheEntrysSurveyAndMarksModified)
{
    QSignalSpy modified(view.get(), &CMapView::ModifiedChanged);
    view->SurveyList().setData(view->SurveyList().index(0), QStringLiteral("Default"),
                               Qt::EditRole);
    EXPECT_FALSE(view->Document().m_bModified) << "the same name changes nothing";
    // The add is the change that turns the flag on; the rename after it finds it set already,
    // which is why two edits give a single ModifiedChanged at the end.
    view->Action(ID_SURVEY_ADD)->trigger();
    // U+00E9 becomes the single byte E9 in m_strName, so the document's names are in a one-byte
    // encoding and not in UTF-8, where this letter would take two bytes.
    view->SurveyList().setData(view->SurveyList().index(0), QStringLiteral("Caf\u00e9"),
                               Qt::EditRole);
    // Entry 0 is the survey added first, now at the back of the document's list.
    EXPECT_EQ(view->Document().m_surveys.back().m_strName, "Caf\xe9");
    EXPECT_EQ(view->Document().m_surveys.front().m_strName, "Survey 2");
    EXPECT_EQ(EntryTexts(), QStringList({QStringLiteral("Caf\u00e9"), "Survey 2"}));
    EXPECT_TRUE(view->Document().m_bModified);
    ASSERT_EQ(modified.size(), 1);
    EXPECT_TRUE(view->Action(ID_FILE_SAVE)->isEnabled());
}

// A damaged header cannot make the view allocate any canvas it names: the surveys still open, on
// the default canvas, and the user is told.
TEST_F(CMapViewSurveysTest, ACanvasBeyondTheBoundOpensOnTheDefaultCanvas)
{
    // Each side can fail alone: 20001 x 10 is one over the limit in width, while 0 x 400 and 660 x
    // -1 have one side that is not positive. One bad side is enough to drop both, so 20001 x 10
    // gives 660 x 400 and not 660 x 10.
    const struct {
        std::int32_t width;
        std::int32_t height;
    } cases[] = {{2147483647, 2147483647}, {20001, 10}, {0, 400}, {660, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        prompts.asked.clear();
        prompts.answers.push_back(QMessageBox::Ok);
        ASSERT_TRUE(view->LoadSurveyFile(WriteTwoSurveyFile(dir.path(), c.width, c.height)));
        EXPECT_EQ(view->BackBuffer().size(), QSize(660, 400));
        EXPECT_EQ(view->Document().m_surveys.size(), 2u);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_TRUE(prompts.asked[0].contains(QString::number(c.width)))
            << prompts.asked[0].toStdString();
        EXPECT_FALSE(view->Document().m_bModified);
    }
    prompts.asked.clear();
    ASSERT_TRUE(view->LoadSurveyFile(WriteTwoSurveyFile(dir.path(), 20000, 300)));
    EXPECT_TRUE(prompts.asked.empty()) << "the bound itself is allowed";
    EXPECT_EQ(view->BackBuffer().size(), QSize(20000, 300));
}

TEST_F(CMapViewSurveysTest, RenameOpensTheSelectedEntry)
{
    view->Action(ID_SURVEY_ADD)->trigger();
    QSignalSpy rename(view.get(), &CMapView::SurveyRenameRequested);
    // The add has moved the selection to the new entry, so going back to row 0 shows that the
    // request carries the selected row.
    Selection().setCurrentIndex(view->SurveyList().index(0), QItemSelectionModel::ClearAndSelect);
    view->Action(ID_SURVEY_RENAME)->trigger();
    ASSERT_EQ(rename.size(), 1);
    EXPECT_EQ(rename.constFirst().at(0).toInt(), 0);
}

// The check box is the survey's shown flag; the current survey is drawn either way, another one
// only while checked.
TEST_F(CMapViewSurveysTest, CheckBoxesShowAndHideTheOtherSurveys)
{
    view->SetSurveyDetails("Plan", 200, 200, "");
    Survey& first = view->Document().m_surveys.front();
    // The three points span a triangle around pixel (100, 60): at y = 60 its left side is at x =
    // 40 and its right side at x = 160, so the pixel takes its colour from this survey's mesh.
    first.AddSample(MakeSamplePoint("A", "", 0, 900, 0, 20, 20));
    first.AddSample(MakeSamplePoint("B", "", 0, 900, 0, 180, 20));
    first.AddSample(MakeSamplePoint("C", "", 0, 900, 0, 100, 180));
    view->BuildColourMesh(first);
    // The new survey becomes the current one, so from here the first is drawn only because its box
    // is checked.
    view->Action(ID_SURVEY_ADD)->trigger();
    const QRgb inside = view->BackBuffer().pixel(100, 60);
    const QModelIndex firstEntry = view->SurveyList().index(0);
    ASSERT_EQ(view->SurveyList().SurveyAt(0), &first);
    EXPECT_EQ(firstEntry.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    view->SurveyList().setData(firstEntry, Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(first.m_bShown);
    const QRgb hidden = view->BackBuffer().pixel(100, 60);
    EXPECT_NE(hidden, inside) << "the unchecked survey is gone";

    Selection().setCurrentIndex(firstEntry, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view->Document().m_pCurrentSurvey, &first);
    EXPECT_NE(view->BackBuffer().pixel(100, 60), hidden) << "the current survey is always drawn";
}

// Removing the current survey while others are shown: the entry goes before the survey, so no
// render in between can read it (the sanitizer build watches this).
TEST_F(CMapViewSurveysTest, RemovingTheCurrentSurveySelectsTheFirstAndRedrawsSafely)
{
    for (int i = 0; i < 3; ++i) {
        view->Action(ID_SURVEY_ADD)->trigger();
        view->Document().m_pCurrentSurvey->AddSample(
            MakeSamplePoint("P", "", 0, 100 + i, 0, 10 * i, 5));
    }
    Selection().setCurrentIndex(view->SurveyList().index(2), QItemSelectionModel::ClearAndSelect);
    // After the removal this is an address to search for and must not be dereferenced, since the
    // survey it pointed to has left the document.
    const Survey* removed = view->SurveyList().SurveyAt(2);
    ASSERT_EQ(view->Document().m_pCurrentSurvey, removed);

    view->Action(ID_SURVEY_REMOVE)->trigger();

    EXPECT_EQ(view->SurveyList().rowCount(), 3);
    EXPECT_EQ(view->SurveyList().RowOf(removed), -1);
    EXPECT_EQ(view->Document().m_surveys.size(), 3u);
    EXPECT_EQ(view->Document().m_pCurrentSurvey, view->SurveyList().SurveyAt(0));
    EXPECT_TRUE(Selection().isRowSelected(0));
    EXPECT_TRUE(view->Document().m_bModified);
}

} // namespace

namespace {

TEST_F(CMapViewSurveysTest, AddedSurveysTakeUnusedNamesAndMarkTheFileModified)
{
    ASSERT_FALSE(view->Document().m_bModified);
    view->Action(ID_SURVEY_ADD)->trigger();
    EXPECT_TRUE(view->Document().m_bModified);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    // Renaming entry 1 takes the number the next add would have used; that add skips to Survey 4
    // and does not go back to the freed Survey 2.
    view->SurveyList().setData(view->SurveyList().index(1), QStringLiteral("Survey 3"),
                               Qt::EditRole);
    view->Action(ID_SURVEY_ADD)->trigger();
    EXPECT_EQ(EntryTexts(), QStringList({"Default", "Survey 3", "Survey 4"}));
    // One undo each for the second add, the rename and the first add.
    view->Action(ID_EDIT_UNDO)->trigger();
    view->Action(ID_EDIT_UNDO)->trigger();
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_FALSE(view->Document().m_bModified) << "undone to the state it was opened in";
}

// The file cannot hold a survey without points: Save names those that will be gone.
TEST_F(CMapViewSurveysTest, SaveNamesTheSurveysWithoutPointsAndCanBeCancelled)
{
    const QString path = dir.filePath(QStringLiteral("plan.dat"));
    // With a point in it the default survey is kept, so the question names just the empty one.
    view->Document().m_pCurrentSurvey->AddSample(MakeSamplePoint("P", "", 0, 10, -1, 5, 5));
    view->Action(ID_SURVEY_ADD)->trigger();
    view->SurveyList().setData(view->SurveyList().index(1), QStringLiteral("Caf\u00e9"),
                               Qt::EditRole);
    ASSERT_TRUE(view->Document().m_bModified);

    prompts.answers.push_back(QMessageBox::Cancel);
    view->Action(ID_FILE_SAVE)->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0],
              QStringLiteral("The survey \"Caf\u00e9\" has no points and will not "
                             "be kept in the file.\n\nSave without it?"));
    EXPECT_TRUE(prompts.fileRequests.empty()) << "cancelled before the file is chosen";
    EXPECT_TRUE(view->Document().m_bModified);

    // The question about the empty survey comes first, then the file dialog, since the document
    // has no path yet.
    prompts.answers.push_back(QMessageBox::Save);
    prompts.files.push_back(path);
    view->Action(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(view->Document().m_bModified);

    // The empty survey was left out of the file but stays in the open document, so it is named
    // again, after the newer Survey 3: the names follow the document's order, newest first.
    view->Action(ID_SURVEY_ADD)->trigger();
    prompts.answers.push_back(QMessageBox::Cancel);
    view->Action(ID_FILE_SAVE)->trigger();
    EXPECT_TRUE(prompts.asked.back().startsWith(
        QStringLiteral("The surveys \"Survey 3\", \"Caf\u00e9\" have no points")))
        << prompts.asked.back().toStdString();
    EXPECT_TRUE(view->Document().m_bModified);
}

} // namespace
