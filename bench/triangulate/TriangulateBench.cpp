#include <benchmark/benchmark.h>

#include <random>

#include "ReferenceTriangulation.h"
#include "survey/mesh/ColourMesh.h"

namespace {

// Points spread over a floor plan, the same set for both implementations at each size.
std::vector<TriVertex> RandomVertices(int count)
{
    std::mt19937 random(static_cast<unsigned>(count) * 7919u);
    std::uniform_int_distribution<int> x(0, 1000);
    std::uniform_int_distribution<int> y(0, 700);
    std::vector<MeshPoint> points;
    for (int i = 0; i < count; ++i) {
        points.push_back({x(random), y(random)});
    }
    return VerticesAt(points);
}

void Incremental(benchmark::State& state)
{
    const std::vector<TriVertex> vertices = RandomVertices(static_cast<int>(state.range(0)));
    std::size_t triangles = 0;
    for (auto _ : state) {
        const std::vector<GradientTriangle> result = TriangulateVertices(vertices);
        triangles = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

void Reference(benchmark::State& state)
{
    const std::vector<TriVertex> vertices = RandomVertices(static_cast<int>(state.range(0)));
    std::vector<GradientTriangle> result;
    for (auto _ : state) {
        result = ReferenceTriangulate(vertices);
        benchmark::DoNotOptimize(result.data());
    }
    if (result != TriangulateVertices(vertices)) {
        state.SkipWithError("the implementations disagree");
    }
    state.counters["triangles"] = static_cast<double>(result.size());
}

// One counting pass of the reference over all candidate edges; the rule repeats such passes
// until no crossing is left, up to once per edge.
void ReferenceFirstPass(benchmark::State& state)
{
    const std::vector<TriVertex> vertices = RandomVertices(static_cast<int>(state.range(0)));
    const std::vector<MeshEdge> edges = ReferenceCandidateEdges(vertices);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReferenceMostCrossed(edges));
    }
    state.counters["edges"] = static_cast<double>(edges.size());
}

BENCHMARK(Incremental)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceFirstPass)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
