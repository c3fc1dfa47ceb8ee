// Measures the front end on the sample world: its frame on the recording backend with the sample
// interface and the main menu shown (the whole update, and the GUI's input pass alone), the launch from
// the request to the in-game screen's first frame, and entering a game as its baseline.
#include <benchmark/benchmark.h>

#include <memory>

#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/countrydatabase.h"
#include "frontend/frontend.h"
#include "gamebench.h"
#include "gamestate/gamestate.h"
#include "net/session.h"
#include "platform/idler.h"
#include "platform/input.h"

namespace {

// The front end's frame on the recording backend with the folder's interface, the main menu shown: the
// whole update (the GUI's input pass among it, the drawn frame on the recording device), and the GUI's
// input pass alone.
void BM_FrontEndFrame(benchmark::State& state, EWorld kind) {
    CGameWorld* current = World(state, kind);
    if (!current) return;
    CZAMGui& gui = current->GetGui();
    CZAMApplication& application = current->GetApplication();
    CNullMouse mouse;
    CNullKeyboard keyboard;
    current->PrepareNewGame();
    auto frontEnd = std::make_unique<CFrontEnd>(current->GetGraphics(), gui, application);
    frontEnd->Attach(&mouse, &keyboard);
    frontEnd->Init();
    const bool inputOnly = state.range(0) != 0;
    for (auto _ : state) {
        if (inputOnly) {
            CList<CInputEvent> events;
            gui.HandleInput(&mouse, &keyboard, events);
        } else {
            frontEnd->Update();
        }
    }
    frontEnd->Exit();
    CList<CInputEvent> events;
    gui.HandleInput(&mouse, &keyboard, events);
}

// The launch: from the front end's launch request (a bookmark and Valdoria chosen) to the in-game
// screen's first frame: the banner, the screen built and installed, its initialisation and one update.
void BM_FrontEndLaunch(benchmark::State& state, EWorld kind) {
    CGameWorld* current = World(state, kind);
    if (!current) return;
    CZAMGui& gui = current->GetGui();
    CZAMApplication& application = current->GetApplication();
    CNullMouse mouse;
    CNullKeyboard keyboard;
    for (auto _ : state) {
        state.PauseTiming();
        current->PrepareNewGame();
        auto frontEnd = std::make_unique<CFrontEnd>(current->GetGraphics(), gui, application);
        frontEnd->Attach(&mouse, &keyboard);
        frontEnd->Init();
        SPlayerEntry player("Bench", application.GetSession()->GetMachineId());
        player.country = CCountryDatabase::GetInstance().FindTag("VAL");
        GetCurrentGameState().AddPlayer(player);
        GetCurrentGameState().SetPlayerTag(player.country);
        frontEnd->RequestLaunch();
        state.ResumeTiming();
        frontEnd->Update();
        CInGameIdler* screen = frontEnd->GetLaunchedIdler();
        if (screen == nullptr) {
            state.SkipWithError("no launch");
            break;
        }
        frontEnd->Exit();
        screen->Attach(&mouse, &keyboard);
        screen->Init();
        screen->Update();
        state.PauseTiming();
        screen->Exit();
        CList<CInputEvent> events;
        gui.HandleInput(&mouse, &keyboard, events);
        // The pending screen goes without a call; then the front end.
        application.SetIdler(new CNullIdler);
        frontEnd.reset();
        state.ResumeTiming();
    }
}
}  // namespace

// bench_frontend: the front end's frame and the launch on the sample world.
BENCHMARK_CAPTURE(BM_FrontEndFrame, sample, SampleWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrontEndLaunch, sample, SampleWorld)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_EnterGame, sample, SampleWorld)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return RunGameBenchmarks(argc, argv); }
