#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <list>
#include <random>
#include <vector>

#include <QPainter>

#include "bench/PaintingBenchmarks.h"
#include "survey/mapview/MeshBuilder.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/MapRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

// A white plan with dark walls every 100 pixels, like a scanned drawing.
CDib FloorPlan(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    for (int x = 0; x < size.width(); x += 100) {
        painter.drawLine(x, 0, x, size.height());
    }
    for (int y = 0; y < size.height(); y += 100) {
        painter.drawLine(0, y, size.width(), y);
    }
    painter.end();
    CDib dib;
    dib.AttachBitmap(image);
    return dib;
}

MapScene SceneOf(const CDib& plan, std::vector<Survey>& surveys, const std::list<MapPoint>& aps)
{
    MapScene scene;
    scene.floorPlan = &plan;
    scene.canvas = QSize(plan.Width(), plan.Height());
    scene.scale = MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -30, -10});
    for (Survey& survey : surveys) {
        scene.surveyList.push_back({&survey, true});
    }
    scene.currentSurvey = &surveys.back();
    scene.accessPoints = &aps;
    return scene;
}

// Times each iteration of `step` and reports it against one plain copy of the canvas.
template <typename Step>
void TimeRenders(benchmark::State& state, const MapScene& scene, Step&& step)
{
    MapRenderer renderer;
    QImage backBuffer;
    renderer.RenderMap(scene, backBuffer); // buffers, icons and fonts are made once per view
    double seconds = 0;
    double best = 1e9;
    for (auto _ : state) {
        const auto start = Clock::now();
        step(renderer, backBuffer);
        const double once = std::chrono::duration<double>(Clock::now() - start).count();
        seconds += once;
        best = std::min(best, once);
    }
    const double perRender = seconds / static_cast<double>(state.iterations());
    const double copy = PlainCopySeconds(backBuffer);
    state.counters["plain_copies"] = perRender / copy;
    // The best render against the best copy: on a busy machine the mean suffers from pauses
    // the copy's best-of escapes.
    state.counters["best_plain_copies"] = best / copy;
    state.counters["renders_per_s"] = 1.0 / perRender;
}

// Three checked surveys of 100 points on a large plan; the meshes are already built.
void RenderLarge(benchmark::State& state)
{
    const CDib plan = FloorPlan({4000, 3000});
    std::vector<Survey> surveys;
    for (unsigned i = 0; i < 3; ++i) {
        surveys.push_back(RandomSurvey({4000, 3000}, 100, 11 + i));
        BuildColourMesh(surveys.back());
    }
    const std::list<MapPoint> aps = {MakeAccessPoint("AP", {10, 0, 0, 1}, 2000, 1500)};
    const MapScene scene = SceneOf(plan, surveys, aps);
    TimeRenders(state, scene, [&](MapRenderer& renderer, QImage& backBuffer) {
        renderer.RenderMap(scene, backBuffer);
    });
}

// One survey on a screen-sized plan, its mesh rebuilt on this thread before each render, as
// while dragging before the mesh moved off the window thread.
void RenderDragging(benchmark::State& state)
{
    const CDib plan = FloorPlan({1600, 1200});
    std::vector<Survey> surveys;
    surveys.push_back(RandomSurvey({1600, 1200}, static_cast<int>(state.range(0)), 5));
    BuildColourMesh(surveys.back());
    const std::list<MapPoint> aps;
    const MapScene scene = SceneOf(plan, surveys, aps);
    TimeRenders(state, scene, [&](MapRenderer& renderer, QImage& backBuffer) {
        BuildColourMesh(surveys.back());
        renderer.RenderMap(scene, backBuffer);
    });
}

// The same drag with the mesh built off this thread: each frame moves the point, asks for a
// mesh, takes whatever mesh has finished and renders. The builds share the processor with the
// renders, so a busy machine shows here too.
void RenderDraggingOffThread(benchmark::State& state)
{
    const CDib plan = FloorPlan({1600, 1200});
    std::vector<Survey> surveys;
    surveys.push_back(RandomSurvey({1600, 1200}, static_cast<int>(state.range(0)), 5));
    BuildColourMesh(surveys.back());
    Survey& survey = surveys.back();
    const std::list<MapPoint> aps;
    const MapScene scene = SceneOf(plan, surveys, aps);
    MeshBuilder builder;
    int meshes = 0;
    QObject::connect(&builder, &MeshBuilder::MeshBuilt,
                     [&](const Survey*, quint64, const std::vector<TriVertex>& vertices,
                         const std::vector<GradientTriangle>& triangles) {
                         survey.m_pVertices = vertices;
                         survey.m_pTriangles = triangles;
                         ++meshes;
                     });
    MapPoint& dragged = survey.m_points.front();
    int frame = 0;
    TimeRenders(state, scene, [&](MapRenderer& renderer, QImage& backBuffer) {
        dragged.m_x = 100 + (frame++ * 7) % 1400;
        builder.Request(survey, MeshBuilder::Supersede::AfterRunning);
        QCoreApplication::processEvents();
        renderer.RenderMap(scene, backBuffer);
    });
    state.counters["meshes_drawn"] = meshes;
}

BENCHMARK(RenderLarge)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(RenderDragging)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(RenderDraggingOffThread)
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

} // namespace

int main(int argc, char** argv)
{
    RunPaintingBenchmarks(argc, argv);
    return 0;
}
