/*
 * Drives the filter bar without a main window, through its controls and its signals. Two
 * directions are kept apart: a click or key press by the user is announced by a signal, while a
 * setter called by the program changes the control and stays silent. Controls are found by their
 * IDC_ number, and QSignalSpy counts what is sent. Two fixtures build the bar with and without the
 * MAC mode, which is fixed at construction.
 */
#include "survey/shell/CFilterBar.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The bar alone: what the user does leaves as signals, what it is told shows in its controls.
class FilterBarTest : public testing::Test {
protected:
    // The default argument makes the fixture usable by TEST_F, which constructs it without
    // arguments. The bar is shown so that simulated clicks and keys act on visible controls.
    explicit FilterBarTest(bool macModeAvailable = false) : bar(macModeAvailable) { bar.show(); }

    // Gives null if the control with this number is not a T, so ask for a base such as
    // QAbstractButton where the exact class does not matter.
    template <typename T> T* Get(int id) { return qobject_cast<T*>(bar.Control(id)); }

    CFilterBar bar;
};

class FilterBarWithMacTest : public FilterBarTest {
protected:
    FilterBarWithMacTest() : FilterBarTest(true) {}
};

} // namespace

TEST_F(FilterBarTest, StartsWithItsControlsInTheirInitialState)
{
    // The order of the entries matters beyond the display: DisplayModeChosen sends the index, so
    // moving an entry changes what listeners receive.
    auto* combo = Get<QComboBox>(CFilterBar::IDC_DISPLAY_MODE);
    ASSERT_EQ(combo->count(), 6);
    EXPECT_EQ(combo->itemText(0), "None");
    EXPECT_EQ(combo->itemText(1), "Throughput");
    EXPECT_EQ(combo->itemText(2), "Stability");
    EXPECT_EQ(combo->itemText(3), "Both");
    EXPECT_EQ(combo->itemText(4), "Signal");
    EXPECT_EQ(combo->itemText(5), "Access point");
    EXPECT_EQ(Get<QLabel>(CFilterBar::IDC_SAMPLES_REMAINING)->text(), "--");
    EXPECT_FALSE(Get<QAbstractButton>(CFilterBar::IDC_RESET)->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(CFilterBar::IDC_FIT_TO_WINDOW)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(CFilterBar::IDC_TCPIP)->isChecked());
    EXPECT_FALSE(Get<QAbstractButton>(CFilterBar::IDC_MAC)->isEnabled());
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_NONE);
    EXPECT_FALSE(Get<QLabel>(CFilterBar::IDC_LINK_INDICATOR)->pixmap().isNull());
}

// The first argument is the ready flag and overrides the rest: without it the icon is
// IDI_LINK_NONE even with both others true. Otherwise the second argument picks the first half of
// the name and the third the second half.
TEST(LinkIconFor, PicksOneOfFiveStates)
{
    EXPECT_EQ(LinkIconFor(false, true, true), IDI_LINK_NONE);
    EXPECT_EQ(LinkIconFor(true, false, false), IDI_LINK_WIRED_WIRED);
    EXPECT_EQ(LinkIconFor(true, false, true), IDI_LINK_WIRED_WIRELESS);
    EXPECT_EQ(LinkIconFor(true, true, false), IDI_LINK_WIRELESS_WIRED);
    EXPECT_EQ(LinkIconFor(true, true, true), IDI_LINK_WIRELESS_WIRELESS);
}

TEST_F(FilterBarTest, SetLinkStateIgnoresCallsThatKeepTheReadyFlag)
{
    auto* indicator = Get<QLabel>(CFilterBar::IDC_LINK_INDICATOR);
    // Kept as an image so that the tests below compare what is drawn, and not just the icon
    // number.
    const QImage notReady = indicator->pixmap().toImage();

    bar.SetLinkState(true, false, false);
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_WIRED_WIRED);
    const QImage ready = indicator->pixmap().toImage();
    EXPECT_NE(ready, notReady);

    // The ready flag stays true, so the whole call is dropped, including the two changed link
    // kinds. To show other kinds, the bar has to go through not ready first.
    bar.SetLinkState(true, true, true);
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_WIRED_WIRED);
    EXPECT_EQ(indicator->pixmap().toImage(), ready);

    bar.SetLinkState(false, false, false);
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_NONE);
    EXPECT_EQ(indicator->pixmap().toImage(), notReady);
}

