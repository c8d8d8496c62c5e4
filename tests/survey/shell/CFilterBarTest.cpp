#include "survey/shell/CFilterBar.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/shell/CGauge.h"
#include "survey/settings/AppSettings.h"
#include "tests/support/ScriptedPrompts.h"

namespace {

class FilterBarTest : public testing::Test {
protected:
    explicit FilterBarTest(bool macModeAvailable = false) : bar(settings, macModeAvailable)
    {
        bar.show();
    }

    template <typename T> T* Get(int id) { return qobject_cast<T*>(bar.Control(id)); }

    void AttachMapView()
    {
        view = std::make_unique<CMapView>(throughput, stability, bar, settings, prompts, surveyList);
        bar.SetMapView(view.get());
    }

    AppSettings settings;
    CFilterBar bar;
    CGauge throughput;
    CGauge stability;
    ScriptedPrompts prompts;
    QListWidget surveyList;
    std::unique_ptr<CMapView> view;
};

class FilterBarWithMacTest : public FilterBarTest {
protected:
    FilterBarWithMacTest() : FilterBarTest(true) {}
};

} // namespace

TEST_F(FilterBarTest, StartsWithItsControlsInTheirInitialState)
{
    auto* combo = Get<QComboBox>(CFilterBar::IDC_DISPLAY_MODE);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "None");
    EXPECT_EQ(combo->itemText(1), "Throughput");
    EXPECT_EQ(combo->itemText(2), "Stability");
    EXPECT_EQ(combo->itemText(3), "Both");
    EXPECT_EQ(Get<QLabel>(CFilterBar::IDC_SAMPLES_REMAINING)->text(), "--");
    EXPECT_FALSE(Get<QAbstractButton>(CFilterBar::IDC_RESET)->isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(CFilterBar::IDC_FIT_TO_WINDOW)->isChecked());
    EXPECT_TRUE(Get<QAbstractButton>(CFilterBar::IDC_TCPIP)->isChecked());
    EXPECT_FALSE(Get<QAbstractButton>(CFilterBar::IDC_MAC)->isEnabled());
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_NONE);
    EXPECT_FALSE(Get<QLabel>(CFilterBar::IDC_LINK_INDICATOR)->pixmap().isNull());
}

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
    const QImage notReady = indicator->pixmap().toImage();

    bar.SetLinkState(true, false, false);
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_WIRED_WIRED);
    const QImage ready = indicator->pixmap().toImage();
    EXPECT_NE(ready, notReady);

    bar.SetLinkState(true, true, true);
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_WIRED_WIRED);
    EXPECT_EQ(indicator->pixmap().toImage(), ready);

    bar.SetLinkState(false, false, false);
    EXPECT_EQ(bar.LinkIcon(), IDI_LINK_NONE);
    EXPECT_EQ(indicator->pixmap().toImage(), notReady);
}

TEST_F(FilterBarTest, ChoosingADisplayModeReachesTheViewAndTheSettings)
{
    auto* combo = Get<QComboBox>(CFilterBar::IDC_DISPLAY_MODE);
    bar.SelectDisplayMode(1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(settings.ShowOverlay, 1) << "without a map view nothing changes";

    AttachMapView();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(view->GetDisplayMode(), 3);
    EXPECT_EQ(settings.ShowOverlay, 3);
}

TEST_F(FilterBarTest, ResetActsAsAPushButton)
{
    AttachMapView();
    bar.EnableReset(true);
    bar.SetSamplesRemaining(QStringLiteral("0"));
    auto* reset = Get<QAbstractButton>(CFilterBar::IDC_RESET);
    QTest::mouseClick(reset, Qt::LeftButton);
    EXPECT_FALSE(reset->isChecked());
    EXPECT_FALSE(reset->isEnabled());
    EXPECT_EQ(Get<QLabel>(CFilterBar::IDC_SAMPLES_REMAINING)->text(), "--");
}

TEST_F(FilterBarTest, FitToWindowIsStoredAtOnce)
{
    auto* fit = Get<QCheckBox>(CFilterBar::IDC_FIT_TO_WINDOW);
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_TRUE(settings.FitToWindow);
    EXPECT_TRUE(bar.IsFitToWindow());
    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_FALSE(settings.FitToWindow);
}

TEST_F(FilterBarTest, MacStaysUnavailableWithoutRawFrames)
{
    AttachMapView();
    QTest::mouseClick(Get<QAbstractButton>(CFilterBar::IDC_MAC), Qt::LeftButton);
    EXPECT_TRUE(Get<QAbstractButton>(CFilterBar::IDC_TCPIP)->isChecked());
    EXPECT_FALSE(view->IsMacMode());
}

TEST_F(FilterBarWithMacTest, ModeButtonsSwitchTheView)
{
    AttachMapView();
    auto* mac = Get<QAbstractButton>(CFilterBar::IDC_MAC);
    auto* tcpip = Get<QAbstractButton>(CFilterBar::IDC_TCPIP);
    QTest::mouseClick(mac, Qt::LeftButton);
    EXPECT_TRUE(mac->isChecked());
    EXPECT_FALSE(tcpip->isChecked());
    EXPECT_TRUE(view->IsMacMode());
    QTest::mouseClick(tcpip, Qt::LeftButton);
    EXPECT_TRUE(tcpip->isChecked());
    EXPECT_FALSE(view->IsMacMode());
}
