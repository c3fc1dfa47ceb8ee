// Names and sizes of the graphics layer's results, formats and states.
#include "gfx/gfxtypes.h"

#include <iterator>

// Turns the layer's enum values into log names and sizes, and builds the identity gamma ramp.
// Results and formats go through switches; states, transforms and types go through tables indexed
// by the enum's number, with one shared bounds-checked lookup. Compile-time asserts tie the tables
// of the counted enums to their counts, so a new enumerator needs its name here at the same
// position. Nothing here changes state, and the names are string literals that nobody frees.
const char* GfxResultName(EGfxResult result) {
    switch (result) {
        case EGfxResult::Ok: return "Ok";
        case EGfxResult::False: return "False";
        case EGfxResult::InvalidCall: return "InvalidCall";
        case EGfxResult::NotAvailable: return "NotAvailable";
        case EGfxResult::DeviceLost: return "DeviceLost";
        case EGfxResult::DeviceNotReset: return "DeviceNotReset";
        case EGfxResult::OutOfVideoMemory: return "OutOfVideoMemory";
        case EGfxResult::InvalidData: return "InvalidData";
        case EGfxResult::NotFound: return "NotFound";
        case EGfxResult::TooManyInfluences: return "TooManyInfluences";
        case EGfxResult::Fail: return "Fail";
        case EGfxResult::OutOfMemory: return "OutOfMemory";
    }
    // Reached only by a number that names no enumerator. With no default in the switch, compilers
    // that warn about unhandled enumerators can point out a missing case.
    return "Unknown";
}

const char* GfxFormatName(EGfxFormat format) {
    switch (format) {
        case EGfxFormat::Unknown: return "Unknown";
        case EGfxFormat::A8R8G8B8: return "A8R8G8B8";
        case EGfxFormat::X8R8G8B8: return "X8R8G8B8";
        case EGfxFormat::R8G8B8: return "R8G8B8";
        case EGfxFormat::R5G6B5: return "R5G6B5";
        case EGfxFormat::X1R5G5B5: return "X1R5G5B5";
        case EGfxFormat::A1R5G5B5: return "A1R5G5B5";
        case EGfxFormat::A4R4G4B4: return "A4R4G4B4";
        case EGfxFormat::X4R4G4B4: return "X4R4G4B4";
        case EGfxFormat::A2R10G10B10: return "A2R10G10B10";
        case EGfxFormat::L8: return "L8";
        case EGfxFormat::A8: return "A8";
        case EGfxFormat::A8L8: return "A8L8";
        case EGfxFormat::R16F: return "R16F";
        case EGfxFormat::R32F: return "R32F";
        case EGfxFormat::DXT1: return "DXT1";
        case EGfxFormat::DXT3: return "DXT3";
        case EGfxFormat::DXT5: return "DXT5";
        case EGfxFormat::D16: return "D16";
        case EGfxFormat::D24X8: return "D24X8";
        case EGfxFormat::Index16: return "Index16";
        case EGfxFormat::Index32: return "Index32";
        // The one name that differs from its enumerator's spelling.
        case EGfxFormat::Inst: return "INST";
    }
    return "Unknown";
}

// The digits in a colour format's name add up to its bits: A2R10G10B10 has 2 + 10 + 10 + 10 = 32,
// so 4 bytes; R5G6B5 has 16, so 2.
int GfxFormatBytesPerPixel(EGfxFormat format) {
    switch (format) {
        case EGfxFormat::A8R8G8B8:
        case EGfxFormat::X8R8G8B8:
        case EGfxFormat::A2R10G10B10:
        case EGfxFormat::R32F:
        case EGfxFormat::D24X8:
        case EGfxFormat::Index32: return 4;
        case EGfxFormat::R8G8B8: return 3;
        case EGfxFormat::R5G6B5:
        case EGfxFormat::X1R5G5B5:
        case EGfxFormat::A1R5G5B5:
        case EGfxFormat::A4R4G4B4:
        case EGfxFormat::X4R4G4B4:
        case EGfxFormat::A8L8:
        case EGfxFormat::R16F:
        case EGfxFormat::D16:
        case EGfxFormat::Index16: return 2;
        case EGfxFormat::L8:
        case EGfxFormat::A8: return 1;
        // Also covers Inst. Test for 0 before dividing by the result, and use GfxFormatBlockBytes
        // for DXT.
        default: return 0;
    }
}

