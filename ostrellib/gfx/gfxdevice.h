// The device: the frame (scenes, clears, present), lost-device handling and reset, the gamma ramp,
// targets and viewport, and the state tables (render, stage and sampler states, transforms, lights,
// material, texture bindings). It keeps every state itself, refuses misuse with InvalidCall (logged once
// per kind) and hands the backend only the work.
//
// Scenes nest: a BeginScene inside an open scene opens an inner one and answers Ok, so code that renders
// into a texture in the middle of the frame works; an EndScene without an open scene is refused.
// TestCooperativeLevel answers DeviceLost while the presentation is lost (or after SimulateDeviceLoss),
// then DeviceNotReset until a Reset succeeds; a Reset restores D3D9's default states.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxbuffer.h"
#include "gfx/gfxresource.h"
#include "gfx/gfxstate.h"
#include "gfx/gfxsurface.h"
#include "gfx/gfxtypes.h"

class CGfxEffect;
class CGfxTexture;
class CGfxVolumeTexture;

class CGfxDevice {
public:
    // Made by CGfxSystem::CreateDevice once the backend has made the presentation.
    CGfxDevice(std::shared_ptr<CGfxBackend> backend, uint32_t adapter, const SGfxPresentParameters& parameters);
    ~CGfxDevice();
    CGfxDevice(const CGfxDevice&) = delete;
    CGfxDevice& operator=(const CGfxDevice&) = delete;

