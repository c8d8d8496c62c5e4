#pragma once

// The hot pixel loops of a render, built twice: for processors with wider vectors and for all
// others; the loader picks one when the program starts.
#if defined(__x86_64__) && defined(__GNUC__)
#define WAVEMAP_WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WAVEMAP_WIDE_CLONES
#endif
