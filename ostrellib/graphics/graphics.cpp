// The graphics object's device: construction with the multisampling and full-screen fallbacks, the
// first black frame, gamma, the format check and the teardown.
#include "graphics/graphics.h"

#include <SDL.h>

#include <algorithm>

#include "gfx/effect.h"
#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "graphics/font.h"
#include "graphics/objecttype.h"
#include "graphics/scene.h"
#include "log/logstream.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"
#include "settings/graphicssettings.h"

namespace {

// Set at the start of the constructor, before any device exists, and cleared by FailWithoutDevice
// or the destructor. Constructing another CGraphics redirects it to the newer object, so both
// clearing places first compare it with this.
CGraphics* g_graphics = nullptr;

// The video memory that must stay free beside two colour buffers for multisampling to be used, in MB.
constexpr int64_t MultisamplingReserveMB = 60;
// Screen sides beyond this are taken as this in the memory rule (no device has them).
constexpr int64_t LargestSide = 1 << 20;

// Registered through SetGraphicsDeviceQuery as a plain function, so it can reach the object only
// through the global. It answers false while no graphics object exists.
bool IsGraphicsDeviceUsable() { return g_graphics != nullptr && g_graphics->IsDeviceUsable(); }

// The channel widths in bits and the whole pixel in bytes. The unused bits of the X formats count
// as alpha 0 but still take up room, so X8R8G8B8 has 24 colour bits in 4 bytes.
struct SColorBits {
    EGfxFormat format;
    int32_t red, green, blue, alpha, bytesPerPixel;
};
constexpr SColorBits DisplayFormats[] = {
    {EGfxFormat::A8R8G8B8, 8, 8, 8, 8, 4},    {EGfxFormat::X8R8G8B8, 8, 8, 8, 0, 4},
    {EGfxFormat::R5G6B5, 5, 6, 5, 0, 2},      {EGfxFormat::X1R5G5B5, 5, 5, 5, 0, 2},
    {EGfxFormat::A1R5G5B5, 5, 5, 5, 1, 2},    {EGfxFormat::A2R10G10B10, 10, 10, 10, 2, 4},
};
}  // namespace

CGraphics* GetGraphics() { return g_graphics; }

// The order of the steps matters: the resolution is settled before the present parameters are
// filled, these before the device is made, and the device before its surfaces, textures and
// capabilities are used. The width and height taken from the settings here are replaced once a
// supported resolution is found.
CGraphics::CGraphics(SDL_Window* window, CGraphicsSettings& settings, std::shared_ptr<CGfxSystem> system)
    : m_window(window),
      m_system(std::move(system)),
      m_screenWidth(settings.GetResolution().x),
      m_screenHeight(settings.GetResolution().y),
      m_fullScreen(settings.IsFullScreen()),
      m_settings(settings),
      m_root2d(PackPoint(settings.GetResolution().x, settings.GetResolution().y)),
      m_topRoot2d(PackPoint(settings.GetResolution().x, settings.GetResolution().y)) {
    g_graphics = this;
    SetGraphicsDeviceQuery(IsGraphicsDeviceUsable);
    // A caller may hand in a system; one is created only when the pointer is null.
    if (!m_system) m_system = GfxCreateSystem();
    if (!m_system) FailWithoutDevice();
    LOG(LOG_KERNEL_RELEASE) << "Direct3D Created" << std::endl;
    SGfxDisplayMode desktop;
    // The desktop size is kept for the full-screen fallback in CreateDevice. It has to be read
    // now, before a full-screen device can change the display mode.
    if (m_system->GetAdapterCount() > 0 && m_system->GetAdapterDisplayMode(0, desktop) == EGfxResult::Ok) {
        m_desktopSize = SPoint{static_cast<int32_t>(std::min<uint32_t>(desktop.width, INT32_MAX)),
                               static_cast<int32_t>(std::min<uint32_t>(desktop.height, INT32_MAX))};
    }
    m_clock = GetSystemInterface()->CreateClock();
    m_clock->Start();
    m_settings.EnumerateResolutions(*m_system);
    // FillPresentParameters and the multisampling memory rule both read m_screenWidth and
    // m_screenHeight, so the supported size must be stored before they run.
    const SPoint screen = m_settings.FindSupportedResolution(m_settings.GetResolution(), false);
    m_screenWidth = screen.x;
    m_screenHeight = screen.y;
    FillPresentParameters();
    // Raised to 0 before the cast, because a setting of -1 would otherwise become adapter
    // 4294967295.
    m_adapter = static_cast<uint32_t>(std::max(m_settings.GetAdapter(), 0));
    LogCreation();
    CreateDevice();
    // CreateDevice returns no result; each of its paths is judged here by whether m_device was
    // filled.
    if (!m_device) FailWithoutDevice();
    LOG(LOG_KERNEL_RELEASE) << "Done creating device.\n";
    if (m_presentParameters.fullScreenRefreshRateInHz != 0) {
        m_settings.SetRefreshRate(static_cast<int32_t>(std::min<uint32_t>(m_presentParameters.fullScreenRefreshRateInHz, INT32_MAX)));
    }
    m_device->GetBackBuffer(0, 0, m_backBuffer);
    m_device->GetDepthStencilSurface(m_depthStencil);
    m_textureHandler.SetDevice(m_device);
    SetDefaultRenderStates();
    TakeDisplayFormat();
    // CheckShadows reads the pixel shader version from m_caps, so the capabilities must be fetched
    // first.
    m_device->GetDeviceCaps(m_caps);
    m_effectPool = std::make_unique<CGfxEffectPool>();
    CheckShadows();
    // A setting of 50 gives gamma 1.0, the unchanged picture. Settings below 5 or above 95 fall
    // outside the 0.1 to 1.9 that SetGamma accepts and are held at its ends.
    SetGamma(m_settings.GetGamma() / 50.0f);
    m_defaultViewport = std::make_unique<CViewport>(static_cast<uint32_t>(std::max(m_screenWidth, 0)),
                                                    static_cast<uint32_t>(std::max(m_screenHeight, 0)));
    PresentBlackFrame();
}

