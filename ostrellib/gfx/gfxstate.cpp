// D3D9's default states.
#include "gfx/gfxstate.h"

namespace {
// Builds the state tables a fresh device starts with and picks the lights that take part in a
// draw. GfxDefaultDeviceState walks each index of the render, stage and sampler tables, casts it
// to its enum and stores what the matching default function returns at that same index. An
// enumerator without a case of its own falls to the default branch and gets 0. Enum values go into
// the tables as plain integers and floats as their bit patterns, so every entry fits a uint32_t.
// GetActiveLights stands apart: it reads the light map as it is at the time of the call.
template <typename E>
uint32_t Value(E value) {
    return static_cast<uint32_t>(value);
}
}  // namespace

// The map iterates in ascending key order, so the result is sorted whatever order the lights were
// set in: enabled lights at 9, 2 and 5 come back as 2, 5, 9.
std::vector<uint32_t> SGfxDeviceState::GetActiveLights() const {
    std::vector<uint32_t> active;
    for (const auto& [index, slot] : lights) {
        // The loop doesn't stop at the limit; the size test drops later lights instead. With
        // indices 0 to 9 enabled, 8 and 9 are left out.
        if (slot.enabled && active.size() < GfxMaxActiveLights) active.push_back(index);
    }
    return active;
}

uint32_t GfxDefaultRenderState(EGfxRenderState state, bool autoDepthStencil) {
    using S = EGfxRenderState;
    switch (state) {
        // This is the one render state whose default depends on how the device was created.
        case S::ZEnable: return autoDepthStencil ? 1 : 0;
        case S::FillMode: return Value(EGfxFillMode::Solid);
        case S::ShadeMode: return Value(EGfxShadeMode::Gouraud);
        case S::ZWriteEnable:
        case S::LastPixel:
        case S::Clipping:
        case S::Lighting:
        case S::ColorVertex:
        case S::LocalViewer:
        case S::MultisampleAntialias: return 1;
        case S::SrcBlend:
        case S::SrcBlendAlpha: return Value(EGfxBlend::One);
        case S::DestBlend:
        case S::DestBlendAlpha: return Value(EGfxBlend::Zero);
        case S::CullMode: return Value(EGfxCull::CCW);
        case S::ZFunc: return Value(EGfxCompare::LessEqual);
        case S::AlphaFunc:
        case S::StencilFunc: return Value(EGfxCompare::Always);
        case S::FogTableMode:
        case S::FogVertexMode: return Value(EGfxFogMode::None);
        case S::FogEnd:
        case S::FogDensity:
        case S::PointSize:
        case S::PointSizeMin:
        // Float states are stored as bits: 1.0f becomes 0x3F800000. Returning the integer 1 would
        // read back as a tiny fraction close to zero.
        case S::PointScaleA: return GfxFloatBits(1.0f);
        case S::PointSizeMax: return GfxFloatBits(64.0f);
        case S::StencilFail:
        case S::StencilZFail:
        case S::StencilPass: return Value(EGfxStencilOp::Keep);
        case S::StencilMask:
        case S::StencilWriteMask:
        case S::TextureFactor:
        case S::MultisampleMask:
        case S::BlendFactor: return 0xFFFFFFFF;
        case S::DiffuseMaterialSource: return Value(EGfxMaterialSource::Color1);
        case S::SpecularMaterialSource: return Value(EGfxMaterialSource::Color2);
        case S::AmbientMaterialSource:
        case S::EmissiveMaterialSource: return Value(EGfxMaterialSource::Material);
        case S::VertexBlend: return Value(EGfxVertexBlend::Disable);
        case S::ColorWriteEnable: return GfxColorWriteRed | GfxColorWriteGreen | GfxColorWriteBlue | GfxColorWriteAlpha;
        case S::BlendOp:
        case S::BlendOpAlpha: return Value(EGfxBlendOp::Add);
        default: return 0;  // off, zero, 0.0f (whose bits are 0)
    }
}

uint32_t GfxDefaultStageState(uint32_t stage, EGfxTextureStageState state) {
    using S = EGfxTextureStageState;
    switch (state) {
        // Only stage 0 starts active. Later stages are disabled, so a second texture has no effect
        // until its stage gets an operation.
        case S::ColorOp: return Value(stage == 0 ? EGfxTextureOp::Modulate : EGfxTextureOp::Disable);
        case S::AlphaOp: return Value(stage == 0 ? EGfxTextureOp::SelectArg1 : EGfxTextureOp::Disable);
        case S::ColorArg1:
        case S::AlphaArg1: return Value(EGfxTextureArg::Texture);
        case S::ColorArg2:
        case S::AlphaArg2:
        case S::ColorArg0:
        case S::AlphaArg0:
        case S::ResultArg: return Value(EGfxTextureArg::Current);
        // Each stage defaults to the coordinate set of its own number: stage 2 reads set 2.
        case S::TexCoordIndex: return stage;
        case S::TextureTransformFlags: return GfxTextureTransformDisable;
        default: return 0;
    }
}

uint32_t GfxDefaultSamplerState(EGfxSamplerState state) {
    using S = EGfxSamplerState;
    switch (state) {
        case S::AddressU:
        case S::AddressV:
        case S::AddressW: return Value(EGfxTextureAddress::Wrap);
        case S::MagFilter:
        case S::MinFilter: return Value(EGfxTextureFilter::Point);
        case S::MipFilter: return Value(EGfxTextureFilter::None);
        case S::MaxAnisotropy: return 1;
        default: return 0;
    }
}

SGfxLight GfxDefaultLight() {
    SGfxLight light;
    light.type = EGfxLightType::Directional;
    // Alpha is 0 although the colour is white.
    light.diffuse = SGfxColorValue{1.0f, 1.0f, 1.0f, 0.0f};
    light.direction = SGfxVector3{0.0f, 0.0f, 1.0f};
    return light;
}

SGfxDeviceState GfxDefaultDeviceState(bool autoDepthStencil) {
    SGfxDeviceState state;
    // The enum value is the table index, as the getters assume. A number in the range that no case
    // names gets 0.
    for (uint32_t i = 0; i < GfxRenderStateCount; ++i) {
        state.renderStates[i] = GfxDefaultRenderState(static_cast<EGfxRenderState>(i), autoDepthStencil);
    }
    for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
        for (uint32_t i = 0; i < GfxTextureStageStateCount; ++i) {
            state.stageStates[stage][i] = GfxDefaultStageState(stage, static_cast<EGfxTextureStageState>(i));
        }
    }
    // Sampler defaults don't depend on the sampler's number, unlike the stage defaults above.
    for (auto& sampler : state.samplerStates) {
        for (uint32_t i = 0; i < GfxSamplerStateCount; ++i) {
            sampler[i] = GfxDefaultSamplerState(static_cast<EGfxSamplerState>(i));
        }
    }
    // Identity leaves vertices where they are until a transform is set.
    state.transforms.fill(GfxIdentityMatrix());
    return state;
}
