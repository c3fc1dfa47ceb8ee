// The OpenGL 3.3 core device under the graphics layer: the context on the application's window, the back
// buffer as an offscreen framebuffer, Present through the gamma lookup, textures, buffers, effect
// programs, the shadowed GL state and the merging of user-pointer draws.
//
// Every colour target, the back buffer included, is stored top row first and addressed with D3D's y;
// only Present flips the picture into the window. The shared epilogue of every program (glprogram.cpp)
// turns D3D clip space into GL's: z' = 2z - w, the half-pixel offset of (0.5 - one subpixel step) right
// and down, and the negated y; it also runs the alpha test.
//
// Draw merging: consecutive user-pointer draws with equal state (program, render, stage and sampler
// states, textures, transforms, viewport, target, effect values, format and stride) are appended to one
// pending draw in the vertex and index rings, fans and strips rewritten as lists. Any other draw, a
// state change, a target switch, Clear, an upload, a read-back or Present draws what is pending first.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxstate.h"
#include "gfx/image/image.h"

struct SGlProgram;
struct SGlEffect;

class CGlBackend final : public CGfxBackend {
public:
    // info: what the platform offers (GfxQueryPlatform).
    explicit CGlBackend(SGfxSystemInfo info);
    ~CGlBackend() override;

    // ---- For tests and benchmarks
    // False uploads DXT levels decoded on the CPU even when S3TC is offered (set before the uploads).
    void SetS3tcEnabled(bool enabled) { m_s3tcWanted = enabled; }
    bool IsS3tcUsed() const { return m_s3tc && m_s3tcWanted; }
    // False draws every user-pointer draw on its own.
    void SetMergingEnabled(bool enabled);
    // Present keeps the window's pixels, after the gamma ramp, before the swap (top row first).
    void SetWindowCapture(bool capture) { m_captureWindow = capture; }
    const SGfxPixels& GetWindowPixels() const { return m_windowPixels; }
    // GL draw calls made since the device was made.
    uint64_t GetGlDrawCount() const { return m_glDraws; }
    // Draws the pending merged draw now.
    void Flush() { FlushPending(); }
    // Draws what is pending and waits until GL has finished all its work.
    void Finish();
    const std::string& GetRenderer() const { return m_renderer; }
    // Fixed-function programs compiled since the device was made.
    size_t GetFixedFunctionProgramCount() const { return m_fixedFunctionPrograms.size(); }

