/*
 * Runs the view's file commands, New, Open, Save, Save As, Properties and closing, against real
 * files in a temporary folder. Message boxes, file dialogs and the details dialog are answered
 * from scripts set before each command, and the collaborators record what was asked. The checks
 * follow the state these commands share: the document's contents, its path and unsaved mark, the
 * recent file signal and the file remembered for the next start. A script has to match the order
 * in which a command asks its questions.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ViewCollaborators.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSurveyDetailsDlg.h"
#include "survey/mapview/SurveyFileDialog.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/settings/AppSettings.h"

namespace {

// Compared as a whole, so a change to the wording or the line breaks in the view has to be made
// here too.
const QString kSaveQuestion =
    QStringLiteral("The survey has not been saved.\n\nDo you wish to save it now?");

// What the test types into the Survey Details dialog before pressing OK.
struct DetailsEntry {
    // The numbers are texts because they go into edit fields, as a user would type them.
    QString title;
    QString width;
    QString height;
    QString imagePath; // image mode when not empty
};

class MapViewFileCommandsTest : public testing::Test, protected ViewCollaborators {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        view = MakeView();
        // Connected after the view is made, so a caption announced during its construction is not
        // recorded.
        QObject::connect(view.get(), &CMapView::TitleChanged,
                         [this](const QString& caption) { shownCaption = caption; });
    }

    QString Path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    // The document and the settings keep paths as bytes in the file system's encoding, so expected
    // paths are converted the same way before they are compared.
    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

    void WriteBitmap(const QString& path, QSize size) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // A failure here ends this helper and not the calling test, which goes on but is marked as
        // failed.
        ASSERT_TRUE(image.save(path, "BMP"));
    }

    // Answers the next Survey Details dialog: types the entry and presses OK, or cancels.
    void AnswerDetails(std::optional<DetailsEntry> entry)
    {
        // The entry is captured by value because the dialog opens later, when the caller's
        // argument is gone.
        prompts.onDialog = [this, entry](QDialog& dialog) {
            // Casting to a reference throws if another kind of dialog opens, so a wrong dialog
            // cannot pass unnoticed.
            auto& details = dynamic_cast<CSurveyDetailsDlg&>(dialog);
            // Taken before the typing, so these are the values the view offered. They are recorded
            // for a cancelled dialog too.
            shownTitle = details.TitleEdit().text();
            shownWidth = details.WidthEdit().text();
            shownHeight = details.HeightEdit().text();
            shownImage = details.ImagePathEdit().text();
            if (!entry) {
                return false;
            }
            details.TitleEdit().setText(entry->title);
            details.WidthEdit().setText(entry->width);
            details.HeightEdit().setText(entry->height);
            // The path is typed in either case; an empty one selects the size mode and any other
            // the image mode.
            details.ImagePathEdit().setText(entry->imagePath);
            (entry->imagePath.isEmpty() ? details.SizeRadio() : details.ImageRadio())
                .setChecked(true);
            // Pressing the real button lets the dialog do its own handling of OK, and the result
            // then tells whether it accepted the entry.
            details.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            return details.result() == QDialog::Accepted;
        };
    }

    bool SaveEnabled() const { return view->Action(ID_FILE_SAVE)->isEnabled(); }
    QSize PlanSize() const { return {view->Document().m_nWidth, view->Document().m_nHeight}; }
    // A change the user made: one more access point.
    void Modify()
    {
        // Each call adds one access point, so a later count tells how many changes a document or
        // file holds: lab.dat brings one, and one call makes it two.
        MapPoint point;
        point.m_nKind = PK_ACCESS_POINT;
        point.m_strName = "AP";
        view->Document().AddAccessPoint(point);
        // A sample too, so the file keeps the survey and Save has nothing to warn about.
        if (Survey* current = view->Document().m_pCurrentSurvey) {
            current->AddSample(MakeSamplePoint("S", "", 0, 10, -1, 1, 1));
        }
        // Adding points straight to the document does not mark it as unsaved, as a command would,
        // so the mark is set by hand.
        view->Document().m_bModified = true;
        // Every change of the document ends in a render, as the editing commands do.
        view->RenderMap();
    }

    // Declared before the view, so the folder still exists while the view is being destroyed.
    QTemporaryDir folder;
    std::unique_ptr<CMapView> view;
    QString shownTitle, shownWidth, shownHeight, shownImage;
    QString shownCaption;
};

TEST_F(MapViewFileCommandsTest, NewWithTheInitialValuesGivesAnEmptySquareUntitledSurvey)
{
    // A survey is loaded first so that there are contents, a path and a title for New to clear.
    ASSERT_TRUE(view->LoadSurveyFile(QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat")));
    AnswerDetails(DetailsEntry{"", "660", "660", ""});
    view->Action(ID_FILE_NEW)->trigger();

    // The dialog offers its initial values, not the title and size of the survey just loaded.
    EXPECT_EQ(shownTitle, "");
    EXPECT_EQ(shownWidth, "660");
    EXPECT_EQ(shownHeight, "660");
    const SurveyDocument& document = view->Document();
    EXPECT_EQ(shownCaption, "Wavemap - ");
    ASSERT_EQ(document.m_surveys.size(), 1u);
    EXPECT_EQ(document.m_surveys.front().m_strName, "Default");
    // Compares addresses: the current survey must be the element in the new list, not one left
    // from the old document.
    EXPECT_EQ(document.m_pCurrentSurvey, &document.m_surveys.front());
    ASSERT_EQ(view->SurveyList().rowCount(), 1);
    EXPECT_EQ(view->SurveyList().index(0).data().toString(), "Default");
    EXPECT_TRUE(document.m_accessPoints.empty());
    EXPECT_EQ(document.m_pSelection, nullptr);
    EXPECT_EQ(PlanSize(), QSize(660, 660));
    EXPECT_EQ(view->BackBuffer().size(), QSize(660, 660));
    EXPECT_FALSE(document.m_bModified);
    EXPECT_EQ(document.m_strPathName, "");
    // The loaded survey had no changes, so New goes ahead without the question about saving.
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(MapViewFileCommandsTest, NewAfterNoThenCancelKeepsTheChangesMarkedUnsaved)
{
    Modify();
    // No lets New go on to its dialog but does not yet give up the changes; cancelling that dialog
    // must leave them, and their unsaved mark, in place.
    prompts.answers = {QMessageBox::No};
    AnswerDetails(std::nullopt);
    view->Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(prompts.asked, std::vector<QString>{kSaveQuestion});
    EXPECT_EQ(prompts.icons.at(0), QMessageBox::Question);
    EXPECT_TRUE(view->Document().m_bModified);
    EXPECT_EQ(view->Document().m_accessPoints.size(), 1u);

    // Cancel now stops the command at the question, so the count of dialogs stays at the 1 from
    // the first round.
    prompts.answers = {QMessageBox::Cancel};
    view->Action(ID_FILE_NEW)->trigger();
    EXPECT_EQ(prompts.dialogsRun, 1) << "Cancel to the question shows no dialog";
    EXPECT_TRUE(view->Document().m_bModified);
}

TEST_F(MapViewFileCommandsTest, PropertiesLoadsAnImageAndKeepsItWhileThePathStaysTheSame)
{
    const QString plan = Path("plan.bmp");
    WriteBitmap(plan, {320, 200});
    AnswerDetails(DetailsEntry{"Lab", "660", "400", plan});
    view->Action(ID_FILE_PROPERTIES)->trigger();
    // The image decides the size: 320 by 200 is taken and the typed 660 by 400 is not.
    EXPECT_EQ(PlanSize(), QSize(320, 200));
    EXPECT_EQ(view->Document().m_strOverlayPath, Bytes(plan));
    EXPECT_TRUE(view->Document().m_bModified);
    EXPECT_EQ(shownCaption, "Wavemap - Lab");

    // The file changes on disk, other numbers are typed: the same path reloads nothing.
    WriteBitmap(plan, {500, 500});
    // The title is still taken from this entry, as the caption shows, while the plan keeps its 320
    // by 200 in spite of the typed 999 and the new 500 by 500 file.
    AnswerDetails(DetailsEntry{"Lab 2", "999", "999", plan});
    view->Action(ID_FILE_PROPERTIES)->trigger();
    EXPECT_EQ(shownImage, plan);
    EXPECT_EQ(shownWidth, "320");
    EXPECT_EQ(PlanSize(), QSize(320, 200));
    EXPECT_EQ(view->BackBuffer().size(), QSize(320, 200));
    EXPECT_EQ(shownCaption, "Wavemap - Lab 2");

    // Cleared by hand so that the mark found below can come just from the next command.
    view->Document().m_bModified = false;
    // An empty path selects the size mode, which drops the image and takes the typed numbers.
    AnswerDetails(DetailsEntry{"Lab 3", "800", "600", ""});
    view->Action(ID_FILE_PROPERTIES)->trigger();
    EXPECT_EQ(PlanSize(), QSize(800, 600));
    EXPECT_EQ(view->BackBuffer().size(), QSize(800, 600));
    EXPECT_EQ(view->Document().m_strOverlayPath, "");
    EXPECT_TRUE(view->Document().m_bModified);

    view->Document().m_bModified = false;
    AnswerDetails(std::nullopt);
    view->Action(ID_FILE_PROPERTIES)->trigger();
    EXPECT_FALSE(view->Document().m_bModified) << "Cancel changes nothing";
    EXPECT_EQ(PlanSize(), QSize(800, 600));
    EXPECT_TRUE(prompts.asked.empty());
}

// Runs a test body with the current directory moved to the temporary folder.
class InFolder {
public:
    explicit InFolder(const QString& path) : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(path);
    }
    // Restores the directory on an early return from a failed assertion as well; otherwise later
    // tests would start in a folder that has been removed.
    ~InFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

TEST_F(MapViewFileCommandsTest, AnImageIsFoundWithoutExtensionAndThenInTheCurrentDirectory)
{
    WriteBitmap(Path("plan.bmp"), {120, 90});
    InFolder inFolder(folder.path());

    // The name has neither extension nor folder: .bmp is added, and the result is found in the
    // current directory and kept as a relative path.
    AnswerDetails(DetailsEntry{"", "660", "400", "plan"});
    view->Action(ID_FILE_PROPERTIES)->trigger();
    EXPECT_EQ(view->Document().m_strOverlayPath, "plan.bmp");
    EXPECT_EQ(PlanSize(), QSize(120, 90));

    // A survey file naming the plan in a folder that no longer holds it.
    view->SetSurveyDetails("Moved", 660, 400, "/gone/away/plan.bmp");
    // The path is kept as given although the image came from plan.bmp in the current directory.
    EXPECT_EQ(view->Document().m_strOverlayPath, "/gone/away/plan.bmp");
    EXPECT_EQ(PlanSize(), QSize(120, 90));
    // Windows separators are understood on other platforms too: the last part is "plan", which
    // becomes plan.bmp and is found in the current directory. Had it not been found, the size
    // would be 660 by 400.
    view->SetSurveyDetails("Windows", 660, 400, "C:\\sites\\plan");
    EXPECT_EQ(PlanSize(), QSize(120, 90));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(MapViewFileCommandsTest, AMissingImageLeavesABlankCanvasOfTheGivenSizeAndKeepsThePath)
{
    // Relative names are looked up in the temporary folder, where no plan exists in any of the
    // forms below.
    InFolder inFolder(folder.path());
    struct Case {
        const char* given;
        const char* kept;
    };
    // A known image extension is kept in either case, and .bmp is added to anything else. The
    // ending .v2 is not an image extension, so plan.v2 becomes plan.v2.bmp and is not cut to
    // plan.bmp.
    for (const Case& c :
         {Case{"missing/plan", "missing/plan.bmp"}, Case{"missing/plan.BMP", "missing/plan.BMP"},
          Case{"missing/plan.jpg", "missing/plan.jpg"},
          Case{"missing/plan.v2", "missing/plan.v2.bmp"}}) {
        // One answer for each round, because each missing image shows its own message.
        prompts.answers = {QMessageBox::Ok};
        view->SetSurveyDetails("T", 300, 200, c.given);
        EXPECT_EQ(view->Document().m_strOverlayPath, c.kept);
        EXPECT_EQ(prompts.asked.back(), QStringLiteral("Specified map file '%1' not found.\n\n"
                                                       "Using default canvas instead.")
                                            .arg(QString::fromLatin1(c.kept)));
        EXPECT_EQ(prompts.icons.back(), QMessageBox::Critical);
        EXPECT_EQ(PlanSize(), QSize(300, 200));
    }
}

TEST_F(MapViewFileCommandsTest, SaveOfANewDocumentAsksOnceThenWritesToTheSameFile)
{
    QSignalSpy recent(view.get(), &CMapView::RecentFileAdded);
    EXPECT_FALSE(SaveEnabled());
    Modify();
    EXPECT_TRUE(SaveEnabled());

    // One path is queued for two saves: the first asks for it, the second must reuse the
    // document's path.
    prompts.files = {Path("site.dat")};
    view->Action(ID_FILE_SAVE)->trigger();
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(prompts.fileRequests[0].save);
    EXPECT_EQ(prompts.fileRequests[0].initialName, "");
    EXPECT_EQ(prompts.fileRequests[0].defaultSuffix, "dat");
    EXPECT_EQ(view->Document().m_strPathName, Bytes(Path("site.dat")));
    EXPECT_FALSE(SaveEnabled());
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0][0].toString(), Path("site.dat"));

    Modify();
    view->Action(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(prompts.fileRequests.size(), 1u) << "no second dialog";
    EXPECT_FALSE(SaveEnabled());

    // A second view reads the file back; two access points, one from each change, prove that the
    // second save reached the disk.
    const std::unique_ptr<CMapView> reader = MakeView();
    ASSERT_TRUE(reader->LoadSurveyFile(Path("site.dat")));
    EXPECT_EQ(reader->Document().m_accessPoints.size(), 2u);
}

TEST_F(MapViewFileCommandsTest, SaveAsMovesLaterSavesToTheNewName)
{
    // Works on a copy, so that a save gone astray cannot change the shared test data.
    QFile::copy(QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat"), Path("lab.dat"));
    ASSERT_TRUE(view->LoadSurveyFile(Path("lab.dat")));
    // Created after the load, so the one entry expected below comes from Save As alone.
    QSignalSpy recent(view.get(), &CMapView::RecentFileAdded);

    prompts.files = {Path("copy.dat")};
    view->Action(ID_FILE_SAVE_AS)->trigger();
    // Save As starts from the document's present path, while an unnamed document offers an empty
    // name.
    EXPECT_EQ(prompts.fileRequests.at(0).initialName, Path("lab.dat"));
    EXPECT_EQ(view->Document().m_strPathName, Bytes(Path("copy.dat")));
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0][0].toString(), Path("copy.dat"));

    // Read before the next save, to have the old file's bytes to compare with. If the file cannot
    // be opened this is empty, and the comparison below then fails against a file that has
    // contents.
    const QByteArray original = [&] {
        QFile file(Path("lab.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    Modify();
    view->Action(ID_FILE_SAVE)->trigger();
    QFile lab(Path("lab.dat"));
    ASSERT_TRUE(lab.open(QIODevice::ReadOnly));
    EXPECT_EQ(lab.readAll(), original) << "the old name is left alone";
    // The change added an access point and perhaps a sample, so the file that received the save
    // must be the larger one.
    EXPECT_GT(QFileInfo(Path("copy.dat")).size(), original.size());

    prompts.files = {QString()};
    Modify();
    view->Action(ID_FILE_SAVE_AS)->trigger();
    EXPECT_TRUE(view->Document().m_bModified) << "a cancelled dialog changes nothing";
    EXPECT_EQ(view->Document().m_strPathName, Bytes(Path("copy.dat")));
}

TEST_F(MapViewFileCommandsTest, AFailedSaveKeepsTheChangesThePathAndTheRecentList)
{
    QSignalSpy recent(view.get(), &CMapView::RecentFileAdded);
    Modify();
    // The folders are never created, so the write must fail after the dialog has supplied a name.
    prompts.files = {Path("no/such/folder/site.dat")};
    prompts.answers = {QMessageBox::Ok};
    view->Action(ID_FILE_SAVE_AS)->trigger();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(prompts.asked[0].startsWith("Unable to save file "))
        << prompts.asked[0].toStdString();
    // A failed save must look as if none had happened: still unsaved, still unnamed, not listed as
    // recent, and Save still enabled for another try.
    EXPECT_TRUE(view->Document().m_bModified);
    EXPECT_EQ(view->Document().m_strPathName, "");
    EXPECT_EQ(recent.size(), 0);
    EXPECT_TRUE(SaveEnabled());
}

TEST_F(MapViewFileCommandsTest, OpenAfterNoOfAFileThatCannotBeReadKeepsTheDocument)
{
    QFile::copy(QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat"), Path("lab.dat"));
    ASSERT_TRUE(view->LoadSurveyFile(Path("lab.dat")));
    Modify();
    // No answers the question about saving, Ok closes the message that the file cannot be read.
    prompts.answers = {QMessageBox::No, QMessageBox::Ok};
    prompts.files = {Path("gone.dat")};
    view->Action(ID_FILE_OPEN)->trigger();

    ASSERT_EQ(prompts.asked.size(), 2u);
    EXPECT_EQ(prompts.asked[0], kSaveQuestion);
    EXPECT_EQ(prompts.asked[1], "Unable to load file " + Path("gone.dat") + ".");
    EXPECT_EQ(prompts.icons[1], QMessageBox::Critical);
    ASSERT_EQ(prompts.details.size(), 1u);
    EXPECT_EQ(prompts.details[0], "it does not exist");
    EXPECT_FALSE(prompts.fileRequests.at(0).save);
    // One access point from lab.dat and one from the change.
    EXPECT_EQ(view->Document().m_accessPoints.size(), 2u) << "contents kept";
    // Unlike New after a cancelled dialog, the unsaved mark is cleared here though the old
    // contents stay.
    EXPECT_FALSE(view->Document().m_bModified);
    // Save must not aim the old contents at the file that failed.
    EXPECT_EQ(view->Document().m_strPathName, Bytes(Path("lab.dat")));
}

// The headline stays the file format's message; why and where the reading stopped is the detail.
TEST_F(MapViewFileCommandsTest, ADamagedFileSaysWhereTheReadingStopped)
{
    QFile::copy(QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat"), Path("cut.dat"));
    QFile cut(Path("cut.dat"));
    // Cutting the copy to 40 bytes makes the file end before the contents it announces.
    ASSERT_TRUE(cut.resize(40));
    prompts.answers = {QMessageBox::Ok};
    EXPECT_FALSE(view->LoadSurveyFile(Path("cut.dat")));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0], "Unable to load file " + Path("cut.dat") + ".");
    ASSERT_EQ(prompts.details.size(), 1u);
    // Just the beginning and the byte position are checked, so the reason in the brackets may be
    // worded freely.
    EXPECT_TRUE(prompts.details[0].startsWith("it is damaged ("))
        << prompts.details[0].toStdString();
    EXPECT_TRUE(prompts.details[0].contains(", at byte ")) << prompts.details[0].toStdString();
}

TEST_F(MapViewFileCommandsTest, YesThenACancelledSaveDialogStopsTheOpen)
{
    Modify();
    prompts.answers = {QMessageBox::Yes};
    // The order matters: the open dialog takes the first path, and the save dialog that follows
    // the answer Yes takes the empty one, which cancels it.
    prompts.files = {QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat"), QString()};
    view->Action(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_TRUE(view->Document().m_bModified);
    // Still unnamed and with its one access point: neither the chosen file nor the cancelled save
    // touched the document.
    EXPECT_EQ(view->Document().m_strPathName, "");
    EXPECT_EQ(view->Document().m_accessPoints.size(), 1u);
}

TEST_F(MapViewFileCommandsTest, ClosingAsksAboutUnsavedChangesAndRemembersTheFile)
{
    Modify();
    // The first close uses up Cancel. The second takes Yes and then the empty path, so the save is
    // cancelled and the view must stay open.
    prompts.answers = {QMessageBox::Cancel, QMessageBox::Yes};
    prompts.files = {QString()};
    EXPECT_FALSE(view->close()) << "Cancel";
    EXPECT_FALSE(view->close()) << "Yes, then the save dialog cancelled";
    EXPECT_TRUE(view->Document().m_bModified);

    prompts.answers = {QMessageBox::Yes};
    prompts.files = {Path("kept.dat")};
    // An older value shows that closing replaces the remembered file and does not merely fill in a
    // missing one.
    settings.LoadOnStartup = "/earlier.dat";
    EXPECT_TRUE(view->close());
    EXPECT_EQ(settings.LoadOnStartup, Bytes(Path("kept.dat")));
    EXPECT_TRUE(QFile::exists(Path("kept.dat")));
}

TEST_F(MapViewFileCommandsTest, ClosingANeverSavedDocumentRemembersNothing)
{
    Modify();
    prompts.answers = {QMessageBox::No};
    settings.LoadOnStartup = "/earlier.dat";
    EXPECT_TRUE(view->close());
    // An unnamed document clears the older value, so the next start does not open a survey that
    // was not the last one in use.
    EXPECT_EQ(settings.LoadOnStartup, "");
}

} // namespace

namespace {

// Started in the file's folder with a relative name, the file is still known from elsewhere.
TEST_F(MapViewFileCommandsTest, PathsAreRememberedAbsolute)
{
    // Counts both steps below, the save and the load, hence the two entries expected.
    QSignalSpy recent(view.get(), &CMapView::RecentFileAdded);
    Modify();
    prompts.answers = {QMessageBox::No};
    prompts.files = {Path("site.dat")};
    view->Action(ID_FILE_SAVE_AS)->trigger();
    const QString saved = Path("site.dat");

    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // The folder "sub" does not exist, so the name has to be simplified as text:
    // "./sub/../site.dat" becomes "site.dat" in the current directory.
    const bool loaded = view->LoadSurveyFile(QStringLiteral("./sub/../site.dat"));
    // Restored before the result is asserted, so a failed load cannot leave the directory changed
    // for later tests.
    QDir::setCurrent(before);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(view->Document().m_strPathName, Bytes(saved));
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent[1][0].toString(), saved);
    EXPECT_TRUE(view->close());
    EXPECT_EQ(settings.LoadOnStartup, Bytes(saved));
}

// The remembered file could not be opened this time (a share not mounted): it is not forgotten,
// unless another file was opened meanwhile.
TEST_F(MapViewFileCommandsTest, AFailedStartupOpenKeepsTheRememberedFile)
{
    // The folder "share" is never created, which plays the part of the missing share.
    const std::string unmounted = Bytes(Path("share/site.dat"));
    settings.LoadOnStartup = unmounted;
    // Needed before the view is made, because the remembered file is opened, and its failure
    // reported, during construction.
    prompts.answers = {QMessageBox::Ok};
    const std::unique_ptr<CMapView> restarted = MakeView();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_TRUE(restarted->close());
    EXPECT_EQ(settings.LoadOnStartup, unmounted);

    // The setting still names the missing file, so the second view reports the same failure before
    // lab.dat is loaded into it.
    prompts.answers = {QMessageBox::Ok};
    const std::unique_ptr<CMapView> another = MakeView();
    ASSERT_TRUE(another->LoadSurveyFile(QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat")));
    EXPECT_TRUE(another->close());
    // The expected path goes through the same conversion as the view's, since the test data folder
    // may be given in another form.
    EXPECT_EQ(settings.LoadOnStartup,
              Bytes(CanonicalSurveyPath(QStringLiteral(WAVEMAP_TEST_DATA "/lab.dat"))));
}

} // namespace

TEST_F(MapViewFileCommandsTest, PropertiesKeepTheSiteFactsAsOneUndoStepAndInTheFile)
{
    QStringList shownFacts;
    // One text for each fact, in the order of the dialog's fields; the third is the customer,
    // which is checked by itself below.
    const QStringList typed = {"Head office", "2nd floor", "Café Ltd", "J. Smith", "North wing"};
    // The same handler serves both openings of the dialog: it first records what is shown and then
    // types the five texts. It refers to local variables, so it must not run after the test body
    // has ended.
    prompts.onDialog = [&](QDialog& dialog) {
        auto& details = dynamic_cast<CSurveyDetailsDlg&>(dialog);
        // Emptied at each opening, so the list holds the five texts of the latest one.
        shownFacts.clear();
        for (std::size_t i = 0; i < 5; ++i) {
            shownFacts << details.SiteFactEdit(i).text();
            details.SiteFactEdit(i).setText(typed[static_cast<qsizetype>(i)]);
        }
        // A fact is bounded as the file keeps it.
        EXPECT_EQ(details.SiteFactEdit(0).maxLength(), 255);
        details.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return details.result() == QDialog::Accepted;
    };
    view->Action(ID_FILE_PROPERTIES)->trigger();
    EXPECT_EQ(shownFacts, QStringList({"", "", "", "", ""}));
    EXPECT_EQ(view->Document().m_extras.m_site.m_strCustomer, "Caf\xe9 Ltd");
    // A single undo must take back all five facts, not just the last one typed.
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(view->Document().m_extras.m_site.Empty());
    // Brings the facts back, so that there is something to save.
    view->Action(ID_EDIT_REDO)->trigger();

    const QString path = Path("site.dat");
    // Saves through the document itself, which needs no file dialog. Loading the file then
    // replaces the contents, so the facts shown next come from the disk and not from memory.
    ASSERT_TRUE(view->Document().SaveSurveyFile(Bytes(path), *view));
    ASSERT_TRUE(view->LoadSurveyFile(path));
    view->Action(ID_FILE_PROPERTIES)->trigger();
    EXPECT_EQ(shownFacts, typed);
}
