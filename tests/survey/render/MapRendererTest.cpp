/*
 * Builds small scenes on an 80 by 60 canvas, renders them and compares single pixels with colours
 * worked out by hand. Scene() gives a scene with no plan, surveys or points, a test adds what it
 * needs, and Render() draws it with a new MapRenderer into an empty image. The survey tests sample
 * one pixel inside the triangle of GreenTriangle() and one outside, because the mesh and the area
 * around it are coloured by different rules. The icon tests draw on the bare white canvas, so any
 * ink they find comes from an icon or a label.
 */
#include <gtest/gtest.h>

#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/MapRenderer.h"

namespace {

constexpr QSize kCanvas(80, 60);
const QColor kButtonFace(240, 240, 240);

// Three points all at throughput 150, which the built-in thresholds colour pure green.
Survey GreenTriangle(int x = 10, int y = 10)
{
    // By default the corners are (10, 10), (40, 10) and (10, 40), so a pixel is inside while x + y
    // stays below 50: (15, 15) is in, (70, 5) and (70, 50) are out.
    Survey survey("S");
    survey.AppendSample(MakeSamplePoint("a", "", 0, 150, -1, x, y));
    survey.AppendSample(MakeSamplePoint("b", "", 0, 150, -1, x + 30, y));
    survey.AppendSample(MakeSamplePoint("c", "", 0, 150, -1, x, y + 30));
    BuildColourMesh(survey);
    return survey;
}

MapScene Scene()
{
    MapScene scene;
    scene.canvas = kCanvas;
    // The throughput gauge runs from 0 to 200, with red up to 115 and green from 150, so the
    // samples at 150 sit exactly on the green threshold.
    scene.scale = MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -30, -10});
    scene.drawPoints = false;
    scene.buttonFace = kButtonFace;
    return scene;
}

QImage Render(const MapScene& scene)
{
    MapRenderer renderer;
    // The buffer starts as a null image, so the renderer has to give it the canvas size itself.
    QImage backBuffer;
    renderer.RenderMap(scene, backBuffer);
    EXPECT_EQ(backBuffer.size(), kCanvas);
    return backBuffer;
}

CDib FloorPlan(QRgb colour)
{
    QImage image(kCanvas, QImage::Format_RGB32);
    image.fill(colour);
    // One black pixel outside the triangle stands for a line of the plan, which must stay black
    // whatever is drawn over it.
    image.setPixel(70, 50, qRgb(0, 0, 0));
    CDib dib;
    EXPECT_TRUE(dib.AttachBitmap(image));
    return dib;
}

TEST(MapRenderer, WithoutSurveysTheFloorPlanIsCopiedUnchanged)
{
    const CDib plan = FloorPlan(qRgb(100, 50, 200));
    MapScene scene = Scene();
    scene.floorPlan = &plan;
    EXPECT_EQ(Render(scene), plan.Bits());
    scene.floorPlan = nullptr;
    EXPECT_EQ(Render(scene).pixel(3, 3), qRgb(255, 255, 255));
}

TEST(MapRenderer, TheOnlySurveyIsDrawnOpaqueAndAndedOntoThePlan)
{
    Survey survey = GreenTriangle();
    MapScene scene = Scene();
    scene.surveyList = {{&survey, true}};
    scene.currentSurvey = &survey;
    QImage image = Render(scene);
    // A single checked survey is not blended, so the mesh colour and the button face around it
    // arrive unchanged.
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(70, 5), qRgb(240, 240, 240));

    const CDib plan = FloorPlan(qRgb(100, 50, 200));
    scene.floorPlan = &plan;
    image = Render(scene);
    // The AND works on bits in each channel: 100 & 240 is 96, 50 & 240 is 48 and 200 & 240 is 192.
    // In the triangle, pure green keeps just the plan's green, 50.
    EXPECT_EQ(image.pixel(70, 5), qRgb(100 & 240, 50 & 240, 200 & 240));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 50, 0));
    EXPECT_EQ(image.pixel(70, 50), qRgb(0, 0, 0));
}

// Source over destination at constant alpha 128, rounded.
int Half(int source, int destination)
{
    // Adding 127 before the division rounds to the nearest value: Half(240, 192) is 55231 / 255,
    // which gives 216.
    return (source * 128 + destination * 127 + 127) / 255;
}

