/*
 * Works the survey bar in a real main frame and checks that its list, the document's current
 * survey and the drawn map agree. Each test starts with a document of one survey; commands,
 * clicks, keys and the popup menu then change the list, and the results are read from the
 * selection, from m_pCurrentSurvey and m_bModified, and from pixels of the map's back buffer. File
 * names and menu choices come from the scripted prompts and must be set before the command that
 * asks for them.
 */
#include "survey/shell/CSurveyBar.h"

#include <map>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CMainFrame.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TwoSurveyFile.h"
#include "tests/support/WaitForColourMeshes.h"

namespace {

// Below both surveys' triangles and labels.
constexpr int kBelowY = 390;

// The real main frame, bar and map view; the user's clicks and keys go to the real list.
class SurveyBarTest : public testing::Test {
protected:
    // The frame is shown and exposed before a test begins, because clicks are aimed with the
    // list's laid out rectangles.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(measurement),
                                             false);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    CSurveyBar& Bar() { return frame->SurveyBar(); }
    QListView& List() { return Bar().List(); }
    SurveyDocument& Document() { return frame->MapView()->Document(); }
    int EntryCount() { return List().model()->rowCount(); }
    QModelIndex Entry(int entry) { return List().model()->index(entry, 0); }
    QString EntryText(int entry) { return Entry(entry).data().toString(); }
    // List order is not the order of m_surveys: after two adds the newest survey is the last entry
    // but the front of m_surveys. Look surveys up through this, not by position in the document.
    Survey* SurveyOf(int entry) { return frame->MapView()->SurveyList().SurveyAt(entry); }
    QModelIndexList SelectedEntries() { return List().selectionModel()->selectedIndexes(); }
    void SetShown(int entry, bool shown)
    {
        ASSERT_TRUE(List().model()->setData(Entry(entry), shown ? Qt::Checked : Qt::Unchecked,
                                            Qt::CheckStateRole));
    }
    QRgb MapPixel(int x, int y) { return frame->MapView()->BackBuffer().pixel(x, y); }

