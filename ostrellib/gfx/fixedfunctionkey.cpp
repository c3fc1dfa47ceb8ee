// The fixed-function key: built from the device's state, zeroed past the end of the cascade, hashed.
#include "gfx/fixedfunctionkey.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <type_traits>

#include "gfx/gfxresource.h"
#include "gfx/gfxstate.h"

namespace {

using Op = EGfxTextureOp;

// The mask drops the modifier bits, so a complemented or alpha-replicated texture argument still
// counts as a texture read in ReadsTexture.
uint8_t SourceOf(uint32_t arg) { return static_cast<uint8_t>(arg & GfxTextureArgSelectMask); }
bool ReadsTexture(uint32_t arg) { return SourceOf(arg) == static_cast<uint8_t>(EGfxTextureArg::Texture); }

// The operations the family draws; the rest (bump mapping, premodulation, three-argument operations) draw
// as MODULATE.
uint8_t OfferedOp(uint32_t op) {
    switch (static_cast<Op>(op)) {
        case Op::Disable:
        case Op::SelectArg1:
        case Op::SelectArg2:
        case Op::Modulate:
        case Op::Modulate2x:
        case Op::Modulate4x:
        case Op::Add:
        case Op::AddSigned:
        case Op::AddSigned2x:
        case Op::Subtract:
        case Op::AddSmooth:
        case Op::BlendDiffuseAlpha:
        case Op::BlendTextureAlpha:
        case Op::BlendFactorAlpha:
        case Op::BlendCurrentAlpha:
        case Op::ModulateAlphaAddColor:
        case Op::ModulateColorAddAlpha:
        case Op::ModulateInvAlphaAddColor:
        case Op::ModulateInvColorAddAlpha:
        // Listed codes keep their own value, so each gets a key of its own.
        case Op::DotProduct3: return static_cast<uint8_t>(op);
        // An unknown code becomes Modulate and not Disable, so an operation outside the list does
        // not end the cascade in GfxBuildFixedFunctionKey.
        default: return static_cast<uint8_t>(Op::Modulate);
    }
}

// An argument as the key keeps it: the source and the two modifier bits, or 0 when the operation does
// not read it.
uint8_t KeptArg(uint32_t arg, bool read) {
    // Zeroing an unread argument makes two set-ups that differ only in it compare and hash equal.
    if (!read) return 0;
    return static_cast<uint8_t>(arg & (GfxTextureArgSelectMask | GfxTextureArgComplement | GfxTextureArgAlphaReplicate));
}

// A texture of a kind that is not offered is treated just like an empty slot: depending on the
// stage's arguments it ends the cascade or reads as black.
EGfxStageTexture TextureKind(const std::shared_ptr<CGfxResource>& texture) {
    if (!texture) return EGfxStageTexture::None;
    switch (texture->GetType()) {
        case EGfxResourceType::Texture: return EGfxStageTexture::Texture2d;
        case EGfxResourceType::VolumeTexture: return EGfxStageTexture::Volume;
        default: return EGfxStageTexture::None;  // cube textures are not offered
    }
}

uint8_t BlendWeights(const SGfxDeviceState& state) {
    const uint32_t blend = state.GetRenderState(EGfxRenderState::VertexBlend);
    // The presence test comes before the type is used below, because the type gives a weight count
    // only when the format has weights.
    if (blend < 1 || blend > 3 || !state.fvfLayout.blendWeights.IsPresent()) return 0;  // off, tweening, 0 weights
    // The subtraction relies on the float types being numbered in a row from Float1. With
    // VertexBlend at 3 and a Float2 field, carried is 2 and the result is 2, so the program does
    // not read a weight the vertex lacks.
    const uint32_t carried = static_cast<uint32_t>(state.fvfLayout.blendWeights.type) -
                             static_cast<uint32_t>(EGfxVertexElementType::Float1) + 1;
    return static_cast<uint8_t>(std::min(blend, carried));
}

}  // namespace