TEST_F(FilterBarTest, ChoosingADisplayModeAnnouncesItsIndexButSelectingOneDoesNot)
{
    QSignalSpy chosen(&bar, &CFilterBar::DisplayModeChosen);
    auto* combo = Get<QComboBox>(CFilterBar::IDC_DISPLAY_MODE);
    // Moves the box to index 1 without a signal, which is also the starting point for the keys
    // below.
    bar.SelectDisplayMode(1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(chosen.count(), 0) << "a start-up selection tells no one";

    // Two steps down go from 1 to 2 and then to 3, and each step is announced by itself, not just
    // the final choice.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 3);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 3);
}

TEST_F(FilterBarTest, ResetActsAsAPushButtonAndOnlyWhileEnabled)
{
    QSignalSpy clicked(&bar, &CFilterBar::ResetClicked);
    auto* reset = Get<QAbstractButton>(CFilterBar::IDC_RESET);
    // A click on a disabled button is swallowed by Qt, so no signal may leave the bar.
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0) << "disabled until the statistics are complete";

    bar.EnableReset(true);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(reset)->role(), QAccessible::Button)
        << "a command, read as a push button";
    EXPECT_TRUE(reset->isEnabled()) << "only the measurement's reset disables it";
}

TEST_F(FilterBarTest, FitToWindowClicksAnnounceTheNewStateAndSettingItDoesNot)
{
    QSignalSpy changed(&bar, &CFilterBar::FitToWindowChanged);
    auto* fit = Get<QCheckBox>(CFilterBar::IDC_FIT_TO_WINDOW);
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_TRUE(bar.IsFitToWindow());
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_FALSE(bar.IsFitToWindow());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(changed.at(1).at(0).toBool());

    // The box was unchecked by the second click, so this is a real change of state, and the count
    // must still stay at 2.
    bar.SetFitToWindow(true);
    EXPECT_TRUE(fit->isChecked());
    EXPECT_EQ(changed.count(), 2);
}

// This fixture builds the bar without the MAC mode. The button is disabled, so a click neither
// moves the check mark away from TCP/IP nor sends a signal.
TEST_F(FilterBarTest, MacStaysUnavailableWithoutRawFrames)
{
    QSignalSpy mac(&bar, &CFilterBar::MacChosen);
    QTest::mouseClick(Get<QAbstractButton>(CFilterBar::IDC_MAC), Qt::LeftButton);
    EXPECT_TRUE(Get<QAbstractButton>(CFilterBar::IDC_TCPIP)->isChecked());
    EXPECT_EQ(mac.count(), 0);
}

// MAC is clicked first because TCP/IP starts out checked. Each click changes both buttons, yet
// only the one that becomes checked may announce itself; a signal for the button being unchecked
// would show up as a count one too high.
TEST_F(FilterBarWithMacTest, ModeButtonsAnnounceTheChoiceAndStayExclusive)
{
    QSignalSpy macChosen(&bar, &CFilterBar::MacChosen);
    QSignalSpy tcpIpChosen(&bar, &CFilterBar::TcpIpChosen);
    auto* mac = Get<QAbstractButton>(CFilterBar::IDC_MAC);
    auto* tcpip = Get<QAbstractButton>(CFilterBar::IDC_TCPIP);
    QTest::mouseClick(mac, Qt::LeftButton);
    EXPECT_TRUE(mac->isChecked());
    EXPECT_FALSE(tcpip->isChecked());
    EXPECT_EQ(macChosen.count(), 1);
    EXPECT_EQ(tcpIpChosen.count(), 0);
    QTest::mouseClick(tcpip, Qt::LeftButton);
    EXPECT_TRUE(tcpip->isChecked());
    EXPECT_FALSE(mac->isChecked());
    EXPECT_EQ(macChosen.count(), 1);
    EXPECT_EQ(tcpIpChosen.count(), 1);
}
