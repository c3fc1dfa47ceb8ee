// bench_screenshot: what a screenshot costs on the OpenGL device (llvmpipe under SDL's offscreen driver,
// LP_NUM_THREADS=2 unless set) at 1024 x 768: the front buffer's read-back into an A8R8G8B8 surface
// alone, the read-back with the PNG encoded in memory, and the search for the next free number in a
// folder that holds all 9,999 names (one listing of it).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application/screenshot.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxsystem.h"
#include "gfx/gl/glbackend.h"
#include "gfx/image/imagefile.h"
#include "llvmpipemain.h"

namespace {

// The two device benchmarks each build their own screen, give up if it has no device, and time
// only their loops, so window and device creation stay out of the figures. The folder benchmark
// touches no device and works through the process's current directory. Window, back buffer and
// read-back surface share these two dimensions.
constexpr uint32_t Width = 1024;
constexpr uint32_t Height = 768;

// The device on a hidden window, with one presented frame of a cleared colour.
struct SScreen {
    // Failure is reported only by a null device: it stays null when the platform query finds
    // nothing and is reset when creation fails, so callers must test it before calling ReadBack.
    SScreen() {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::optional<SGfxSystemInfo> info = GfxQueryPlatform();
        if (!info) return;
        window = SDL_CreateWindow("bench_screenshot", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        backend = std::make_shared<CGlBackend>(std::move(*info));
        system = std::make_unique<CGfxSystem>(backend);
        SGfxPresentParameters parameters;
        parameters.windowed = true;
        parameters.backBufferWidth = Width;
        parameters.backBufferHeight = Height;
        parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
        parameters.presentationInterval = EGfxPresentInterval::Immediate;
        if (system->CreateDevice(0, EGfxDeviceType::Hal, window, GfxCreateHardwareVertexProcessing, parameters,
                                 device) != EGfxResult::Ok) {
            device.reset();
            return;
        }
        // Every pixel gets the same opaque colour, so the encoder is measured on a flat image,
        // which compresses far better than a detailed frame.
        device->Clear(0, nullptr, GfxClearTarget, 0xFF336699u, 1.0f, 0);
        device->Present();
    }
    // Members would otherwise outlive this body, so the device, system and backend are released by
    // hand, in reverse order of creation, before the window they were built on goes.
    ~SScreen() {
        device.reset();
        system.reset();
        backend.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
    }
    // The read-back into a new surface, as a screenshot makes it.
    std::shared_ptr<CGfxSurface> ReadBack() {
        std::shared_ptr<CGfxSurface> surface;
        // The front buffer is read only if the surface was created; either failure gives null.
        if (device->CreateOffscreenPlainSurface(Width, Height, EGfxFormat::A8R8G8B8, EGfxPool::Scratch, surface) !=
                EGfxResult::Ok ||
            device->GetFrontBufferData(0, surface) != EGfxResult::Ok) {
            return nullptr;
        }
        return surface;
    }

    SDL_Window* window = nullptr;
    std::shared_ptr<CGlBackend> backend;
    std::unique_ptr<CGfxSystem> system;
    std::shared_ptr<CGfxDevice> device;
};

void BM_ReadBack(benchmark::State& state) {
    SScreen screen;
    if (!screen.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // The surface is made anew in each pass, so its creation is timed with the copy.
    for (auto _ : state) {
        if (!screen.ReadBack()) state.SkipWithError("read-back failed");
    }
}

void BM_ReadBackAndEncode(benchmark::State& state) {
    SScreen screen;
    if (!screen.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::shared_ptr<CGfxSurface> surface = screen.ReadBack();
        std::vector<uint8_t> png;
        // The null test must come first, because the surface is dereferenced for its texels.
        if (!surface || GfxWritePng(*surface->GetTexels(), EGfxFormat::A8R8G8B8, png, CScreenshotTaker::PNG_EFFORT) != EGfxResult::Ok) {
            state.SkipWithError("encoding failed");
            break;
        }
        bytes = png.size();
    }
    // Size from the last successful pass, to set against 1024 x 768 x 4 = 3,145,728 bytes of raw
    // pixels; 0 if the first pass failed.
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void BM_FreeNumberInAFullFolder(benchmark::State& state) {
    // The process id keeps simultaneous runs out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("bench_screenshot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Screenshots");
    // Each temporary stream creates an empty file and closes it at once.
    for (int n = 1; n <= CScreenshotTaker::LAST_NUMBER; ++n)
        std::ofstream(folder / "Screenshots" / ("ZAM_" + std::to_string(n) + ".png"));
    const std::filesystem::path previous = std::filesystem::current_path();
    // The relative name searched below resolves against this directory.
    std::filesystem::current_path(folder);
    for (auto _ : state) benchmark::DoNotOptimize(CScreenshotTaker::FindFreeNumber("Screenshots"));
    // Step out of the folder before deleting it.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_ReadBack)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadBackAndEncode)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FreeNumberInAFullFolder)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) { return RunBenchmarksOnLlvmpipe(argc, argv); }
