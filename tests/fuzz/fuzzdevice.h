// The device of the graphics fuzz targets: the recording backend with its log off (the headless null
// driver), a default back buffer. Aborts when it cannot be made, as nothing could be fuzzed.
#pragma once

#include <cstdlib>
#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "fuzzlog.h"
#include "settings/graphicssettings.h"

inline std::shared_ptr<CGfxDevice> MakeFuzzDevice() {
    auto backend = std::make_shared<CRecordingBackend>();
    backend->SetLogging(false);
    CGfxSystem system(backend);
    SGfxPresentParameters parameters;
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    std::shared_ptr<CGfxDevice> device;
    if (system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters, device) !=
        EGfxResult::Ok)
        std::abort();
    return device;
}

// The graphics objects' settings and system: windowed, probed once, on the recording backend with its
// log off; the log silenced.
struct SFuzzGraphicsParts {
    CGraphicsSettings settings;
    std::shared_ptr<CGfxSystem> system;
};
inline SFuzzGraphicsParts& FuzzGraphicsParts() {
    static SFuzzGraphicsParts* parts = [] {
        SetLogOutput(new CSilentLog);
        auto* made = new SFuzzGraphicsParts;
        made->settings.SetFullScreen(false);
        made->settings.Probe();
        auto backend = std::make_shared<CRecordingBackend>();
        backend->SetLogging(false);
        made->system = std::make_shared<CGfxSystem>(backend);
        return made;
    }();
    return *parts;
}
