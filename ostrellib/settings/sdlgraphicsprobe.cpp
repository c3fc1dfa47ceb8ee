// The graphics probe as a client of the graphics layer's system object.
#include "settings/sdlgraphicsprobe.h"

#include <algorithm>

#include "gfx/gfxsystem.h"

namespace {
// The modes of one adapter, one entry per size with its refresh rates in ascending order.
std::vector<SDisplayMode> ListDisplayModes(const CGfxSystem& system, uint32_t adapter) {
    std::vector<SDisplayMode> modes;
    for (uint32_t i = 0; i < system.GetAdapterModeCount(adapter, EGfxFormat::X8R8G8B8); ++i) {
        SGfxDisplayMode mode;
        if (system.EnumAdapterModes(adapter, EGfxFormat::X8R8G8B8, i, mode) != EGfxResult::Ok) continue;
        auto width = static_cast<int32_t>(mode.width), height = static_cast<int32_t>(mode.height);
        auto same = std::find_if(modes.begin(), modes.end(),
                                 [&](const SDisplayMode& m) { return m.width == width && m.height == height; });
        if (same == modes.end()) same = modes.insert(modes.end(), SDisplayMode{width, height, {}});
        std::vector<int32_t>& rates = same->refreshRates;
        auto rate = static_cast<int32_t>(mode.refreshRate);
        if (std::find(rates.begin(), rates.end(), rate) == rates.end()) rates.push_back(rate);
    }
    for (SDisplayMode& mode : modes) std::sort(mode.refreshRates.begin(), mode.refreshRates.end());
    return modes;
}

// The largest multisampling count from 2 to 16 of windowed X8R8G8B8 surfaces; 0 when there is none.
int32_t LargestSampleCount(const CGfxSystem& system, uint32_t adapter) {
    int32_t largest = 0;
    for (uint32_t samples = 2; samples <= 16; ++samples) {
        if (system.CheckDeviceMultiSampleType(adapter, EGfxDeviceType::Hal, EGfxFormat::X8R8G8B8, true, samples,
                                              nullptr) == EGfxResult::Ok) {
            largest = static_cast<int32_t>(samples);
        }
    }
    return largest;
}
}  // namespace

CSdlGraphicsProbe::CSdlGraphicsProbe() = default;
CSdlGraphicsProbe::CSdlGraphicsProbe(std::shared_ptr<CGfxSystem> system) : m_system(std::move(system)) {}
CSdlGraphicsProbe::~CSdlGraphicsProbe() = default;

SGraphicsCapabilities CSdlGraphicsProbe::Query(int32_t adapter) {
    std::shared_ptr<CGfxSystem> system = m_system;
    if (!system) system = GfxCreateSystem();
    if (!system || system->GetAdapterCount() == 0) return {};
    SGraphicsCapabilities capabilities;
    capabilities.deviceAvailable = true;
    capabilities.adapterCount = static_cast<int32_t>(system->GetAdapterCount());
    uint32_t asked = adapter >= 0 && adapter < capabilities.adapterCount ? static_cast<uint32_t>(adapter) : 0;
    capabilities.displayModes = ListDisplayModes(*system, asked);
    capabilities.maxSamples = LargestSampleCount(*system, asked);
    SGfxAdapterIdentifier identifier;
    if (system->GetAdapterIdentifier(asked, 0, identifier) == EGfxResult::Ok) capabilities.renderer = identifier.description;
    return capabilities;
}
