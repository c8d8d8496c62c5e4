/*
 * Checks the main window as a whole: menu and toolbar contents, shortcuts, which bars show, window
 * placement, recent files, and how edits, gauge clicks and close requests pass through it. The
 * fixture builds a real window over a fake measurement, an in-memory store and scripted prompts.
 * Start() builds the window, and Restart() destroys it and builds another on the same store, which
 * is how a test sees what was kept. Tests that need certain stored settings write them before the
 * window is built, since that is when they are taken up.
 */
#include "survey/shell/CMainFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/MenuMarks.h"
#include "survey/mapview/SurveyListModel.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CSurveyBar.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

class MainFrameTest : public testing::Test {
protected:
    CMainFrame& Start()
    {
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(measurement),
                                             false);
        frame->show();
        return *frame;
    }

    // Destroys the window without close(), so whatever is saved only on closing is not saved here.
    // A test that needs it calls close() first.
    CMainFrame& Restart()
    {
        frame.reset();
        return Start();
    }

    // Takes the menu's place in the menu bar, 0 being File. Hidden actions are left out and
    // separators become "-", so positions in the result are those the user sees.
    QStringList MenuTexts(int index) const
    {
        QStringList texts;
        for (QAction* action : frame->menuBar()->actions().at(index)->menu()->actions()) {
            if (action->isVisible()) {
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            }
        }
        return texts;
    }

    // Separators are kept and give an empty string, so this list lines up with MenuTexts(): in the
    // File menu of an empty recent list, Exit and its Alt+F4 both stand at index 11.
    QStringList MenuShortcuts(int index) const
    {
        QStringList keys;
        for (QAction* action : frame->menuBar()->actions().at(index)->menu()->actions()) {
            if (action->isVisible()) {
                keys << action->shortcut().toString();
            }
        }
        return keys;
    }

    // Whether a right-click on the widget pops up a menu of the View menu's actions.
    bool RightClickOpensViewMenu(QWidget* widget)
    {
        // Qt passes a context menu event that a widget does not accept on to its parent, so a bar
        // or the frame may answer for the control that was clicked.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                widget->mapToGlobal(QPoint(5, 5)));
        // sendEvent() returns after the handlers have run, so the menu must have been opened
        // without blocking; otherwise the test would stand here until somebody closed it.
        QApplication::sendEvent(widget, &event);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) {
            return false;
        }
        // The lists hold pointers, so they are equal when the popup shows the very same actions in
        // the same order. Equal texts alone would not do.
        const bool viewMenu = popup->actions() == frame->ViewMenu().actions();
        // Left open, it would still be the active popup at the next call and be taken for that
        // call's menu.
        popup->close();
        return viewMenu;
    }

    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
};

// Plays a widget that will not be closed. A close event starts out accepted, so it has to be
// ignored explicitly for the close to count as refused, and returning true keeps it from the
// watched widget, whose own handler could accept it again.
class RefuseClose final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

