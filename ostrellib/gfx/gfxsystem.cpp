// The system object, its checks, and the SDL and OpenGL queries of the platform.
#include "gfx/gfxsystem.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "gfx/gfxdevice.h"
#include "gfx/gl/glbackend.h"
#include "log/logstream.h"

namespace {
// Answers what the machine's displays and OpenGL driver can do, and creates the device after
// checking the request against those answers. GfxCreateSystem starts the chain: GfxQueryPlatform
// probes SDL and a temporary OpenGL context, and the resulting info moves into the backend that
// the system object is built on. The query methods then answer from that stored info without
// probing again. Raw display modes may hold zeros, so they pass through GfxAdapterDesktopMode or
// GfxAdapterModes before a caller sees them. CreateDevice checks full-screen sizes against that
// same cleaned list, so a mode that was listed is also accepted.
bool Contains(const std::vector<EGfxFormat>& formats, EGfxFormat format) {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Stands in for a refresh rate of 0, which is how SDL reports an unspecified rate.
constexpr uint32_t DefaultRefreshRate = 60;
// 128 × 1024 × 1024 bytes, reported as video memory when the driver gives no usable figure.
constexpr uint32_t FallbackBytes = 134217728;
}  // namespace

// An unknown adapter gives an empty mode. Width and height are replaced as a pair: a stored 0 ×
// 1080 at 0 Hz becomes 1024 × 768 at 60 Hz, not 1024 × 1080.
SGfxDisplayMode GfxAdapterDesktopMode(const SGfxSystemInfo& info, uint32_t adapter) {
    if (adapter >= info.adapters.size()) return {};
    SGfxDisplayMode mode = info.adapters[adapter].desktopMode;
    if (mode.width == 0 || mode.height == 0) {
        mode.width = 1024;
        mode.height = 768;
    }
    if (mode.refreshRate == 0) mode.refreshRate = DefaultRefreshRate;
    mode.format = EGfxFormat::X8R8G8B8;
    return mode;
}

// Cleans the stored modes in their original order; an unknown adapter gives an empty list. A mode
// with a zero dimension takes the desktop's size.
std::vector<SGfxDisplayMode> GfxAdapterModes(const SGfxSystemInfo& info, uint32_t adapter) {
    std::vector<SGfxDisplayMode> modes;
    if (adapter >= info.adapters.size()) return modes;
    SGfxDisplayMode desktop = GfxAdapterDesktopMode(info, adapter);
    // The loop variable is a copy, so the fixes below don't reach the stored info.
    for (SGfxDisplayMode mode : info.adapters[adapter].modes) {
        if (mode.width == 0 || mode.height == 0) {
            mode.width = desktop.width;
            mode.height = desktop.height;
        }
        if (mode.refreshRate == 0) mode.refreshRate = DefaultRefreshRate;
        mode.format = EGfxFormat::X8R8G8B8;
        // Duplicates are looked for after the fixes, because these can make two modes equal: 1920
        // × 1080 at 0 Hz and at 60 Hz end up as one entry.
        if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
    }
    return modes;
}

// Tells two failures apart. InvalidCall means the parameters are wrong in themselves, and kind
// says which one; NotAvailable means they are well formed but no display mode matches, and kind
// stays untouched.
EGfxResult GfxCheckPresentParameters(const SGfxSystemInfo& info, uint32_t adapter,
                                     const SGfxPresentParameters& parameters, std::string& kind) {
    auto refuse = [&](const char* fault) {
        kind = fault;
        return EGfxResult::InvalidCall;
    };
    if (adapter >= info.adapters.size()) return refuse("no such adapter");
    EGfxFormat format = parameters.backBufferFormat;
    // Unknown is accepted only in a window; CreateDevice later turns it into X8R8G8B8.
    if (format != EGfxFormat::A8R8G8B8 && format != EGfxFormat::X8R8G8B8 &&
        !(format == EGfxFormat::Unknown && parameters.windowed)) {
        return refuse("back-buffer format");
    }
    if (parameters.backBufferCount > 3) return refuse("back-buffer count");
    // 0 turns multisampling off, and 1 is refused. The upper limit is the smaller of the driver's
    // maximum and 16: a driver with 8 allows 2 to 8, one with 32 allows 2 to 16.
    if (parameters.multiSampleType == 1 || parameters.multiSampleType > std::min<uint32_t>(info.maxSamples, 16)) {
        return refuse("multisampling");
    }
    if (parameters.enableAutoDepthStencil && !Contains(info.depthStencilFormats, parameters.autoDepthStencilFormat)) {
        return refuse("depth-stencil format");
    }
    // A windowed request ends here, so its size may be 0 and is never compared with the mode list.
    if (parameters.windowed) {
        if (parameters.fullScreenRefreshRateInHz != 0) return refuse("refresh rate in a window");
        return EGfxResult::Ok;
    }
    if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0) return refuse("full-screen size 0");
    for (const SGfxDisplayMode& mode : GfxAdapterModes(info, adapter)) {
        // A requested rate of 0 matches any rate, so the size alone decides.
        if (mode.width == parameters.backBufferWidth && mode.height == parameters.backBufferHeight &&
            (parameters.fullScreenRefreshRateInHz == 0 || mode.refreshRate == parameters.fullScreenRefreshRateInHz)) {
            return EGfxResult::Ok;
        }
    }
    return EGfxResult::NotAvailable;
}

