// Measures the running game screen's frame on the recording backend, on the sample world and on the
// generated large world: a paused update with no input (every step of the frame, the recording
// backend's frame among them), with every top-bar value changing each frame and with none changing, and
// the top bar's own update both ways.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "application/headlessgame.h"
#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "definitions/settings.h"
#include "history/historydatabase.h"
#include "platform/input.h"
#include "base/exception.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "gfx/gfxdevice.h"
#include "gfx/recording/recordingbackend.h"
#include "definitions/definitionloader.h"
#include "definitions/directorysettings.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "gamebench.h"
#include "gameworld.h"
#include "largemap.h"
#include "log/logfiles.h"
#include "map/map.h"
#include "mappresentation/zamgraphics.h"
#include "net/session.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "text/textdatabase.h"


namespace {

namespace fs = std::filesystem;


// A new game entered by an in-game screen on the world's interface, paused, for the benchmarks of its
// frame; left and released by the destructor.
class CEnteredScreen {
public:
    explicit CEnteredScreen(CGameWorld& world) : m_gui(world.GetGui()) {
        CZAMApplication& application = world.GetApplication();
        application.SetSession(new CSession(GetLocalSessionParameters()));
        world.PrepareNewGame();
        // A player country with land, so that the top bar has values to show.
        const CCountryDatabase& database = CCountryDatabase::GetInstance();
        for (int32_t index = 0; index < database.GetCount(); ++index)
            if (const CCountry* country = database.GetCountry(index); country && !country->GetOwnedProvinces().empty()) {
                GetCurrentGameState().SetPlayerTag(country->GetTag());
                break;
            }
        m_screen = std::make_unique<CInGameIdler>(world.GetGraphics(), m_gui, application, false, SSessionSettings{});
        m_screen->Attach(&m_mouse, &m_keyboard);
        m_screen->Init();
    }
    ~CEnteredScreen() {
        m_screen->Exit();
        CList<CInputEvent> events;
        m_gui.HandleInput(&m_mouse, &m_keyboard, events);
    }
    CInGameIdler& Get() { return *m_screen; }

private:
    CZAMGui& m_gui;
    CNullMouse m_mouse;
    CNullKeyboard m_keyboard;
    std::unique_ptr<CInGameIdler> m_screen;
};

// Every value the top bar shows moved on: the treasury, the manpower, the stability's whole points
// and the five pools' counts (the date stays; it changes once a day, not once a frame).
void ChangeTopBarValues(int64_t iteration) {
    CCountry* country = GetCurrentGameState().GetPlayerTag().GetCountry();
    if (country == nullptr) return;
    const int32_t step = static_cast<int32_t>(iteration % 2);
    country->SetTreasury(CFixedPoint::FromRaw(100000 + 1000 * step));
    country->SetManpower(CFixedPoint::FromRaw(5000000 + 1000 * step));
    CFixedPoint stability;
    country->GetStability(stability);
    country->ChangeStability(CFixedPoint::FromRaw((step != 0 ? 1000 : -1000) - stability.GetRaw()));
    for (int32_t pool = 0; pool < 5; ++pool) country->SetPool(pool, CFixedPoint::FromRaw(2000 + 1000 * step));
}

// The recording backend's log kept short outside the timing.
void ClearRecording(CGameWorld& world) {
    if (auto* recording = dynamic_cast<CRecordingBackend*>(&world.GetGraphics().GetDevice()->GetBackend()))
        recording->ClearLog();
}

// One paused frame with no input; changing: every top-bar value moves each frame.
void BM_PausedUpdate(benchmark::State& state, EWorld kind, bool changing) {
    CGameWorld* current = World(state, kind);
    if (!current) return;
    CEnteredScreen screen(*current);
    int64_t iteration = 0;
    for (auto _ : state) {
        if (changing) ChangeTopBarValues(++iteration);
        screen.Get().Update();
        if ((iteration & 255) == 0) {
            state.PauseTiming();
            ClearRecording(*current);
            state.ResumeTiming();
        }
        ++iteration;
    }
}

// The top bar alone, every value changing or none.
void BM_TopBar(benchmark::State& state, EWorld kind, bool changing) {
    CGameWorld* current = World(state, kind);
    if (!current) return;
    CEnteredScreen screen(*current);
    int64_t iteration = 0;
    screen.Get().UpdateTopBar();
    for (auto _ : state) {
        if (changing) ChangeTopBarValues(++iteration);
        screen.Get().UpdateTopBar();
        // The blinks the changes start are let go of outside the timing.
        if (changing && (iteration & 63) == 0) {
            state.PauseTiming();
            screen.Get().Update();
            ClearRecording(*current);
            state.ResumeTiming();
        }
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_PausedUpdate, sample_unchanged, SampleWorld, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PausedUpdate, sample_changing, SampleWorld, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TopBar, sample_unchanged, SampleWorld, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TopBar, sample_changing, SampleWorld, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PausedUpdate, large_unchanged, LargeWorld, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PausedUpdate, large_changing, LargeWorld, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return RunGameBenchmarks(argc, argv); }
