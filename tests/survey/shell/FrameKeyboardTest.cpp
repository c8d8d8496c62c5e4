// The main window from the keyboard: the menu bar's mnemonics, the survey bar's own "&Edit...",
// Tab and F6 over the panes, and what a screen reader hears of the gauges and the link.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include "survey/mapview/CMapView.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSurveyBar.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

// The frame is built on fakes: measurements come from a log object, settings live in memory and
// prompts are scripted. Each test gets a new frame, so focus, hidden bars and gauge values do not
// carry over from one test to the next.
class FrameKeyboardTest : public testing::Test {
protected:
    // Keyboard focus and window shortcuts work only in an active window, so the constructor waits
    // for activation before a test sends its first key. The check is an EXPECT because gtest's
    // ASSERT macros return from the function, which a constructor does not allow.
    FrameKeyboardTest() : frame(store, prompts, FakeMeasurementFactory(measurement), false)
    {
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    }

    // A key as the window system delivers it: shortcuts first, then the focused widget.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes to the widget that has the focus at this moment, so a test calls Focus
        // first and later presses start from wherever the previous one led.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    }

    void Focus(QWidget* widget)
    {
        // The focus change may arrive later through the event loop, hence the polling wait. A
        // failing ASSERT leaves only this helper; the calling test still runs on.
        widget->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([widget] { return widget->hasFocus(); }));
    }

    // The log, the store and the prompts are declared before the frame because its constructor is
    // given them. Members are destroyed in reverse order, so the frame goes first and they outlive
    // it.
    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    CMainFrame frame;
};

} // namespace

// The same key is pressed twice with the focus in different places. From the map Alt+E must reach
// the menu bar; from the survey list it must reach the bar's own button, although both labels
// carry the E mnemonic.
TEST_F(FrameKeyboardTest, AltEOpensTheEditMenuOutsideTheSurveyBarAndClicksEditInsideIt)
{
    Focus(frame.MapView());
    Press(Qt::Key_E, Qt::AltModifier);
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // The menu is found by position: index 1 is the second menu of the bar, so a menu inserted
    // before it breaks this line.
    EXPECT_EQ(popup, frame.menuBar()->actions().at(1)->menu());
    // An open popup would take the next key press itself, and the check further down that no popup
    // is active would fail.
    popup->close();

    // The pointer is parked over the map so that a menu opened at the mouse position would differ
    // from one opened at the button. Without this the position check below could pass by chance.
    QCursor::setPos(frame.MapView()->mapToGlobal(QPoint(10, 10)));
    Focus(&frame.SurveyBar().List());
    Press(Qt::Key_E, Qt::AltModifier);
    // The survey menu goes through the scripted prompts, which record the position it was asked to
    // open at instead of showing a popup. The wait allows the click to come later than the key.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !prompts.popupPositions.empty(); }))
        << "the survey menu of the bar's Edit button";
    QAbstractButton& edit = frame.SurveyBar().EditButton();
    EXPECT_EQ(prompts.popupPositions.front(), edit.mapToGlobal(QPoint(0, edit.height())))
        << "opened from the keyboard, below the button";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the Edit menu stays closed";
    EXPECT_EQ(edit.text(), "&Edit...");
}

// Tab is followed over four panes only, while F6 is followed through the full ring, backwards once
// and then with a bar hidden.
TEST_F(FrameKeyboardTest, TabAndF6WalkThePanesInScreenOrder)
{
    Focus(frame.MapView());
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &frame.ThroughputBar().Gauge());
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &frame.StabilityBar().Gauge());
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &frame.SurveyBar().List());

    QWidget* firstTool = frame.ToolBar().widgetForAction(frame.ToolBar().actions().at(0));
    // Each entry is the widget expected after one more F6, starting from the first tool button.
    // That button is also the last entry, so the sixth press proves that the ring closes.
    const std::vector<QWidget*> forward = {frame.FilterBar().Control(CFilterBar::IDC_DISPLAY_MODE),
                                           frame.MapView(),
                                           &frame.ThroughputBar().Gauge(),
                                           &frame.StabilityBar().Gauge(),
                                           &frame.SurveyBar().List(),
                                           firstTool};
    Focus(firstTool);
    for (QWidget* expected : forward) {
        Press(Qt::Key_F6);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
    // The loop ended on the first tool button, so one step back has to give the survey list, the
    // entry before it.
    Press(Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &frame.SurveyBar().List());

    // Triggering the action hides the throughput bar, which is shown at the start. F6 from the map
    // would otherwise stop at its gauge, as in the loop above.
    frame.Action(ID_VIEW_THROUGHPUT_GAUGE)->trigger();
    Focus(frame.MapView());
    Press(Qt::Key_F6);
    EXPECT_EQ(QApplication::focusWidget(), &frame.StabilityBar().Gauge()) << "hidden bars skipped";
}

TEST_F(FrameKeyboardTest, GaugesTellTheirMeasureValueAndRange)
{
    CGaugeBar& bar = frame.ThroughputBar();
    bar.SetValue(143);
    QAccessibleInterface* gauge = QAccessible::queryAccessibleInterface(&bar.Gauge());
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->text(QAccessible::Name), "Throughput");
    EXPECT_EQ(gauge->text(QAccessible::Value), "143 KB/s");
    EXPECT_EQ(gauge->text(QAccessible::Description),
              "Scale 0 to 200 KB/s, colour range 115 to 150 KB/s");
    // The value interface hands out plain numbers for assistive tools, without the unit that the
    // text form carries: 143 here against "143 KB/s" above.
    QAccessibleValueInterface* value = gauge->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 143);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 200);

    // Stability is held as a negative number but spoken as a spread: -12 is read as "± 12 KB/s".
    // The scale in the description keeps its minus signs.
    frame.StabilityBar().SetValue(-12);
    QAccessibleInterface* stability =
        QAccessible::queryAccessibleInterface(&frame.StabilityBar().Gauge());
    EXPECT_EQ(stability->text(QAccessible::Name), "Stability");
    EXPECT_EQ(stability->text(QAccessible::Value), "\u00b1 12 KB/s");
    EXPECT_EQ(stability->text(QAccessible::Description),
              "Scale -40 to 0 KB/s, colour range -30 to -10 KB/s");
}

TEST_F(FrameKeyboardTest, LinkIndicatorTellsItsState)
{
    QWidget* link = frame.FilterBar().Control(CFilterBar::IDC_LINK_INDICATOR);
    QAccessibleInterface* indicator = QAccessible::queryAccessibleInterface(link);
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->text(QAccessible::Name), "Link");
    EXPECT_EQ(indicator->text(QAccessible::Description), "No measurement is active");
    // The same interface object is asked again after the change, so the description has to follow
    // the link state and may not be fixed when the interface is first queried.
    frame.FilterBar().SetLinkState(true, true, false);
    EXPECT_EQ(indicator->text(QAccessible::Description),
              "Measuring: this computer wireless, far end wired");
}