    // ---- CGfxBackend
    const SGfxSystemInfo& GetSystemInfo() override { return m_info; }
    EGfxResult CreateDevice(uint32_t adapter, SGfxPresentParameters& parameters) override;
    void DestroyDevice() override;
    EGfxResult Reset(SGfxPresentParameters& parameters) override;
    bool IsDeviceLost() override;
    EGfxResult CreateResource(const SGfxResourceDesc& resource) override;
    void DestroyResource(const SGfxResourceDesc& resource) override;
    void ReportLiveResource(const SGfxResourceDesc& resource, EGfxLiveCheck check) override {}
    bool IsResourceQueryAvailable() override { return true; }
    void UpdateTexture(const SGfxResourceDesc& resource, uint32_t level, EGfxFormat format,
                       const SGfxImageLevel& texels) override;
    void BeginScene(int depth) override {}
    void EndScene(int depth) override {}
    void SetRenderTarget(uint32_t index, const SGfxResourceDesc* surface) override;
    void SetDepthStencilSurface(const SGfxResourceDesc* surface) override;
    void Clear(const SGfxDeviceState& state, const std::vector<SGfxRect>& rects, uint32_t flags, uint32_t color,
               float z, uint32_t stencil) override;
    EGfxResult Present() override;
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
    void ReportInvalidCall(const std::string& kind) override {}

private:
    // What a resource id stands for on the GL side.
    enum class EKind : uint8_t { Texture, VolumeTexture, TargetTexture, BackBuffer, DepthBuffer, LevelSurface, Buffer, Other };
    struct SResource {
        EKind kind = EKind::Other;
        uint32_t name = 0;  // texture, renderbuffer or buffer
        EGfxFormat format = EGfxFormat::Unknown;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t samples = 0;
        uint32_t container = 0;  // a level surface's texture
        uint32_t length = 0;     // a buffer's bytes
    };
    // The state a pending merged draw was begun with; a draw joins it when its state equals this.
    struct SBatchState {
        std::array<uint32_t, GfxRenderStateCount> renderStates{};
        std::array<std::array<uint32_t, GfxTextureStageStateCount>, GfxTextureStageCount> stageStates{};
        std::array<std::array<uint32_t, GfxSamplerStateCount>, GfxSamplerCount> samplerStates{};
        std::array<SGfxMatrix, GfxTransformCount> transforms{};
        std::array<const void*, GfxSamplerCount> textures{};
        SGfxViewport viewport;
        SGfxMaterial material;
        std::map<uint32_t, SGfxLightSlot> lights;  // kept only while lighting is on
        const void* renderTarget = nullptr;
        const void* depthStencil = nullptr;
    };
    // The shadow of the GL state the draws set.
    struct SShadow {
        bool valid = false;
        bool blend = false;
        uint32_t blendSrc = 0, blendDst = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendOp = 0, blendOpAlpha = 0;
        uint32_t blendColor = 0;
        bool depthTest = false;
        bool depthWrite = true;
        uint32_t depthFunc = 0;
        uint32_t cull = 0;  // 0 none, else GL_FRONT or GL_BACK
        uint32_t polygonMode = 0;
        uint32_t colorMask = 0xF;
        SGfxViewport viewport;
        uint32_t program = 0;
        uint32_t vertexArray = 0;
        std::array<uint32_t, GfxSamplerCount> textures{};
        std::array<uint32_t, GfxSamplerCount> textureTargets{};
        std::array<uint32_t, GfxSamplerCount> samplers{};
        std::array<std::array<uint32_t, GfxSamplerStateCount>, GfxSamplerCount> samplerStates{};
        std::array<bool, GfxSamplerCount> samplerKnown{};
        uint32_t framebuffer = 0;
    };
    // The user-pointer draws gathered into the rings.
    struct SPending {
        bool open = false;
        uint32_t mode = 0;       // GL primitive
        uint32_t fvf = 0;
        uint32_t stride = 0;
        const SGlProgram* effect = nullptr;  // the effect pass it runs; nullptr: the plain program
        uint8_t* vertices = nullptr;  // mapped from the vertex ring at vertexStart
        uint32_t* indices = nullptr;  // mapped from the index ring at indexStart
        uint32_t vertexStart = 0;     // bytes into the ring, a multiple of the stride
        uint32_t vertexCapacity = 0;  // vertices that fit from there
        uint32_t indexStart = 0;
        uint32_t indexCapacity = 0;
        uint32_t vertexCount = 0;
        uint32_t indexCount = 0;
    };

    // glbackend.cpp
    bool MakeContext(SDL_Window* window);
    // The shared epilogue and the window pass, compiled at their first use; false when they do not build.
    bool EnsureEpilogue();
    bool EnsurePresentProgram();
    void MakeBackBufferObjects();
    void DestroyGlObjects();
    void ApplyPresentation(const SGfxPresentParameters& parameters);
    uint32_t TargetFramebuffer();
    void BindTargetFramebuffer();
    void ForgetFramebuffersOf(uint32_t name);
    void UploadTextureLevel(SResource& texture, uint32_t level, EGfxFormat format, const SGfxImageLevel& texels);
    EGfxResult ReadTexture(uint32_t name, uint32_t width, uint32_t height, bool opaque, SGfxPixels& pixels);
    void InvalidateShadow() { m_shadow.valid = false; m_batchValid = false; }

    // gldraw.cpp
    // False when the draw's program does not build (the draw is then skipped).
    bool ApplyState(const SGfxDeviceState& state, const SGfxDrawCall& draw);
    void ApplyRenderStates(const SGfxDeviceState& state);
    void ApplyTextures(const SGfxDeviceState& state, uint32_t unitMask);
    // unchanged: the program ran the last draw with an equal state (its fixed-function values stand).
    void ApplyUniforms(const SGfxDeviceState& state, SGlProgram& program, bool unchanged);
    SGlProgram* ChooseProgram(const SGfxDeviceState& state);
    SGlProgram* FixedFunctionProgram(const SGfxDeviceState& state);
    uint32_t SamplerFor(const std::array<uint32_t, GfxSamplerStateCount>& states);
    uint32_t VertexArrayFor(uint32_t buffer, uint32_t offset, const SGfxFvfLayout& layout, uint32_t stride);
    bool StateEquals(const SGfxDeviceState& state) const;
    void KeepBatchState(const SGfxDeviceState& state);
    bool OpenPending(const SGfxDrawCall& draw, uint32_t vertices, uint32_t indices);
    void AppendDraw(const SGfxDrawCall& draw);
    void DrawScratch(const SGfxDrawCall& draw, uint32_t vertices, uint32_t indices);
    void FlushPending();
    void DrawFromBuffers(const SGfxDrawCall& draw);

