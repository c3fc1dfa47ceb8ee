// The device of the graphics fuzz targets: the recording backend with its log off (the headless null
// driver), a default back buffer. Aborts when it cannot be made, as nothing could be fuzzed.
#pragma once

#include <cstdlib>
#include <memory>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"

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
