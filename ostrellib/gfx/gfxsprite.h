// The sprite batch: textured screen-space quads in pixels, queued between Begin and End and drawn by
// Flush (and End) as one triangle-list draw per run of one texture, through the device's user-pointer
// draws. With SortTexture the queued quads are grouped by texture in the order each texture first
// appeared. Begin sets the states the batch needs (alpha blending with AlphaBlend, no depth, culling,
// lighting or fog, stage 0 modulating the texture by the vertex colour, point sampling, an orthographic
// projection over the viewport) and End puts back what they were, unless DoNotSaveState.
//
// A quad's corners lie half a pixel up and left of its pixel position, so that each texel lands on one
// pixel. A texture of format A8 (the glyph atlas of the fonts) gives the quad the vertex colour with
// the texture's alpha.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/gfxbackend.h"
#include "gfx/gfxmath.h"
#include "gfx/gfxstatesaver.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxTexture;

inline constexpr uint32_t GfxSpriteDoNotSaveState = 0x1;
inline constexpr uint32_t GfxSpriteDoNotModifyRenderState = 0x2;
inline constexpr uint32_t GfxSpriteAlphaBlend = 0x10;
inline constexpr uint32_t GfxSpriteSortTexture = 0x20;

class CGfxSprite {
public:
    explicit CGfxSprite(std::shared_ptr<CGfxDevice> device);
    ~CGfxSprite();
    CGfxSprite(const CGfxSprite&) = delete;
    CGfxSprite& operator=(const CGfxSprite&) = delete;

    // InvalidCall when begun already.
    EGfxResult Begin(uint32_t flags);
    // Queues the source rectangle of the texture's level 0 (nullptr: all of it) with its top-left corner
    // at position − center (nullptr: 0). InvalidCall outside Begin, for no texture or an empty rectangle.
    EGfxResult Draw(const std::shared_ptr<CGfxTexture>& texture, const SGfxRect* sourceRect,
                    const SGfxVector3* center, const SGfxVector3* position, uint32_t color);
    // Draws what is queued.
    EGfxResult Flush();
    // Draws what is queued and puts the states back.
    EGfxResult End();
    bool IsBegun() const { return m_begun; }
    // The batch survives a reset as it is.
    void OnLostDevice() {}
    void OnResetDevice() {}

    const std::shared_ptr<CGfxDevice>& GetDevice() const { return m_device; }

private:
    struct SVertex {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    struct SQuad {
        std::shared_ptr<CGfxTexture> texture;
        SVertex corners[4];  // top-left, top-right, bottom-right, bottom-left
    };
    EGfxResult Refuse(const char* kind);
    void SetStates();
    void DrawRun(const std::vector<const SQuad*>& run);

    std::shared_ptr<CGfxDevice> m_device;
    CGfxInvalidCalls m_invalidCalls;
    CGfxStateSaver m_states;
    std::vector<SQuad> m_quads;
    std::vector<SVertex> m_vertices;
    uint32_t m_flags = 0;
    bool m_begun = false;
};

EGfxResult GfxCreateSprite(const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxSprite>& sprite);