// Tears down from users to providers: objects go before the types they point to, then the
// textures, the effect pool and the surfaces, and last the device and the system. The global stays
// set until the end, so a usability query made during the teardown still reaches this object.
CGraphics::~CGraphics() {
    DeleteObjects();
    m_clock.reset();
    m_fonts.clear();
    m_bitmapFonts.clear();
    m_spriteTypes.clear();
    m_objectTypes.clear();
    m_lightTypes.clear();
    m_defaultViewport.reset();
    LOG(LOG_APPLICATION_DEBUG) << "Textures still loaded when Graphics exists:\n";
    // Written after fonts, types and objects are gone, so what it lists outlived them.
    m_textureHandler.WriteReport();
    m_textureHandler.ReleaseAll();
    m_textureHandler.SetDevice(nullptr);
    m_effectPool.reset();
    m_backBuffer.reset();
    m_depthStencil.reset();
    m_device.reset();
    m_system.reset();
    if (g_graphics == this) {
        g_graphics = nullptr;
        SetGraphicsDeviceQuery(nullptr);
    }
}

// Unpublishes the object before reporting the failure. A constructor left by an exception does not
// run the class's destructor, so the global and the query cannot be left for ~CGraphics to clear.
void CGraphics::FailWithoutDevice() {
    if (g_graphics == this) {
        g_graphics = nullptr;
        SetGraphicsDeviceQuery(nullptr);
    }
    // The system itself may be what could not be created; the adapter count is then given as 0.
    FailWithoutGraphicsDevice(m_system ? m_system->GetAdapterCount() : 0);
}

// Starts from blank parameters, so nothing from an earlier fill survives. In a window the back
// buffer size and refresh rate keep their defaults.
void CGraphics::FillPresentParameters() {
    SGfxPresentParameters& parameters = m_presentParameters;
    parameters = SGfxPresentParameters{};
    parameters.deviceWindow = m_window;
    if (m_fullScreen) {
        parameters.backBufferWidth = static_cast<uint32_t>(std::max(m_screenWidth, 0));
        parameters.backBufferHeight = static_cast<uint32_t>(std::max(m_screenHeight, 0));
        parameters.windowed = false;
        parameters.fullScreenRefreshRateInHz = static_cast<uint32_t>(std::max(m_settings.GetRefreshRate(), 0));
    } else {
        // The window's client area.
        parameters.windowed = true;
    }
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    parameters.backBufferCount = 1;
    // Direct3D 9 accepts multisampling only with the discard swap effect, so this must stay as
    // long as ChooseMultisampling can return a level.
    parameters.swapEffect = EGfxSwapEffect::Discard;
    // The automatic depth buffer is the surface the constructor later fetches with
    // GetDepthStencilSurface.
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = EGfxFormat::D24X8;
    parameters.flags = GfxPresentFlagDiscardDepthStencil;
    parameters.presentationInterval = m_settings.GetVsync() ? EGfxPresentInterval::One : EGfxPresentInterval::Immediate;
    parameters.multiSampleQuality = 0;
    parameters.multiSampleType = ChooseMultisampling();
}

