#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSurveyDetailsDlg.h"
#include "survey/shell/CMainFrame.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// The File menu as the user drives it: menu actions, answered prompts, real files.
class MainFrameFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : {"a.dat", "b.dat"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(SURVEY_DATA_DIR "/lab.dat"), Path(name)));
        }
    }

    CMainFrame& Start()
    {
        frame.reset();
        frame = std::make_unique<CMainFrame>(store, prompts, false);
        frame->show();
        return *frame;
    }

    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    SurveyDocument& Document() const { return frame->MapView()->Document(); }

    void Trigger(int id)
    {
        QAction* action = frame->Action(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }

    QTemporaryDir folder;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameFileTest, FileCommandsAreLiveAndSaveOnlyWithChanges)
{
    Start();
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_PROPERTIES}) {
        EXPECT_TRUE(frame->Action(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(frame->Action(ID_FILE_SAVE)->isEnabled());

    // An edit made on the map, not through a command, soon enables Save.
    QAction* save = frame->Action(ID_FILE_SAVE);
    Document().m_bModified = true;
    EXPECT_TRUE(QTest::qWaitFor([save] { return save->isEnabled(); }));
    Document().m_bModified = false;
    EXPECT_TRUE(QTest::qWaitFor([save] { return !save->isEnabled(); }));

    prompts.onDialog = [](QDialog& dialog) {
        auto& details = dynamic_cast<CSurveyDetailsDlg&>(dialog);
        details.TitleEdit().setText(QStringLiteral("East wing"));
        return details.TryAccept();
    };
    Trigger(ID_FILE_PROPERTIES);
    EXPECT_EQ(frame->windowTitle(), "Wavemap - East wing");
    EXPECT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());

    prompts.files = {Path("east.dat")};
    Trigger(ID_FILE_SAVE);
    EXPECT_FALSE(frame->Action(ID_FILE_SAVE)->isEnabled());
}

TEST_F(MainFrameFileTest, OpenedAndSavedFilesLeadTheRecentListAndItsEntriesOpenThem)
{
    Start();
    prompts.files = {Path("a.dat"), Path("c.dat")};
    Trigger(ID_FILE_OPEN);
    Trigger(ID_FILE_SAVE_AS);
    ASSERT_EQ(frame->RecentFiles().Count(), 2u);
    EXPECT_EQ(frame->RecentFiles().Entry(0), Path("c.dat").toStdString());
    EXPECT_EQ(frame->RecentFiles().Entry(1), Path("a.dat").toStdString());
    EXPECT_FALSE(frame->Action(ID_FILE_MRU_FIRST + 2)) << "no entry, no command";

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
    Document().m_bModified = true;
    prompts.answers = {QMessageBox::Cancel};
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->MapView()->isVisible());
    EXPECT_TRUE(Document().m_bModified);
    EXPECT_EQ(prompts.asked.size(), 1u);

    prompts.answers = {QMessageBox::No};
    EXPECT_TRUE(frame->close());
}

TEST_F(MainFrameFileTest, TheFileOpenAtCloseOpensAtTheNextStart)
{
    Start();
    prompts.files = {Path("b.dat")};
    Trigger(ID_FILE_OPEN);
    ASSERT_TRUE(frame->close());
    Start();
    EXPECT_EQ(store.ReadString(kSettingsSection, "LoadOnStartup"), Path("b.dat").toStdString());
    EXPECT_EQ(Document().m_strPathName, Path("b.dat").toStdString());
    EXPECT_EQ(frame->windowTitle(), "Wavemap - Lab");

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
