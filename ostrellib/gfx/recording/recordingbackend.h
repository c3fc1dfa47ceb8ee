// The recording backend: draws nothing, logs every call the device hands down (scene nesting, clears,
// presents, target switches, resets, resources, misuse) and answers with what a test injected: adapters,
// modes, caps, formats, memory, the window's size and state, and whether the resource query exists.
// With its log off it is the headless null driver. Texture uploads are decoded on the CPU exactly as the
// GL device takes them, so tests read the texels a draw would sample.
//
// Lifetime checks: a resource alive when its device ends is a failure. Strict mode adds every InvalidCall
// and every default-pool resource alive at a reset to the failures; tests expect none.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/image/image.h"

// One logged call.
struct SGfxRecord {
    EGfxCall call = EGfxCall::CreateDevice;
    EGfxResult result = EGfxResult::Ok;
    int sceneDepth = 0;  // scenes open when the call was made; BeginScene and EndScene: the scene's own depth
    std::string detail;  // the arguments in words

    // "Call detail -> Result" (detail and result only when there are any / not Ok).
    std::string Describe() const;
};

class CRecordingBackend final : public CGfxBackend {
public:
    CRecordingBackend();

    // ---- Injection
    SGfxSystemInfo& ChangeSystemInfo() { return m_info; }
    void SetResourceQueryAvailable(bool available) { m_resourceQueryAvailable = available; }
    // The window's size, which a windowed back buffer of size 0 takes (1024 x 768 at first).
    void SetWindowSize(uint32_t width, uint32_t height);
    // A minimised full-screen presentation is lost until the window is restored.
    void SetWindowMinimised(bool minimised) { m_minimised = minimised; }
    void SetLogging(bool logging) { m_logging = logging; }
    void SetStrict(bool strict) { m_strict = strict; }

    // ---- Queries
    const std::vector<SGfxRecord>& GetLog() const { return m_log; }
    std::vector<SGfxRecord> Find(EGfxCall call) const;
    int Count(EGfxCall call) const;
    // Every record described, in order; with calls given, only those.
    std::vector<std::string> Describe(const std::vector<EGfxCall>& calls = {}) const;
    void ClearLog() { m_log.clear(); }
    const std::vector<std::string>& GetFailures() const { return m_failures; }
    // The failures so far, which are then forgotten.
    std::vector<std::string> TakeFailures() { return std::exchange(m_failures, {}); }
    const SGfxGammaRamp& GetGammaRamp() const { return m_gammaRamp; }
    size_t GetLiveResourceCount() const { return m_resources.size(); }
    // The name of the resource of an id the device made and has not destroyed; empty otherwise.
    std::string GetResourceName(uint32_t id) const;
    // The texels of a level of a live texture as the last upload left them, decoded to 0xAARRGGBB as the
    // GL device samples them; null before any upload and while the log is off.
    const SGfxPixels* GetTexels(uint32_t id, uint32_t level) const;

    // ---- CGfxBackend
    const SGfxSystemInfo& GetSystemInfo() override { return m_info; }
    EGfxResult CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) override;
    void DestroyDevice() override;
    EGfxResult Reset(SGfxPresentParameters& parameters) override;
    bool IsDeviceLost() override { return m_minimised && !m_parameters.windowed; }
    EGfxResult CreateResource(const SGfxResourceDesc& resource) override;
    void DestroyResource(const SGfxResourceDesc& resource) override;
    void ReportLiveResource(const SGfxResourceDesc& resource, EGfxLiveCheck check) override;
    bool IsResourceQueryAvailable() override { return m_resourceQueryAvailable; }
    void UpdateTexture(const SGfxResourceDesc& resource, uint32_t level, EGfxFormat format,
                       const SGfxImageLevel& texels) override;
    void BeginScene(int depth) override;
    void EndScene(int depth) override;
    void SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) override;
    void SetDepthStencilSurface(const SGfxResourceDesc* surface) override;
    void Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags, uint32_t color,
               float z, uint32_t stencil) override;
    EGfxResult Present() override;
    void SetGammaRamp(const SGfxGammaRamp& ramp) override;
    void ReportInvalidCall(const std::string& kind) override;
    void Note(EGfxCall call, EGfxResult result, const std::string& detail) override;

private:
    void Record(EGfxCall call, EGfxResult result, std::string detail, int depth);
    void Record(EGfxCall call, EGfxResult result, std::string detail) { Record(call, result, std::move(detail), m_sceneDepth); }
    void Fail(std::string failure) { m_failures.push_back(std::move(failure)); }
    void FillWindowSize(SGfxPresentParameters& parameters) const;

    SGfxSystemInfo m_info;
    SGfxPresentParameters m_parameters;
    SGfxGammaRamp m_gammaRamp;
    std::map<uint32_t, std::string> m_resources;
    std::map<std::pair<uint32_t, uint32_t>, SGfxPixels> m_texels;  // by id and level
    std::vector<SGfxRecord> m_log;
    std::vector<std::string> m_failures;
    uint32_t m_windowWidth = 1024;
    uint32_t m_windowHeight = 768;
    int m_sceneDepth = 0;
    uint32_t m_frame = 0;
    bool m_resourceQueryAvailable = true;
    bool m_minimised = false;
    bool m_logging = true;
    bool m_strict = false;
};
