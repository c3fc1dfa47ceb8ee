// The sample world's map drawn on OpenGL (Mesa's llvmpipe under SDL's offscreen driver), 1024 x 768,
// from the camera at its start height over the middle of the map: one whole frame a step (the
// province manager's update, the terrain passes, the swap), in the political and the terrain mode,
// with the camera scrolling half a pixel a frame (the cells walked and the objects placed every frame).
// The rasteriser runs two threads (LP_NUM_THREADS) unless the environment sets another number.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "definitions/modifierdefinition.h"
#include "definitions/settings.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxdevice.h"
#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "largemap.h"
#include "llvmpipemain.h"
#include "map/map.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

// The sample world's map in a folder of its own (its cache is built there), drawn through a graphics
// object on a hidden window.
struct SSampleMapOnGl {
    SSampleMapOnGl() : folder(std::filesystem::temp_directory_path() / "bench_map_gl"), viewport(Width, Height) {
        namespace fs = std::filesystem;
        fs::remove_all(folder);
        fs::create_directories(folder);
        LinkSampleGame(folder, OSTREL_DATA);
        fs::current_path(folder);
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        CModifierDefinition::CreateDefinitions();
        GetCurrentGameState();
        graphicsSettings.SetFullScreen(false);
        // As fast as the device draws: a frame held to the display's refresh would measure the refresh.
        const std::string given = "vsync = no";
        CMemoryBuffer buffer(given.data(), given.size());
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CallRead(graphicsSettings, reader);
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window = SDL_CreateWindow("bench_map_gl", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
        graphicsSettings.Probe();
        graphicsSettings.SetResolution(Width, Height);
        try {
            graphics = std::make_unique<CGraphics>(window, graphicsSettings);
        } catch (const CGraphicsDeviceException& exception) {
            std::fprintf(stderr, "bench_map_gl: %s\n", exception.GetText().c_str());
            return;
        }
        CMap& map = *CreateMap(&loadingScreen);
        graphicalMap = std::make_unique<CGraphicalMap>();
        graphicalMap->Init(graphics.get(), &loadingScreen, map);
        camera = std::make_unique<CMapCamera>(nullptr, &settings);
        start = {static_cast<float>(map.GetWidth()) / 2.0f, static_cast<float>(map.GetHeight()) / 2.0f - 28.0f};
        Place(start.x);
        graphicalMap->SetViewport(&viewport);
        graphicalMap->SetCamera(camera.get());
        ready = true;
    }
    ~SSampleMapOnGl() {
        if (graphicalMap) {
            graphicalMap->SetCamera(nullptr);
            graphicalMap->SetViewport(nullptr);
        }
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), MAP_MODE_TERRAIN);
        graphicalMap.reset();
        DestroyMap();
        DestroyCurrentGameState();
        graphics.reset();
        SetGraphicsProbe(nullptr);
        if (window != nullptr) SDL_DestroyWindow(window);
        DestroySystemInterface();
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(folder, ignored);
    }

    void Place(float x) {
        camera->SetTargetPosition(x, start.y);
        viewport.SetCamera(*camera);
        viewport.UpdateFrustum();
    }
    void ShowMode(int32_t mode) {
        graphicalMap->ShowMapMode(mode);
        graphicalMap->RefreshMapMode();
        SetMapModeRendering(CSettings::GetInstance().GetMapRenderingOptions(), mode);
    }
    // One frame as the in-game screen draws the map.
    void Frame() {
        CGfxDevice& device = *graphics->GetDevice();
        graphics->CheckDevice();
        graphics->BeginScene(false);
        device.Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF000000u, 1.0f, 0);
        graphicalMap->UpdateProvinceManager(*camera, viewport);
        graphicalMap->Render(*camera, viewport);
        graphics->EndScene();
        graphics->Present();
    }

    std::filesystem::path folder;
    CGraphicsSettings graphicsSettings;
    SDL_Window* window = nullptr;
    std::unique_ptr<CGraphics> graphics;
    CZAMGraphics loadingScreen;
    CSettings settings;
    std::unique_ptr<CGraphicalMap> graphicalMap;
    std::unique_ptr<CMapCamera> camera;
    CViewport viewport;
    SGfxVector2 start{};
    bool ready = false;
};

SSampleMapOnGl& GetSampleMap() {
    static SSampleMapOnGl map;
    return map;
}

// A whole frame of the mode (0: terrain, 1: political) with the camera scrolling.
void BM_SampleWorldFrameGl(benchmark::State& state) {
    SSampleMapOnGl& map = GetSampleMap();
    if (!map.ready) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    map.ShowMode(state.range(0) != 0 ? MAP_MODE_POLITICAL : MAP_MODE_TERRAIN);
    float x = map.start.x;
    for (auto _ : state) {
        x = x > map.start.x + 100.0f ? map.start.x : x + 0.5f;
        map.Place(x);
        map.Frame();
    }
    state.counters["cells"] = static_cast<double>(map.graphicalMap->GetProvinceManager().GetVisibleCells().size());
}
BENCHMARK(BM_SampleWorldFrameGl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksOnLlvmpipe(argc, argv); }
