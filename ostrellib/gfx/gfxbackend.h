// The narrow interface under the graphics layer's front classes. The system and the device keep every
// D3D-style state, validate every call and count resources; a backend only answers what the machine
// offers (adapters, modes, formats, caps, memory), makes and resets the device's presentation, creates
// and destroys resources, and carries out the frame's work (scenes, target switches, clears, present).
// The OpenGL backend draws; the recording backend (recording/) logs every call and draws nothing.
//
// Later groups of calls extend this interface beside the ones here: uploads and read-backs of buffers
// and textures, and the draws with the device's state.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/gfxtypes.h"

// One adapter as the platform lists it, before the system's corrections.
struct SGfxAdapterInfo {
    SGfxAdapterIdentifier identifier;
    SGfxDisplayMode desktopMode;
    std::vector<SGfxDisplayMode> modes;
};

// What the machine offers; every adapter has the same device.
struct SGfxSystemInfo {
    std::vector<SGfxAdapterInfo> adapters;
    SGfxCaps caps;
    uint32_t maxSamples = 0;  // the largest multisampling count
    std::vector<EGfxFormat> renderTargetFormats;
    std::vector<EGfxFormat> depthStencilFormats;
    std::vector<EGfxFormat> textureFormats;
    uint64_t videoMemory = 0;  // bytes
};

// The formats an OpenGL 3.3 device samples, with DXT1/3/5 when S3TC is offered.
std::vector<EGfxFormat> GfxTextureFormats(bool s3tc);
// What an OpenGL 3.3 core device offers, on one adapter with a 1024 x 768 desktop at 60 Hz; the platform
// query overwrites what it learns.
SGfxSystemInfo GfxDefaultSystemInfo();

// A resource as the device made it; the id is the device's, unique for its life.
struct SGfxResourceDesc {
    uint32_t id = 0;
    EGfxResourceType type = EGfxResourceType::Surface;
    EGfxPool pool = EGfxPool::Default;
    uint32_t usage = 0;
    EGfxFormat format = EGfxFormat::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 1;
    uint32_t levels = 1;
    uint32_t multiSampleType = 0;
    uint64_t bytes = 0;  // what the resource query counts
    std::string name;    // for log lines: a file path, "rt 256x16", "back buffer"
    // Not counted by the query: the device's own back buffer and depth surface, and the level surfaces
    // of textures (counted with their texture).
    bool implicit = false;
};

// The calls the recording log knows.
enum class EGfxCall {
    CreateDevice,
    DestroyDevice,
    BeginScene,
    EndScene,
    Clear,
    Present,
    TestCooperativeLevel,
    Reset,
    SetGammaRamp,
    SetRenderTarget,
    SetDepthStencilSurface,
    CreateResource,
    DestroyResource,
    CreateQuery,
    InvalidCall,
    LiveResource,
    UpdateTexture,
};
const char* GfxCallName(EGfxCall call);

// When a live resource is reported: at a reset (default pool only) or when the device ends.
enum class EGfxLiveCheck { Reset, DeviceDestroyed };

struct SGfxDeviceState;
struct SGfxImageLevel;

class CGfxBackend {
public:
    virtual ~CGfxBackend() = default;

    virtual const SGfxSystemInfo& GetSystemInfo() = 0;

    // Makes the device's presentation on the parameters' window; fills in a windowed size of 0 with the
    // window's size.
    virtual EGfxResult CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) = 0;
    virtual void DestroyDevice() = 0;
    // Applies size, full screen, refresh and interval; fills in a windowed size of 0.
    virtual EGfxResult Reset(SGfxPresentParameters& parameters) = 0;
    // True while the presentation cannot be used (a full-screen window minimised).
    virtual bool IsDeviceLost() = 0;

    virtual EGfxResult CreateResource(const SGfxResourceDesc& resource) = 0;
    virtual void DestroyResource(const SGfxResourceDesc& resource) = 0;
    // A resource alive when it should not be; the device logs it once per resource and check.
    virtual void ReportLiveResource(const SGfxResourceDesc& resource, EGfxLiveCheck check) = 0;
    virtual bool IsResourceQueryAvailable() = 0;
    // The texels of one level of a texture or volume texture in its format, as the layer keeps them
    // (after creation from a file, and at every unlock that may have written). A DXT level comes as the
    // file's blocks; a backend without S3TC decodes them.
    virtual void UpdateTexture(const SGfxResourceDesc& resource, uint32_t level, EGfxFormat format,
                               const SGfxImageLevel& texels) {}

    // depth: the scene's nesting level, 1 for the outermost.
    virtual void BeginScene(int depth) = 0;
    virtual void EndScene(int depth) = 0;
    // The surface now bound (nullptr: none).
    virtual void SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) = 0;
    virtual void SetDepthStencilSurface(const SGfxResourceDesc* surface) = 0;
    // Clears the current targets within the state's viewport (and the rectangles, when there are any).
    virtual void Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags,
                       uint32_t color, float z, uint32_t stencil) = 0;
    virtual EGfxResult Present() = 0;
    virtual void SetGammaRamp(const SGfxGammaRamp& ramp) = 0;

    // Misuse the device refused (InvalidCall), each time it happens.
    virtual void ReportInvalidCall(const std::string& kind) = 0;
    // A call that the device answered itself, for backends that log calls.
    virtual void Note(EGfxCall call, EGfxResult result, const std::string& detail) {}
};

// Refuses misuse: answers InvalidCall, logs each kind once and tells the backend every time.
class CGfxInvalidCalls {
public:
    EGfxResult Refuse(CGfxBackend& backend, const std::string& kind);

private:
    std::vector<std::string> m_logged;
};