    // Where the style draws the entry's check box, as the list's delegate looks for it.
    void ClickCheckBox(int entry)
    {
        // The style works out the indicator's place from this option, so it needs the entry's
        // rectangle, its text and the flag that there is a check box. The click then goes to the
        // middle of that place.
        QStyleOptionViewItem option;
        option.initFrom(List().viewport());
        option.rect = List().visualRect(Entry(entry));
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = EntryText(entry);
        const QRect box =
            List().style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &List());
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, box.center());
    }

    void Run(int id) { frame->Action(id)->trigger(); }

    void AddSurveys(int count)
    {
        for (int i = 0; i < count; ++i) {
            Run(ID_SURVEY_ADD);
        }
    }

    void ImportTwoSurveys()
    {
        prompts.files.push_back(WriteTwoSurveyFile(dir.path()));
        Run(ID_SURVEY_IMPORT);
        // Tests compare pixels afterwards, so the colour meshes have to be ready first.
        EXPECT_TRUE(WaitForColourMeshes(Document()));
    }

    void ClickEntry(int entry)
    {
        QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                          List().visualRect(Entry(entry)).center());
    }

    // Opens the survey menu from the keyboard; picks the item with `choice`, if given, and
    // returns every item's enabled state.
    std::map<QString, bool> OpenSurveyMenu(const QString& choice = {})
    {
        std::map<QString, bool> states;
        // The handler is called while sendEvent() runs. It notes every item by its label,
        // ampersand included, and returns the one to trigger, or null when no label matches, which
        // picks nothing.
        prompts.onPopup = [&](QMenu& menu) -> QAction* {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                states[action->text()] = action->isEnabled();
                if (action->text() == choice) {
                    chosen = action;
                }
            }
            return chosen;
        };
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(&List(), &event);
        // The handler refers to local variables of this call, so it must not outlive it.
        prompts.onPopup = nullptr;
        return states;
    }

    void PressDelete()
    {
        QTest::keyClick(&List(), Qt::Key_Delete);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    // Declared last, so it is destroyed before the store, prompts and measurement log it was
    // given.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(SurveyBarTest, AddingSurveysMarksTheDocumentModifiedAndMovesTheSelection)
{
    AddSurveys(2);
    ASSERT_EQ(EntryCount(), 3);
    EXPECT_TRUE(Document().m_bModified);
    EXPECT_EQ(EntryText(2), "Survey 3");
    EXPECT_EQ(List().currentIndex().row(), 2);
    EXPECT_EQ(SelectedEntries(), QModelIndexList({Entry(2)}));
    EXPECT_EQ(Document().m_pCurrentSurvey, SurveyOf(2));
    EXPECT_EQ(Document().m_pCurrentSurvey, &Document().m_surveys.front());
}

TEST_F(SurveyBarTest, SelectingAnEntryMakesItsSurveyCurrent)
{
    AddSurveys(2);
    const bool modified = Document().m_bModified;
    ClickEntry(1);
    EXPECT_EQ(Document().m_pCurrentSurvey, SurveyOf(1));
    EXPECT_EQ(Document().m_bModified, modified) << "choosing a survey changes nothing";
}

TEST_F(SurveyBarTest, RemovingTheCurrentOfThreeMakesTheFirstEntryCurrentAndMarksModified)
{
    AddSurveys(2);
    ClickEntry(1);
    // Kept to compare addresses only; the removed survey must not be read through its pointer
    // after the command.
    const Survey* removed = SurveyOf(1);
    const Survey* first = SurveyOf(0);
    const Survey* last = SurveyOf(2);

    Run(ID_SURVEY_REMOVE);

    ASSERT_EQ(EntryCount(), 2);
    // Entry 1 of 0, 1 and 2 is gone, so the old entry 2 moves up to 1. The selection goes to the
    // first entry, not to the one that took the free place.
    EXPECT_EQ(SurveyOf(0), first);
    EXPECT_EQ(SurveyOf(1), last);
    EXPECT_EQ(SelectedEntries(), QModelIndexList({Entry(0)}));
    EXPECT_EQ(Document().m_pCurrentSurvey, first);
    EXPECT_EQ(Document().m_surveys.size(), 2u);
    for (const Survey& survey : Document().m_surveys) {
        EXPECT_NE(&survey, removed);
    }
    EXPECT_TRUE(Document().m_bModified);
}

TEST_F(SurveyBarTest, WithOneSurveyRemoveIsDisabledAndDeleteRemovesNothing)
{
    std::map<QString, bool> states = OpenSurveyMenu();
    EXPECT_EQ(states, (std::map<QString, bool>{{"&Add Survey", true},
                                               {"&Remove Survey", false},
                                               {"Import Survey...", true},
                                               {"Rena&me Survey", true},
                                               {"Rename &Walk...", false},
                                               {"&Delete Walk...", false}}))
        << "a survey without walks has none to rename or delete";
    PressDelete();
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_FALSE(Document().m_bModified);

    // With a second survey the same key and menu item must work, which shows that the count held
    // them back before. The added survey is selected, so Delete takes that one.
    AddSurveys(1);
    EXPECT_TRUE(OpenSurveyMenu()["&Remove Survey"]);
    PressDelete();
    EXPECT_EQ(EntryCount(), 1);
    EXPECT_EQ(Document().m_surveys.size(), 1u);
    EXPECT_TRUE(Document().m_bModified);
}

TEST_F(SurveyBarTest, DeleteWhileANameIsEditedRemovesNothing)
{
    // A second survey is needed: with one alone, Delete would remove nothing whether or not a name
    // was being edited.
    AddSurveys(1);
    OpenSurveyMenu("Rena&me Survey");
    ASSERT_NE(List().viewport()->findChild<QLineEdit*>(), nullptr);
    PressDelete();
    EXPECT_EQ(EntryCount(), 2);
}

TEST_F(SurveyBarTest, RenameTakesAnEmptyNameAndEscapeKeepsTheOldOne)
{
    struct Case {
        const char* typed;
        Qt::Key end;
        const char* name;
        bool modified;
    };
    // The order matters, since each case starts with the name the one before left: Escape keeps
    // Default, then Return stores the empty name, then Ground floor replaces it.
    const Case cases[] = {
        {"Ground floor", Qt::Key_Escape, "Default", false},
        {"", Qt::Key_Return, "", true},
        {"Ground floor", Qt::Key_Return, "Ground floor", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Document().m_bModified = false;

        OpenSurveyMenu("Rena&me Survey");
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Clears the old name by hand, so that typing nothing leaves an empty editor and not the
        // old text.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, c.end);
        QCoreApplication::processEvents();

        EXPECT_EQ(Document().m_pCurrentSurvey->m_strName, c.name);
        EXPECT_EQ(EntryText(0), QString::fromLatin1(c.name));
        EXPECT_EQ(Document().m_bModified, c.modified);
    }
}

TEST_F(SurveyBarTest, ClickingBesideTheEntriesLeavesNoCurrentSurveyToRemove)
{
    AddSurveys(1);
    const bool modified = Document().m_bModified;
    // Five pixels up from the bottom of the viewport, which must be beneath the last row; the
    // check after it guards against a list too short for that.
    const QPoint below(5, List().viewport()->height() - 5);
    ASSERT_FALSE(List().indexAt(below).isValid());
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, below);

    EXPECT_TRUE(SelectedEntries().isEmpty());
    EXPECT_EQ(Document().m_pCurrentSurvey, nullptr);
    EXPECT_FALSE(OpenSurveyMenu()["Rena&me Survey"]);
    // With no current survey the command has nothing to act on, and must neither remove an entry
    // nor follow the null pointer.
    Run(ID_SURVEY_REMOVE);
    EXPECT_EQ(EntryCount(), 2);
    EXPECT_EQ(Document().m_surveys.size(), 2u);
    // No sample dialog either: the scripted prompts fail the test on one.
    Run(ID_EDIT_SAMPLE_POINT);
    for (const Survey& survey : Document().m_surveys) {
        EXPECT_TRUE(survey.m_points.empty());
    }
    EXPECT_EQ(Document().m_bModified, modified);

    ClickEntry(0);
    EXPECT_EQ(Document().m_pCurrentSurvey, SurveyOf(0));
}

TEST_F(SurveyBarTest, ImportOfTwoIntoOneAppendsThemAndSelectsTheLast)
{
    ImportTwoSurveys();
    ASSERT_EQ(EntryCount(), 3);
    EXPECT_EQ(EntryText(1), "Left");
    EXPECT_EQ(EntryText(2), "Right");
    EXPECT_EQ(SelectedEntries(), QModelIndexList({Entry(2)}));
    EXPECT_EQ(Document().m_pCurrentSurvey, SurveyOf(2));
    EXPECT_TRUE(Document().m_bModified);
}

TEST_F(SurveyBarTest, UncheckingTheCurrentSurveyKeepsItDrawnAndAnotherRedraws)
{
    ImportTwoSurveys();
    const QRgb right = MapPixel(kRightX, kInsideY);
    const QRgb left = MapPixel(kLeftX, kInsideY);
    // Left has to be visibly drawn at the start, or the later comparison with bare map would prove
    // nothing.
    ASSERT_NE(left, MapPixel(kLeftX, kBelowY));

    // Entry 2 is the current survey after the import, and the current one is drawn even when
    // unchecked. Entry 1 is not current, so its check box decides.
    SetShown(2, false);
    EXPECT_EQ(MapPixel(kRightX, kInsideY), right);
    SetShown(1, false);
    EXPECT_EQ(MapPixel(kLeftX, kInsideY), MapPixel(kLeftX, kBelowY)) << "no longer drawn";
    EXPECT_FALSE(SurveyOf(1)->m_bShown);
    SetShown(1, true);
    EXPECT_EQ(MapPixel(kLeftX, kInsideY), left);
}

// Taking out the current survey redraws the map while the other surveys are still drawn; the
// entry must go before the survey does, or the redraw meets a destroyed one.
TEST_F(SurveyBarTest, RemovingTheCurrentSurveyRedrawsTheShownOthersWithoutIt)
{
    ImportTwoSurveys();
    ASSERT_NE(MapPixel(kRightX, kInsideY), MapPixel(kRightX, kBelowY));
    ASSERT_EQ(Document().m_pCurrentSurvey, SurveyOf(2));

    Run(ID_SURVEY_REMOVE);

    ASSERT_EQ(EntryCount(), 2);
    EXPECT_EQ(EntryText(1), "Left");
    EXPECT_EQ(Document().m_pCurrentSurvey, SurveyOf(0));
    EXPECT_EQ(MapPixel(kRightX, kInsideY), MapPixel(kRightX, kBelowY)) << "no longer drawn";
    EXPECT_NE(MapPixel(kLeftX, kInsideY), MapPixel(kLeftX, kBelowY)) << "still drawn";
}

TEST_F(SurveyBarTest, ClickingACheckBoxTogglesItsSurveyAndLeavesTheCurrentOne)
{
    AddSurveys(1);
    const bool modified = Document().m_bModified;
    Survey* current = Document().m_pCurrentSurvey;
    // Entry 1 is current after the add, so a click that also selected would move the current
    // survey to entry 0.
    ClickCheckBox(0);
    EXPECT_FALSE(SurveyOf(0)->m_bShown);
    EXPECT_EQ(Entry(0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    EXPECT_EQ(Document().m_pCurrentSurvey, current);
    ClickCheckBox(0);
    EXPECT_TRUE(SurveyOf(0)->m_bShown);
    EXPECT_EQ(Document().m_bModified, modified) << "what is shown is not saved";
}

TEST_F(SurveyBarTest, AddingASurveyRedrawsTheOneThatWasCurrentAsAnOther)
{
    ImportTwoSurveys();
    const QRgb asCurrent = MapPixel(kRightX, kInsideY);
    // The new survey becomes current, so Right is drawn as one of the others and its colour
    // changes at the same point.
    AddSurveys(1);
    EXPECT_NE(MapPixel(kRightX, kInsideY), asCurrent);
}

TEST_F(SurveyBarTest, TheSurveyMenuOpensAtTheMouseOrAtTheBarsCorner)
{
    // A real click has the mouse over the button; from the keyboard the menu opens below it.
    QAbstractButton& edit = Bar().EditButton();
    // The simulated click does not move the cursor, and the menu position is compared with the
    // cursor, so the cursor is put over the button first.
    QCursor::setPos(edit.mapToGlobal(edit.rect().center()));
    QTest::mouseClick(&edit, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.popupPositions.size(), 1u);
    EXPECT_EQ(prompts.popupPositions[0], QCursor::pos());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&edit)->role(), QAccessible::Button)
        << "a command, read as a push button";

    // Choosing Add Survey also shows that the picked item is carried out: one survey becomes two.
    OpenSurveyMenu("&Add Survey");
    ASSERT_EQ(prompts.popupPositions.size(), 2u);
    EXPECT_EQ(prompts.popupPositions[1], Bar().mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(EntryCount(), 2);

    const QPoint inList(10, 10);
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inList,
                                 List().viewport()->mapToGlobal(inList));
    // Sent to the viewport, as a mouse event would be, and with its global position, which is
    // where the menu has to open.
    QApplication::sendEvent(List().viewport(), &rightClick);
    ASSERT_EQ(prompts.popupPositions.size(), 3u);
    EXPECT_EQ(prompts.popupPositions[2], List().viewport()->mapToGlobal(inList));
}

} // namespace
