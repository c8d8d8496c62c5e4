#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "bench/OffscreenPlatform.h"

// Runs this program's registered benchmarks inside an application that can paint.
inline void RunPaintingBenchmarks(int& argc, char** argv)
{
    PreferOffscreenPlatform();
    const QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