bool GfxFormatIsCompressed(EGfxFormat format) {
    return format == EGfxFormat::DXT1 || format == EGfxFormat::DXT3 || format == EGfxFormat::DXT5;
}

int GfxFormatBlockBytes(EGfxFormat format) {
    if (format == EGfxFormat::DXT1) return 8;
    // A further format added to GfxFormatIsCompressed would get 16 here unless handled above. An 8
    // x 8 level is four blocks: 32 bytes as DXT1, 64 as DXT5.
    return GfxFormatIsCompressed(format) ? 16 : 0;
}

namespace {
// N is deduced from the table, so each lookup is bounded by its own table. An enum's Count equals
// the length and gives "Unknown": sampler state 10 is already outside.
template <typename E, size_t N>
const char* NameAt(const char* const (&names)[N], E value) {
    auto index = static_cast<size_t>(value);
    return index < N ? names[index] : "Unknown";
}

// Order matters: each name sits at its enumerator's number.
const char* const RenderStateNames[] = {
    "ZENABLE", "FILLMODE", "SHADEMODE", "ZWRITEENABLE", "ALPHATESTENABLE", "LASTPIXEL", "SRCBLEND", "DESTBLEND",
    "CULLMODE", "ZFUNC", "ALPHAREF", "ALPHAFUNC", "DITHERENABLE", "ALPHABLENDENABLE", "FOGENABLE",
    "SPECULARENABLE", "FOGCOLOR", "FOGTABLEMODE", "FOGSTART", "FOGEND", "FOGDENSITY", "RANGEFOGENABLE",
    "STENCILENABLE", "STENCILFAIL", "STENCILZFAIL", "STENCILPASS", "STENCILFUNC", "STENCILREF", "STENCILMASK",
    "STENCILWRITEMASK", "TEXTUREFACTOR", "WRAP0", "CLIPPING", "LIGHTING", "AMBIENT", "FOGVERTEXMODE",
    "COLORVERTEX", "LOCALVIEWER", "NORMALIZENORMALS", "DIFFUSEMATERIALSOURCE", "SPECULARMATERIALSOURCE",
    "AMBIENTMATERIALSOURCE", "EMISSIVEMATERIALSOURCE", "VERTEXBLEND", "CLIPPLANEENABLE", "POINTSIZE",
    "POINTSIZE_MIN", "POINTSPRITEENABLE", "POINTSCALEENABLE", "POINTSCALE_A", "POINTSCALE_B", "POINTSCALE_C",
    "MULTISAMPLEANTIALIAS", "MULTISAMPLEMASK", "POINTSIZE_MAX", "INDEXEDVERTEXBLENDENABLE", "COLORWRITEENABLE",
    "TWEENFACTOR", "BLENDOP", "SCISSORTESTENABLE", "SLOPESCALEDEPTHBIAS", "ANTIALIASEDLINEENABLE",
    "BLENDFACTOR", "DEPTHBIAS", "SEPARATEALPHABLENDENABLE", "SRCBLENDALPHA", "DESTBLENDALPHA", "BLENDOPALPHA",
};
// Catches a missing or extra name, but not two swapped ones, which would compile and mislabel the
// log.
static_assert(std::size(RenderStateNames) == GfxRenderStateCount);

const char* const TextureStageStateNames[] = {
    "COLOROP", "COLORARG1", "COLORARG2", "ALPHAOP", "ALPHAARG1", "ALPHAARG2", "BUMPENVMAT00", "BUMPENVMAT01",
    "BUMPENVMAT10", "BUMPENVMAT11", "TEXCOORDINDEX", "BUMPENVLSCALE", "BUMPENVLOFFSET", "TEXTURETRANSFORMFLAGS",
    "COLORARG0", "ALPHAARG0", "RESULTARG", "CONSTANT",
};
static_assert(std::size(TextureStageStateNames) == GfxTextureStageStateCount);

const char* const SamplerStateNames[] = {
    "ADDRESSU", "ADDRESSV", "ADDRESSW", "BORDERCOLOR", "MAGFILTER",
    "MINFILTER", "MIPFILTER", "MIPMAPLODBIAS", "MAXMIPLEVEL", "MAXANISOTROPY",
};
static_assert(std::size(SamplerStateNames) == GfxSamplerStateCount);

// GfxTextureMatrix(3) is 2 + 3 = 5, which finds "TEXTURE3"; GfxWorldMatrix(2) is 10 + 2 = 12,
// which finds "WORLD2".
const char* const TransformNames[] = {
    "VIEW", "PROJECTION", "TEXTURE0", "TEXTURE1", "TEXTURE2", "TEXTURE3", "TEXTURE4",
    "TEXTURE5", "TEXTURE6", "TEXTURE7", "WORLD", "WORLD1", "WORLD2", "WORLD3",
};
static_assert(std::size(TransformNames) == GfxTransformCount);

// The enum starts at 1, so "Unknown" fills slot 0 and keeps Texture = 3 on "Texture".
const char* const ResourceTypeNames[] = {
    "Unknown", "Surface", "Volume", "Texture", "VolumeTexture", "CubeTexture", "VertexBuffer", "IndexBuffer",
};
static_assert(std::size(ResourceTypeNames) == GfxResourceTypeCount);

// Slot 0 is a filler here too. This enum has no Count to assert against, so a new type's name must
// be appended by hand.
const char* const PrimitiveTypeNames[] = {
    "Unknown", "PointList", "LineList", "LineStrip", "TriangleList", "TriangleStrip", "TriangleFan",
};
}  // namespace