TEST(MapRenderer, TwoSurveysBlendAtHalfWithTheCurrentOnTop)
{
    Survey other = GreenTriangle(40, 20);
    Survey current = GreenTriangle();
    // The mesh is not rebuilt after this change, so the red expected below depends on the values
    // the points hold when the scene is drawn.
    for (MapPoint& p : current.m_points) {
        p.m_nThroughput = 0; // red
    }
    MapScene scene = Scene();
    // The current survey is unchecked here and still has to be drawn, as the top layer.
    scene.surveyList = {{&other, true}, {&current, false}};
    scene.currentSurvey = &current;
    const QImage image = Render(scene);
    // Grey 192 under two button-face layers at alpha 128: 216, then 228.
    EXPECT_EQ(image.pixel(75, 2), qRgb(228, 228, 228));
    // The other survey's green under the current one's button face.
    const int red = Half(240, Half(0, 192));
    // (42, 40) is inside the other triangle and outside the current one. Green goes 192, 224, 232
    // and the other two channels 192, 96, 168.
    EXPECT_EQ(image.pixel(42, 40), qRgb(red, Half(240, Half(255, 192)), red));
    // The current survey's red over the other's button face.
    const int grey = Half(0, Half(240, 192));
    // (12, 12) is inside the current triangle and left of the other one. Red goes 192, 216, 236
    // and the other two channels 192, 216, 108.
    EXPECT_EQ(image.pixel(12, 12), qRgb(Half(255, Half(240, 192)), grey, grey));
}

TEST(MapRenderer, OnlyUncheckedSurveysLeaveTheBaseGrey)
{
    Survey survey = GreenTriangle();
    MapScene scene = Scene();
    // No current survey is set, so no layer is drawn. A list with surveys still gets the grey
    // base, where an empty list gives white.
    scene.surveyList = {{&survey, false}};
    const QImage image = Render(scene);
    EXPECT_EQ(image.pixel(15, 15), qRgb(192, 192, 192));
    EXPECT_EQ(image.pixel(79, 59), qRgb(192, 192, 192));
}

TEST(MapRenderer, ModeNoneShowsTheSurveyedAreaPlain)
{
    Survey survey = GreenTriangle();
    MapScene scene = Scene();
    scene.scale.nMode = ColourMode::None;
    scene.surveyList = {{&survey, true}};
    scene.currentSurvey = &survey;
    const QImage image = Render(scene);
    EXPECT_EQ(image.pixel(15, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(70, 5), qRgb(240, 240, 240));
}

bool Bluish(QRgb c)
{
    // Wide ranges instead of exact colours leave room for shading within the icon.
    return qBlue(c) > 150 && qRed(c) < 100;
}

bool Reddish(QRgb c)
{
    return qRed(c) > 180 && qBlue(c) < 100 && qGreen(c) < 100;
}

TEST(MapRenderer, AccessPointIconsSitOnTheirAnchorAndLabelsAreDrawn)
{
    std::list<MapPoint> accessPoints = {MakeAccessPoint("AP", {10, 0, 0, 1}, 20, 30)};
    MapScene scene = Scene();
    scene.drawPoints = true;
    scene.asM412 = false;
    scene.accessPoints = &accessPoints;
    QImage image = Render(scene);
    EXPECT_TRUE(Bluish(image.pixel(20, 30))) << std::hex << image.pixel(20, 30);
    EXPECT_EQ(image.pixel(7, 17), qRgb(255, 255, 255)) << "left of the icon's corner";

    // Glyph shapes depend on the font, so any dark pixel in the area right of the icon counts as
    // label text.
    bool labelInk = false;
    for (int x = 40; x < 80; ++x) {
        for (int y = 18; y < 42; ++y) {
            labelInk = labelInk || qGray(image.pixel(x, y)) < 128;
        }
    }
    EXPECT_TRUE(labelInk);

    // The selection points at the element inside the list, not at a copy of it.
    scene.selection = &accessPoints.front();
    image = Render(scene);
    EXPECT_TRUE(Reddish(image.pixel(20, 30))) << std::hex << image.pixel(20, 30);

    scene.drawPoints = false;
    EXPECT_EQ(Render(scene).pixel(20, 30), qRgb(255, 255, 255));
}

TEST(MapRenderer, SamplePinStandsOnItsPoint)
{
    Survey survey("S");
    // The survey is current but not in surveyList, and one point spans no triangle, so the pin is
    // drawn on plain white.
    survey.AppendSample(MakeSamplePoint("p", "", 0, 150, -1, 30, 30));
    MapScene scene = Scene();
    scene.drawPoints = true;
    scene.currentSurvey = &survey;
    const QImage image = Render(scene);
    // The pin's foot is the icon's (4, 18), drawn at (x - 4, y - 18).
    EXPECT_TRUE(Bluish(image.pixel(30, 30))) << std::hex << image.pixel(30, 30);
    // Four pixels below the point the canvas is still white: the pin rises from its point and does
    // not hang under it.
    EXPECT_EQ(image.pixel(30, 34), qRgb(255, 255, 255));
}

} // namespace
