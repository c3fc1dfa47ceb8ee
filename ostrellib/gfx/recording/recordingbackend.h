// The recording backend: draws nothing, logs every call the device hands down (scene nesting, clears,
// presents, target switches, resets, resources, buffer uploads, draws with their decoded vertices and the
// effect pass with the values each takes, texts with their laid-out lines, misuse) and answers with what a test injected: adapters, modes,
// caps, formats, memory, the window's size and state, and whether the resource query exists.
// With its log off it is the headless null driver. Texture uploads are decoded on the CPU exactly as the
// GL device takes them, so tests read the texels a draw would sample.
//
// Lifetime checks: a resource alive when its device ends is a failure. Strict mode adds every InvalidCall
// and every default-pool resource alive at a reset to the failures; tests expect none.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gfx/fixedfunctionkey.h"
#include "gfx/gfxbackend.h"
#include "gfx/image/image.h"

// The effect pass a draw runs, as the backend was handed it: the effect's file name, the technique's
// name, the pass and every parameter's words (a sampler's: its unit).
struct SGfxRecordedEffectPass {
    struct SValue {
        std::string name;
        bool floats = true;  // float, vector or matrix words; else int, bool or a sampler's unit
        std::vector<uint32_t> words;
    };
    std::string effect;
    std::string technique;
    uint32_t pass = 0;
    std::vector<SValue> values;

    // The words of the named parameter; empty when the effect has none of that name.
    std::vector<uint32_t> GetValue(const std::string& name) const;
    // The words read as floats.
    std::vector<float> GetFloats(const std::string& name) const;
    // "effect technique pass name=v,v,... ...", floats as %g, the others as numbers.
    std::string Describe() const;
};

// One logged call.
struct SGfxRecord {
    EGfxCall call = EGfxCall::CreateDevice;
    EGfxResult result = EGfxResult::Ok;
    int sceneDepth = 0;  // scenes open when the call was made; BeginScene and EndScene: the scene's own depth
    std::string detail;  // the arguments in words

    // "Call detail -> Result" (detail and result only when there are any / not Ok).
    std::string Describe() const;
};

// One draw as the caller made it: the call, primitive, counts, format and stride, the indices read and
// the vertices decoded in drawing order (an indexed draw's vertex k is the one its k-th index names),
// with the matrices, viewport, point size, target and textures it drew with.
struct SGfxDrawRecord {
    EGfxDrawKind kind = EGfxDrawKind::Primitive;
    EGfxPrimitiveType primitive = EGfxPrimitiveType::TriangleList;
    uint32_t primitiveCount = 0;
    uint32_t fvf = 0;
    uint32_t stride = 0;
    uint32_t startVertex = 0;
    int32_t baseVertex = 0;
    uint32_t minVertexIndex = 0;
    uint32_t numVertices = 0;
    uint32_t startIndex = 0;
    std::string vertexBuffer;  // the buffers' names; empty for user-pointer draws
    std::string indexBuffer;
    std::vector<uint32_t> indices;
    std::vector<SGfxDecodedVertex> vertices;
    SGfxMatrix world;
    SGfxMatrix view;
    SGfxMatrix projection;
    SGfxViewport viewport;
    float pointSize = 1.0f;
    std::string renderTarget;
    std::array<std::string, GfxSamplerCount> textures;  // names; empty where none is bound
    int sceneDepth = 0;
    std::optional<SGfxRecordedEffectPass> effectPass;  // the effect pass the draw ran; none: fixed function
    // The fixed-function key the draw was made with (read it when it ran no effect pass) and its serial.
    SGfxFixedFunctionKey fixedFunctionKey;
    uint64_t fixedFunctionKeySerial = 0;

    // The pixels the draw covers, as a rectangle of the target (right and bottom excluded): the
    // positions through world, view and projection onto the viewport, snapped to 1/256 pixel, and the
    // pixel centres (at whole coordinates, as in D3D9) inside their bounds, the left and top edges
    // included; a point covers a square of the point size around it. Clipped to the viewport; a vertex
    // at or behind the eye gives the whole viewport; nothing covered gives an empty rectangle at 0.
    SGfxRect DrawnRect() const;
};