uint32_t CGfxSystem::GetAdapterCount() const { return static_cast<uint32_t>(Info().adapters.size()); }

EGfxResult CGfxSystem::GetAdapterIdentifier(uint32_t adapter, uint32_t flags, SGfxAdapterIdentifier& identifier) const {
    if (adapter >= GetAdapterCount()) return Refuse("GetAdapterIdentifier: adapter");
    identifier = Info().adapters[adapter].identifier;
    return EGfxResult::Ok;
}

uint32_t CGfxSystem::GetAdapterModeCount(uint32_t adapter, EGfxFormat format) const {
    // Another format counts as zero modes, not as an error. An unknown adapter also ends up at 0,
    // through the empty list.
    if (format != EGfxFormat::X8R8G8B8) return 0;
    return static_cast<uint32_t>(GfxAdapterModes(Info(), adapter).size());
}

EGfxResult CGfxSystem::EnumAdapterModes(uint32_t adapter, EGfxFormat format, uint32_t index,
                                        SGfxDisplayMode& mode) const {
    if (adapter >= GetAdapterCount() || format != EGfxFormat::X8R8G8B8) return Refuse("EnumAdapterModes: adapter or format");
    // The list is rebuilt by the function that GetAdapterModeCount uses, so every index below that
    // count is valid here.
    std::vector<SGfxDisplayMode> modes = GfxAdapterModes(Info(), adapter);
    if (index >= modes.size()) return Refuse("EnumAdapterModes: index");
    mode = modes[index];
    return EGfxResult::Ok;
}

EGfxResult CGfxSystem::GetAdapterDisplayMode(uint32_t adapter, SGfxDisplayMode& mode) const {
    if (adapter >= GetAdapterCount()) return Refuse("GetAdapterDisplayMode: adapter");
    mode = GfxAdapterDesktopMode(Info(), adapter);
    return EGfxResult::Ok;
}

EGfxResult CGfxSystem::CheckDeviceFormat(uint32_t adapter, EGfxDeviceType type, EGfxFormat adapterFormat,
                                         uint32_t usage, EGfxResourceType resourceType, EGfxFormat format) const {
    if (adapter >= GetAdapterCount()) return Refuse("CheckDeviceFormat: adapter");
    const SGfxSystemInfo& info = Info();
    bool supported = Contains(info.textureFormats, format);
    // Each usage test overwrites the answer before it. With both usages set, the depth-stencil
    // list alone decides.
    if ((usage & GfxUsageRenderTarget) != 0) supported = Contains(info.renderTargetFormats, format);
    if ((usage & GfxUsageDepthStencil) != 0) supported = Contains(info.depthStencilFormats, format);
    return supported ? EGfxResult::Ok : EGfxResult::NotAvailable;
}

