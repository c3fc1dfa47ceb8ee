// The key of the fixed-function family: what a draw without an effect needs compiled into its program
// (the vertex attributes present, lighting, vertex blending, points, and each live texture stage's codes).
// Everything else a draw without an effect reads (the texture factor, transforms, lights, material,
// point constants, the alpha reference) is a uniform of that program and not part of the key.
//
// The key is a small struct rather than a packed integer: four stages of operations, arguments with their
// modifiers, texture kinds, coordinate sources and transform flags do not fit in 64 bits. Stages after the
// one that ends the cascade are zeroed, so set-ups that differ only there share a program. The device
// rebuilds the key only when a state it is made of changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/gfxtypes.h"

struct SGfxDeviceState;

// The texture a stage samples.
enum class EGfxStageTexture : uint8_t { None, Texture2d, Volume };

// The codes of one texture stage. A stage the cascade does not reach is all zeros.
struct SGfxStageKey {
    uint8_t colorOp = 0;  // EGfxTextureOp
    uint8_t colorArg1 = 0;  // EGfxTextureArg with the COMPLEMENT and ALPHAREPLICATE bits
    uint8_t colorArg2 = 0;
    uint8_t alphaOp = 0;
    uint8_t alphaArg1 = 0;
    uint8_t alphaArg2 = 0;
    EGfxStageTexture texture = EGfxStageTexture::None;
    uint8_t coordIndex = 0;     // the vertex's coordinate set (0 to 7)
    uint8_t cameraSpace = 0;    // 1: coordinates are the camera-space position (CAMERASPACEPOSITION)
    uint8_t transformCount = 0;  // TEXTURETRANSFORMFLAGS' count (0: no transform)
    uint8_t projected = 0;      // 1: divided by the last counted coordinate
    bool operator==(const SGfxStageKey&) const = default;
};

// The attribute bits of the key: which of the vertex's fields the format has.
inline constexpr uint8_t GfxKeyNormal = 0x1;
inline constexpr uint8_t GfxKeyDiffuse = 0x2;
inline constexpr uint8_t GfxKeySpecular = 0x4;

struct SGfxFixedFunctionKey {
    uint8_t attributes = 0;     // GfxKeyNormal | GfxKeyDiffuse | GfxKeySpecular
    uint8_t texCoordSets = 0;   // sets in the format
    uint8_t lighting = 0;
    uint8_t specular = 0;       // SPECULARENABLE
    uint8_t localViewer = 0;    // lighting only
    uint8_t normalizeNormals = 0;  // lighting only
    uint8_t blendWeights = 0;   // VERTEXBLEND's weight count (0 to 3) the format carries: 0 is world matrix 0 alone
    uint8_t points = 0;         // the draw is a point list
    uint8_t pointSprite = 0;    // points only: gl_PointCoord replaces the stages' coordinates
    uint8_t pointScale = 0;     // points only: the size falls with distance
    uint8_t stageCount = 0;     // the live stages, 0 to 4
    SGfxStageKey stages[GfxTextureStageCount];
    bool operator==(const SGfxFixedFunctionKey&) const = default;
};

struct SGfxFixedFunctionKeyHash {
    size_t operator()(const SGfxFixedFunctionKey& key) const;
};

// The key of a draw with this state; points: the draw is a point list.
SGfxFixedFunctionKey GfxBuildFixedFunctionKey(const SGfxDeviceState& state, bool points);

// Whether a render or stage state is one the key is made of (a change then rebuilds the key).
bool GfxIsFixedFunctionKeyState(EGfxRenderState state);
bool GfxIsFixedFunctionKeyState(EGfxTextureStageState state);

// True when the operation reads its first argument.
bool GfxTextureOpReadsArg1(uint32_t op);
// True when the operation reads its second argument.
bool GfxTextureOpReadsArg2(uint32_t op);
