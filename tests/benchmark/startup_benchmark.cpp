// Times whole processes of graphics_startup (graphicsstartup.cpp) from spawn to exit: the probe, the
// graphics object's device and its first black frame, against the graphics layer alone doing the platform
// query, a 1024 x 768 device and one cleared Present. Runs on SDL's offscreen driver and llvmpipe unless
// the environment says otherwise.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "llvmpipemain.h"

extern char** environ;

namespace {
// Runs the program once with the argument (none: the graphics object); false when it failed.
bool RunOnce(const char* argument) {
    char program[] = OSTREL_STARTUP_PROGRAM;
    char* arguments[] = {program, const_cast<char*>(argument), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Run(benchmark::State& state, const char* argument) {
    for (auto _ : state) {
        if (!RunOnce(argument)) {
            state.SkipWithError("graphics_startup failed");
            return;
        }
    }
}

void BM_StartupGraphicsObject(benchmark::State& state) { Run(state, nullptr); }
void BM_StartupLayerAlone(benchmark::State& state) { Run(state, "layer"); }
}  // namespace

BENCHMARK(BM_StartupGraphicsObject)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_StartupLayerAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

int main(int argc, char** argv) { return RunBenchmarksOnLlvmpipe(argc, argv, false); }