// Returns the sample count to use, or 0 for none. It lowers the requested level first until the
// memory suffices, then until the level is supported.
uint32_t CGraphics::ChooseMultisampling() {
    const int32_t requested = m_settings.GetSupportedMultisampleLevel();
    const char* const noMemory = "Multisampling disabled because your graphics card doesn't have enough memory.";
    if (requested == 0) {
        LOG(LOG_KERNEL_RELEASE) << "Not using multisampling." << std::endl;
        return 0;
    }
    // Megabytes of one colour buffer at the level, against the video memory.
    const int64_t pixels = std::clamp<int64_t>(m_screenWidth, 0, LargestSide) * std::clamp<int64_t>(m_screenHeight, 0, LargestSide);
    const int64_t memory = m_settings.GetVideoMemoryMB();
    // Example: 1920x1080 with 100 MB. Level 4 needs 2 x 31 MB and leaves 38, level 3 needs 2 x 23
    // and leaves 54, level 2 needs 2 x 15 and leaves 70, so 2 is kept. The support table starts at
    // level 2, hence the index level - 2; stopping at 1 keeps that index from going negative.
    int32_t level = requested;
    while (level > 1 && memory - 2 * (pixels * level * 4 / 1048576) < MultisamplingReserveMB) --level;
    while (level > 1 && !CGraphicsSettings::GetMultisampleEntry(level - 2).supported) --level;
    if (level <= 1) {
        LOG(LOG_KERNEL_RELEASE) << noMemory << std::endl;
        return 0;
    }
    if (level != requested) {
        LOG(LOG_KERNEL_RELEASE) << "Multisampling level was lowered because your graphics card doesn't have enough memory."
                                << std::endl;
    }
    LOG(LOG_KERNEL_RELEASE) << "Using multisampling: " << level << std::endl;
    return static_cast<uint32_t>(level);
}

// Called before CreateDevice, so the log shows what was requested even when creation fails.
void CGraphics::LogCreation() {
    CLogStream line = LOG(LOG_KERNEL_RELEASE);
    line << "Creating device with: "
         << (m_settings.GetVertexProcessing() == GfxCreateHardwareVertexProcessing ? "D3DCREATE_HARDWARE_VERTEXPROCESSING"
                                                                                    : "D3DCREATE_SOFTWARE_VERTEXPROCESSING")
         << "\n";
    if (m_fullScreen) line << "\tFullscreen=yes\n\tRefreshRate=" << m_settings.GetRefreshRate() << "\n";
    else line << "\tFullscreen=no\n";
    line << "\tResolution=" << m_screenWidth << "x" << m_screenHeight << "\n";
}

// Tries one of three ways and leaves the outcome in m_device: the performance tool's adapter, the
// debug monitor, or the configured adapter. Only the last has a second attempt, and only in full
// screen.
void CGraphics::CreateDevice() {
    // A performance tool's adapter draws with the reference rasteriser, whatever adapter is set.
    for (uint32_t adapter = 0; adapter < m_system->GetAdapterCount(); ++adapter) {
        SGfxAdapterIdentifier identifier;
        if (m_system->GetAdapterIdentifier(adapter, 0, identifier) != EGfxResult::Ok) continue;
        if (identifier.description.find("PerfHUD") == std::string::npos) continue;
        LOG(LOG_KERNEL_RELEASE) << "NVIDIA NVPerfHUD found... Using D3DDEVTYPE_REF." << std::endl;
        m_adapter = adapter;
        const EGfxResult result = m_system->CreateDevice(adapter, EGfxDeviceType::Ref, m_window,
                                                         GfxCreateHardwareVertexProcessing, m_presentParameters, m_device);
        LOG(LOG_KERNEL_RELEASE) << "hr: " << GfxResultName(result) << std::endl;
        return;
    }
    if (m_settings.GetDebugMonitor()) {
        // Adapters count from 0, so this is the second one.
        m_adapter = 1;
        m_system->CreateDevice(m_adapter, EGfxDeviceType::Hal, m_window, GfxCreateHardwareVertexProcessing,
                               m_presentParameters, m_device);
        return;
    }
    // The probe's vertex processing (software unless it found hardware).
    const uint32_t flags = m_settings.GetVertexProcessing() == GfxCreateHardwareVertexProcessing
                               ? GfxCreateHardwareVertexProcessing
                               : GfxCreateSoftwareVertexProcessing;
    // The call runs first, and the full-screen test matters only if it failed. A windowed failure
    // returns here, since the fallback changes only full-screen values.
    if (m_system->CreateDevice(m_adapter, EGfxDeviceType::Hal, m_window, flags, m_presentParameters, m_device) ==
            EGfxResult::Ok ||
        !m_fullScreen) {
        return;
    }
    LOG(LOG_KERNEL_RELEASE) << "Failed!  Trying desktop resolution: " << m_desktopSize.x << "x" << m_desktopSize.y
                            << "  and default refresh." << std::endl;
    LOG(LOG_OSTREL_ERROR) << "Failed!  Trying desktop resolution and default refresh!" << std::endl;
    SDL_Delay(100);
    const SPoint screen = m_settings.FindSupportedResolution(m_desktopSize, true);
    m_screenWidth = screen.x;
    m_screenHeight = screen.y;
    // Only the size and the refresh rate are replaced; formats, multisampling and the rest stay as
    // chosen for the first attempt.
    m_presentParameters.backBufferWidth = static_cast<uint32_t>(std::max(m_screenWidth, 0));
    m_presentParameters.backBufferHeight = static_cast<uint32_t>(std::max(m_screenHeight, 0));
    m_presentParameters.fullScreenRefreshRateInHz = static_cast<uint32_t>(std::max(m_settings.GetRefreshRate(), 0));
    m_system->CreateDevice(m_adapter, EGfxDeviceType::Hal, m_window, flags, m_presentParameters, m_device);
    m_settings.SetResolution(m_screenWidth, m_screenHeight);
}

