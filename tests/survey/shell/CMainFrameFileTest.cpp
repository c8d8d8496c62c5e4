/*
 * Runs the File commands on a real main window, with files in a temporary folder, settings kept in
 * memory and prompts answered from a script. A test first queues file names, button answers or a
 * dialog handler, then triggers an action by its id and looks at the document, the caption, the
 * Save action and the recent files. The folder and the store outlive the window, so calling
 * Start() again within a test plays the next start of the program.
 */
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSurveyDetailsDlg.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CMainFrame.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// The File menu as the user drives it: menu actions, answered prompts, real files.
class MainFrameFileTest : public testing::Test {
protected:
    // Both files are copies of one survey, so a test may overwrite or delete them without touching
    // the source data.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"a.dat", "b.dat"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(SURVEY_DATA_DIR "/lab.dat"), Path(name)));
        }
    }

    CMainFrame& Start()
    {
        // The old window has to be gone before the next one is built. Assignment alone would build
        // the new one first, and whatever the old one stored on its way out would come too late to
        // be read.
        frame.reset();
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(measurement),
                                             false);
        frame->show();
        return *frame;
    }

    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    SurveyDocument& Document() const { return frame->MapView()->Document(); }
    // The caption as the window shows it, the modified mark in place of "[*]".
    QString ShownTitle() const { return frame->windowHandle()->title(); }

    // A change made in the survey bar rather than through a File command.
    void RenameFirstSurvey()
    {
        SurveyListModel& surveys = frame->MapView()->SurveyList();
        ASSERT_TRUE(surveys.setData(surveys.index(0), QStringLiteral("Lobby"), Qt::EditRole));
    }

    // An ASSERT in a helper leaves the helper only: the failure is recorded and the test goes on.
    // The enabled check is needed because trigger() on a disabled action silently does nothing.
    void Trigger(int id)
    {
        QAction* action = frame->Action(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    QTemporaryDir folder;
    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    // Declared last and so destroyed first, while the store, the prompts and the measurement log
    // it was built with still exist.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameFileTest, FileCommandsAreLiveAndSaveOnlyWithChanges)
{
    Start();
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_PROPERTIES}) {
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
    }
    QAction* save = frame->Action(ID_FILE_SAVE);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(ShownTitle(), "Wavemap");

    // An edit made outside the File menu enables Save at once, without waiting for anything.
    RenameFirstSurvey();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_EQ(ShownTitle(), "Wavemap*");

    // Runs in place of the user when the dialog opens, and its result decides whether the dialog
    // counts as accepted. The cast to a reference throws if some other dialog turns up.
    prompts.onDialog = [](QDialog& dialog) {
        auto& details = dynamic_cast<CSurveyDetailsDlg&>(dialog);
        details.TitleEdit().setText(QStringLiteral("East wing"));
        return details.TryAccept();
    };
    Trigger(ID_FILE_PROPERTIES);
    EXPECT_EQ(ShownTitle(), "Wavemap - East wing*");
    EXPECT_TRUE(save->isEnabled());

    // The document has no path yet, so Save has to ask for one and takes this name.
    prompts.files = {Path("east.dat")};
    // The renamed survey has no points: the file cannot keep it, and Save says so.
    prompts.answers.push_back(QMessageBox::Save);
    Trigger(ID_FILE_SAVE);
    // The queued answer must have been used up, which shows that the question was really asked.
    EXPECT_TRUE(prompts.answers.empty());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(frame->isWindowModified());
    EXPECT_EQ(ShownTitle(), "Wavemap - East wing");
}

// Looks at Save while the dialog of New is still open: the answer No has already cleared the mark
// by then. Returning false cancels the dialog, the old document stays, and its unsaved change must
// count again.
TEST_F(MainFrameFileTest, AnsweringNoToNewClearsTheMarkAndCancellingItBringsItBack)
{
    Start();
    RenameFirstSurvey();
    prompts.answers = {QMessageBox::No};
    prompts.onDialog = [&](QDialog&) {
        EXPECT_FALSE(frame->Action(ID_FILE_SAVE)->isEnabled()) << "No discards the changes";
        return false;
    };
    Trigger(ID_FILE_NEW);
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame->isWindowModified());
}

