// SDL2 and OpenGL queries of the graphics probe.
#include "settings/sdlgraphicsprobe.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "log/logstream.h"

namespace {
// The modes of one display, one entry per size with its refresh rates in ascending order.
std::vector<SDisplayMode> ListDisplayModes(int display) {
    std::vector<SDisplayMode> modes;
    for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        auto same = std::find_if(modes.begin(), modes.end(),
                                 [&](const SDisplayMode& m) { return m.width == mode.w && m.height == mode.h; });
        if (same == modes.end()) same = modes.insert(modes.end(), SDisplayMode{mode.w, mode.h, {}});
        std::vector<int32_t>& rates = same->refreshRates;
        if (std::find(rates.begin(), rates.end(), mode.refresh_rate) == rates.end()) rates.push_back(mode.refresh_rate);
    }
    for (SDisplayMode& mode : modes) std::sort(mode.refreshRates.begin(), mode.refreshRates.end());
    return modes;
}

// Fills the renderer and the multisampling limit from a hidden window's OpenGL 3.3 context.
bool QueryOpenGl(SGraphicsCapabilities& capabilities) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr) {
        GLint samples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &samples);
        capabilities.maxSamples = samples;
        const GLubyte* renderer = glGetString(GL_RENDERER);
        capabilities.renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return context != nullptr;
}
}  // namespace

SGraphicsCapabilities CSdlGraphicsProbe::Query(int32_t adapter) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LOG(LOG_KERNEL_RELEASE) << "Graphics probe: no video (" << SDL_GetError() << ")." << std::endl;
        return {};
    }
    SGraphicsCapabilities capabilities;
    capabilities.adapterCount = std::max(SDL_GetNumVideoDisplays(), 0);
    if (QueryOpenGl(capabilities)) {
        capabilities.deviceAvailable = true;
        int display = adapter >= 0 && adapter < capabilities.adapterCount ? adapter : 0;
        capabilities.displayModes = ListDisplayModes(display);
    } else {
        LOG(LOG_KERNEL_RELEASE) << "Graphics probe: no OpenGL 3.3 context (" << SDL_GetError() << ")." << std::endl;
        capabilities = SGraphicsCapabilities();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return capabilities;
}