// NameAt accepts any enum with any table, so the compiler would not notice a wrong pairing in
// these wrappers.
const char* GfxRenderStateName(EGfxRenderState state) { return NameAt(RenderStateNames, state); }
const char* GfxTextureStageStateName(EGfxTextureStageState state) { return NameAt(TextureStageStateNames, state); }
const char* GfxSamplerStateName(EGfxSamplerState state) { return NameAt(SamplerStateNames, state); }
const char* GfxTransformName(EGfxTransform transform) { return NameAt(TransformNames, transform); }
const char* GfxResourceTypeName(EGfxResourceType type) { return NameAt(ResourceTypeNames, type); }
const char* GfxPrimitiveTypeName(EGfxPrimitiveType type) { return NameAt(PrimitiveTypeNames, type); }

uint64_t GfxPrimitiveVertexCount(EGfxPrimitiveType type, uint32_t primitiveCount) {
    // Widened before the arithmetic, so nothing wraps: 0xFFFFFFFF listed triangles give
    // 12884901885.
    uint64_t count = primitiveCount;
    switch (type) {
        case EGfxPrimitiveType::PointList: return count;
        case EGfxPrimitiveType::LineList: return count * 2;
        // Each line after the first reuses the previous end point: 3 lines take 4 vertices. A
        // count of 0 still gives 1.
        case EGfxPrimitiveType::LineStrip: return count + 1;
        case EGfxPrimitiveType::TriangleList: return count * 3;
        case EGfxPrimitiveType::TriangleStrip:
        // The first triangle takes three vertices and each further one adds one: 4 triangles take
        // 6.
        case EGfxPrimitiveType::TriangleFan: return count + 2;
    }
    return 0;
}

SGfxGammaRamp GfxIdentityGammaRamp() {
    SGfxGammaRamp ramp;
    // The counter must be wider than 8 bits, or it could never reach 256 and the loop would not
    // end.
    for (uint16_t i = 0; i < 256; ++i) {
        // 257 is 65535 / 255, so the ramp spans the full 16 bits: 0 stays 0, 128 gives 32896
        // (0x8080) and 255 gives exactly 65535, which still fits.
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
    }
    return ramp;
}