EGfxResult CGfxSystem::CheckDeviceMultiSampleType(uint32_t adapter, EGfxDeviceType type, EGfxFormat format,
                                                  bool windowed, uint32_t samples, uint32_t* qualityLevels) const {
    if (adapter >= GetAdapterCount() || samples > 16) return Refuse("CheckDeviceMultiSampleType: adapter or count");
    const SGfxSystemInfo& info = Info();
    bool renderable = Contains(info.renderTargetFormats, format) || Contains(info.depthStencilFormats, format);
    // With a maximum of 8, counts 0 and 2 to 8 are supported and 1 is not. A count above 16 was
    // already refused above as an invalid call, with qualityLevels left unwritten.
    bool supported = renderable && (samples == 0 || (samples >= 2 && samples <= info.maxSamples));
    if (qualityLevels != nullptr) *qualityLevels = supported ? 1 : 0;
    return supported ? EGfxResult::Ok : EGfxResult::NotAvailable;
}

EGfxResult CGfxSystem::GetDeviceCaps(uint32_t adapter, EGfxDeviceType type, SGfxCaps& caps) const {
    if (adapter >= GetAdapterCount()) return Refuse("GetDeviceCaps: adapter");
    caps = Info().caps;
    // The stored caps are shared by all adapters, so the type and ordinal asked for are written
    // into the caller's copy.
    caps.deviceType = type;
    caps.adapterOrdinal = adapter;
    return EGfxResult::Ok;
}

// Checks the request, lets the backend create its side, and only then builds the device object.
// The caller's parameters and device pointer are written only on success.
EGfxResult CGfxSystem::CreateDevice(uint32_t adapter, EGfxDeviceType type, SDL_Window* window, uint32_t flags,
                                    SGfxPresentParameters& parameters, std::shared_ptr<CGfxDevice>& device) {
    // Exactly one of the two flags must be set: with none the masked value is 0, with both it is
    // their combination, and neither equals a single flag.
    uint32_t processing = flags & (GfxCreateHardwareVertexProcessing | GfxCreateSoftwareVertexProcessing);
    if (processing != GfxCreateHardwareVertexProcessing && processing != GfxCreateSoftwareVertexProcessing) {
        return Refuse("CreateDevice: vertex processing flags");
    }
    // m_device only observes the device. A new one can be created once the last owner has let go
    // of the old one; the system itself doesn't keep it alive.
    if (!m_device.expired()) return Refuse("CreateDevice: a second device");
    std::string kind;
    EGfxResult result = GfxCheckPresentParameters(Info(), adapter, parameters, kind);
    if (result == EGfxResult::InvalidCall) return Refuse("CreateDevice: " + kind);
    // What is left is NotAvailable, which comes without a kind, so it is noted with a fixed text.
    if (result != EGfxResult::Ok) {
        m_backend->Note(EGfxCall::CreateDevice, result, "no such mode");
        return result;
    }
    // The defaults go into a copy, so a failing backend leaves the caller's parameters as they
    // were.
    SGfxPresentParameters made = parameters;
    if (made.deviceWindow == nullptr) made.deviceWindow = window;
    if (made.backBufferFormat == EGfxFormat::Unknown) made.backBufferFormat = EGfxFormat::X8R8G8B8;
    result = m_backend->CreateDevice(adapter, made);
    if (result != EGfxResult::Ok) return result;
    parameters = made;
    device = std::make_shared<CGfxDevice>(m_backend, adapter, made);
    m_device = device;
    return EGfxResult::Ok;
}

