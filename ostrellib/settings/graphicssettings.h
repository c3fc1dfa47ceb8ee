// The graphics block of the settings file: resolution, refresh rate, full screen, shadows, gamma,
// multisampling and the other switches of the renderer, with the clamps applied when they are read.
// After the file is read, Probe asks the installed graphics probe what the hardware offers: it fills
// the display-mode list and the process-wide multisampling table, and corrects an adapter number or a
// multisampling value that the hardware does not have.
//
// The probe is a driver: the null probe (the default, used by tests and headless runs) reports
// nothing and leaves the settings as read; the program installs the SDL2 / OpenGL probe
// (sdlgraphicsprobe.h) at start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/point.h"
#include "persist/persistent.h"

// One screen size and the refresh rates offered for it.
struct SDisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> refreshRates;

    bool operator==(const SDisplayMode&) const = default;
};

// One entry of the multisampling table: a sample count from 2 to 16, whether the hardware supports
// it, and its number of quality levels.
struct SMultisampleEntry {
    int32_t samples = 0;
    bool supported = false;
    int32_t qualityLevels = 0;
};

// What the graphics hardware tells. A probe that cannot get a device reports this record as made.
struct SGraphicsCapabilities {
    bool deviceAvailable = false;
    int32_t adapterCount = 0;
    std::vector<SDisplayMode> displayModes;  // of the adapter that was asked for
    int32_t maxSamples = 0;                  // the largest multisampling count
    std::string renderer;                    // for the log
};

class CGraphicsProbe {
public:
    virtual ~CGraphicsProbe() = default;
    // The capabilities of the system, with the display modes of the given adapter (or of adapter 0
    // when there is no such adapter).
    virtual SGraphicsCapabilities Query(int32_t adapter) = 0;
};

class CNullGraphicsProbe final : public CGraphicsProbe {
public:
    SGraphicsCapabilities Query(int32_t) override { return {}; }
};

// The installed probe; a CNullGraphicsProbe until one is installed.
CGraphicsProbe& GetGraphicsProbe();
// Installs a probe (none restores the null probe).
void SetGraphicsProbe(std::unique_ptr<CGraphicsProbe> probe);

class CGraphicsSettings : public CPersistent {
public:
    static constexpr int32_t MultisampleEntryCount = 15;  // 2 to 16 samples
    static constexpr int32_t MinimumWidth = 1024;
    static constexpr int32_t MinimumHeight = 768;

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // Checks the values against the installed graphics probe (see above).
    virtual void Probe();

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
    const std::vector<SDisplayMode>& GetDisplayModes() const { return m_displayModes; }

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
    void CorrectAdapter(const SGraphicsCapabilities& capabilities);
    void CorrectMultisampling();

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
    std::vector<SDisplayMode> m_displayModes;
};