    SGfxSystemInfo m_info;
    std::string m_renderer;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    SGfxPresentParameters m_parameters;
    bool m_s3tc = false;
    bool m_s3tcWanted = true;
    bool m_anisotropy = false;
    bool m_merging = true;
    bool m_captureWindow = false;
    float m_subpixel = 1.0f / 256.0f;
    uint64_t m_glDraws = 0;

    std::unordered_map<uint32_t, SResource> m_resources;
    uint32_t m_backBuffer = 0;   // resource ids of the surfaces bound now
    uint32_t m_renderTarget = 0;
    uint32_t m_depthStencil = 0;
    uint32_t m_targetTexture = 0;  // the GL texture of the current target, never sampled while bound
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_framebuffers;  // by colour and depth GL names
    bool m_framebufferDirty = true;

    // Present: the resolved picture, its framebuffer, the gamma lookup and the window pass.
    uint32_t m_picture = 0;
    uint32_t m_pictureFramebuffer = 0;
    uint32_t m_pictureWidth = 0;
    uint32_t m_pictureHeight = 0;
    bool m_presented = false;
    uint32_t m_gammaTexture = 0;
    bool m_gammaIdentity = true;
    SGfxPixels m_windowPixels;

    // Programs.
    uint32_t m_epilogueVertex = 0;
    uint32_t m_epilogueFragment = 0;
    bool m_epilogueFailureLogged = false;
    std::unique_ptr<SGlProgram> m_presentProgram;
    // The fixed-function family: a program per key (one of name 0 when the key's program does not build),
    // and the program of the last key, found again without hashing while the key's serial stays.
    std::unordered_map<SGfxFixedFunctionKey, std::unique_ptr<SGlProgram>, SGfxFixedFunctionKeyHash> m_fixedFunctionPrograms;
    uint64_t m_lastKeySerial = 0;
    SGlProgram* m_lastKeyProgram = nullptr;
    std::unordered_map<uint32_t, std::unique_ptr<SGlEffect>> m_effects;
    SGlProgram* m_effectProgram = nullptr;  // the pass the next draws run; nullptr: none
    // The pass last looked up, so that the draws inside one pass find its program without hashing.
    const SGfxEffectDesc* m_lastPassEffect = nullptr;
    uint32_t m_lastPassTechnique = 0;
    uint32_t m_lastPass = 0;
    SGlProgram* m_lastPassProgram = nullptr;
    uint32_t m_blackTexture = 0;
    uint32_t m_emptyVertexArray = 0;

    // Caches.
    std::map<std::array<uint32_t, GfxSamplerStateCount>, uint32_t> m_samplers;
    struct SVertexArrayKey {
        uint32_t buffer, offset, fvf, stride;
        auto operator<=>(const SVertexArrayKey&) const = default;
    };
    std::map<SVertexArrayKey, uint32_t> m_vertexArrays;
    SVertexArrayKey m_lastVertexArrayKey{};
    uint32_t m_lastVertexArray = 0;

    // Rings and merging.
    uint32_t m_vertexRing = 0;
    uint32_t m_indexRing = 0;
    uint32_t m_vertexRingUsed = 0;  // bytes
    uint32_t m_indexRingUsed = 0;
    bool m_ringsAllocated = false;  // the rings' storage is made at their first draw
    uint32_t m_scratchVertices = 0;  // draws larger than a ring
    uint32_t m_scratchIndices = 0;
    std::vector<uint32_t> m_scratchIndexData;
    SPending m_pending;
    SBatchState m_batch;
    bool m_batchValid = false;  // m_batch is the state the GL state was last set from
    SShadow m_shadow;
};
