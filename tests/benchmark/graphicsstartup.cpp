// The process whose whole run the start-up benchmark times (startup_benchmark.cpp): the program's probe
// on the platform's system, a hidden 1024 x 768 window, the graphics object with its device and first
// black frame, and the end. With "layer" it does what the graphics layer alone does for the same
// picture: the platform query, the device at 1024 x 768 and one cleared Present.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "graphics/graphics.h"
#include "platform/posixsystem.h"
#include "settings/graphicssettings.h"
#include "settings/sdlgraphicsprobe.h"

namespace {
int RunLayer(SDL_Window* window) {
    std::unique_ptr<CGfxSystem> system = GfxCreateSystem();
    if (!system) return 2;
    SGfxPresentParameters parameters;
    parameters.backBufferWidth = 1024;
    parameters.backBufferHeight = 768;
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = EGfxFormat::D24X8;
    parameters.presentationInterval = EGfxPresentInterval::Immediate;
    std::shared_ptr<CGfxDevice> device;
    if (system->CreateDevice(0, EGfxDeviceType::Hal, window, GfxCreateHardwareVertexProcessing, parameters, device) !=
        EGfxResult::Ok)
        return 3;
    device->BeginScene();
    device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF000000u, 1.0f, 0);
    device->EndScene();
    return device->Present() == EGfxResult::Ok ? 0 : 4;
}

int RunGraphics(SDL_Window* window) {
    SetGraphicsProbe(std::make_unique<CSdlGraphicsProbe>());
    CGraphicsSettings settings;
    settings.SetFullScreen(false);
    try {
        settings.Probe();
        CGraphics graphics(window, settings);
    } catch (const CGraphicsDeviceException&) {
        return 5;
    }
    SetGraphicsProbe(nullptr);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const bool layer = argc > 1 && std::strcmp(argv[1], "layer") == 0;
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("startup", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    const int code = window == nullptr ? 1 : layer ? RunLayer(window) : RunGraphics(window);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    DestroySystemInterface();
    if (code != 0) std::fprintf(stderr, "graphics_startup: failed (%d)\n", code);
    return code;
}
