#include <gtest/gtest.h>

#include <QListWidget>
#include <QTemporaryDir>

#include "tests/support/TwoSurveyFile.h"
#include "ViewCollaborators.h"
#include "survey/mapview/CMapView.h"
#include "survey/settings/AppSettings.h"

namespace {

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
        for (int i = 0; i < surveyList.count(); ++i) {
            texts << surveyList.item(i)->text();
        }
        return texts;
    }

    bool Enabled(int id) const
    {
        const std::optional<CommandState> state = view->UpdateCommand(id);
        EXPECT_TRUE(state.has_value()) << id;
        return state && state->enabled;
    }

    QTemporaryDir dir;
    std::unique_ptr<CMapView> view;
};

TEST_F(CMapViewSurveysTest, ImportAppendsTheFilesSurveysWithoutAskingAndMarksModified)
{
    view->SetSurveyDetails("Plan", 700, 500, "");
    SurveyDocument& document = view->Document();
    document.m_bModified = true;
    prompts.files.push_back(WriteTwoSurveyFile(dir.path()));

    ASSERT_TRUE(view->OnCommand(ID_SURVEY_IMPORT));

    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_FALSE(prompts.fileRequests[0].save);
    EXPECT_EQ(prompts.fileRequests[0].filters.value(0), "Survey Files (*.dat)");
    EXPECT_EQ(EntryTexts(), QStringList({"Default", "Left", "Right"}));
    EXPECT_EQ(surveyList.currentRow(), 2);
    EXPECT_TRUE(surveyList.item(2)->isSelected());
    ASSERT_NE(document.m_pCurrentSurvey, nullptr);
    EXPECT_EQ(document.m_pCurrentSurvey->m_strName, "Right");
    EXPECT_EQ(document.m_surveys.size(), 3u);
    EXPECT_TRUE(document.m_bModified);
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
    const Case cases[] = {
        {QString(), false, false},                                 // dialog cancelled
        {dir.filePath(QStringLiteral("missing.dat")), true, true}, // file not there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        view->Document().m_bModified = false;
        prompts.files.push_back(c.file);
        if (c.errorShown) {
            prompts.answers.push_back(QMessageBox::Ok);
        }
        prompts.asked.clear();

        view->OnCommand(ID_SURVEY_IMPORT);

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

    view->OnCommand(ID_SURVEY_ADD);
    EXPECT_TRUE(Enabled(ID_SURVEY_REMOVE));
    surveyList.clearSelection();
    EXPECT_FALSE(Enabled(ID_SURVEY_RENAME));
}

TEST_F(CMapViewSurveysTest, RenamingSetsTheNameOfTheEntrysSurveyAndMarksModified)
{
    view->OnCommand(ID_SURVEY_ADD);
    view->OnSurveyNameEdited(0, QStringLiteral("Caf\u00e9"));
    // Entry 0 is the survey added first, now at the back of the document's list.
    EXPECT_EQ(view->Document().m_surveys.back().m_strName, "Caf\xe9");
    EXPECT_EQ(view->Document().m_surveys.front().m_strName, "Default");
    EXPECT_TRUE(view->Document().m_bModified);
}

} // namespace
