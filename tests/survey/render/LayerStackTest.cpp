/*
 * Compares the map drawn by MapRenderer with a slow reference that lays down one survey at a time,
 * and asks for equal pixels. RandomSurvey and NoisyPlan make the input, LayerByLayer draws the
 * reference from the same scene, and Rendered runs the real renderer. The cases vary which surveys
 * are checked, current or without a mesh. Both sides must agree on the order of layers, their
 * alpha and the final AND with the floor plan, so a change to one of these rules has to be made in
 * LayerByLayer too.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/ColourLayer.h"
#include "survey/render/MapRenderer.h"

namespace {

// Not a multiple of the vector width, so stretches end mid-vector and rows end on a tail.
constexpr QSize kCanvas(101, 67);
const QColor kButtonFace(240, 240, 240);

// Points spread past the canvas edges, values across the whole colour scale, and now and then
// a repeated point so that flat triangles appear.
Survey RandomSurvey(std::mt19937& random, int points)
{
    std::uniform_int_distribution<int> x(-30, kCanvas.width() + 30);
    std::uniform_int_distribution<int> y(-30, kCanvas.height() + 30);
    // Reaches past the scale's limits of 115 and 150 on both sides, so fully red and fully green
    // areas occur as well as blends.
    std::uniform_int_distribution<int> throughput(80, 180);
    Survey survey("S");
    for (int i = 0; i < points; ++i) {
        survey.AppendSample(
            MakeSamplePoint("p", "", 0, throughput(random), -5, x(random), y(random)));
        // Every fifth point is added twice: 12 points give 14 samples, with the repeats at i = 4
        // and i = 9.
        if (i % 5 == 4) {
            survey.AppendSample(survey.m_points.back());
        }
    }
    BuildColourMesh(survey);
    return survey;
}

CDib NoisyPlan(std::mt19937& random, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    std::uniform_int_distribution<std::uint32_t> pixel(0, 0xffffff);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The OR sets the top two bits of each channel, so 0x123456 becomes 0xd2f4d6. The plan
            // stays light enough for the colours to survive the AND, while the lower six bits
            // still show a misplaced pixel.
            image.setPixel(x, y, 0xff000000u | pixel(random) | 0xc0c0c0u);
        }
    }
    CDib dib;
    dib.AttachBitmap(image);
    return dib;
}

// The colour map drawn the long way: grey, each layer blended onto it in turn, then the AND.
QImage LayerByLayer(const MapScene& scene, const QImage& plan)
{
    QImage combined(scene.canvas, QImage::Format_RGB32);
    combined.fill(kColourMapBase);
    LayerCoverage coverage;
    // Remembers whether a layer already lies on the grey, which decides the current survey's alpha
    // below.
    bool drawn = false;
    auto draw = [&](Survey& survey, int alpha) {
        DrawColourLayer(PrepareColourLayer(survey, scene.scale, scene.canvas), combined, alpha,
                        scene.buttonFace, coverage, 0, scene.canvas.height() - 1);
        drawn = true;
    };
    for (const SurveyListEntry& entry : scene.surveyList) {
        // The current survey is left out here even when checked, because it has to go on top of
        // the others.
        if (entry.checked && entry.survey != scene.currentSurvey) {
            draw(*entry.survey, 128);
        }
    }
    if (scene.currentSurvey != nullptr) {
        // Drawn whether checked or not: opaque when it is alone, half transparent when others lie
        // beneath. With three checked and the last current, all three are drawn at 128.
        draw(*scene.currentSurvey, drawn ? 128 : 255);
    }
    for (int y = 0; y < combined.height(); ++y) {
        for (int x = 0; x < combined.width(); ++x) {
            // White in the plan leaves the colour as it is, and black walls turn it black.
            combined.setPixel(x, y, plan.pixel(x, y) & combined.pixel(x, y));
        }
    }
    return combined;
}

// A new renderer for each call, so nothing kept from an earlier scene can influence the result.
QImage Rendered(const MapScene& scene)
{
    MapRenderer renderer;
    QImage backBuffer;
    renderer.RenderMap(scene, backBuffer);
    return backBuffer;
}

struct StackCase {
    const char* name;
    int surveys;
    int checkedMask; // bit i: survey i is checked
    int current;     // index of the current survey, -1 for none
    ColourMode mode;
    int meshless = 0; // bit i: survey i has no mesh yet
};

TEST(LayerStack, StackedInOnePassMatchesDrawingLayerByLayer)
{
    // The masks are read bit by bit. 0xffe leaves only surveys 0, 12 and 13 of 14 with a mesh. In
    // the case of 22, 0x3fffdf unchecks survey 5 and 0x3feff7 leaves a mesh on 3 and 12 only. The
    // checked surveys without one then form runs of 3 (0 to 2), 7 (4 to 11 without 5) and 9 (13 to
    // 21).
    const StackCase cases[] = {
        {"the only survey, opaque", 1, 1, 0, ColourMode::Throughput},
        {"current but unchecked, over nothing", 2, 0, 1, ColourMode::Throughput},
        {"three checked, the last current", 3, 7, 2, ColourMode::Throughput},
        {"three checked, none current", 3, 7, -1, ColourMode::Stability},
        {"four, the first current", 4, 15, 0, ColourMode::Both},
        {"mode None: plain white meshes", 3, 5, 1, ColourMode::None},
        {"more than one pass stacks", 6, 63, 3, ColourMode::Throughput},
        {"none checked, no current: grey", 2, 0, -1, ColourMode::Throughput},
        {"a long run still without meshes", 14, 0x3fff, 13, ColourMode::Throughput, 0xffe},
        {"runs of three, seven around an unchecked one, and nine", 22, 0x3fffdf, -1,
         ColourMode::Stability, 0x3feff7},
        {"none meshed yet", 12, 0xfff, 5, ColourMode::Both, 0xfff},
    };
    std::mt19937 random(3);
    std::uniform_int_distribution<int> points(3, 12);
    for (const StackCase& c : cases) {
        for (int round = 0; round < 4; ++round) {
            std::vector<Survey> surveys;
            for (int i = 0; i < c.surveys; ++i) {
                surveys.push_back(RandomSurvey(random, points(random)));
                if (((c.meshless >> i) & 1) != 0) {
                    // The samples stay; only the mesh goes, as if it had not been built.
                    surveys.back().m_pVertices.clear();
                    surveys.back().m_pTriangles.clear();
                }
            }
            const CDib plan = NoisyPlan(random, kCanvas);
            MapScene scene;
            scene.canvas = kCanvas;
            scene.scale = MakeColourScale(c.mode, {0, 200, 115, 150}, {-40, 0, -30, -10});
            // The reference draws no marks, so the renderer must not either.
            scene.drawPoints = false;
            scene.buttonFace = kButtonFace;
            scene.floorPlan = &plan;
            for (int i = 0; i < c.surveys; ++i) {
                // Addresses are taken only now that the vector is complete; a later push_back
                // could move the surveys and leave the pointers dangling.
                scene.surveyList.push_back({&surveys[i], ((c.checkedMask >> i) & 1) != 0});
            }
            scene.currentSurvey = c.current >= 0 ? &surveys[c.current] : nullptr;
            ASSERT_EQ(Rendered(scene), LayerByLayer(scene, plan.Bits()))
                << c.name << ", round " << round;

            QImage white(kCanvas, QImage::Format_RGB32);
            white.fill(Qt::white);
            // Without a plan the result must equal an AND with an all-white one.
            scene.floorPlan = nullptr;
            ASSERT_EQ(Rendered(scene), LayerByLayer(scene, white)) << c.name << ", no plan";
        }
    }
}

TEST(LayerStack, APlanSmallerThanTheCanvasIsAndedWhereItLiesAndWhiteElsewhere)
{
    std::mt19937 random(5);
    std::vector<Survey> surveys;
    surveys.push_back(RandomSurvey(random, 8));
    surveys.push_back(RandomSurvey(random, 8));
    const CDib plan = NoisyPlan(random, {60, 40});
    // The scene's own button face is left at its default, which LayerByLayer reads from the same
    // scene.
    MapScene scene;
    scene.canvas = kCanvas;
    scene.scale = MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -30, -10});
    scene.drawPoints = false;
    scene.floorPlan = &plan;
    scene.surveyList = {{&surveys[0], true}, {&surveys[1], true}};
    scene.currentSurvey = &surveys[1];
    // The expected plan is the small one at the top left, unscaled, with white up to the 101 x 67
    // canvas.
    QImage placed(kCanvas, QImage::Format_RGB32);
    placed.fill(Qt::white);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            placed.setPixel(x, y, plan.Bits().pixel(x, y));
        }
    }
    EXPECT_EQ(Rendered(scene), LayerByLayer(scene, placed));
}

} // namespace