TEST_F(MainFrameTest, MenusHoldTheirItemsInOrder)
{
    Start();
    ASSERT_EQ(frame->menuBar()->actions().size(), 4);
    EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), "&File");
    EXPECT_EQ(frame->menuBar()->actions().at(1)->text(), "&Edit");
    EXPECT_EQ(frame->menuBar()->actions().at(2)->text(), "&View");
    EXPECT_EQ(frame->menuBar()->actions().at(3)->text(), "&Help");
    // The "&1" near the end is the placeholder shown while there are no recent files. Real entries
    // take its place.
    EXPECT_EQ(MenuTexts(0),
              QStringList({"&New", "&Open...", "&Save", "Save &As...", "&Properties...", "-",
                           "Export Map &Image...", "Export &Report...", "-", "&1", "-", "E&xit"}));
    EXPECT_EQ(MenuShortcuts(0),
              QStringList({"Ctrl+N", "Ctrl+O", "Ctrl+S", "", "", "", "", "", "", "", "", "Alt+F4"}))
        << "the key is the action's shortcut, not part of its name";
    EXPECT_EQ(MenuTexts(1), QStringList({"&Undo", "&Redo", "-", "Save &Mode", "Add &Access Point",
                                         "Add &Sample Point", "Wal&k", "-", "Move Point &Left",
                                         "Move Point Ri&ght", "Move Point U&p", "Move Point Do&wn",
                                         "-", "Set S&cale..."}));
    EXPECT_EQ(MenuShortcuts(1),
              QStringList({"Ctrl+Z", "Ctrl+Shift+Z", "", "", "", "", "Ctrl+Shift+W", "", "Alt+Left",
                           "Alt+Right", "Alt+Up", "Alt+Down", "", ""}));
    EXPECT_EQ(MenuTexts(2), QStringList({"&Toolbar",
                                         "&Filter Toolbar",
                                         "Through&put Gauge",
                                         "&Stability Gauge",
                                         "S&urvey Bar",
                                         "P&oints",
                                         "Status &Bar",
                                         "-",
                                         "Zoom &In",
                                         "Zoo&m Out",
                                         "&Actual Size (100 %)",
                                         "Fit to &Window",
                                         "Point &Numbers",
                                         "-",
                                         "Smoot&h Colour Map",
                                         "&Classic Colour Map",
                                         "-",
                                         "No Overlay",
                                         "Throughput Overlay",
                                         "Stability Overlay",
                                         "Both Overlays",
                                         "Signal Overlay",
                                         "Access Point Overlay",
                                         "-",
                                         "Fit &ranges to this link",
                                         "S&ettings..."}));
    // Entries 8 to 10 are Zoom In, Zoom Out and Actual Size, counting the separator at 7.
    EXPECT_EQ(MenuShortcuts(2).mid(8, 3), QStringList({"Ctrl++", "Ctrl+-", "Ctrl+0"}));
    EXPECT_EQ(MenuTexts(3),
              QStringList({"T&ip of the day...", "&Tutorial...", "-", "&About Wavemap..."}));
}

TEST_F(MainFrameTest, PromptsSplitIntoStatusTextAndToolTip)
{
    Start();
    EXPECT_EQ(frame->Action(ID_FILE_NEW)->statusTip(), "Create a new survey map.");
    EXPECT_EQ(frame->Action(ID_FILE_NEW)->toolTip(), "New Survey");
    EXPECT_EQ(frame->Action(ID_EDIT_ADD_ACCESS_POINT)->toolTip(), "Add AP");
    EXPECT_EQ(frame->Action(ID_HELP_TIP_OF_THE_DAY)->statusTip(), "Displays a Tip of the Day.");
    EXPECT_EQ(frame->Action(ID_VIEW_FILTER_BAR)->statusTip(),
              "Show or hide the filter toolbar/nToggle Filter");
    EXPECT_EQ(frame->Action(ID_FILE_NEW)->shortcut(), QKeySequence("Ctrl+N"));
    // The first key is the one shortcut() returns and the menu shows. The second works as an
    // alternative, so the order matters.
    EXPECT_EQ(frame->Action(ID_EDIT_UNDO)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
}

// A 0 among the ids marks a separator. Action() has to return null for it, and the loop below then
// expects a separator in that place.
TEST_F(MainFrameTest, ToolbarHoldsItsButtonsInOrder)
{
    Start();
    QList<QAction*> expected;
    for (int id :
         {ID_FILE_NEW, 0, ID_FILE_PROPERTIES, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_SAVE_MODE,
          ID_EDIT_ADD_ACCESS_POINT, ID_EDIT_ADD_SAMPLE_POINT, ID_EDIT_WALK_MODE, 0, ID_APP_ABOUT}) {
        expected << frame->Action(id);
    }
    const QList<QAction*> actual = frame->ToolBar().actions();
    // Stops the test on a different length, since the loop uses one index for both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        if (expected[i]) {
            EXPECT_EQ(actual[i], expected[i]) << i;
        } else {
            EXPECT_TRUE(actual[i]->isSeparator()) << i;
        }
    }
}