// Any code but these two counts as reading the argument, unknown ones included. That agrees with
// OfferedOp, which turns unknown codes into Modulate, an operation with two arguments.
bool GfxTextureOpReadsArg1(uint32_t op) {
    return op != static_cast<uint32_t>(Op::Disable) && op != static_cast<uint32_t>(Op::SelectArg2);
}

bool GfxTextureOpReadsArg2(uint32_t op) {
    return op != static_cast<uint32_t>(Op::Disable) && op != static_cast<uint32_t>(Op::SelectArg1);
}

// The key starts as all zeros, and a field is filled only where it affects the draw, so equivalent
// set-ups end in the same bytes. Besides the states named by GfxIsFixedFunctionKeyState, the
// result depends on the vertex layout, the kinds of the bound textures and points; a change in one
// of those also calls for a new key.
SGfxFixedFunctionKey GfxBuildFixedFunctionKey(const SGfxDeviceState& state, bool points) {
    SGfxFixedFunctionKey key;
    const SGfxFvfLayout& layout = state.fvfLayout;
    if (layout.normal.IsPresent()) key.attributes |= GfxKeyNormal;
    if (layout.diffuse.IsPresent()) key.attributes |= GfxKeyDiffuse;
    if (layout.specular.IsPresent()) key.attributes |= GfxKeySpecular;
    key.texCoordSets = static_cast<uint8_t>(std::min(layout.texCoordSets, GfxFvfMaxTexCoordSets));
    // Comparing with 0 stores 0 or 1, so different nonzero state values do not make different
    // keys.
    key.lighting = state.GetRenderState(EGfxRenderState::Lighting) != 0;
    // Needs key.lighting from the line above. With lighting off and no specular colour in the
    // vertex there is nothing to add, so the field stays 0 even when SpecularEnable is on.
    key.specular = state.GetRenderState(EGfxRenderState::SpecularEnable) != 0 &&
                   (key.lighting || layout.specular.IsPresent());
    if (key.lighting) {
        key.localViewer = state.GetRenderState(EGfxRenderState::LocalViewer) != 0;
        key.normalizeNormals = state.GetRenderState(EGfxRenderState::NormalizeNormals) != 0;
    }
    key.blendWeights = BlendWeights(state);
    key.points = points;
    // For other draws both fields stay 0, so switching the point states does not split their
    // programs.
    if (points) {
        key.pointSprite = state.GetRenderState(EGfxRenderState::PointSpriteEnable) != 0;
        key.pointScale = state.GetRenderState(EGfxRenderState::PointScaleEnable) != 0;
    }
    using S = EGfxTextureStageState;
    for (uint32_t stage = 0; stage < GfxTextureStageCount; ++stage) {
        const uint32_t colorOp = OfferedOp(state.GetStageState(stage, S::ColorOp));
        // Leaving the loop here keeps this stage and the later ones zeroed, whatever states they
        // hold.
        if (colorOp == static_cast<uint32_t>(Op::Disable)) break;
        const EGfxStageTexture texture = TextureKind(state.textures[stage]);
        const uint32_t colorArg1 = state.GetStageState(stage, S::ColorArg1);
        // A stage whose operation reads a texture that is not there as its first argument ends the
        // cascade: untextured draws show what the stages before made of the vertex colour.
        if (GfxTextureOpReadsArg1(colorOp) && ReadsTexture(colorArg1) && texture == EGfxStageTexture::None) break;
        SGfxStageKey& made = key.stages[stage];
        made.colorOp = static_cast<uint8_t>(colorOp);
        made.colorArg1 = KeptArg(colorArg1, GfxTextureOpReadsArg1(colorOp));
        made.colorArg2 = KeptArg(state.GetStageState(stage, S::ColorArg2), GfxTextureOpReadsArg2(colorOp));
        // Alpha may be disabled while colour is live; both alpha arguments are then kept as 0.
        // This must be set before the next two lines, which ask what it reads.
        made.alphaOp = OfferedOp(state.GetStageState(stage, S::AlphaOp));
        made.alphaArg1 = KeptArg(state.GetStageState(stage, S::AlphaArg1), GfxTextureOpReadsArg1(made.alphaOp));
        made.alphaArg2 = KeptArg(state.GetStageState(stage, S::AlphaArg2), GfxTextureOpReadsArg2(made.alphaOp));
        // Uses the kept arguments, so it must follow all four assignments. BlendTextureAlpha takes
        // its factor from the texture, so it samples even when no argument names one.
        const bool sampled = ReadsTexture(made.colorArg1) || ReadsTexture(made.colorArg2) ||
                             ReadsTexture(made.alphaArg1) || ReadsTexture(made.alphaArg2) ||
                             made.colorOp == static_cast<uint8_t>(Op::BlendTextureAlpha) ||
                             made.alphaOp == static_cast<uint8_t>(Op::BlendTextureAlpha);
        // Set before the continue below, because a stage that samples nothing still takes part in
        // the cascade.
        key.stageCount = static_cast<uint8_t>(stage + 1);
        // Skipping the rest leaves the texture kind, coordinate and transform fields at 0, so
        // those states do not split keys for stages that sample nothing.
        if (!sampled || texture == EGfxStageTexture::None) continue;  // a missing texture reads opaque black
        made.texture = texture;
        const uint32_t index = state.GetStageState(stage, S::TexCoordIndex);
        // The low half is the set number, wrapped into range: with eight sets, 9 becomes 1. The
        // high half chooses the source; a value other than camera space falls back to this set.
        made.coordIndex = static_cast<uint8_t>((index & 0xFFFF) % GfxFvfMaxTexCoordSets);
        made.cameraSpace = (index & 0xFFFF0000u) == GfxTexCoordCameraSpacePosition;
        // The set is not used with camera-space coordinates, so its number is cleared to keep
        // equal programs under one key.
        if (made.cameraSpace) made.coordIndex = 0;
        const uint32_t flags = state.GetStageState(stage, S::TextureTransformFlags);
        const uint32_t count = flags & 0xFF;
        // Two-coordinate projection is not offered: COUNT2 transforms without the division.
        made.transformCount = static_cast<uint8_t>(count <= GfxTextureTransformCount4 ? count : 0);
        // Tests the count already corrected above, so a count that was turned into 0 also clears
        // projection. Count 3 with the flag gives 1; count 2 with the flag gives 0.
        made.projected = (flags & GfxTextureTransformProjected) != 0 && made.transformCount >= 3;
    }
    return key;
}

