#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>

#include "ReferenceTriangulation.h"
#include "survey/mesh/ColourMesh.h"

namespace {

// Heap bytes in use and their peak, over every allocation of the program.
std::atomic<std::size_t> g_inUse{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t now = g_inUse += malloc_usable_size(block);
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return block;
}

void Release(void* block) noexcept
{
    if (block != nullptr) {
        g_inUse -= malloc_usable_size(block);
        std::free(block);
    }
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* block) noexcept
{
    Release(block);
}
void operator delete[](void* block) noexcept
{
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    Release(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    Release(block);
}

namespace {

// Processor time of this thread: other work on a shared machine does not inflate it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Points spread over a floor plan, the same set for every build at each size.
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

// Processor seconds per triangulation by size, for the growth exponent printed at the end.
std::map<int, double> g_secondsBySize;

void Triangulate(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<TriVertex> vertices = RandomVertices(count);
    std::size_t triangles = 0;
    std::size_t peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        const std::size_t before = g_inUse;
        g_peak = before;
        const double start = ThreadSeconds();
        const std::vector<GradientTriangle> result = TriangulateVertices(vertices);
        seconds += ThreadSeconds() - start;
        peak = std::max(peak, g_peak - before);
        triangles = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    g_secondsBySize[count] = seconds / static_cast<double>(state.iterations());
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

// The rule itself, at a size where it is quick enough; it also checks the drawn triangles agree.
void Reference(benchmark::State& state)
{
    const std::vector<TriVertex> vertices = RandomVertices(static_cast<int>(state.range(0)));
    std::vector<GradientTriangle> result;
    for (auto _ : state) {
        result = ReferenceTriangulate(vertices);
        benchmark::DoNotOptimize(result.data());
    }
    if (DrawnTriangles(vertices, result) !=
        DrawnTriangles(vertices, TriangulateVertices(vertices))) {
        state.SkipWithError("the implementations disagree");
    }
    state.counters["triangles"] = static_cast<double>(result.size());
}

BENCHMARK(Triangulate)
    ->Arg(20)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(300)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Triangulate)->Arg(1000)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Reference)->Arg(20)->Unit(benchmark::kMillisecond);

// Least-squares slope of log time against log size over the sizes from 50 points up.
void PrintGrowthExponent()
{
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& [size, seconds] : g_secondsBySize) {
        if (size < 50 || seconds <= 0) {
            continue;
        }
        const double x = std::log(size);
        const double y = std::log(seconds);
        n += 1;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    if (n >= 2) {
        std::printf("growth exponent over %d to %d points: %.2f\n",
                    std::max(50, g_secondsBySize.lower_bound(50)->first),
                    g_secondsBySize.rbegin()->first, (n * sxy - sx * sy) / (n * sxx - sx * sx));
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintGrowthExponent();
    return 0;
}