// One DrawText as the font handed it down: the font ("family height"), format, colour and laid-out lines.
struct SGfxTextRecord {
    std::string font;
    uint32_t format = 0;
    uint32_t color = 0;
    SGfxTextLayout layout;
    int sceneDepth = 0;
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
    // Effects made from now on answer this technique (by name) invalid on this device.
    void MarkTechniqueInvalid(const std::string& technique) { m_invalidTechniques.push_back(technique); }

    // ---- Queries
    const std::vector<SGfxRecord>& GetLog() const { return m_log; }
    std::vector<SGfxRecord> Find(EGfxCall call) const;
    int Count(EGfxCall call) const;
    // Every record described, in order; with calls given, only those.
    std::vector<std::string> Describe(const std::vector<EGfxCall>& calls = {}) const;
    void ClearLog() {
        m_log.clear();
        m_effectPasses.clear();
        m_draws.clear();
        m_texts.clear();
    }
    // The draws logged, in order.
    const std::vector<SGfxDrawRecord>& GetDraws() const { return m_draws; }
    // The texts the fonts drew, in order.
    const std::vector<SGfxTextRecord>& GetTexts() const { return m_texts; }
    const std::vector<std::string>& GetFailures() const { return m_failures; }
    // The failures so far, which are then forgotten.
    std::vector<std::string> TakeFailures() { return std::exchange(m_failures, {}); }
    const SGfxGammaRamp& GetGammaRamp() const { return m_gammaRamp; }
    size_t GetLiveResourceCount() const { return m_resources.size(); }
    // The name of the resource of an id the device made and has not destroyed; empty otherwise.
    std::string GetResourceName(uint32_t id) const;
    // The effect pass the next draw runs; nullptr when draws use no effect. Draws copy it into their record.
    const SGfxRecordedEffectPass* GetEffectPass() const { return m_effectPass ? &*m_effectPass : nullptr; }
    // Every effect pass handed down (at BeginPass, CommitChanges and each draw in a pass), in order since
    // the log was last cleared.
    const std::vector<SGfxRecordedEffectPass>& GetEffectPasses() const { return m_effectPasses; }
    size_t GetLiveEffectCount() const { return m_effects.size(); }
    // The fixed-function programs the GL device would have compiled for the draws logged so far without an
    // effect pass: one per distinct key.
    size_t GetFixedFunctionProgramCount() const { return m_fixedFunctionKeys.size(); }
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
    // The read-backs answer black pixels of the surface's size: targets hold no pixels here.
    EGfxResult ReadFrontBuffer(SGfxPixels& pixels) override;
    EGfxResult ReadRenderTarget(const SGfxResourceDesc& surface, SGfxPixels& pixels) override;
    void SetGammaRamp(const SGfxGammaRamp& ramp) override;
    EGfxResult CreateEffect(const SGfxEffectDesc& effect, const std::string& text, std::vector<bool>& valid,
                            std::string& errors) override;
    void DestroyEffect(const SGfxEffectDesc& effect) override;
    void SetEffectPass(const SGfxEffectPassValues* pass) override;
    void UpdateBuffer(const SGfxResourceDesc& buffer, const uint8_t* data, uint32_t offset, uint32_t size,
                      uint32_t lockFlags) override;
    void Draw(const SGfxDeviceState& state, const SGfxDrawCall& draw) override;
    void DrawText(const std::string& font, uint32_t format, uint32_t color, const SGfxTextLayout& layout) override;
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
    std::map<uint32_t, std::string> m_effects;
    std::vector<std::string> m_invalidTechniques;
    std::optional<SGfxRecordedEffectPass> m_effectPass;
    std::vector<SGfxRecordedEffectPass> m_effectPasses;
    std::map<std::pair<uint32_t, uint32_t>, SGfxPixels> m_texels;  // by id and level
    std::vector<SGfxRecord> m_log;
    std::vector<SGfxDrawRecord> m_draws;
    std::unordered_set<SGfxFixedFunctionKey, SGfxFixedFunctionKeyHash> m_fixedFunctionKeys;
    std::vector<SGfxTextRecord> m_texts;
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
