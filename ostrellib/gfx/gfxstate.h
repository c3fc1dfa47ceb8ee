// The device's state tables: render states, texture stages 0 to 3, samplers 0 to 7, transforms, lights,
// material, texture bindings, viewport and targets, the vertex format, stream and indices, with D3D9's
// defaults for a fresh or reset device.
// Backends read the whole table when they clear and draw.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gfx/fixedfunctionkey.h"
#include "gfx/gfxfvf.h"
#include "gfx/gfxtypes.h"

class CGfxResource;
class CGfxSurface;
class CGfxVertexBuffer;
class CGfxIndexBuffer;

// Stream 0, the only stream: a vertex buffer, the byte offset of its first vertex and the step between
// vertices (which may exceed the format's stride).
struct SGfxStreamSource {
    std::shared_ptr<CGfxVertexBuffer> buffer;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

// A light slot: any index may hold one; the first eight enabled (in index order) light the scene.
struct SGfxLightSlot {
    SGfxLight light;
    bool enabled = false;
};

inline constexpr uint32_t GfxMaxActiveLights = 8;
inline constexpr uint32_t GfxRenderTargetCount = 1;

struct SGfxDeviceState {
    std::array<uint32_t, GfxRenderStateCount> renderStates{};
    std::array<std::array<uint32_t, GfxTextureStageStateCount>, GfxTextureStageCount> stageStates{};
    std::array<std::array<uint32_t, GfxSamplerStateCount>, GfxSamplerCount> samplerStates{};
    std::array<SGfxMatrix, GfxTransformCount> transforms{};
    std::map<uint32_t, SGfxLightSlot> lights;
    SGfxMaterial material;
    std::array<std::shared_ptr<CGfxResource>, GfxSamplerCount> textures;
    SGfxViewport viewport;
    std::array<std::shared_ptr<CGfxSurface>, GfxRenderTargetCount> renderTargets;
    std::shared_ptr<CGfxSurface> depthStencil;
    uint32_t fvf = 0;
    SGfxFvfLayout fvfLayout;  // fvf decoded
    SGfxStreamSource stream;
    std::shared_ptr<CGfxIndexBuffer> indices;
    // The fixed-function key of the last draw, and a number that changes whenever the key is rebuilt
    // (the device rebuilds it only after a state it is made of changed).
    SGfxFixedFunctionKey fixedFunctionKey;
    uint64_t fixedFunctionKeySerial = 0;

    uint32_t GetRenderState(EGfxRenderState state) const { return renderStates[static_cast<uint32_t>(state)]; }
    uint32_t GetStageState(uint32_t stage, EGfxTextureStageState state) const {
        return stageStates[stage][static_cast<uint32_t>(state)];
    }
    uint32_t GetSamplerState(uint32_t sampler, EGfxSamplerState state) const {
        return samplerStates[sampler][static_cast<uint32_t>(state)];
    }
    const SGfxMatrix& GetTransform(EGfxTransform transform) const {
        return transforms[static_cast<uint32_t>(transform)];
    }
    // The indices of the lights in use: the first eight enabled, in index order.
    std::vector<uint32_t> GetActiveLights() const;
};

// D3D9's defaults; ZENABLE is on when the device has an automatic depth surface.
uint32_t GfxDefaultRenderState(EGfxRenderState state, bool autoDepthStencil);
uint32_t GfxDefaultStageState(uint32_t stage, EGfxTextureStageState state);
uint32_t GfxDefaultSamplerState(EGfxSamplerState state);
// The light LightEnable makes at an index that holds none: white directional along +z.
SGfxLight GfxDefaultLight();

// The tables of a fresh device (targets, viewport and bindings empty).
SGfxDeviceState GfxDefaultDeviceState(bool autoDepthStencil);