TEST_F(MainFrameFileTest, OpenedAndSavedFilesLeadTheRecentListAndItsEntriesOpenThem)
{
    Start();
    // Used up in order: Open takes the first name, Save As the second.
    prompts.files = {Path("a.dat"), Path("c.dat")};
    Trigger(ID_FILE_OPEN);
    Trigger(ID_FILE_SAVE_AS);
    ASSERT_EQ(frame->RecentFiles().Count(), 2u);
    EXPECT_EQ(frame->RecentFiles().Entry(0), Path("c.dat").toStdString());
    EXPECT_EQ(frame->RecentFiles().Entry(1), Path("a.dat").toStdString());
    EXPECT_FALSE(frame->Action(ID_FILE_MRU_FIRST + 2)) << "no entry, no command";

    // Ids count from ID_FILE_MRU_FIRST for the first entry, so + 1 is a.dat here. Opening it moves
    // it to the front and pushes c.dat to second place, which is why the same id means c.dat
    // further down.
    Trigger(ID_FILE_MRU_FIRST + 1);
    EXPECT_EQ(Document().m_strPathName, Path("a.dat").toStdString());
    EXPECT_EQ(frame->RecentFiles().Entry(0), Path("a.dat").toStdString());

    // An entry whose file is gone is reported and stays.
    ASSERT_TRUE(QFile::remove(Path("c.dat")));
    prompts.answers = {QMessageBox::Ok};
    Trigger(ID_FILE_MRU_FIRST + 1);
    EXPECT_EQ(prompts.asked, std::vector<QString>{"Unable to load file " + Path("c.dat") + "."});
    EXPECT_EQ(frame->RecentFiles().Count(), 2u);
    EXPECT_EQ(frame->RecentFiles().Entry(1), Path("c.dat").toStdString());
    EXPECT_EQ(Document().m_strPathName, Path("a.dat").toStdString());
}

TEST_F(MainFrameFileTest, CancelOnCloseKeepsTheProgramAndTheChanges)
{
    Start();
    RenameFirstSurvey();
    prompts.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->MapView()->isVisible());
    EXPECT_TRUE(Document().m_bModified);
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_TRUE(frame->isWindowModified());
    // One close asks one question, although both the frame and its view are involved.
    EXPECT_EQ(prompts.asked.size(), 1u);

    prompts.answers = {QMessageBox::No};
    EXPECT_TRUE(frame->close());
}

// Closing stores the document's path under LoadOnStartup and the next start opens it. A new
// document has no path, so closing with one must empty the entry again, or b.dat would come back.
TEST_F(MainFrameFileTest, TheFileOpenAtCloseOpensAtTheNextStart)
{
    Start();
    prompts.files = {Path("b.dat")};
    Trigger(ID_FILE_OPEN);
    ASSERT_TRUE(frame->close());
    Start();
    EXPECT_EQ(store.ReadString(kSettingsSection, "LoadOnStartup"), Path("b.dat").toStdString());
    EXPECT_EQ(Document().m_strPathName, Path("b.dat").toStdString());
    EXPECT_EQ(ShownTitle(), "Wavemap - Lab");

    prompts.onDialog = [](QDialog& dialog) {
        return dynamic_cast<CSurveyDetailsDlg&>(dialog).TryAccept();
    };
    Trigger(ID_FILE_NEW);
    ASSERT_TRUE(frame->close());
    Start();
    EXPECT_EQ(store.ReadString(kSettingsSection, "LoadOnStartup"), "");
    EXPECT_EQ(Document().m_strPathName, "") << "a never-saved document opens nothing";
}

} // namespace