TEST_F(MainFrameTest, UndoAndRedoNameTheStepAndTheirKeysReachTheView)
{
    Start();
    EXPECT_FALSE(frame->Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_EQ(frame->Action(ID_EDIT_UNDO)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Z"), QKeySequence("Alt+Backspace")}));
    EXPECT_EQ(frame->Action(ID_EDIT_REDO)->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    SurveyListModel& surveys = frame->MapView()->SurveyList();
    // Renaming through the model makes one step that can be undone, and its name is then added to
    // the text of the Undo action.
    ASSERT_TRUE(surveys.setData(surveys.index(0), QStringLiteral("Lobby"), Qt::EditRole));
    ASSERT_TRUE(frame->Action(ID_FILE_SAVE)->isEnabled());
    ASSERT_TRUE(frame->Action(ID_EDIT_UNDO)->isEnabled());
    EXPECT_TRUE(frame->isWindowModified());
    EXPECT_EQ(frame->Action(ID_EDIT_UNDO)->text(), "&Undo Rename Survey");
    frame->Action(ID_EDIT_UNDO)->trigger();
    // Read through the same model the view uses, so the old name is back in the list itself and
    // not just in the document.
    EXPECT_EQ(surveys.index(0).data().toString(), "Default");
    EXPECT_FALSE(frame->Action(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(frame->isWindowModified()) << "undone back to the state opened";
    EXPECT_TRUE(frame->Action(ID_EDIT_REDO)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_APP_EXIT)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_VIEW_SURVEY_BAR)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_VIEW_SURVEY_BAR)->isChecked());
}

TEST_F(MainFrameTest, EditModeCommandsReachTheMapViewFirst)
{
    Start();
    EXPECT_TRUE(frame->Action(ID_EDIT_ADD_SAMPLE_POINT)->isChecked());
    // One command has to show in four places: the view's mode, the stored number, its own check
    // mark and the check mark taken from the mode that was active before.
    frame->Action(ID_EDIT_SAVE_MODE)->trigger();
    EXPECT_EQ(frame->MapView()->GetEditMode(), EditMode::SaveMode);
    EXPECT_EQ(frame->m_settings.EditMode, 2);
    EXPECT_TRUE(frame->Action(ID_EDIT_SAVE_MODE)->isChecked());
    EXPECT_FALSE(frame->Action(ID_EDIT_ADD_SAMPLE_POINT)->isChecked());

    // The window goes without close(), so the mode must reach the store without the help of the
    // closing code.
    Restart();
    EXPECT_EQ(frame->MapView()->GetEditMode(), EditMode::SaveMode);
    EXPECT_TRUE(frame->Action(ID_EDIT_SAVE_MODE)->isChecked());
}

// Whether the mark's drawn pixels show in black somewhere in the left part of the item.
bool ShowsMark(const QImage& shown, const QRect& item, const QImage& mark)
{
    // Tries the mark at each height where it fits inside the item. bottom() is the last row inside
    // a QRect, hence the + 1: an item 20 rows high and a mark of 16 rows give five positions.
    for (int top = item.top(); top + mark.height() <= item.bottom() + 1; ++top) {
        // Searches the first 30 columns only, the side where the marks stand, so the item's text
        // further right is mostly left out.
        for (int left = item.left(); left < item.left() + 30; ++left) {
            bool all = true;
            for (int y = 0; y < mark.height() && all; ++y) {
                for (int x = 0; x < mark.width() && all; ++x) {
                    const bool drawn = qAlpha(mark.pixel(x, y)) != 0;
                    // Has to match both ways: black where the mark is drawn and anything but black
                    // where it is transparent. Without the second half, a mark would also be found
                    // inside a fuller one that contains its pixels.
                    all = drawn == (shown.pixel(left + x, top + y) == qRgb(0, 0, 0));
                }
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(MainFrameTest, EditMenuShowsTheViewsMarksAndTheToolbarItsCheck)
{
    Start();
    QMenu* edit = frame->menuBar()->actions().at(1)->menu();
    // In RGB32 pixel() returns full alpha, as qRgb() does, so comparing whole pixel values in
    // ShowsMark() works.
    const QImage shown = edit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage checked = MenuMark(true).toImage();
    const QImage unchecked = MenuMark(false).toImage();
    const QRect sample = edit->actionGeometry(frame->Action(ID_EDIT_ADD_SAMPLE_POINT));
    const QRect saveMode = edit->actionGeometry(frame->Action(ID_EDIT_SAVE_MODE));
    // Both marks are looked for in both items. Finding the right one proves little unless the
    // wrong one is also shown to be absent.
    EXPECT_TRUE(ShowsMark(shown, sample, checked));
    EXPECT_FALSE(ShowsMark(shown, sample, unchecked));
    EXPECT_TRUE(ShowsMark(shown, saveMode, unchecked));
    EXPECT_FALSE(ShowsMark(shown, saveMode, checked));
    // The button and the menu item share one action, so the check mark reaches both, while the
    // button keeps an icon of its own.
    const auto* button = qobject_cast<QToolButton*>(
        frame->ToolBar().widgetForAction(frame->Action(ID_EDIT_ADD_SAMPLE_POINT)));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isChecked());
    EXPECT_FALSE(button->icon().isNull());
}

TEST_F(MainFrameTest, HiddenBarsStayHiddenAfterARestart)
{
    Start();
    frame->Action(ID_VIEW_THROUGHPUT_GAUGE)->trigger();
    frame->Action(ID_VIEW_SURVEY_BAR)->trigger();
    // isHidden() tells whether the bar itself was hidden, whatever the state of its window, which
    // isVisible() would mix in.
    EXPECT_TRUE(frame->ThroughputBar().isHidden());
    EXPECT_FALSE(frame->Action(ID_VIEW_THROUGHPUT_GAUGE)->isChecked());
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    frame->Action(ID_VIEW_STATUS_BAR)->trigger();
    // Needed for the toolbar and the status bar, whose state is saved on closing. The gauges and
    // the survey bar are saved when they are toggled.
    ASSERT_TRUE(frame->close());

    Restart();
    EXPECT_TRUE(frame->ThroughputBar().isHidden());
    EXPECT_TRUE(frame->SurveyBar().isHidden());
    EXPECT_FALSE(frame->StabilityBar().isHidden());
    EXPECT_FALSE(frame->FilterBar().isHidden());
    EXPECT_TRUE(frame->ToolBar().isHidden());
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_FALSE(frame->Action(ID_VIEW_THROUGHPUT_GAUGE)->isChecked());
    EXPECT_TRUE(frame->Action(ID_VIEW_STABILITY_GAUGE)->isChecked());

    frame->Action(ID_VIEW_THROUGHPUT_GAUGE)->trigger();
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    // This time without close(): the throughput gauge comes back because its toggle was stored at
    // once, while the toolbar stays hidden although it was just shown again.
    Restart();
    EXPECT_FALSE(frame->ThroughputBar().isHidden());
    EXPECT_TRUE(frame->ToolBar().isHidden()) << "the toolbar's state is taken at close only";
}

// Tries bars and also controls inside them, so the click must work through a child as well. The
// map view is the counterexample and must not bring up this menu.
TEST_F(MainFrameTest, RightClickOnABarOpensTheViewMenu)
{
    Start();
    EXPECT_TRUE(RightClickOpensViewMenu(frame->statusBar()));
    EXPECT_TRUE(RightClickOpensViewMenu(&frame->ToolBar()));
    EXPECT_TRUE(RightClickOpensViewMenu(&frame->FilterBar()));
    EXPECT_TRUE(RightClickOpensViewMenu(frame->FilterBar().Control(CFilterBar::IDC_FIT_TO_WINDOW)));
    EXPECT_TRUE(RightClickOpensViewMenu(&frame->StabilityBar().Gauge()));
    EXPECT_FALSE(RightClickOpensViewMenu(frame->MapView()));
}

TEST_F(MainFrameTest, TheViewMenuTogglesTheFilterBar)
{
    Start();
    QAction* filter = frame->Action(ID_VIEW_FILTER_BAR);
    ASSERT_TRUE(frame->ViewMenu().actions().contains(filter));
    filter->trigger();
    EXPECT_TRUE(frame->FilterBar().isHidden());
    EXPECT_FALSE(frame->m_settings.ShowFilter);
}

TEST_F(MainFrameTest, StoredDisplayModeAndFitSelectTheFilterControls)
{
    // Mode 2 must come out alike in the combo box, as "Stability", and in the view, as the number
    // itself.
    store.WriteInt(kSettingsSection, "ShowOverlay", 2);
    store.WriteInt(kSettingsSection, "FitToWindow", 1);
    Start();
    auto* combo =
        qobject_cast<QComboBox*>(frame->FilterBar().Control(CFilterBar::IDC_DISPLAY_MODE));
    EXPECT_EQ(combo->currentText(), "Stability");
    EXPECT_EQ(frame->MapView()->GetDisplayMode(), 2);
    EXPECT_TRUE(frame->FilterBar().IsFitToWindow());
}

TEST_F(MainFrameTest, GaugeClicksMoveTheThresholdsOnlyWhenInteractionIsAllowed)
{
    Start();
    CGauge& gauge = frame->ThroughputBar().Gauge();
    QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, QPoint(gauge.width() - 2, 1));
    // With nothing stored the gauge is locked, so a click at the very top leaves the default of
    // 150 alone.
    EXPECT_EQ(frame->m_settings.m_throughput.ThresholdMax, 150);

    // The window has to go before the store is filled, so that nothing it writes on its way out
    // can replace the new values.
    frame.reset();
    store.WriteInt(kThroughputSection, "LeftDefaults", 1);
    store.WriteInt(kThroughputSection, "RangeMax", 300);
    store.WriteInt(kThroughputSection, "ThresholdMin", 100);
    store.WriteInt(kThroughputSection, "ThresholdMax", 200);
    store.WriteInt(kThroughputSection, "AllowInteract", 1);
    Start();
    CGauge& unlocked = frame->ThroughputBar().Gauge();
    EXPECT_EQ(unlocked.GetRangeMax(), 300);
    // Top right raises the upper threshold from 200 to the end of the scale at 300; bottom left
    // then lowers the other one from 100 to 0. The stability settings must not move with them.
    QTest::mouseClick(&unlocked, Qt::LeftButton, Qt::NoModifier, QPoint(unlocked.width() - 2, 1));
    EXPECT_EQ(frame->m_settings.m_throughput.ThresholdMax, 300);
    QTest::mouseClick(&unlocked, Qt::LeftButton, Qt::NoModifier, QPoint(1, unlocked.height() - 1));
    EXPECT_EQ(frame->m_settings.m_throughput.ThresholdMin, 0);
    EXPECT_EQ(frame->m_settings.m_stability.ThresholdMin, -30);
}

TEST_F(MainFrameTest, TheMapViewCanRefuseTheClose)
{
    Start();
    RefuseClose refuse;
    // The filter sits on the view, not on the frame, so the frame's close succeeds or fails with
    // what the view answers.
    frame->MapView()->installEventFilter(&refuse);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    // A refused close still leaves the window placement in the store.
    EXPECT_TRUE(store.Contains(kSettingsSection, "WindowPlacement"));

    // With the filter still in place the second close would be refused as well.
    frame->MapView()->removeEventFilter(&refuse);
    EXPECT_TRUE(frame->close());
}

TEST_F(MainFrameTest, WindowPlacementComesBackAndDamagedValuesAreIgnored)
{
    Start();
    frame->resize(900, 650);
    ASSERT_TRUE(frame->close());
    Restart();
    EXPECT_EQ(frame->size(), QSize(900, 650));

    // Written after the last close(), which would have replaced it with a valid placement.
    // Restart() does not close the window, so the next one really finds these bytes.
    store.WriteBinary(kSettingsSection, "WindowPlacement", SettingsBytes(44, 0x5A));
    Restart();
    // Asks only that the old size is not restored, since the size used instead is not this test's
    // concern.
    EXPECT_NE(frame->size(), QSize(900, 650));
}

TEST_F(MainFrameTest, RecentFilesRoundTripAndFillTheFileMenu)
{
    Start();
    frame->AddToRecentFileList("/home/ana/a.dat");
    frame->AddToRecentFileList("/home/ana/surveys/level-2/east & west wing.dat");
    Restart();
    // The newest file comes first, so the one added first has moved to File2.
    EXPECT_EQ(store.ReadString(kRecentFilesSection, "File2"), "/home/ana/a.dat");
    ASSERT_EQ(frame->RecentFiles().Count(), 2u);
    const QStringList texts = MenuTexts(0);
    // Entries start at index 9, where the placeholder stood. The long path has its folders
    // shortened to "...", and the ampersand is doubled because a single one in an action's text
    // would mark the next character as the menu key.
    EXPECT_EQ(texts.at(9), "&1 /.../east && west wing.dat");
    EXPECT_EQ(texts.at(10), "&2 /home/ana/a.dat");
    EXPECT_FALSE(texts.contains("&1"));
}
