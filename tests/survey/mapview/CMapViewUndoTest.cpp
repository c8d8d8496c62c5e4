/*
 * Drives a real map view, shown in a window, through its user commands and checks the undo stack
 * behind them. The fixture loads a small survey file from a temporary folder, and scripted prompts
 * answer the dialogs a command opens. State is compared as the bytes the document would be saved
 * as, so a difference that reaches the file counts whatever field it sits in. One test runs a
 * table of commands through do, undo and redo. The others cover the clean state after a save, the
 * merging of moves, the selection and mesh after an undo, and what undo must leave alone.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "ViewCollaborators.h"
#include "survey/document/SurveyFile.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/CSurveyDetailsDlg.h"
#include "survey/mapview/SurveyListModel.h"
#include "tests/support/TwoSurveyFile.h"

namespace {

// Delivers the event synchronously: sendEvent returns once the target has handled it and takes no
// ownership, so the event can live on the stack. The button argument is the one that changed,
// while buttons is the set still held afterwards, so a move passes NoButton with LeftButton held
// and a release passes the reverse.
void SendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Answers a dialog by typing into its line edits (by object name) and pressing OK.
std::function<bool(QDialog&)> Type(std::vector<std::pair<const char*, QString>> fields)
{
    // The fields are captured by value because the answer runs later, when the command opens its
    // dialog and the argument of Type is gone.
    return [fields](QDialog& dialog) {
        for (const auto& [name, text] : fields) {
            dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
        }
        // Accepting sets the dialog's own result, and the returned true tells the caller that the
        // dialog was confirmed. Both are given so that they agree.
        dialog.accept();
        return true;
    };
}

// Public, so the table of commands below can work the view as a user would.
class CMapViewUndoTest : public ::testing::Test, public ViewCollaborators {
public:
    // The ASSERTs stop the set-up at the first step that fails, and the test body is then skipped.
    // The last one fixes the starting point that the tests rely on: a freshly loaded file is
    // unmodified.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = WriteTwoSurveyFile(dir.path());
        view = MakeView();
        // Replaces the real pointer position, so a sample added by a command lands at the
        // fixture's point and not wherever the desktop pointer happens to be.
        view->SetCursorPositionSource([this] { return mouse; });
        view->resize(700, 450);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(view->LoadSurveyFile(file));
        ASSERT_FALSE(view->Document().m_bModified);
    }

    // Serialises the document in memory and writes no file, so it can be called at any moment
    // without moving the clean state.
    std::vector<std::uint8_t> Saved() const { return WriteSurveyFile(view->Document()); }
    bool Modified() const { return view->Document().m_bModified; }
    QString Text(int id) const { return view->Action(id)->text(); }
    QWidget* Client() const { return view->viewport(); }
    // The current survey ("Right") has its first sample here.
    QPoint FirstSample() const
    {
        // Needs a current survey with at least one sample. The position is read afresh on each
        // call, so after a move it gives the new place.
        const MapPoint& point = view->Document().m_pCurrentSurvey->m_points.front();
        return {point.m_x, point.m_y};
    }
    void SelectFirstSample()
    {
        // Sets the pointer directly, without a click, so no press or drag takes part in the test.
        view->Document().m_pSelection = &view->Document().m_pCurrentSurvey->m_points.front();
    }
    void MovePointKey(int key)
    {
        // The Alt modifier makes the arrow key move the selected point.
        QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier);
        QCoreApplication::sendEvent(view.get(), &press);
    }
    // Expects a path that is not empty. The press and the first move share the first position, so
    // the drag starts with a move that changes nothing.
    void Drag(std::vector<QPoint> path)
    {
        SendMouse(Client(), QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
        for (QPoint at : path) {
            SendMouse(Client(), QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
            // A drag applies its pending move when the view paints. Painting after each event
            // makes every position on the path take effect, where otherwise only the last would.
            Client()->repaint();
        }
        SendMouse(Client(), QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    }

    // Declared before the view, so it is destroyed after it: the folder outlives the view that
    // loaded a file from it.
    QTemporaryDir dir;
    QString file;
    QPoint mouse{300, 300};
    std::unique_ptr<CMapView> view;
};

// One command under test. The step text is also the expected label of the undo step, so it must
// match what follows "Undo " in the menu exactly.
struct UndoCase {
    const char* step;
    std::function<void(CMapViewUndoTest&)> apply;
};

const UndoCase kCases[] = {
    {"Add Sample Point",
     [](CMapViewUndoTest& t) {
         // Nothing is selected after loading, so the command adds a sample instead of editing one.
         t.prompts.onDialog = Type({{"1084", "New"}});
         t.view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
     }},
    {"Move Point",
     [](CMapViewUndoTest& t) {
         const QPoint from = t.FirstSample();
         // Three different positions are painted after the start, yet the whole drag must end as a
         // single step.
         t.Drag({from, from + QPoint(10, 5), from + QPoint(25, 20), from + QPoint(40, 30)});
     }},
    {"Edit Sample Point",
     [](CMapViewUndoTest& t) {
         // With a sample selected, the same command that adds a point edits this one.
         t.SelectFirstSample();
         t.prompts.onDialog = Type({{"1084", "Renamed"}, {"1029", "Stairs"}});
         t.view->Action(ID_EDIT_SAMPLE_POINT)->trigger();
     }},
    {"Delete Point",
     [](CMapViewUndoTest& t) {
         t.SelectFirstSample();
         QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
         QCoreApplication::sendEvent(t.view.get(), &press);
     }},
    {"Add Survey", [](CMapViewUndoTest& t) { t.view->Action(ID_SURVEY_ADD)->trigger(); }},
    {"Remove Survey", [](CMapViewUndoTest& t) { t.view->Action(ID_SURVEY_REMOVE)->trigger(); }},
    {"Import Survey",
     [](CMapViewUndoTest& t) {
         // The folder is deleted when this lambda returns, so the import must have read the file
         // by then, and the later undo and redo have to work from memory.
         QTemporaryDir other;
         ASSERT_TRUE(other.isValid());
         t.prompts.files.push_back(WriteTwoSurveyFile(other.path()));
         t.view->Action(ID_SURVEY_IMPORT)->trigger();
     }},
    {"Rename Survey",
     [](CMapViewUndoTest& t) {
         SurveyListModel& list = t.view->SurveyList();
         // Goes through the list model in the edit role, the way an in-place edit of the list
         // does. A false return would mean that the name was refused.
         ASSERT_TRUE(list.setData(list.index(0), QStringLiteral("Lobby"), Qt::EditRole));
     }},
    {"Properties",
     [](CMapViewUndoTest& t) {
         t.prompts.onDialog = [](QDialog& dialog) {
             // The reference form of dynamic_cast throws if another dialog opens, so the case
             // cannot pass on the wrong one.
             auto& details = dynamic_cast<CSurveyDetailsDlg&>(dialog);
             details.TitleEdit().setText("Second floor");
             details.WidthEdit().setText("800");
             details.HeightEdit().setText("600");
             details.SizeRadio().setChecked(true);
             // Clicks the real OK button so that the dialog's own checks run. The result then
             // tells whether it accepted the values.
             details.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
             return details.result() == QDialog::Accepted;
         };
         t.view->Action(ID_FILE_PROPERTIES)->trigger();
     }},
};

TEST_F(CMapViewUndoTest, EveryCommandUndoesToTheSavedBytesAndRedoesToItsOwn)
{
    for (const UndoCase& c : kCases) {
        SCOPED_TRACE(c.step);
        // Each case ends on a redo, which leaves the document modified, so loading the file for
        // the next case asks about the changes. The first case starts unmodified, and an answer
        // queued for it would be left over for a later question.
        if (Modified()) {
            prompts.answers.push_back(QMessageBox::No);
        }
        ASSERT_TRUE(view->LoadSurveyFile(file));
        const std::vector<std::uint8_t> before = Saved();
        // Kept as text, since a model index is not reliable once rows have been inserted or
        // removed.
        const QString currentBefore = view->SurveySelection().currentIndex().data().toString();
        EXPECT_FALSE(view->Action(ID_EDIT_UNDO)->isEnabled()) << "an opened file has no history";

        c.apply(*this);
        const std::vector<std::uint8_t> after = Saved();
        // Without a difference here, the comparison after the undo would prove nothing.
        ASSERT_NE(after, before) << "the command changed nothing";
        EXPECT_TRUE(view->Document().m_bModified);
        EXPECT_EQ(view->UndoStack().count(), 1) << "one step per command";
        EXPECT_EQ(Text(ID_EDIT_UNDO), QStringLiteral("&Undo %1").arg(c.step));
        EXPECT_FALSE(view->Action(ID_EDIT_REDO)->isEnabled());

        view->Action(ID_EDIT_UNDO)->trigger();
        EXPECT_EQ(Saved(), before);
        EXPECT_FALSE(view->Document().m_bModified);
        EXPECT_FALSE(view->Action(ID_FILE_SAVE)->isEnabled());
        // Adding, removing or importing a survey can change which one is current, and the undo
        // must bring the earlier choice back.
        EXPECT_EQ(view->SurveySelection().currentIndex().data().toString(), currentBefore);
        EXPECT_EQ(Text(ID_EDIT_REDO), QStringLiteral("&Redo %1").arg(c.step));
        // The only step is undone, so the label falls back to the bare word.
        EXPECT_EQ(Text(ID_EDIT_UNDO), QStringLiteral("&Undo"));
        // The list shows the document's surveys. A step that restored one without telling the
        // model would leave these counts apart.
        EXPECT_EQ(view->Document().m_surveys.size(),
                  static_cast<std::size_t>(view->SurveyList().rowCount()));

        view->Action(ID_EDIT_REDO)->trigger();
        // Redo is compared with the bytes of the first run, so it must restore the same content,
        // including anything the command took from a dialog or a file.
        EXPECT_EQ(Saved(), after);
        EXPECT_TRUE(view->Document().m_bModified);
        EXPECT_TRUE(view->Action(ID_FILE_SAVE)->isEnabled());
    }
}

TEST_F(CMapViewUndoTest, SavingMovesTheCleanStateAndUndoPastItMarksModified)
{
    const QPoint from = FirstSample();
    Drag({from, from + QPoint(30, 0)});
    view->OnSave();
    EXPECT_FALSE(Modified());
    // Starts where the first drag left the point, since the press has to hit it.
    Drag({from + QPoint(30, 0), from + QPoint(30, 40)});
    // Two moves of one point would otherwise become one step. Merged here, they would take away
    // the saved state that lies between them.
    ASSERT_EQ(view->UndoStack().count(), 2) << "a move does not merge into the saved state";
    EXPECT_TRUE(Modified());
    const std::vector<std::uint8_t> saved = Saved();

    // The stack holds two moves with the clean mark between them. One undo reaches the mark, a
    // second goes past it, and the redos cross it again in the other direction, so the modified
    // flag reads false, true, false, true.
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_FALSE(Modified()) << "back at the saved state";
    EXPECT_FALSE(view->Action(ID_FILE_SAVE)->isEnabled());
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_TRUE(Modified()) << "one move before the saved file";
    view->Action(ID_EDIT_REDO)->trigger();
    EXPECT_FALSE(Modified());
    view->Action(ID_EDIT_REDO)->trigger();
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Saved(), saved);

    // A new step after an undo drops the undone one.
    view->Action(ID_EDIT_UNDO)->trigger();
    // Both moves are now undone, and the saved state lies on the redo side, where the delete below
    // discards it.
    view->Action(ID_EDIT_UNDO)->trigger();
    SelectFirstSample();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &press);
    EXPECT_FALSE(view->Action(ID_EDIT_REDO)->isEnabled());
    EXPECT_TRUE(Modified()) << "the saved state can no longer be reached";
}

TEST_F(CMapViewUndoTest, MovesOfOnePointAreOneStepAndAMoveThatMovesNothingIsNone)
{
    SelectFirstSample();
    const QPoint from = FirstSample();
    // Each press moves the point one pixel, so thirty presses bring it 30 to the right, which is
    // where the drag then picks it up.
    for (int i = 0; i < 30; ++i) {
        MovePointKey(Qt::Key_Right);
    }
    Drag({from + QPoint(30, 0), from + QPoint(30, 20)});
    ASSERT_EQ(view->UndoStack().count(), 1) << "keys and a drag of one point, one step";
    EXPECT_EQ(FirstSample(), from + QPoint(30, 20));
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(FirstSample(), from);
    EXPECT_FALSE(Modified());

    // After the undo the next move starts a step of its own.
    SelectFirstSample();
    MovePointKey(Qt::Key_Down);
    // The second press returns the point to where the step began, so the merged step has no effect
    // left and is taken off the stack.
    MovePointKey(Qt::Key_Up);
    EXPECT_EQ(view->UndoStack().count(), 0) << "moved there and back: nothing to undo";
    EXPECT_FALSE(Modified());

    MapPoint& point = view->Document().m_pCurrentSurvey->m_points.front();
    // Written straight into the point, past the undo stack, so neither the step count nor the
    // modified flag changes before the key is pressed.
    point.m_x = 0;
    SelectFirstSample();
    MovePointKey(Qt::Key_Left);
    EXPECT_EQ(point.m_x, 0);
    EXPECT_EQ(view->UndoStack().count(), 0) << "a press against the canvas edge is no step";
    EXPECT_FALSE(Modified());
    EXPECT_FALSE(view->Action(ID_FILE_SAVE)->isEnabled());
}

TEST_F(CMapViewUndoTest, UndoFindsTheMovedPointAgainAndKeepsTheMeshCurrent)
{
    SelectFirstSample();
    const QPoint from = FirstSample();
    Drag({from, from + QPoint(50, 50)});
    const MapPoint* moved = view->Document().m_pSelection;
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(QPoint(moved->m_x, moved->m_y), from + QPoint(50, 50));

    view->Action(ID_EDIT_UNDO)->trigger();
    const MapPoint* selected = view->Document().m_pSelection;
    ASSERT_NE(selected, nullptr) << "the selection follows the step";
    // Compared by position and not by address, because the step is free to put another object in
    // the point's place.
    EXPECT_EQ(QPoint(selected->m_x, selected->m_y), from);
    const auto& vertices = view->Document().m_pCurrentSurvey->m_pVertices;
    // The mesh may arrive after the undo has returned, so the wait keeps the event loop running
    // until a vertex sits at the old position.
    EXPECT_TRUE(QTest::qWaitFor([&vertices, from] {
        return std::any_of(vertices.begin(), vertices.end(), [from](const TriVertex& v) {
            return v.x == from.x() && v.y == from.y();
        });
    })) << "the colour mesh follows the points";
}

TEST_F(CMapViewUndoTest, UndoKeepsTheChecksTheUserSetAndNewDocumentsForgetHistory)
{
    SurveyListModel& list = view->SurveyList();
    SelectFirstSample();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(view.get(), &press);
    // Changed after the delete and before its undo. An undo that put back the whole survey as it
    // was would tick the box again.
    ASSERT_TRUE(list.setData(list.index(0), Qt::Unchecked, Qt::CheckStateRole));
    view->Action(ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(list.index(0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);

    // Loading replaces the document, so the delete waiting on the redo side must go as well, since
    // it belongs to the old one.
    ASSERT_TRUE(view->LoadSurveyFile(file));
    EXPECT_FALSE(view->Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_FALSE(view->Action(ID_EDIT_REDO)->isEnabled());
}

TEST_F(CMapViewUndoTest, APressWithoutMovingIsNoStep)
{
    // There is no move event between the two, so the point is picked up and let go in place.
    SendMouse(Client(), QEvent::MouseButtonPress, FirstSample(), Qt::LeftButton, Qt::LeftButton);
    SendMouse(Client(), QEvent::MouseButtonRelease, FirstSample(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->UndoStack().count(), 0);
    EXPECT_FALSE(Modified());
}

} // namespace
