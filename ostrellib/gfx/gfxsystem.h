// The system object: the adapters and their display modes, format and multisampling checks, the device
// caps, the video memory, and device creation. It is the one place that asks SDL and OpenGL what the
// machine offers (GfxQueryPlatform); the settings probe is its client.
//
// Adapters are SDL's displays, all with the same device. Modes are listed as X8R8G8B8; a mode of size 0
// is the desktop's size and a refresh rate of 0 is 60 Hz (SDL's offscreen driver lists one 0 x 0 mode at
// 0 Hz, which a filter of 50 Hz and 1024 x 768 would otherwise drop).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;

class CGfxSystem {
public:
    explicit CGfxSystem(std::shared_ptr<CGfxBackend> backend) : m_backend(std::move(backend)) {}

    uint32_t GetAdapterCount() const;
    EGfxResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, SGfxAdapterIdentifier& identifier) const;
    // Modes of the adapter in the format; only X8R8G8B8 lists any.
    uint32_t GetAdapterModeCount(uint32_t adapter, EGfxFormat format) const;
    EGfxResult EnumAdapterModes(uint32_t adapter, EGfxFormat format, uint32_t index, SGfxDisplayMode& mode) const;
    EGfxResult GetAdapterDisplayMode(uint32_t adapter, SGfxDisplayMode& mode) const;
    // Ok when a resource of the type, usage and format can be made; NotAvailable otherwise.
    EGfxResult CheckDeviceFormat(uint32_t adapter, EGfxDeviceType type, EGfxFormat adapterFormat, uint32_t usage,
                                 EGfxResourceType resourceType, EGfxFormat format) const;
    // Ok for no multisampling and for 2 up to the device's largest count; qualityLevels may be nullptr.
    EGfxResult CheckDeviceMultiSampleType(uint32_t adapter, EGfxDeviceType type, EGfxFormat format, bool windowed,
                                          uint32_t samples, uint32_t* qualityLevels) const;
    EGfxResult GetDeviceCaps(uint32_t adapter, EGfxDeviceType type, SGfxCaps& caps) const;
    // Local video memory in bytes.
    uint64_t GetVideoMemory() const { return Info().videoMemory; }

    // flags: GfxCreateHardwareVertexProcessing or GfxCreateSoftwareVertexProcessing. A windowed size of 0
    // becomes the window's size in the parameters. One device at a time.
    EGfxResult CreateDevice(uint32_t adapter, EGfxDeviceType type, SDL_Window* window, uint32_t flags,
                            SGfxPresentParameters& parameters, std::shared_ptr<CGfxDevice>& device);

private:
    const SGfxSystemInfo& Info() const { return m_backend->GetSystemInfo(); }
    EGfxResult Refuse(const std::string& kind) const { return m_invalidCalls.Refuse(*m_backend, kind); }

    std::shared_ptr<CGfxBackend> m_backend;
    mutable CGfxInvalidCalls m_invalidCalls;
    std::weak_ptr<CGfxDevice> m_device;
};

// The adapter's desktop mode and its X8R8G8B8 modes with the corrections above (a desktop of size 0
// is taken as 1024 x 768); nothing for an adapter that does not exist.
SGfxDisplayMode GfxAdapterDesktopMode(const SGfxSystemInfo& info, uint32_t adapter);
std::vector<SGfxDisplayMode> GfxAdapterModes(const SGfxSystemInfo& info, uint32_t adapter);
// Ok for parameters the adapter can present; NotAvailable for a full-screen mode it does not list;
// InvalidCall, naming the fault in kind, for values no device takes.
EGfxResult GfxCheckPresentParameters(const SGfxSystemInfo& info, uint32_t adapter,
                                     const SGfxPresentParameters& parameters, std::string& kind);

// What SDL's displays and a hidden 1 x 1 OpenGL 3.3 core context tell; nothing without video or a context.
std::optional<SGfxSystemInfo> GfxQueryPlatform();

// The system of the program over the platform, on the OpenGL device; nullptr without video or an OpenGL 3.3
// context.
std::unique_ptr<CGfxSystem> GfxCreateSystem();
