// The graphics probe as a client of the graphics layer's system object.
#include "settings/sdlgraphicsprobe.h"

#include <SDL.h>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "platform/application.h"

namespace {
constexpr int32_t ProbeWindowSize = 128;
}  // namespace

// Fills the capabilities in stages, so an early return still hands back what was learned so far:
// memory, identifiers and the instancing answer come first, then what depends on the adapter asked
// for.
SGraphicsCapabilities QueryGraphicsCapabilities(CGfxSystem& system, int32_t adapter, bool windowed,
                                                SDL_Window* window) {
    SGraphicsCapabilities capabilities;
    capabilities.videoMemory = system.GetVideoMemory();
    const uint32_t count = system.GetAdapterCount();
    for (uint32_t i = 0; i < count; ++i) {
        SGfxAdapterIdentifier identifier;
        // An adapter whose identifier cannot be read is left out, so the list can be shorter than
        // the count; the range check below therefore uses the count.
        if (system.GetAdapterIdentifier(i, 0, identifier) == EGfxResult::Ok) capabilities.adapters.push_back(identifier);
    }
    if (count > 0) {
        // Asked of adapter 0, whichever adapter is being probed.
        capabilities.instancingFormat =
            system.CheckDeviceFormat(0, EGfxDeviceType::Hal, EGfxFormat::X8R8G8B8, 0, EGfxResourceType::Surface,
                                     EGfxFormat::Inst) == EGfxResult::Ok;
    }
    // With 2 adapters, -1 and 2 both stop here, leaving every multisampling entry unsupported and
    // both device flags false.
    if (adapter < 0 || static_cast<uint32_t>(adapter) >= count) return capabilities;
    const auto asked = static_cast<uint32_t>(adapter);
    for (uint32_t samples = 2; samples <= 16; ++samples) {
        // The sample count is the index plus 2: 2 samples go to entry 0, 16 to entry 14, the last
        // of the 15.
        SGraphicsCapabilities::SMultisample& entry = capabilities.multisampling[samples - 2];
        entry.supported = system.CheckDeviceMultiSampleType(asked, EGfxDeviceType::Hal, EGfxFormat::X8R8G8B8, windowed,
                                                            samples, &entry.qualityLevels) == EGfxResult::Ok;
    }
    // The probe device: windowed in the desktop's format, a 16-bit depth buffer, no vertical sync.
    SGfxPresentParameters parameters;
    // The windowed argument has no say here; it only shapes the multisampling answers above.
    parameters.windowed = true;
    parameters.backBufferFormat = EGfxFormat::Unknown;
    parameters.swapEffect = EGfxSwapEffect::Discard;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = EGfxFormat::D16;
    parameters.presentationInterval = EGfxPresentInterval::Immediate;
    std::shared_ptr<CGfxDevice> device;
    // Each attempt gets its own copy, so nothing written to it by the first call can reach the
    // second.
    SGfxPresentParameters hardware = parameters;
    capabilities.hardwareDevice = system.CreateDevice(asked, EGfxDeviceType::Hal, window,
                                                      GfxCreateHardwareVertexProcessing, hardware, device) == EGfxResult::Ok;
    if (!capabilities.hardwareDevice) {
        SGfxPresentParameters software = parameters;
        capabilities.softwareDevice = system.CreateDevice(asked, EGfxDeviceType::Hal, window,
                                                          GfxCreateSoftwareVertexProcessing, software, device) == EGfxResult::Ok;
    }
    // When both attempts failed the pointer is null and the caps keep their defaults.
    if (device) device->GetDeviceCaps(capabilities.caps);
    return capabilities;
}

CSdlGraphicsProbe::CSdlGraphicsProbe() = default;
CSdlGraphicsProbe::CSdlGraphicsProbe(std::shared_ptr<CGfxSystem> system) : m_system(std::move(system)) {}
CSdlGraphicsProbe::~CSdlGraphicsProbe() = default;

SGraphicsCapabilities CSdlGraphicsProbe::Query(int32_t adapter, bool windowed) {
    // A system given at construction is used without a window and without starting video, and is
    // kept for later queries.
    if (m_system) return QueryGraphicsCapabilities(*m_system, adapter, windowed, nullptr);
    std::unique_ptr<CGfxSystem> system = GfxCreateSystem();
    // The defaults report 128 MB of video memory, no adapters and no device.
    if (!system) return {};
    // The hidden probe window, with video started for it; the cursor stays hidden from now on.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    SDL_Window* window = nullptr;
    if (video) {
        window = SDL_CreateWindow("ZAMDetectWindow", 0, 0, ProbeWindowSize, ProbeWindowSize,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ShowCursor(false);
    }
    SGraphicsCapabilities capabilities = QueryGraphicsCapabilities(*system, adapter, windowed, window);
    // The system goes before the window its probe device was made on, and the window before video
    // ends.
    system.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    // SDL counts subsystem starts, so this undoes only the start made above and must be skipped if
    // that one failed.
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return capabilities;
}
