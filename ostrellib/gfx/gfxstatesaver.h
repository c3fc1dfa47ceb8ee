// The device states a 2D helper (sprite, line) sets while it draws, remembered at their first change and
// put back by Restore: render, stage and sampler states, transforms, texture 0, the vertex format and
// stream 0. A device reset in between empties the tables, and then nothing is put back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "gfx/gfxmath.h"
#include "gfx/gfxstate.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;

class CGfxStateSaver {
public:
    explicit CGfxStateSaver(CGfxDevice& device);

    // Set a state, remembering its value before the first change since Begin.
    void SetRenderState(EGfxRenderState state, uint32_t value);
    template <typename E>
    void SetRenderState(EGfxRenderState state, E value) {
        SetRenderState(state, static_cast<uint32_t>(value));
    }
    void SetStageState(uint32_t stage, EGfxTextureStageState state, uint32_t value);
    template <typename E>
    void SetStageState(uint32_t stage, EGfxTextureStageState state, E value) {
        SetStageState(stage, state, static_cast<uint32_t>(value));
    }
    void SetSamplerState(uint32_t sampler, EGfxSamplerState state, uint32_t value);
    template <typename E>
    void SetSamplerState(uint32_t sampler, EGfxSamplerState state, E value) {
        SetSamplerState(sampler, state, static_cast<uint32_t>(value));
    }
    void SetTransform(EGfxTransform transform, const SGfxMatrix& matrix);
    void SetTexture(std::shared_ptr<CGfxResource> texture);
    void SetFVF(uint32_t fvf);
    // Draws through user pointers unset stream 0: the stream is put back too.
    void KeepStream();

    // Starts remembering (forgets what an earlier Begin remembered).
    void Begin();
    // Puts back what changed since Begin, unless the device was reset in between; save false: forget only.
    void Restore(bool save);

    // A state's key and its value before the first change.
    struct SSaved {
        uint32_t key;
        uint32_t value;
    };

private:
    void Forget();

    CGfxDevice& m_device;
    uint32_t m_resetCount = 0;
    std::vector<SSaved> m_renderStates;
    std::vector<SSaved> m_stageStates;    // key: stage × count + state
    std::vector<SSaved> m_samplerStates;  // key: sampler × count + state
    std::vector<std::pair<EGfxTransform, SGfxMatrix>> m_transforms;
    std::optional<std::shared_ptr<CGfxResource>> m_texture;
    std::optional<uint32_t> m_fvf;
    std::optional<SGfxStreamSource> m_stream;
};