namespace {
// Fills the caps, the renderer and the limits from a hidden window's OpenGL 3.3 core context.
bool QueryOpenGl(SGfxSystemInfo& info, SGfxAdapterIdentifier& identifier) {
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    // A context needs a window, so a hidden one of a single pixel is made for the probe.
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context != nullptr) {
        auto text = [](GLenum name) {
            // glGetString can return null, and building a std::string from null is undefined.
            const GLubyte* value = glGetString(name);
            return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
        };
        identifier.description = text(GL_RENDERER);
        identifier.driver = text(GL_VERSION);
        GLint value = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &value);
        // Clamping before the cast matters: -1 would otherwise become 4294967295 samples.
        info.maxSamples = static_cast<uint32_t>(std::max(value, 0));
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        info.caps.maxTextureWidth = info.caps.maxTextureHeight = static_cast<uint32_t>(std::max(value, 0));
        glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &value);
        info.caps.maxVolumeExtent = static_cast<uint32_t>(std::max(value, 0));
        GLfloat pointSizes[2] = {1.0f, 1.0f};
        glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, pointSizes);
        // The query returns the smallest and largest size, in that order.
        info.caps.maxPointSize = pointSizes[1];
        info.caps.maxAnisotropy = 0;
        if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
            GLfloat anisotropy = 0.0f;
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
            info.caps.maxAnisotropy = static_cast<uint32_t>(anisotropy);
        }
        info.textureFormats = GfxTextureFormats(epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"));
        info.videoMemory = FallbackBytes;
        // Both extensions report kilobytes, but the first gives the total and the second what is
        // free at the moment. If the first is present and reports 0, the fallback stays and the
        // second isn't tried.
        if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
            GLint kilobytes = 0;
            glGetIntegerv(GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX, &kilobytes);
            // Widening before the multiplication avoids overflow: 4194304 KB × 1024 is 4294967296,
            // one more than 32 bits hold.
            if (kilobytes > 0) info.videoMemory = static_cast<uint64_t>(kilobytes) * 1024;
        } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
            GLint free[4] = {};
            glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, free);
            if (free[0] > 0) info.videoMemory = static_cast<uint64_t>(free[0]) * 1024;
        }
        // The context goes before the window it was created for. The test at the end only compares
        // the pointer with null and doesn't use the deleted context.
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return context != nullptr;
}

// Negative values become 0, which GfxAdapterModes and GfxAdapterDesktopMode later replace by
// usable ones.
SGfxDisplayMode FromSdl(const SDL_DisplayMode& mode) {
    return SGfxDisplayMode{static_cast<uint32_t>(std::max(mode.w, 0)), static_cast<uint32_t>(std::max(mode.h, 0)),
                           static_cast<uint32_t>(std::max(mode.refresh_rate, 0)), EGfxFormat::X8R8G8B8};
}
}  // namespace

std::optional<SGfxSystemInfo> GfxQueryPlatform() {
    // SDL counts the users of a subsystem, so the matching quit below doesn't close video that
    // another part has opened.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LOG(LOG_KERNEL_RELEASE) << "Graphics: no video (" << SDL_GetError() << ")." << std::endl;
        return std::nullopt;
    }
    SGfxSystemInfo info = GfxDefaultSystemInfo();
    // The default adapters are dropped so that only displays SDL really finds are listed.
    info.adapters.clear();
    SGfxAdapterIdentifier identifier;
    bool context = QueryOpenGl(info, identifier);
    if (context) {
        // Each display becomes an adapter. All share the driver texts of the single OpenGL probe
        // and differ in device name and modes.
        for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
            SGfxAdapterInfo adapter;
            adapter.identifier = identifier;
            const char* name = SDL_GetDisplayName(display);
            adapter.identifier.deviceName = name != nullptr ? name : "";
            SDL_DisplayMode mode;
            // If this query fails, the desktop mode keeps its initial value and the display is
            // still listed.
            if (SDL_GetDesktopDisplayMode(display, &mode) == 0) adapter.desktopMode = FromSdl(mode);
            for (int i = 0; i < SDL_GetNumDisplayModes(display); ++i) {
                if (SDL_GetDisplayMode(display, i, &mode) == 0) adapter.modes.push_back(FromSdl(mode));
            }
            info.adapters.push_back(adapter);
        }
    } else {
        LOG(LOG_KERNEL_RELEASE) << "Graphics: no OpenGL 3.3 context (" << SDL_GetError() << ")." << std::endl;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The return waits until after the quit, so the video subsystem is released on failure too.
    if (!context) return std::nullopt;
    return info;
}

// Returns null when there is no video or no suitable context, so the caller must test the result.
// The backend is shared because CreateDevice also hands it to the device, which may outlive the
// system.
std::unique_ptr<CGfxSystem> GfxCreateSystem() {
    std::optional<SGfxSystemInfo> info = GfxQueryPlatform();
    if (!info) return nullptr;
    return std::make_unique<CGfxSystem>(std::make_shared<CGlBackend>(std::move(*info)));
}
