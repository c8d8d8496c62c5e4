/*
 * Tests the connections the main window makes between its bars, the map view, the settings and the
 * measurement. Something is put in at one end, such as a click on a control, a triggered action or
 * a call on the display that the fake measurement was handed, and the effect is read at the other
 * end: in the view, in m_settings, on a gauge or in the status bar. That display exists once the
 * window is built, so Start() has to come before Display() and View(). The measurement log counts
 * starts and resets apart, which tells a new measurement from one that was merely reset.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "survey/mapview/CMapView.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/settings/InMemorySettingsStore.h"
#include "survey/settings/SettingsSections.h"
#include "survey/shell/CFilterBar.h"
#include "survey/shell/CGauge.h"
#include "survey/shell/CGaugeBar.h"
#include "survey/shell/CMainFrame.h"
#include "survey/shell/CSurveyBar.h"
#include "tests/support/FakeMeasurement.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TwoSurveyFile.h"
#include "tests/support/WaitForColourMeshes.h"

namespace {

// What the frame connects: the bars' controls drive the map view, and the figures the
// measurement hands its display reach the gauges and the filter bar.
class MainFrameWiringTest : public testing::Test {
protected:
    // Pass true in a test that switches to MAC mode; with the default, clicking MAC leaves the
    // view as it is.
    CMainFrame& Start(bool macModeAvailable = false)
    {
        frame = std::make_unique<CMainFrame>(store, prompts, FakeMeasurementFactory(measurement),
                                             macModeAvailable);
        frame->show();
        return *frame;
    }

    // Gives null when the id has no control or the control is of another type. Many tests use the
    // result unchecked, so T has to fit the control.
    template <typename T> T* FilterControl(int id)
    {
        return qobject_cast<T*>(frame->FilterBar().Control(id));
    }
    QString SamplesRemaining()
    {
        return FilterControl<QLabel>(CFilterBar::IDC_SAMPLES_REMAINING)->text();
    }
    CMapView& View() { return *frame->MapView(); }
    IMeasurementDisplay& Display() { return *measurement.display; }

    FakeMeasurementLog measurement;
    InMemorySettingsStore store;
    ScriptedPrompts prompts;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

TEST_F(MainFrameWiringTest, TheViewIsCreatedOnceWithOneSurveyAndOneMeasurement)
{
    Start();
    EXPECT_EQ(measurement.starts, 1);
    // The cast brings both sides to the interface type, since an interface that is one of several
    // base classes can sit at another address than the object itself.
    EXPECT_EQ(measurement.display, static_cast<IMeasurementDisplay*>(&View().MeasurementDisplay()));
    EXPECT_EQ(View().Document().m_surveys.size(), 1u);
    EXPECT_EQ(frame->SurveyBar().List().model()->rowCount(), 1);
}

// Asks for the same objects, not for equal ones. With a single action, enabling or checking it in
// the view shows in the frame's menus and toolbar without any copying of state.
TEST_F(MainFrameWiringTest, TheFrameHandsOutTheViewsOwnActions)
{
    Start();
    for (int id : {ID_FILE_NEW,
                   ID_FILE_OPEN,
                   ID_FILE_SAVE,
                   ID_FILE_SAVE_AS,
                   ID_FILE_PROPERTIES,
                   ID_EDIT_SAVE_MODE,
                   ID_EDIT_ADD_ACCESS_POINT,
                   ID_EDIT_ADD_SAMPLE_POINT,
                   ID_EDIT_SAMPLE_POINT,
                   ID_SURVEY_ADD,
                   ID_SURVEY_REMOVE,
                   ID_SURVEY_IMPORT,
                   ID_SURVEY_RENAME,
                   ID_EDIT_ACCESS_POINT,
                   ID_ACCESS_POINT_WEB,
                   ID_ACCESS_POINT_TELNET,
                   ID_ACCESS_POINT_SETTINGS,
                   ID_EDIT_WALK_MODE,
                   ID_SURVEY_RENAME_WALK,
                   ID_SURVEY_DELETE_WALK}) {
        // Checked first because two null pointers would pass the comparison below.
        ASSERT_NE(View().Action(id), nullptr) << id;
        EXPECT_EQ(frame->Action(id), View().Action(id)) << id;
    }
}

TEST_F(MainFrameWiringTest, AFailedLaunchIsToldInTheStatusBar)
{
    Start();
    RecordingLauncher launcher;
    // Makes the attempt to open a page fail, which is the case under test.
    launcher.urlsOpen = false;
    View().SetProgramLauncher(launcher);
    // The web command works on the selected access point, so one has to be added and selected
    // first. Its four address bytes must turn up in dotted form in the message.
    View().Document().m_pSelection =
        &View().Document().AddAccessPoint(MakeAccessPoint("AP", {10, 1, 2, 3}, 10, 10));
    View().Action(ID_ACCESS_POINT_WEB)->trigger();
    EXPECT_TRUE(frame->statusBar()->currentMessage().contains("http://10.1.2.3"))
        << frame->statusBar()->currentMessage().toStdString();
}

TEST_F(MainFrameWiringTest, ChoosingADisplayModeReachesTheViewAndTheSettings)
{
    Start();
    auto* combo = FilterControl<QComboBox>(CFilterBar::IDC_DISPLAY_MODE);
    frame->FilterBar().SelectDisplayMode(2);
    EXPECT_EQ(View().GetDisplayMode(), 1) << "a silent selection reaches no one";

    // The silent selection did move the combo box, so one step down goes from 2 to 3. Unlike that
    // call, the key counts as the user's choice and is passed on.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(View().GetDisplayMode(), 3);
    EXPECT_EQ(frame->m_settings.ShowOverlay, 3);
    EXPECT_TRUE(frame->Action(ID_VIEW_OVERLAY_BOTH)->isChecked());

    // Now the other way round: the menu has to move the combo box too, or the two would disagree
    // about the overlay.
    frame->Action(ID_VIEW_OVERLAY_SIGNAL)->trigger();
    EXPECT_EQ(View().GetDisplayMode(), 4) << "the View menu chooses the overlay as well";
    EXPECT_EQ(combo->currentIndex(), 4);
    EXPECT_EQ(frame->m_settings.ShowOverlay, 4);
    EXPECT_FALSE(frame->Action(ID_VIEW_OVERLAY_BOTH)->isChecked());
}

// A new installation starts smooth; the filter bar's box and the View menu choose the style
// together, and the settings keep it.
TEST_F(MainFrameWiringTest, TheMapStyleFollowsTheFilterBarAndTheViewMenuAlike)
{
    Start();
    auto* smooth = FilterControl<QCheckBox>(CFilterBar::IDC_SMOOTH_MAP);
    ASSERT_NE(smooth, nullptr);
    EXPECT_EQ(View().GetMapStyle(), MeshStyle::Smooth);
    EXPECT_TRUE(smooth->isChecked());
    EXPECT_TRUE(frame->Action(ID_VIEW_MAP_SMOOTH)->isChecked());

    QTest::mouseClick(smooth, Qt::LeftButton);
    EXPECT_EQ(View().GetMapStyle(), MeshStyle::Classic);
    EXPECT_TRUE(frame->Action(ID_VIEW_MAP_CLASSIC)->isChecked());
    EXPECT_EQ(frame->m_settings.MapStyle, static_cast<int>(MeshStyle::Classic));

    // Here the menu must tick the box, as the click on the box had to check the Classic action,
    // and neither may switch the other back.
    frame->Action(ID_VIEW_MAP_SMOOTH)->trigger();
    EXPECT_EQ(View().GetMapStyle(), MeshStyle::Smooth);
    EXPECT_TRUE(smooth->isChecked());
}

TEST_F(MainFrameWiringTest, FitToWindowReachesTheViewAndTheSettingsAtOnce)
{
    Start();
    const int right = View().viewport()->width() - 1;
    // The right edge of the window must lie outside the plan. If the plan were 600 wide and the
    // edge at 899, the edge would map to 899 unfitted and to less than 600 when fitted; a narrower
    // window could not tell the two apart.
    ASSERT_GT(right, kDefaultPlanWidth) << "the window must be wider than the plan";
    const auto mapXAtRight = [&] {
        QPoint client(right, 0);
        // Converts the point in place, from window to map coordinates.
        View().ClientToMap(client);
        return client.x();
    };
    auto* fit = FilterControl<QCheckBox>(CFilterBar::IDC_FIT_TO_WINDOW);

    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_TRUE(frame->m_settings.FitToWindow);
    EXPECT_LT(mapXAtRight(), kDefaultPlanWidth) << "the plan is stretched over the window";

    QTest::mouseClick(fit, Qt::LeftButton);
    EXPECT_FALSE(frame->m_settings.FitToWindow);
    // Client and map coordinates are the same again once the plan is back at its natural size.
    EXPECT_EQ(mapXAtRight(), right);
}

TEST_F(MainFrameWiringTest, TheDisplaysFiguresReachTheGaugesAndTheFilterBar)
{
    Start();
    // Figures are shown only while the display is live, so this has to come before the first
    // OnStats().
    Display().SetLive(true, {});
    auto* reset = FilterControl<QAbstractButton>(CFilterBar::IDC_RESET);
    struct Case {
        std::int32_t remaining;
        std::int32_t throughput;
        std::int32_t stability;
        const char* shown;
        bool resetEnabled;
    };
    // A link above 32767 KB/s must not wrap on its way to the gauge.
    const Case cases[] = {
        {5, 120, 8, "5", false},
        {0, 40000, 12, "0", true},
    };
    for (const Case& c : cases) {
        // Adds the case's count to a failure message, as the checks in the loop look the same for
        // both cases.
        SCOPED_TRACE(c.shown);
        Display().OnStats(c.remaining, c.throughput, c.stability);
        EXPECT_EQ(frame->ThroughputBar().Gauge().GetValue(), c.throughput);
        // The measurement reports a spread as a positive figure, while the gauge's scale runs
        // below zero: 12 has to arrive as -12.
        EXPECT_EQ(frame->StabilityBar().Gauge().GetValue(), -c.stability);
        EXPECT_EQ(SamplesRemaining(), QString::fromLatin1(c.shown));
        // Reset becomes available when no samples remain: with 5 to go it is disabled, with 0
        // enabled.
        EXPECT_EQ(reset->isEnabled(), c.resetEnabled);
    }

    Display().OnMeasurementReset();
    EXPECT_EQ(SamplesRemaining(), "--");
    EXPECT_FALSE(reset->isEnabled());

    // Only the second flag differs from the call in the next test, and it turns the icon from
    // wired-wired to wireless-wired.
    Display().SetLinkState(true, true, false);
    EXPECT_EQ(frame->FilterBar().LinkIcon(), IDI_LINK_WIRELESS_WIRED);
}

// A lost connection while Beacons go on once left the picture green and the count standing.
TEST_F(MainFrameWiringTest, FiguresThatAreNotLiveSayWhyOnTheFilterBarAndTheStatusBar)
{
    Start();
    Display().SetLinkState(true, false, false);
    Display().SetLive(true, {});
    Display().OnStats(0, 900, 20);
    ASSERT_EQ(SamplesRemaining(), "0");
    auto* indicator = FilterControl<QLabel>(CFilterBar::IDC_LINK_INDICATOR);

    const QString why = "connection to the reflector at 127.0.0.1 lost, reconnecting";
    Display().SetLive(false, why.toStdString());
    EXPECT_EQ(SamplesRemaining(), "--");
    // The link state has not changed, but without live figures the icon must not suggest a working
    // link.
    EXPECT_EQ(frame->FilterBar().LinkIcon(), IDI_LINK_NONE);
    EXPECT_EQ(indicator->toolTip(), "Not measuring: " + why);
    EXPECT_EQ(frame->statusBar()->currentMessage(), "The figures are not live: " + why);

    // A later reason replaces the tooltip, while the status bar keeps the first one, which tells
    // what went wrong.
    Display().SetLive(false, "no reflector heard");
    EXPECT_EQ(indicator->toolTip(), "Not measuring: no reflector heard");
    EXPECT_EQ(frame->statusBar()->currentMessage(), "The figures are not live: " + why)
        << "what happened is said once, not at every later reason";

    Display().SetLive(true, {});
    EXPECT_EQ(frame->statusBar()->currentMessage(), "") << "taken back when the figures return";
    Display().OnStats(0, 950, 10);
    EXPECT_EQ(SamplesRemaining(), "0");
    // No new SetLinkState() was needed, so the state given at the start must have been kept while
    // the figures were not live.
    EXPECT_EQ(frame->FilterBar().LinkIcon(), IDI_LINK_WIRED_WIRED);
    EXPECT_EQ(indicator->toolTip(), "Measuring: this computer wired, far end wired");
}

TEST_F(MainFrameWiringTest, ResetRestartsTheViewsMeasurement)
{
    Start();
    // A count of 0 enables Reset. A click on the disabled button would do nothing, and the reset
    // count would stay at 0.
    Display().OnStats(0, 100, 5);
    QTest::mouseClick(FilterControl<QAbstractButton>(CFilterBar::IDC_RESET), Qt::LeftButton);
    EXPECT_EQ(measurement.resets, 1);
    EXPECT_EQ(measurement.starts, 1) << "a reset keeps the measurement it has";
}

TEST_F(MainFrameWiringTest, ModeButtonsSwitchTheViewsMeasurement)
{
    Start(true);
    // Gives the filter bar a link icon, so that losing it on the switch to MAC can be seen.
    Display().SetLinkState(true, false, false);
    auto* mac = FilterControl<QAbstractButton>(CFilterBar::IDC_MAC);
    auto* tcpip = FilterControl<QAbstractButton>(CFilterBar::IDC_TCPIP);

    QTest::mouseClick(mac, Qt::LeftButton);
    EXPECT_TRUE(View().IsMacMode());
    EXPECT_EQ(frame->FilterBar().LinkIcon(), IDI_LINK_NONE);
    EXPECT_EQ(SamplesRemaining(), "--");

    QTest::mouseClick(tcpip, Qt::LeftButton);
    EXPECT_FALSE(View().IsMacMode());
    // The first start came from building the window, the second from going back to TCP/IP. Both
    // clicks together add one reset.
    EXPECT_EQ(measurement.starts, 2) << "TCP/IP starts a new measurement";
    EXPECT_EQ(measurement.resets, 1);
}

TEST_F(MainFrameWiringTest, WithoutRawFramesMacLeavesTheViewAlone)
{
    Start();
    // The same click as in the test above, but here the frame was told that the mode is not
    // available, so the running measurement must go on undisturbed.
    QTest::mouseClick(FilterControl<QAbstractButton>(CFilterBar::IDC_MAC), Qt::LeftButton);
    EXPECT_FALSE(View().IsMacMode());
    EXPECT_EQ(measurement.starts, 1);
}

TEST_F(MainFrameWiringTest, MovingAGaugesRangeStoresItAndRedrawsTheMap)
{
    // Stored before Start(), so the gauge is built unlocked, with a band of 100 to 200 on a scale
    // up to 1000.
    store.WriteInt(kThroughputSection, "LeftDefaults", 1);
    store.WriteInt(kThroughputSection, "RangeMax", 1000);
    store.WriteInt(kThroughputSection, "ThresholdMin", 100);
    store.WriteInt(kThroughputSection, "ThresholdMax", 200);
    store.WriteInt(kThroughputSection, "AllowInteract", 1);
    Start();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(View().LoadSurveyFile(WriteTwoSurveyFile(dir.path())));
    // The colours are not ready when the file has loaded. Without the wait, the pixel below could
    // be taken from an unfinished map, and the later comparison would prove nothing.
    ASSERT_TRUE(WaitForColourMeshes(View().Document()));
    const QRgb above = View().BackBuffer().pixel(kRightX, kInsideY);

    // The samples' 400 KB/s lie above the band before the click and inside it after.
    CGauge& gauge = frame->ThroughputBar().Gauge();
    QTest::mouseClick(&gauge, Qt::LeftButton, Qt::NoModifier, QPoint(gauge.width() - 2, 1));
    EXPECT_EQ(frame->m_settings.m_throughput.ThresholdMax, 1000);
    // Read without another wait: the new colours must be in the picture as soon as the click has
    // been handled.
    EXPECT_NE(View().BackBuffer().pixel(kRightX, kInsideY), above);
}

// The text covers the message pane while the build lasts and gives it back afterwards.
TEST_F(MainFrameWiringTest, AColourMapBuildShowsInTheStatusBarUntilItEnds)
{
    Start();
    // Signals are public in Qt, so the test can emit this one on the view's behalf and needs no
    // real build. An empty text stands for its end.
    Q_EMIT View().ColourMapProgress(QStringLiteral("Building the colour map..."));
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Building the colour map...");
    Q_EMIT View().ColourMapProgress(QString());
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
}

TEST_F(MainFrameWiringTest, BarTogglesShowAndHideTheirBarsAndWriteTheSettings)
{
    Start();
    struct Case {
        int id;
        QWidget* bar;
        // A pointer to a member lets each row name its own settings flag, which the loop reads
        // with .* from m_settings.
        bool AppSettings::*shown;
        // The toolbar and the status bar are remembered at close only.
        bool storedAtOnce;
    };
    const Case cases[] = {
        {ID_VIEW_FILTER_BAR, &frame->FilterBar(), &AppSettings::ShowFilter, true},
        {ID_VIEW_THROUGHPUT_GAUGE, &frame->ThroughputBar(), &AppSettings::ShowThroughput, true},
        {ID_VIEW_STABILITY_GAUGE, &frame->StabilityBar(), &AppSettings::ShowStability, true},
        {ID_VIEW_SURVEY_BAR, &frame->SurveyBar(), &AppSettings::ShowSurvey, true},
        {ID_VIEW_TOOLBAR, &frame->ToolBar(), &AppSettings::ShowToolbar, false},
        {ID_VIEW_STATUS_BAR, frame->statusBar(), &AppSettings::ShowStatusBar, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* toggle = frame->Action(c.id);
        ASSERT_TRUE(toggle->isCheckable());
        // All the bars start out shown, so the first trigger hides and the second shows again.
        ASSERT_TRUE(toggle->isChecked());
        toggle->trigger();
        EXPECT_TRUE(c.bar->isHidden());
        EXPECT_FALSE(toggle->isChecked());
        // After hiding, a flag that is stored at once reads false, and one that waits for the
        // close still reads true, hence the negation.
        EXPECT_EQ(frame->m_settings.*c.shown, !c.storedAtOnce);
        toggle->trigger();
        EXPECT_FALSE(c.bar->isHidden());
        EXPECT_TRUE(toggle->isChecked());
        EXPECT_TRUE(frame->m_settings.*c.shown);
    }
}

TEST_F(MainFrameWiringTest, ThePopupMenuIsTheViewMenu)
{
    Start();
    // The caller owns the menu that createPopupMenu() returns, so it is deleted here. The actions
    // are the View menu's own and do not go with it.
    const std::unique_ptr<QMenu> popup(frame->createPopupMenu());
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isEmpty());
    EXPECT_EQ(popup->actions(), frame->ViewMenu().actions());
}

// A Beacon port that another program holds is said in the status bar; the measurement logs it.
TEST_F(MainFrameWiringTest, ABeaconPortThatCannotBeBoundIsShownInTheStatusBar)
{
    // Set before Start(), because the measurement is started while the window is built. The escape
    // sequence in the text stands in for control characters that must not reach the screen.
    measurement.beaconPortFailure = "UDP port 17476 cannot be bound (\x1b[2Jin use)";
    Start();
    bool shown = false;
    // Searches the labels rather than currentMessage(), since this notice stands in a pane of its
    // own. The flag makes the test fail when no label matches and the inner check never runs.
    for (const QLabel* label : frame->statusBar()->findChildren<QLabel*>()) {
        if (label->text().startsWith("No reflector can be heard: UDP port 17476 cannot be bound")) {
            shown = true;
            EXPECT_FALSE(label->text().contains(QChar(0x1b))) << "network text is cleaned first";
        }
    }
    EXPECT_TRUE(shown);
}

// The status bar says how the walk goes; the filter bar's Stop ends it.
TEST_F(MainFrameWiringTest, AWalkIsToldInTheStatusBarAndStoppedFromTheFilterBar)
{
    Start();
    // Wide enough for the whole filter bar: a narrow one hides its last buttons in its menu.
    frame->resize(1600, 800);
    // Lets the new size take effect before asking what shows on the filter bar.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    auto* stop = FilterControl<QAbstractButton>(CFilterBar::IDC_WALK_STOP);
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isVisible());
    frame->Action(ID_EDIT_WALK_MODE)->trigger();
    // A clock that stands at 0 keeps real time out of the test; the samples come from the two
    // explicit calls below.
    View().SetWalkClock([] { return 0; });
    // In walk mode the first click on the map sets the starting point and begins the walk.
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, {50, 50});
    ASSERT_TRUE(View().Walk().IsActive());
    // The button may appear only after the event loop has run, so the test waits for it instead of
    // checking once.
    EXPECT_TRUE(QTest::qWaitFor([stop] { return stop->isVisible(); }));
    View().TakeWalkSample();
    View().TakeWalkSample();
    EXPECT_EQ(frame->statusBar()->currentMessage(), "Walking: 2 samples since the last waypoint");

    // click() acts on the button directly and needs no mouse position, though a disabled button
    // would still ignore it.
    stop->click();
    EXPECT_FALSE(View().Walk().IsActive());
    EXPECT_TRUE(QTest::qWaitFor([stop] { return !stop->isVisible(); }));
    // Compares only the beginning, since the message goes on after the sample count.
    EXPECT_TRUE(frame->statusBar()->currentMessage().startsWith("Walk 1 ended: 2 samples"))
        << frame->statusBar()->currentMessage().toStdString();
}
