#pragma once

// The hot pixel loops of a render, built twice: for processors with wider vectors and for all
// others; the loader picks one when the program starts. Not under the thread sanitizer: the
// loader would run the instrumented chooser before the sanitizer's runtime is up.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define WAVEMAP_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WAVEMAP_WIDE_CLONES
#endif
