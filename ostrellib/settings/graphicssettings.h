// The graphics block of the settings file: resolution, refresh rate, full screen, multisampling,
// anisotropic filtering, shadows, gamma, vertical sync and the adapter, with the clamps applied when
// they are read; and the hardware probe that runs once at start-up, before the graphics object makes
// its device.
//
// The probe asks the installed graphics probe driver what the machine offers (video memory, adapters,
// the multisampling counts, whether a device can be made, the device's caps), logs it, fills the
// process-wide multisampling table and the capability fields, and corrects what the hardware cannot
// honour: an adapter that does not exist, a multisampling count it lacks, an anisotropy above its
// maximum. These corrections are saved with the settings; the capability fields are not. When no device
// can be made at all, the probe shows its message box and throws CGraphicsDeviceException, so that
// the program ends in order without writing the settings.
//
// The probe driver: the null probe (the default, used by tests and headless runs) answers for the
// recording backend's machine with every multisampling count; the program installs the SDL2 / OpenGL
// probe (sdlgraphicsprobe.h) at start-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/point.h"
#include "gfx/gfxtypes.h"
#include "persist/persistent.h"

struct SDL_Window;
class CGfxSystem;

// No graphics device could be made; the user has been told.
OSTREL_DECLARE_EXCEPTION(CGraphicsDeviceException);

// Logs that no device could be made, tells the user in a message box (with the hint at a second screen
// when there are two adapters or more) and throws CGraphicsDeviceException.
[[noreturn]] void FailWithoutGraphicsDevice(size_t adapterCount);

// One screen size of the first adapter and the refresh rates listed for it.
struct SResolution {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> refreshRates;

    bool operator==(const SResolution&) const = default;
};

// One entry of the multisampling table: a sample count from 2 to 16, whether the hardware supports
// it, and its highest quality level.
struct SMultisampleEntry {
    int32_t samples = 0;
    bool supported = false;
    int32_t maxQuality = 0;
};

// What the probe reads of the graphics system.
struct SGraphicsCapabilities {
    static constexpr int32_t SampleCounts = 15;  // 2 to 16 samples

    struct SMultisample {
        bool supported = false;
        uint32_t qualityLevels = 0;
    };

    uint64_t videoMemory = 134217728;                  // bytes
    std::vector<SGfxAdapterIdentifier> adapters;        // every adapter's identifier
    std::array<SMultisample, SampleCounts> multisampling;  // 2 to 16 samples on the adapter asked for
    bool hardwareDevice = false;  // a probe device was made with hardware vertex processing
    bool softwareDevice = false;  // with software vertex processing (asked only when hardware failed)
    SGfxCaps caps;                // the probe device's
    bool instancingFormat = false;  // the instancing format code is accepted as a surface format
};

class CGraphicsProbe {
public:
    virtual ~CGraphicsProbe() = default;
    // The capabilities of the machine, with multisampling (X8R8G8B8, windowed or full screen) and the
    // probe device on the adapter (an adapter that does not exist supports nothing and makes no device).
    virtual SGraphicsCapabilities Query(int32_t adapter, bool windowed) = 0;
};

// The machine of the recording backend (one adapter with a 1024 x 768 desktop at 60 Hz, the caps of an
// OpenGL 3.3 device) with every multisampling count.
class CNullGraphicsProbe final : public CGraphicsProbe {
public:
    SGraphicsCapabilities Query(int32_t adapter, bool windowed) override;
};

// The installed probe; a CNullGraphicsProbe until one is installed.
CGraphicsProbe& GetGraphicsProbe();
// Installs a probe (none restores the null probe).
void SetGraphicsProbe(std::unique_ptr<CGraphicsProbe> probe);

// What a probe reads of a graphics system, the probe device made on the window (sdlgraphicsprobe.cpp).
SGraphicsCapabilities QueryGraphicsCapabilities(CGfxSystem& system, int32_t adapter, bool windowed,
                                                SDL_Window* window);

class CGraphicsSettings : public CPersistent {
public:
    static constexpr int32_t MultisampleEntryCount = SGraphicsCapabilities::SampleCounts;
    static constexpr int32_t MinimumWidth = 1024;
    static constexpr int32_t MinimumHeight = 768;

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // Checks the values against the installed probe driver (see above).
    virtual void Probe();