    // ---- Frame
    EGfxResult BeginScene();
    EGfxResult EndScene();
    // Clears the current targets inside the viewport, or inside the given rectangles.
    EGfxResult Clear(uint32_t rectCount, const SGfxRect* rects, uint32_t flags, uint32_t color, float z,
                     uint32_t stencil);
    EGfxResult Present();
    EGfxResult TestCooperativeLevel();
    EGfxResult Reset(SGfxPresentParameters& parameters);
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const SGfxGammaRamp& ramp);
    void GetGammaRamp(uint32_t swapChain, SGfxGammaRamp& ramp) const;
    // Windowed: the back buffer's size, so that a screenshot is the game's picture.
    EGfxResult GetDisplayMode(uint32_t swapChain, SGfxDisplayMode& mode) const;
    // Copies the resolved picture of the last Present, before the gamma ramp, into an A8R8G8B8 surface with
    // texels of the back buffer's size (an offscreen plain surface).
    EGfxResult GetFrontBufferData(uint32_t swapChain, const std::shared_ptr<CGfxSurface>& surface);
    // Copies a render target's pixels into a surface with texels of its size and format (an offscreen plain
    // surface or the level of a texture with a CPU copy, which is then uploaded).
    EGfxResult GetRenderTargetData(const std::shared_ptr<CGfxSurface>& target,
                                   const std::shared_ptr<CGfxSurface>& destination);
    EGfxResult GetBackBuffer(uint32_t swapChain, uint32_t index, std::shared_ptr<CGfxSurface>& surface);
    EGfxResult GetDepthStencilSurface(std::shared_ptr<CGfxSurface>& surface);
    // Binding a target sets the viewport to the whole target.
    EGfxResult SetRenderTarget(uint32_t index, std::shared_ptr<CGfxSurface> surface);
    EGfxResult GetRenderTarget(uint32_t index, std::shared_ptr<CGfxSurface>& surface);
    // None detaches the depth surface.
    EGfxResult SetDepthStencilSurface(std::shared_ptr<CGfxSurface> surface);
    EGfxResult SetViewport(const SGfxViewport& viewport);
    EGfxResult GetViewport(SGfxViewport& viewport) const;
    // NotAvailable when the backend offers no resource query.
    EGfxResult CreateQuery(EGfxQueryType type, std::shared_ptr<CGfxQuery>& query);
    EGfxResult GetDeviceCaps(SGfxCaps& caps) const;

    // ---- Textures and surfaces (gfxtexture.cpp)
    // levels 0: a full chain. A render target (usage GfxUsageRenderTarget) takes the default pool and
    // keeps its pixels on the device; other textures of a format with a CPU form keep a zeroed copy.
    // NotAvailable for a format the backend does not sample (or render to, for a target).
    EGfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, EGfxFormat format,
                             EGfxPool pool, std::shared_ptr<CGfxTexture>& texture);
    EGfxResult CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                   EGfxFormat format, EGfxPool pool, std::shared_ptr<CGfxVolumeTexture>& texture);
    // A lockable surface of zeroed texels, in any pool but the managed one.
    EGfxResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, EGfxFormat format, EGfxPool pool,
                                           std::shared_ptr<CGfxSurface>& surface);
    const SGfxPresentParameters& GetPresentParameters() const { return m_parameters; }

    // ---- States
    EGfxResult SetRenderState(EGfxRenderState state, uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    EGfxResult SetRenderState(EGfxRenderState state, E value) {
        return SetRenderState(state, static_cast<uint32_t>(value));
    }
    EGfxResult GetRenderState(EGfxRenderState state, uint32_t& value) const;
    EGfxResult SetTextureStageState(uint32_t stage, EGfxTextureStageState state, uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    EGfxResult SetTextureStageState(uint32_t stage, EGfxTextureStageState state, E value) {
        return SetTextureStageState(stage, state, static_cast<uint32_t>(value));
    }
    EGfxResult GetTextureStageState(uint32_t stage, EGfxTextureStageState state, uint32_t& value) const;
    EGfxResult SetSamplerState(uint32_t sampler, EGfxSamplerState state, uint32_t value);
    template <typename E>
        requires std::is_enum_v<E>
    EGfxResult SetSamplerState(uint32_t sampler, EGfxSamplerState state, E value) {
        return SetSamplerState(sampler, state, static_cast<uint32_t>(value));
    }
    EGfxResult GetSamplerState(uint32_t sampler, EGfxSamplerState state, uint32_t& value) const;
    // A texture or volume texture of this device, or none.
    EGfxResult SetTexture(uint32_t stage, std::shared_ptr<CGfxResource> texture);
    EGfxResult GetTexture(uint32_t stage, std::shared_ptr<CGfxResource>& texture) const;
    EGfxResult SetTransform(EGfxTransform transform, const SGfxMatrix& matrix);
    EGfxResult GetTransform(EGfxTransform transform, SGfxMatrix& matrix) const;
    EGfxResult SetLight(uint32_t index, const SGfxLight& light);
    EGfxResult GetLight(uint32_t index, SGfxLight& light) const;
    // Any index; enabling or disabling one that holds no light puts the default light there, as D3D9 does.
    EGfxResult LightEnable(uint32_t index, bool enable);
    EGfxResult GetLightEnable(uint32_t index, bool& enabled) const;
    EGfxResult SetMaterial(const SGfxMaterial& material);
    EGfxResult GetMaterial(SGfxMaterial& material) const;
    const SGfxDeviceState& GetState() const { return m_state; }
    int GetSceneDepth() const { return m_sceneDepth; }

    // ---- Effect passes
    // Every draw calls this before it hands its work to the backend. Inside an effect pass the effect binds
    // its textures into the texture table and hands the backend its current values, so values set since
    // BeginPass reach the draw without CommitChanges. With no pass open, or while the open pass is
    // suspended by a scene nested inside the pass's scene, the backend is told that the draw uses no effect.
    void PrepareDraw();
    // For CGfxEffect: a pass begins in the current scene, or ends. Passes stack: the one begun last runs.
    void BeginEffectPass(CGfxEffect* effect);
    void EndEffectPass(CGfxEffect* effect);
    // True when the effect's pass is the one the next draw runs (begun last and not suspended).
    bool IsEffectPassRunning(const CGfxEffect* effect) const;
    uint32_t NextEffectId() { return m_nextEffectId++; }
    // Counts the resets that emptied the tables; an effect begun before one restores nothing at End.
    uint32_t GetResetCount() const { return m_resetCount; }
    // ---- Geometry (gfxdevicedraw.cpp)
    // usage: WriteOnly, Dynamic, Points, RenderTarget; fvf 0 or a format GfxDecodeFvf reads, with room for
    // one vertex at least.
    EGfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, EGfxPool pool,
                                  std::shared_ptr<CGfxVertexBuffer>& buffer);
    // format: Index16 or Index32.
    EGfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, EGfxFormat format, EGfxPool pool,
                                 std::shared_ptr<CGfxIndexBuffer>& buffer);
    // 0 sets none; every draw needs one.
    EGfxResult SetFVF(uint32_t fvf);
    EGfxResult GetFVF(uint32_t& fvf) const;
    // Stream 0 only; none unbinds.
    EGfxResult SetStreamSource(uint32_t stream, std::shared_ptr<CGfxVertexBuffer> buffer, uint32_t offset,
                               uint32_t stride);
    EGfxResult GetStreamSource(uint32_t stream, std::shared_ptr<CGfxVertexBuffer>& buffer, uint32_t& offset,
                               uint32_t& stride) const;
    EGfxResult SetIndices(std::shared_ptr<CGfxIndexBuffer> indices);
    EGfxResult GetIndices(std::shared_ptr<CGfxIndexBuffer>& indices) const;
    // Draws inside a scene with the FVF set. A draw that would read past a buffer, or an index outside
    // [minVertexIndex, minVertexIndex + numVertices), is refused and reads nothing; a draw of 0 primitives,
    // or while the device is lost, answers Ok and draws nothing. The user-pointer draws leave stream 0
    // (and the indexed one the indices) unset, as D3D9 does.
    EGfxResult DrawPrimitive(EGfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    EGfxResult DrawIndexedPrimitive(EGfxPrimitiveType type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                    uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);
    EGfxResult DrawPrimitiveUP(EGfxPrimitiveType type, uint32_t primitiveCount, const void* vertexData,
                               uint32_t vertexStride);
    EGfxResult DrawIndexedPrimitiveUP(EGfxPrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                      uint32_t primitiveCount, const void* indexData, EGfxFormat indexFormat,
                                      const void* vertexData, uint32_t vertexStride);

    // ---- Tests
    // The next lostAnswers calls of TestCooperativeLevel answer DeviceLost (and Present fails); after
    // that DeviceNotReset until a Reset succeeds.
    void SimulateDeviceLoss(uint32_t lostAnswers = 1);
    // The next failures calls of Reset fail.
    void SimulateResetFailure(uint32_t failures = 1);

    // For the layer's resource classes: the registry new resources join.
    const std::shared_ptr<CGfxResourceRegistry>& GetResourceRegistry() const { return m_registry; }
    CGfxBackend& GetBackend() { return *m_backend; }

private:
    EGfxResult Refuse(const std::string& kind) const { return m_invalidCalls.Refuse(*m_backend, kind); }
    bool IsLost();
    void MakeImplicitSurfaces();
    void BindDefaultTargets();
    SGfxViewport WholeTarget() const;
    // The checks every draw makes; fills the call's primitive, counts, layout and stride. Ok with
    // drawNothing set when the draw is valid but has nothing to draw.
    EGfxResult ValidateDraw(EGfxDrawKind kind, EGfxPrimitiveType type, uint32_t primitiveCount, uint32_t stride,
                            SGfxDrawCall& draw, bool& drawNothing);
    // Hands a validated draw to the backend, after the open effect pass has prepared it (PrepareDraw).
    void SubmitDraw(const SGfxDrawCall& draw);
    // Draws an indexed draw when every index lies in its vertex range.
    EGfxResult DrawIndexed(const SGfxDrawCall& draw);

    std::shared_ptr<CGfxBackend> m_backend;
    std::shared_ptr<CGfxResourceRegistry> m_registry;
    mutable CGfxInvalidCalls m_invalidCalls;
    uint32_t m_adapter;
    SGfxPresentParameters m_parameters;
    SGfxDeviceState m_state;
    SGfxGammaRamp m_gammaRamp;
    std::shared_ptr<CGfxSurface> m_backBuffer;
    std::shared_ptr<CGfxSurface> m_depthSurface;  // the automatic one
    int m_sceneDepth = 0;
    // The open effect passes with the scene depth each began in; the last one runs.
    struct SEffectPass {
        CGfxEffect* effect;
        int sceneDepth;
    };
    std::vector<SEffectPass> m_effectPasses;
    uint32_t m_nextEffectId = 1;
    uint32_t m_resetCount = 0;
    uint32_t m_lostAnswers = 0;
    uint32_t m_resetFailures = 0;
    bool m_needsReset = false;
    // The fixed-function key waits for a rebuild; the last draw's was for points; the last key's number.
    bool m_keyDirty = true;
    bool m_keyPoints = false;
    uint64_t m_keySerial = 0;
};