// If the mode cannot be read or its format is not in the table, the bit counts keep their former
// values.
void CGraphics::TakeDisplayFormat() {
    SGfxDisplayMode mode;
    if (m_device->GetDisplayMode(0, mode) != EGfxResult::Ok) return;
    for (const SColorBits& bits : DisplayFormats) {
        if (bits.format != mode.format) continue;
        m_redBits = bits.red;
        m_greenBits = bits.green;
        m_blueBits = bits.blue;
        m_alphaBits = bits.alpha;
        m_bytesPerPixel = bits.bytesPerPixel;
    }
}

void CGraphics::CheckShadows() {
    if (!m_settings.GetShadows()) return;
    // The shadow map needs pixel shader 2.0.
    m_shadowSupported = (m_caps.pixelShaderVersion & 0xFFFF) >= 0x200;
    if (!m_shadowSupported) {
        // The setting is switched off too, so code that reads it does not expect shadows.
        m_settings.SetShadows(false);
        return;
    }
    LOG(LOG_KERNEL_RELEASE) << "Hardware supports \"shadowmapping\", shadows enabled." << std::endl;
}

// Builds a straight ramp whose slope is the gamma, not a power curve. At 1.0 entry i is i x 257,
// ending at 65535; at 0.1 the last entry is 6553.
void CGraphics::SetGamma(float gamma) {
    // A value that is no number reads as the lowest gamma.
    if (!(gamma >= 0.1f)) gamma = 0.1f;
    if (gamma > 1.9f) gamma = 1.9f;
    const auto step = static_cast<int64_t>(gamma * 65535.0f);
    SGfxGammaRamp ramp;
    for (int64_t i = 0; i < 256; ++i) {
        // Clamped before narrowing: at 1.9 the step is 124516, so entry 135 comes to 65920, which
        // would wrap to 384 in 16 bits. From that entry on the ramp stays at 65535.
        const auto value = static_cast<uint16_t>(std::clamp<int64_t>(i * step / 255, 0, 65535));
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = value;
    }
    if (m_device) m_device->SetGammaRamp(0, 0, ramp);
}

// The answer holds for plain textures under the adapter's current display mode. It is false
// without an adapter or when the mode cannot be read.
bool CGraphics::IsTextureFormatSupported(EGfxFormat format) const {
    SGfxDisplayMode mode;
    if (m_system->GetAdapterCount() == 0 || m_system->GetAdapterDisplayMode(0, mode) != EGfxResult::Ok) return false;
    return m_system->CheckDeviceFormat(0, EGfxDeviceType::Hal, mode.format, 0, EGfxResourceType::Texture, format) ==
           EGfxResult::Ok;
}

// Needs both the device and m_defaultViewport, so it comes last in the constructor.
void CGraphics::PresentBlackFrame() {
    m_device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
    m_device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
    m_device->SetTransform(EGfxTransform::Projection, ToGfx(*m_defaultViewport->GetCamera().GetProjectionMatrix()));
    SGfxViewport viewport;
    m_device->SetViewport(m_defaultViewport->GetD3DViewport(viewport));
    m_device->BeginScene();
    // No rectangles means the whole viewport, which is why the viewport is set first. The colour
    // is opaque black and the depth 1.0 is the far end.
    m_device->Clear(0, nullptr, GfxClearTarget | GfxClearZBuffer, 0xFF000000u, 1.0f, 0);
    m_device->EndScene();
    m_device->Present();
}
