// The two colour-map styles side by side: building the mesh, and drawing a 1600 x 1200 map with
// it, from 100 to 10,000 points, whole and without the points' icons and labels (whose text
// costs as much as the colour map at 10,000 points). The rule grows as the cube of the points, so
// it stops at 1,000. Each time is also given against one plain copy of the canvas measured in the
// same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/PaintingBenchmarks.h"
#include "survey/mesh/ColourMesh.h"
#include "survey/render/CDib.h"
#include "survey/render/MapRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;

const QSize kCanvas(1600, 1200);
constexpr double kSmoothMeshGoalMs = 50;
constexpr double kSmoothRenderGoalMs = 100;

Survey RandomSurvey(int points)
{
    return RandomSurvey(kCanvas, points, static_cast<unsigned>(points) * 7919u);
}

double PlainCopySeconds()
{
    static const double best = [] {
        QImage canvas(kCanvas, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        return PlainCopySeconds(canvas);
    }();
    return best;
}

const char* NameOf(MeshStyle style)
{
    return style == MeshStyle::Smooth ? "smooth" : "classic";
}

// Mean milliseconds by step ("mesh", "render", "map"), style and size, for the table at the end.
std::map<std::pair<std::string, std::string>, std::map<int, double>> g_ms;

void Report(benchmark::State& state, const char* step, MeshStyle style, double seconds)
{
    const double perRun = seconds / static_cast<double>(state.iterations());
    g_ms[{step, NameOf(style)}][static_cast<int>(state.range(0))] = perRun * 1e3;
    state.counters["plain_copies"] = perRun / PlainCopySeconds();
}

void Mesh(benchmark::State& state, MeshStyle style)
{
    Survey survey = RandomSurvey(static_cast<int>(state.range(0)));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        BuildColourMesh(survey, style);
        seconds += SecondsSince(start);
        benchmark::DoNotOptimize(survey.m_pTriangles.data());
    }
    state.counters["triangles"] = static_cast<double>(survey.m_pTriangles.size());
    Report(state, "mesh", style, seconds);
}

void Render(benchmark::State& state, MeshStyle style, bool drawPoints)
{
    std::vector<Survey> surveys{RandomSurvey(static_cast<int>(state.range(0)))};
    BuildColourMesh(surveys.back(), style);
    QImage white(kCanvas, QImage::Format_RGB32);
    white.fill(Qt::white);
    CDib plan;
    plan.AttachBitmap(white);
    const std::list<MapPoint> accessPoints;
    MapScene scene;
    scene.floorPlan = &plan;
    scene.canvas = kCanvas;
    scene.scale = MakeColourScale(ColourMode::Throughput, {0, 200, 115, 150}, {-40, 0, -30, -10});
    scene.surveyList.push_back({&surveys.back(), true});
    scene.currentSurvey = &surveys.back();
    scene.accessPoints = &accessPoints;
    scene.drawPoints = drawPoints;
    MapRenderer renderer;
    QImage backBuffer;
    renderer.RenderMap(scene, backBuffer); // buffers, icons and fonts are made once per view
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        renderer.RenderMap(scene, backBuffer);
        seconds += SecondsSince(start);
    }
    Report(state, drawPoints ? "render" : "map", style, seconds);
}

void ClassicMesh(benchmark::State& state)
{
    Mesh(state, MeshStyle::Classic);
}
void SmoothMesh(benchmark::State& state)
{
    Mesh(state, MeshStyle::Smooth);
}
void ClassicRender(benchmark::State& state)
{
    Render(state, MeshStyle::Classic, true);
}
void SmoothRender(benchmark::State& state)
{
    Render(state, MeshStyle::Smooth, true);
}
void ClassicMapOnly(benchmark::State& state)
{
    Render(state, MeshStyle::Classic, false);
}
void SmoothMapOnly(benchmark::State& state)
{
    Render(state, MeshStyle::Smooth, false);
}

// Both styles where the rule can keep up, the smooth one on to 10,000 points.
void BothStylesSizes(benchmark::internal::Benchmark* sizes)
{
    sizes->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
}

void SmoothSizes(benchmark::internal::Benchmark* sizes)
{
    BothStylesSizes(sizes);
    sizes->Arg(2000)->Arg(5000)->Arg(10000);
}

// One run of the rule at 1,000 points takes seconds.
BENCHMARK(ClassicMesh)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(ClassicMesh)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothMesh)->Apply(SmoothSizes);
BENCHMARK(ClassicRender)->Apply(BothStylesSizes);
BENCHMARK(SmoothRender)->Apply(SmoothSizes);
BENCHMARK(ClassicMapOnly)->Apply(BothStylesSizes);
BENCHMARK(SmoothMapOnly)->Apply(SmoothSizes);

void PrintTable()
{
    std::printf("\nms (x plain copies of a %dx%d canvas, %.3f ms)\n", kCanvas.width(),
                kCanvas.height(), PlainCopySeconds() * 1e3);
    std::printf("%8s %18s %18s %18s %18s %18s %18s\n", "points", "classic mesh", "smooth mesh",
                "classic render", "smooth render", "classic no labels", "smooth no labels");
    for (const int points : {100, 200, 500, 1000, 2000, 5000, 10000}) {
        std::printf("%8d", points);
        for (const auto& column : {std::pair{"mesh", "classic"}, std::pair{"mesh", "smooth"},
                                   std::pair{"render", "classic"}, std::pair{"render", "smooth"},
                                   std::pair{"map", "classic"}, std::pair{"map", "smooth"}}) {
            const auto& times = g_ms[{column.first, column.second}];
            const auto at = times.find(points);
            if (at == times.end()) {
                std::printf(" %18s", "-");
            } else {
                std::printf(" %9.2f (%6.0fx)", at->second, at->second / (PlainCopySeconds() * 1e3));
            }
        }
        std::printf("\n");
    }
    const auto goal = [](const char* step, double limit) {
        const auto& times = g_ms[{step, "smooth"}];
        if (const auto at = times.find(10000); at != times.end()) {
            std::printf("smooth %s of 10000 points: %.1f ms, goal %.0f ms: %s\n", step, at->second,
                        limit, at->second <= limit ? "met" : "MISSED");
        }
    };
    goal("mesh", kSmoothMeshGoalMs);
    goal("render", kSmoothRenderGoalMs);
    goal("map", kSmoothRenderGoalMs);
}

} // namespace

int main(int argc, char** argv)
{
    RunPaintingBenchmarks(argc, argv);
    PrintTable();
    return 0;
}
