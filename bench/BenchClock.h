#pragma once

#include <chrono>

// How long ago a moment on the benchmarks' clock was, in seconds.
inline double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