// Hashes the raw bytes of the whole struct, which is sound only while equal keys have equal bytes.
size_t SGfxFixedFunctionKeyHash::operator()(const SGfxFixedFunctionKey& key) const {
    static_assert(std::has_unique_object_representations_v<SGfxStageKey>);
    // Padding would bring indeterminate bytes into the hash. The 11 is the number of one-byte
    // fields before the stages, so adding a field there means raising it.
    static_assert(sizeof(SGfxFixedFunctionKey) == 11 + sizeof(SGfxStageKey) * GfxTextureStageCount);
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&key), sizeof key));
}

// Must name each render state GfxBuildFixedFunctionKey reads: one left out would leave the device
// drawing with an outdated key. LocalViewer is listed even though it counts only with lighting on;
// a needless rebuild just gives the same key.
bool GfxIsFixedFunctionKeyState(EGfxRenderState state) {
    using S = EGfxRenderState;
    switch (state) {
        case S::Lighting:
        case S::SpecularEnable:
        case S::LocalViewer:
        case S::NormalizeNormals:
        case S::VertexBlend:
        case S::PointSpriteEnable:
        case S::PointScaleEnable: return true;
        default: return false;
    }
}

// The same rule for the stage states read in the cascade loop, including those read only when a
// stage samples a texture.
bool GfxIsFixedFunctionKeyState(EGfxTextureStageState state) {
    using S = EGfxTextureStageState;
    switch (state) {
        case S::ColorOp:
        case S::ColorArg1:
        case S::ColorArg2:
        case S::AlphaOp:
        case S::AlphaArg1:
        case S::AlphaArg2:
        case S::TexCoordIndex:
        case S::TextureTransformFlags: return true;
        default: return false;
    }
}