    // Collects the display modes of the system's first adapter of 1024 x 768 and more at 50 Hz and more.
    void EnumerateResolutions(const CGfxSystem& system);
    // Adds the rate to the entry of the size, or a new entry with that one rate.
    void AddResolution(int32_t width, int32_t height, int32_t refreshRate);
    // The collected size nearest to the request (the same size, else the same height, else the same
    // width) with the refresh rate chosen from its list; the request itself, with a log line, when
    // no entry comes near.
    SPoint FindSupportedResolution(SPoint size, bool lowestRefresh);

    bool IsFullScreen() const { return m_fullScreen; }
    // Clearing full screen also sets the refresh rate to 0 (the desktop's rate).
    void SetFullScreen(bool fullScreen);
    SPoint GetResolution() const { return m_resolution; }
    void SetResolution(int32_t width, int32_t height) { m_resolution = SPoint{width, height}; }
    int32_t GetRefreshRate() const { return m_refreshRate; }
    void SetRefreshRate(int32_t rate) { m_refreshRate = rate; }
    bool GetShadows() const { return m_shadows; }
    void SetShadows(bool shadows) { m_shadows = shadows; }
    float GetGamma() const { return m_gamma; }
    void SetGamma(float gamma) { m_gamma = gamma; }
    bool GetVsync() const { return m_vsync; }
    bool GetDebugMonitor() const { return m_debugMonitor; }
    int32_t GetAdapter() const { return m_adapter; }
    int32_t GetMultisampling() const { return m_multisampling; }
    void SetMultisampling(int32_t samples) { m_multisampling = samples; }
    int32_t GetAnisotropicFiltering() const { return m_anisotropicFiltering; }
    int32_t GetShadowSize() const { return m_shadowSize; }
    const std::vector<SResolution>& GetResolutions() const { return m_resolutions; }

    // What the probe found.
    uint32_t GetVideoMemoryMB() const { return m_videoMemoryMB; }
    // GfxCreateHardwareVertexProcessing or GfxCreateSoftwareVertexProcessing; 0 before the probe.
    int32_t GetVertexProcessing() const { return m_vertexProcessing; }
    bool HasHardwareTnL() const { return m_hardwareTnL; }
    int32_t GetMaxAnisotropy() const { return m_maxAnisotropy; }
    // Major version in the high byte, minor in the low byte; 0 without shaders.
    int32_t GetVertexShaderVersion() const { return m_vertexShaderVersion; }
    int32_t GetPixelShaderVersion() const { return m_pixelShaderVersion; }
    bool HasInstancing() const { return m_instancing; }

    // The multisampling value when it is at least 2 and supported; otherwise 0.
    int32_t GetSupportedMultisampleLevel() const;
    // The table entry at the index, clamped to 0 .. 14.
    static SMultisampleEntry GetMultisampleEntry(int32_t index);
    // When the refresh rate is not 0: the list value nearest to it (the first of equally near ones).
    // An empty list changes nothing.
    void SnapRefreshRate(const std::vector<int32_t>& rates);
    // The smallest list value below 1000; 60 when there is none.
    void SetLowestRefreshRate(const std::vector<int32_t>& rates);

private:
    void ReadResolution(CReader& reader);
    void ReadShadowSize(CReader& reader);
    // The probe's steps (Probe runs them in this order).
    void LogAdapters(const SGraphicsCapabilities& capabilities);
    void CorrectAdapter(const SGraphicsCapabilities& capabilities);
    void CheckMultisampling(const SGraphicsCapabilities& capabilities);
    // Throws CGraphicsDeviceException when no device could be made.
    void CheckProbeDevice(const SGraphicsCapabilities& capabilities);
    void LogAdapterIdentifier(const SGraphicsCapabilities& capabilities);
    void TakeCapabilities(const SGraphicsCapabilities& capabilities);
    void LogCapabilities(const SGraphicsCapabilities& capabilities);

    uint32_t m_videoMemoryMB = 0;
    std::vector<SResolution> m_resolutions;
    int32_t m_vertexProcessing = 0;
    bool m_hardwareTnL = false;
    int32_t m_maxAnisotropy = 0;
    int32_t m_vertexShaderVersion = 0;
    int32_t m_pixelShaderVersion = 0;
    bool m_instancing = false;
    bool m_vsync = true;
    bool m_debugMonitor = false;
    int32_t m_adapter = 0;
    SPoint m_resolution{1024, 768};
    int32_t m_refreshRate = 60;
    bool m_fullScreen = true;
    int32_t m_anisotropicFiltering = 0;
    int32_t m_multisampling = 2;
    bool m_shadows = false;
    float m_gamma = 50.0f;
    int32_t m_shadowSize = 2048;
};
