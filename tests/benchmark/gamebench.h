// What the benchmarks of a running game (the game, front-end and in-game screen ones) share: the world they run on (the sample or the large one,
// loaded once and kept while the next benchmark asks for the same), entering a game on it (the
// baseline of the front end's launch), and the main that releases the world before the program's
// static objects go.
#pragma once

#include <benchmark/benchmark.h>

#include "gameworld.h"

// The world of the benchmark, loaded when the one before was the other; none (the benchmark skipped
// with the world's error) when its game did not start. The counters name its provinces and countries.
CGameWorld* World(benchmark::State& state, EWorld kind);

// The in-game screen's construction and initialisation on the recording backend with the folder's
// interface: the start preparation and every window, view and panel; its exit is not timed.
void BM_EnterGame(benchmark::State& state, EWorld kind);

// Runs the registered benchmarks, then releases the world.
int RunGameBenchmarks(int argc, char** argv);
