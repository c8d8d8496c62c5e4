// Survey files may hold any 32-bit position and figure; drawing them must stay defined (the
// sanitizer build runs these) and still put the ordinary points where they belong.
#include <climits>

#include <gtest/gtest.h>

#include "survey/mesh/ColourMesh.h"
#include "survey/render/CanvasBound.h"
#include "survey/render/MapMarks.h"
#include "survey/render/MapRenderer.h"

namespace {

constexpr QSize kCanvas(120, 90);

// The first four samples sit at the four corners of the 32-bit plane and "ok" sits at (40, 50), so
// the mesh is built across the widest coordinate differences an int pair can have. "ok" is
// appended last because the tests reach it with back().
Survey ExtremeSurvey()
{
    Survey survey("extreme");
    survey.AppendSample(MakeSamplePoint("min", "loc", INT_MIN, INT_MAX, INT_MIN, INT_MIN, INT_MIN));
    survey.AppendSample(MakeSamplePoint("max", "loc", INT_MAX, INT_MIN, INT_MAX, INT_MAX, INT_MAX));
    survey.AppendSample(MakeSamplePoint("mixed", "", 0, INT_MAX, INT_MIN, INT_MIN, INT_MAX));
    survey.AppendSample(MakeSamplePoint("edge", "", 0, INT_MIN, INT_MIN, INT_MAX, INT_MIN));
    survey.AppendSample(MakeSamplePoint("ok", "", 0, 150, -1, 40, 50));
    BuildColourMesh(survey);
    return survey;
}

std::list<MapPoint> ExtremeAccessPoints()
{
    return {MakeAccessPoint("a", {10, 0, 0, 1}, INT_MIN, INT_MAX),
            MakeAccessPoint("b", {10, 0, 0, 2}, INT_MAX, INT_MIN),
            MakeAccessPoint("c", {10, 0, 0, 3}, 90, 20)};
}

bool InDrawnRange(QPoint at)
{
    // Labels and icons may sit off the canvas, but far enough from INT_MIN/INT_MAX that text
    // and icon sizes added to them cannot overflow.
    const auto inRange = [](int v) {
        return v >= -2 * kMaxDrawnCoordinate && v <= 2 * kMaxDrawnCoordinate;
    };
    return inRange(at.x()) && inRange(at.y());
}

TEST(ExtremeValues, MarksStayInDrawableRangeAndShowTheFiguresInFull)
{
    const Survey survey = ExtremeSurvey();
    const std::list<MapPoint> accessPoints = ExtremeAccessPoints();
    // The numbers 0 to 3 are the same ones the rendering test gets by casting ColourMode to int.
    for (int mode = 0; mode <= 3; ++mode) {
        for (const MapMark& mark : SampleMarks(survey, {mode, nullptr, true, true})) {
            EXPECT_TRUE(InDrawnRange(mark.iconAt)) << mode;
            for (const MapText& text : mark.texts) {
                EXPECT_TRUE(InDrawnRange(text.at)) << mode << " " << text.text.toStdString();
            }
        }
    }
    for (const MapMark& mark : AccessPointMarks(accessPoints, nullptr, true)) {
        EXPECT_TRUE(InDrawnRange(mark.iconAt));
    }
    // Mode 3 shows the fourth argument minus the fifth. For "min" that is 2147483647 -
    // (-2147483648) = 4294967295, which no 32-bit int can hold, so the subtraction has to be done
    // in a wider type.
    EXPECT_EQ(ValueText(survey.m_points.front(), 3), "4294967295c/s");
    EXPECT_EQ(ValueText(*std::next(survey.m_points.begin()), 3), "-4294967295c/s");
    // The icon's corner lies 4 left of and 18 above the sample: (40 - 4, 50 - 18) = (36, 32).
    // Clamping the extreme points must not shift this one.
    EXPECT_EQ(SampleMarks(survey, {1, nullptr, false, false}).back().iconAt, QPoint(36, 32))
        << "ordinary points keep their place";
    // Access point icons are centred with an offset of 12 both ways: (90 - 12, 20 - 12) = (78, 8).
    EXPECT_EQ(AccessPointMarks(accessPoints, nullptr, true).back().iconAt, QPoint(78, 8));
}

TEST(ExtremeValues, EveryColourAndDisplayModeRendersThePointsThatAreOnTheCanvas)
{
    // Not const, because the scene holds a pointer through which drawing may change the survey.
    Survey survey = ExtremeSurvey();
    const std::list<MapPoint> accessPoints = ExtremeAccessPoints();
    const GaugeRange throughput{INT_MIN, INT_MAX, INT_MIN, INT_MAX};
    // The last two figures run from high to low here, the reverse of the throughput range, so the
    // scale is also built from limits in the wrong order.
    const GaugeRange stability{INT_MIN, INT_MAX, INT_MAX, INT_MIN};
    for (const ColourMode mode :
         {ColourMode::None, ColourMode::Throughput, ColourMode::Stability, ColourMode::Both}) {
        MapScene scene;
        scene.canvas = kCanvas;
        scene.scale = MakeColourScale(mode, throughput, stability);
        scene.displayMode = static_cast<int>(mode);
        scene.surveyList = {{&survey, true}};
        scene.currentSurvey = &survey;
        scene.accessPoints = &accessPoints;
        scene.showLocation = true;
        scene.showDateTime = true;
        scene.asM412 = false;
        // Renderer and buffer start empty for each mode, so RenderMap has to give the null image
        // its size itself.
        MapRenderer renderer;
        QImage backBuffer;
        renderer.RenderMap(scene, backBuffer);
        // An assertion that stops the test, since the pixel reads below need an image of this
        // size.
        ASSERT_EQ(backBuffer.size(), kCanvas);
        // The sample pin's foot and the access point's centre, both on the canvas.
        EXPECT_GT(qBlue(backBuffer.pixel(40, 50)), 150) << static_cast<int>(mode);
        EXPECT_GT(qBlue(backBuffer.pixel(90, 20)), 150) << static_cast<int>(mode);
    }
}

} // namespace
