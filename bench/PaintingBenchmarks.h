#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QSize>

#include "bench/OffscreenPlatform.h"
#include "survey/document/Survey.h"

// Runs this program's registered benchmarks inside an application that can paint.
inline void RunPaintingBenchmarks(int& argc, char** argv)
{
    PreferOffscreenPlatform();
    const QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// `points` sample points spread at random over a canvas, the same for the same seed; no mesh yet.
inline Survey RandomSurvey(QSize canvas, int points, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(0, canvas.width() - 1);
    std::uniform_int_distribution<int> y(0, canvas.height() - 1);
    std::uniform_int_distribution<int> throughput(60, 200);
    std::uniform_int_distribution<int> stability(-40, 0);
    Survey survey("Survey");
    for (int i = 0; i < points; ++i) {
        survey.AppendSample(MakeSamplePoint("P" + std::to_string(i), "", 0, throughput(random),
                                            stability(random), x(random), y(random)));
    }
    return survey;
}

// Seconds for one plain copy of a canvas, the best of several so that a stray pause does not
// flatter the ratio against it.
inline double PlainCopySeconds(const QImage& canvas)
{
    QImage copy(canvas.size(), canvas.format());
    double best = 1e9;
    for (int i = 0; i < 50; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.bits(), canvas.constBits(),
                    static_cast<std::size_t>(canvas.sizeInBytes()));
        benchmark::DoNotOptimize(copy.bits());
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
