/*
 * Checks what a CMapView takes from AppSettings at creation, how window and canvas coordinates map
 * onto each other, what is painted, and how measurements feed the gauges. The settings and the
 * measurement log are shared between fixture and view, so a test fills the settings before
 * MakeView() and afterwards reads back what the view wrote to them. Figures come in through the
 * display that the fake measurement holds: tests call OnStats and SetLinkState on it and watch the
 * signals of MeasurementDisplay().
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ViewCollaborators.h"
#include "survey/mapview/CMapView.h"
#include "survey/mapview/MapMeasurementDisplay.h"
#include "survey/settings/AppSettings.h"

namespace {

class CMapViewTest : public ::testing::Test, protected ViewCollaborators {
protected:
    // Shows the view with the given canvas in a window of about that size.
    std::unique_ptr<CMapView> ShownView(QSize canvas, QSize window)
    {
        auto view = MakeView();
        view->SetSurveyDetails("Plan", canvas.width(), canvas.height(), "");
        view->resize(window);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }
};

TEST_F(CMapViewTest, CreationFollowsTheSettings)
{
    settings.ShowOverlay = 2;
    settings.EditMode = 0;
    settings.m_stability.RangeMin = -50;
    settings.m_throughput.ThresholdMax = 160;
    auto view = MakeView();
    EXPECT_EQ(view->GetDisplayMode(), 2);
    EXPECT_EQ(view->GetEditMode(), EditMode::AddAccessPoint);
    EXPECT_TRUE(view->Action(ID_EDIT_ADD_ACCESS_POINT)->isChecked());
    EXPECT_FALSE(view->Action(ID_EDIT_ADD_SAMPLE_POINT)->isChecked());
    // Overlay 2 colours by stability, so the low end of the scale comes from the stability
    // threshold and not from the throughput one.
    EXPECT_EQ(view->BuildColourScale().nLow, settings.m_stability.ThresholdMin);
    EXPECT_EQ(measurement.starts, 1) << "the measurement starts with the view";

    // Modes count from 0, so kDisplayModeCount is the first value past the valid ones; the mode in
    // force is kept, and so is the stored setting.
    view->SetDisplayMode(kDisplayModeCount);
    EXPECT_EQ(view->GetDisplayMode(), 2) << "an overlay it does not know changes nothing";
    EXPECT_EQ(settings.ShowOverlay, 2);

    const SurveyDocument& document = view->Document();
    ASSERT_EQ(document.m_surveys.size(), 1u);
    EXPECT_EQ(document.m_surveys.front().m_strName, "Default");
    EXPECT_EQ(document.m_pCurrentSurvey, &document.m_surveys.front());
    // The one empty survey is a layer of plain button face over the white canvas.
    EXPECT_EQ(view->BackBuffer().size(), QSize(660, 400));
    EXPECT_EQ(view->BackBuffer().pixel(300, 300), view->palette().color(QPalette::Button).rgb());
}

TEST_F(CMapViewTest, AnOverlayItDoesNotKnowFromTheSettingsIsTheDefault)
{
    settings.ShowOverlay = kDisplayModeCount + 3;
    auto view = MakeView();
    // With no earlier mode to keep, creation falls back to Throughput and also writes it to the
    // settings, replacing the unknown value.
    EXPECT_EQ(view->GetDisplayMode(), static_cast<int>(DisplayMode::Throughput));
    EXPECT_EQ(settings.ShowOverlay, static_cast<int>(DisplayMode::Throughput));
    EXPECT_TRUE(view->Action(ID_VIEW_OVERLAY_THROUGHPUT)->isChecked());
}

TEST_F(CMapViewTest, TheRememberedFileOpensAtCreation)
{
    settings.LoadOnStartup = WAVEMAP_TEST_DATA "/square.dat";
    auto view = MakeView();
    const SurveyDocument& document = view->Document();
    EXPECT_EQ(document.m_strPathName, settings.LoadOnStartup);
    ASSERT_EQ(document.m_surveys.size(), 1u);
    ASSERT_NE(document.m_pCurrentSurvey, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !document.m_pCurrentSurvey->m_pTriangles.empty(); }));
    const QRgb inside = view->BackBuffer().pixel(30, 70);
    // Red plus green minus twice blue is 0 for any grey, such as 192 + 192 - 384, so more than 200
    // means the colour map is drawn at this pixel.
    EXPECT_GT(qGreen(inside) + qRed(inside) - 2 * qBlue(inside), 200) << std::hex << inside;
}

TEST_F(CMapViewTest, ScrollBarsCoverTheCanvasBeyondTheWindow)
{
    auto view = ShownView({1000, 800}, {600, 500});
    QScrollBar* h = view->horizontalScrollBar();
    QScrollBar* v = view->verticalScrollBar();
    EXPECT_EQ(h->maximum(), 1000 - view->viewport()->width());
    EXPECT_EQ(v->maximum(), 800 - view->viewport()->height());

    // A page is as long as the viewport. If that is 580 wide, the maximum is 420, so one page
    // overshoots and is clamped to the end.
    h->triggerAction(QAbstractSlider::SliderPageStepAdd);
    v->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(h->value(), h->maximum()) << "a click in the trough jumps to the end";
    QPoint click(10, 20);
    view->ClientToMap(click);
    EXPECT_EQ(click, QPoint(10 + h->maximum(), 20 + v->maximum()));
    const int clientWidth = view->viewport()->width();
    EXPECT_EQ(h->pageStep(), clientWidth) << "the thumb shows the part of the canvas in view";
    EXPECT_EQ(h->singleStep(), clientWidth / 20);
    h->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(h->value(), h->maximum() - clientWidth / 20);
    h->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(h->value(), 0);

    view->SetFitToWindow(true);
    EXPECT_TRUE(settings.FitToWindow);
    EXPECT_EQ(h->maximum(), 0);
    EXPECT_EQ(v->value(), 0);
    const QSize client = view->viewport()->size();
    // Fitted in its proportions and centred: the window's middle is the canvas's, and a step
    // across the window is as long on the map both ways.
    const QPoint middle(client.width() / 2, client.height() / 2);
    click = middle;
    view->ClientToMap(click);
    EXPECT_NEAR(click.x(), 500, 2);
    EXPECT_NEAR(click.y(), 400, 2);
    QPoint step = middle + QPoint(50, 50);
    view->ClientToMap(step);
    EXPECT_NEAR(step.x() - click.x(), step.y() - click.y(), 1);
    // Zoom() is window pixels per map pixel. In a viewport of 600 x 500 the smaller of 0.6 and
    // 0.625 applies, and 50 pixels cover about 83 on the map.
    EXPECT_NEAR(step.x() - click.x(), 50 / view->Zoom(), 1);

    view->SetFitToWindow(false);
    // client was measured while fitted, so this also requires the viewport to keep its width when
    // the mode changes back.
    EXPECT_EQ(h->maximum(), 1000 - client.width());
    EXPECT_EQ(h->value(), 0);
}

// The canvas is a sheet on a darker desk with an edge line, so even a blank one shows.
TEST_F(CMapViewTest, PaintingCopiesTheBackBufferOntoADeskWithAnEdge)
{
    auto view = ShownView({100, 80}, {300, 200});
    const QImage shown = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb desk = view->palette().color(QPalette::Mid).rgb();
    const QRgb edge = view->palette().color(QPalette::Shadow).rgb();
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(shown.pixel(150, 10), desk);
    EXPECT_EQ(shown.pixel(10, 150), desk);
    // The sheet starts at the top left corner and covers columns 0 to 99 and rows 0 to 79, so
    // column 100 and row 80 are the first ones outside it, where the edge line runs.
    EXPECT_EQ(shown.pixel(100, 10), edge);
    EXPECT_EQ(shown.pixel(10, 80), edge);
    EXPECT_EQ(shown.pixel(10, 10), view->BackBuffer().pixel(10, 10));
    EXPECT_NE(desk, view->BackBuffer().pixel(10, 10)) << "the blank sheet stands out";
}

TEST_F(CMapViewTest, ResetGoesToTheMeasurementAndShowsDashes)
{
    auto view = MakeView();
    QSignalSpy remaining(&view->MeasurementDisplay(),
                         &MapMeasurementDisplay::SamplesRemainingChanged);
    view->ResetMeasurement();
    EXPECT_EQ(measurement.resets, 1);
    ASSERT_FALSE(remaining.isEmpty());
    EXPECT_EQ(remaining.constLast().at(0).toString(), "--");
}

// Mac mode stops the reflector measurement and starts the frame meter's; TCP/IP does the reverse.
// Picking the mode in force does nothing.
TEST_F(CMapViewTest, SwitchingModesReplacesTheMeasurement)
{
    // A log of its own keeps the counts of the two measurements apart. It is declared before the
    // view so that it is still there when the view destroys the measurement that writes to it.
    FakeMeasurementLog mac;
    auto view = MakeView();
    view->SetMacMeasurementFactory(FakeMeasurementFactory(mac));
    QSignalSpy link(&view->MeasurementDisplay(), &MapMeasurementDisplay::LinkStateChanged);
    QSignalSpy remaining(&view->MeasurementDisplay(),
                         &MapMeasurementDisplay::SamplesRemainingChanged);
    view->SwitchToTcpIpMode();
    EXPECT_EQ(measurement.starts, 1);
    EXPECT_EQ(mac.starts, 0);

    measurement.display->OnStats(10, 500, 3); // a reflector is being measured
    view->SwitchToMacMode();
    EXPECT_TRUE(view->IsMacMode());
    // The old measurement is destroyed, not paused; switching back has the factory make a new one,
    // which is why the reflector's starts reach 2 at the end.
    EXPECT_EQ(measurement.alive, 0);
    EXPECT_EQ(mac.alive, 1);
    EXPECT_EQ(mac.starts, 1);
    EXPECT_EQ(mac.resets, 1) << "the statistics start over";
    EXPECT_EQ(remaining.constLast().at(0).toString(), "--");
    // The single signal comes from the switch; the figures fed in above caused none.
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(link.constFirst().at(0).toBool(), false) << "the link indicator shows no link";

    view->SwitchToMacMode();
    EXPECT_EQ(link.size(), 1);
    EXPECT_EQ(mac.starts, 1);
    EXPECT_EQ(mac.alive, 1);

    view->SwitchToTcpIpMode();
    EXPECT_FALSE(view->IsMacMode());
    EXPECT_EQ(mac.alive, 0);
    EXPECT_EQ(measurement.alive, 1);
    EXPECT_EQ(measurement.starts, 2);
    EXPECT_EQ(remaining.constLast().at(0).toString(), "--");
}

// The Mac measurement shows its link and figures through the same display as the reflector's.
TEST_F(CMapViewTest, MacModeFeedsTheSameGaugesAndIndicator)
{
    FakeMeasurementLog mac;
    auto view = MakeView();
    view->SetMacMeasurementFactory(FakeMeasurementFactory(mac));
    view->SwitchToMacMode();
    // The spies are attached after the switch, so its own signals are not counted.
    QSignalSpy link(&view->MeasurementDisplay(), &MapMeasurementDisplay::LinkStateChanged);
    QSignalSpy throughput(&view->MeasurementDisplay(), &MapMeasurementDisplay::ThroughputChanged);
    mac.display->SetLinkState(true, true, false);
    mac.display->OnStats(10, 757, 12);
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(link.constFirst().at(0).toBool(), true);
    ASSERT_EQ(throughput.size(), 1);
    EXPECT_EQ(throughput.constFirst().at(0).toInt(), 757);
    // The third figure given to OnStats is shown negated: 12 becomes -12, so larger values push
    // the gauge down.
    EXPECT_EQ(view->MeasurementDisplay().StabilityValue(), -12);
}

TEST_F(CMapViewTest, GaugeThresholdsReachTheSettingsAndTheColourScale)
{
    auto view = MakeView();
    // The colour scale takes its limits from the overlay in force, so Throughput is chosen first
    // for the new thresholds to appear in it.
    view->SetDisplayMode(static_cast<int>(DisplayMode::Throughput));
    view->OnThresholdsChanged(MeasureKind::Throughput, 90, 170);
    EXPECT_EQ(settings.m_throughput.ThresholdMin, 90);
    EXPECT_EQ(settings.m_throughput.ThresholdMax, 170);
    EXPECT_EQ(view->BuildColourScale().nLow, 90);
    EXPECT_EQ(view->BuildColourScale().nHigh, 170);
}

} // namespace
