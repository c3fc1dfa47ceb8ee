// The main of a benchmark that draws on OpenGL: Mesa's llvmpipe under SDL's offscreen driver in a 3.3
// core context, with two rasteriser threads as on a two-core machine (withThreads), each unless the
// environment sets it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunBenchmarksOnLlvmpipe(int argc, char** argv, bool withThreads = true) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    if (withThreads) setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
