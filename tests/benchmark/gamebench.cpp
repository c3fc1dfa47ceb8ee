// The world the benchmarks of a running game share, entering a game on it, and their main.
#include "gamebench.h"

#include <cstdio>
#include <memory>

#include "application/ingameidler.h"
#include "application/programentry.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "gamestate/gamestate.h"
#include "net/session.h"
#include "platform/input.h"
#include "platform/largepages.h"

// The loaded world; released before the program's static objects go (the definitions among them).
namespace {
std::unique_ptr<CGameWorld> world;
}  // namespace

// The world of the benchmark, loaded when the one before was the other.
CGameWorld* World(benchmark::State& state, EWorld kind) {
    if (!world || world->GetKind() != kind) {
        world.reset();
        world = std::make_unique<CGameWorld>(kind, "game");
    }
    if (!world->IsStarted()) {
        state.SkipWithError(world->GetError().c_str());
        return nullptr;
    }
    CCurrentGameState& game = GetCurrentGameState();
    state.counters["provinces"] = game.GetProvinceCount();
    state.counters["countries"] = game.GetCountryCount();
    return world.get();
}

void BM_EnterGame(benchmark::State& state, EWorld kind) {
    CGameWorld* current = World(state, kind);
    if (!current) return;
    CZAMGui& gui = current->GetGui();
    CZAMApplication& application = current->GetApplication();
    application.SetSession(new CSession(GetLocalSessionParameters()));
    CNullMouse mouse;
    CNullKeyboard keyboard;
    for (auto _ : state) {
        state.PauseTiming();
        current->PrepareNewGame();
        state.ResumeTiming();
        auto screen = std::make_unique<CInGameIdler>(current->GetGraphics(), gui, application, false, SSessionSettings{});
        screen->Attach(&mouse, &keyboard);
        screen->Init();
        state.PauseTiming();
        if (!GetCurrentGameState().IsGameStarted()) state.SkipWithError("the game did not start");
        screen->Exit();
        CList<CInputEvent> events;
        gui.HandleInput(&mouse, &keyboard, events);
        screen.reset();
        state.ResumeTiming();
    }
}

int RunGameBenchmarks(int argc, char** argv) {
    // The game's own arrangement of its heap, so that the passes are timed as the game runs them.
    const SLargePageHeap heap = ArrangeGameHeap();
    std::fprintf(stderr, "%s\n", DescribeLargePageHeap(heap).c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    world.reset();
    benchmark::Shutdown();
    return 0;
}
