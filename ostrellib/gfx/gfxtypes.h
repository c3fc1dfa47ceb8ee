// The graphics layer's shared vocabulary: call results, surface formats, the state and resource enums
// and the plain records (lights, materials, viewports, present parameters, caps) the device takes.
//
// The graphics layer offers the device calls the graphics engine makes under our own names; these are
// the values every part of it passes around. Enums carry our own numbers except where callers quote a
// number (light types, resource types 1 to 7, vertex-blend counts, the creation flags 0x20 and 0x40).
// State values travel as 32-bit words: an enum value as its number, a float as its bits (GfxFloatBits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"

// The outcome of a layer call. Misuse answers InvalidCall and is logged once per kind.
enum class EGfxResult {
    Ok,
    False,
    InvalidCall,
    NotAvailable,
    DeviceLost,
    DeviceNotReset,
    OutOfVideoMemory,
    InvalidData,
    NotFound,
    TooManyInfluences,
    Fail,
    OutOfMemory,
};

// The result's name for log lines ("Ok", "InvalidCall", ...).
const char* GfxResultName(EGfxResult result);

inline bool GfxSucceeded(EGfxResult result) { return result == EGfxResult::Ok || result == EGfxResult::False; }

// Every surface, texture, depth and index format a caller may pass, supported or not.
enum class EGfxFormat {
    Unknown,
    A8R8G8B8,
    X8R8G8B8,
    R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    X4R4G4B4,
    A2R10G10B10,
    L8,
    A8,
    A8L8,
    R16F,
    R32F,
    DXT1,
    DXT3,
    DXT5,
    D16,
    D24X8,
    Index16,
    Index32,
    Inst,  // the vendor code some callers probe for; never supported
};

// The format's name for log lines and test names ("A8R8G8B8", "DXT1", ...).
const char* GfxFormatName(EGfxFormat format);

// Bytes per pixel of an uncompressed format; 0 for the block-compressed ones and Unknown.
int GfxFormatBytesPerPixel(EGfxFormat format);

// True for DXT1, DXT3 and DXT5, stored as 4 x 4 blocks of 8 (DXT1) or 16 bytes.
bool GfxFormatIsCompressed(EGfxFormat format);

// Bytes of one 4 x 4 block of a compressed format, 0 for the others.
int GfxFormatBlockBytes(EGfxFormat format);

// A float state's value as the 32-bit word the state tables hold, and back.
inline uint32_t GfxFloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline float GfxBitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// ---- Device states ----------------------------------------------------------------------------------

// The render states, each with D3D9's default in the device's table (gfxstate.h).
enum class EGfxRenderState : uint32_t {
    ZEnable,
    FillMode,
    ShadeMode,
    ZWriteEnable,
    AlphaTestEnable,
    LastPixel,
    SrcBlend,
    DestBlend,
    CullMode,
    ZFunc,
    AlphaRef,
    AlphaFunc,
    DitherEnable,
    AlphaBlendEnable,
    FogEnable,
    SpecularEnable,
    FogColor,
    FogTableMode,
    FogStart,  // float
    FogEnd,    // float
    FogDensity,  // float
    RangeFogEnable,
    StencilEnable,
    StencilFail,
    StencilZFail,
    StencilPass,
    StencilFunc,
    StencilRef,
    StencilMask,
    StencilWriteMask,
    TextureFactor,
    Wrap0,
    Clipping,
    Lighting,
    Ambient,
    FogVertexMode,
    ColorVertex,
    LocalViewer,
    NormalizeNormals,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    VertexBlend,
    ClipPlaneEnable,
    PointSize,     // float
    PointSizeMin,  // float
    PointSpriteEnable,
    PointScaleEnable,
    PointScaleA,  // float
    PointScaleB,  // float
    PointScaleC,  // float
    MultisampleAntialias,
    MultisampleMask,
    PointSizeMax,  // float
    IndexedVertexBlendEnable,
    ColorWriteEnable,
    TweenFactor,  // float
    BlendOp,
    ScissorTestEnable,
    SlopeScaleDepthBias,  // float
    AntialiasedLineEnable,
    BlendFactor,
    DepthBias,  // float
    SeparateAlphaBlendEnable,
    SrcBlendAlpha,
    DestBlendAlpha,
    BlendOpAlpha,
    Count
};
inline constexpr uint32_t GfxRenderStateCount = static_cast<uint32_t>(EGfxRenderState::Count);

// The state's name as D3D spells it without its prefix ("ZENABLE", "ALPHABLENDENABLE", ...).
const char* GfxRenderStateName(EGfxRenderState state);

enum class EGfxFillMode : uint32_t { Point, Wireframe, Solid };
enum class EGfxShadeMode : uint32_t { Flat, Gouraud };
enum class EGfxBlend : uint32_t {
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    SrcAlphaSat,
    BlendFactor,
    InvBlendFactor,
};
enum class EGfxBlendOp : uint32_t { Add, Subtract, RevSubtract, Min, Max };
enum class EGfxCull : uint32_t { None, CW, CCW };
enum class EGfxCompare : uint32_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class EGfxFogMode : uint32_t { None, Exp, Exp2, Linear };
enum class EGfxStencilOp : uint32_t { Keep, Zero, Replace, IncrSat, DecrSat, Invert, Incr, Decr };
enum class EGfxMaterialSource : uint32_t { Material, Color1, Color2 };
// VERTEXBLEND keeps D3D's numbers: the count of weights a vertex carries.
enum class EGfxVertexBlend : uint32_t { Disable = 0, Weights1 = 1, Weights2 = 2, Weights3 = 3, Tweening = 255, ZeroWeights = 256 };

// COLORWRITEENABLE bits.
inline constexpr uint32_t GfxColorWriteRed = 0x1;
inline constexpr uint32_t GfxColorWriteGreen = 0x2;
inline constexpr uint32_t GfxColorWriteBlue = 0x4;
inline constexpr uint32_t GfxColorWriteAlpha = 0x8;

// The texture-stage states of stages 0 to 3.
enum class EGfxTextureStageState : uint32_t {
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    BumpEnvMat00,  // float
    BumpEnvMat01,  // float
    BumpEnvMat10,  // float
    BumpEnvMat11,  // float
    TexCoordIndex,
    BumpEnvLScale,   // float
    BumpEnvLOffset,  // float
    TextureTransformFlags,
    ColorArg0,
    AlphaArg0,
    ResultArg,
    Constant,
    Count
};
inline constexpr uint32_t GfxTextureStageStateCount = static_cast<uint32_t>(EGfxTextureStageState::Count);
inline constexpr uint32_t GfxTextureStageCount = 4;

const char* GfxTextureStageStateName(EGfxTextureStageState state);

enum class EGfxTextureOp : uint32_t {
    Disable,
    SelectArg1,
    SelectArg2,
    Modulate,
    Modulate2x,
    Modulate4x,
    Add,
    AddSigned,
    AddSigned2x,
    Subtract,
    AddSmooth,
    BlendDiffuseAlpha,
    BlendTextureAlpha,
    BlendFactorAlpha,
    BlendTextureAlphaPM,
    BlendCurrentAlpha,
    PreModulate,
    ModulateAlphaAddColor,
    ModulateColorAddAlpha,
    ModulateInvAlphaAddColor,
    ModulateInvColorAddAlpha,
    BumpEnvMap,
    BumpEnvMapLuminance,
    DotProduct3,
    MultiplyAdd,
    Lerp,
};

// A stage argument: a source, optionally with the modifier bits below.
enum class EGfxTextureArg : uint32_t { Diffuse, Current, Texture, TFactor, Specular, Temp, Constant };
inline constexpr uint32_t GfxTextureArgSelectMask = 0xF;
inline constexpr uint32_t GfxTextureArgComplement = 0x10;
inline constexpr uint32_t GfxTextureArgAlphaReplicate = 0x20;

// TEXCOORDINDEX: the coordinate set in the low 16 bits, a generation mode in the high ones.
inline constexpr uint32_t GfxTexCoordPassThru = 0x00000;
inline constexpr uint32_t GfxTexCoordCameraSpaceNormal = 0x10000;
inline constexpr uint32_t GfxTexCoordCameraSpacePosition = 0x20000;
inline constexpr uint32_t GfxTexCoordCameraSpaceReflection = 0x30000;
inline constexpr uint32_t GfxTexCoordSphereMap = 0x40000;

// TEXTURETRANSFORMFLAGS: a count of 0 to 4 and the projection bit.
inline constexpr uint32_t GfxTextureTransformDisable = 0;
inline constexpr uint32_t GfxTextureTransformCount1 = 1;
inline constexpr uint32_t GfxTextureTransformCount2 = 2;
inline constexpr uint32_t GfxTextureTransformCount3 = 3;
inline constexpr uint32_t GfxTextureTransformCount4 = 4;
inline constexpr uint32_t GfxTextureTransformProjected = 256;

// The sampler states of samplers 0 to 7.
enum class EGfxSamplerState : uint32_t {
    AddressU,
    AddressV,
    AddressW,
    BorderColor,
    MagFilter,
    MinFilter,
    MipFilter,
    MipMapLodBias,  // float
    MaxMipLevel,
    MaxAnisotropy,
    Count
};
inline constexpr uint32_t GfxSamplerStateCount = static_cast<uint32_t>(EGfxSamplerState::Count);
inline constexpr uint32_t GfxSamplerCount = 8;

const char* GfxSamplerStateName(EGfxSamplerState state);

enum class EGfxTextureFilter : uint32_t { None, Point, Linear, Anisotropic, PyramidalQuad, GaussianQuad };
enum class EGfxTextureAddress : uint32_t { Wrap, Mirror, Clamp, Border, MirrorOnce };

// The transforms: view, projection, the texture matrices of stages 0 to 7 and the four world
// matrices of vertex blending (World is world matrix 0).
enum class EGfxTransform : uint32_t {
    View,
    Projection,
    Texture0,
    Texture1,
    Texture2,
    Texture3,
    Texture4,
    Texture5,
    Texture6,
    Texture7,
    World,
    World1,
    World2,
    World3,
    Count
};
inline constexpr uint32_t GfxTransformCount = static_cast<uint32_t>(EGfxTransform::Count);
// World matrix 0 to 3 (D3D's WORLDMATRIX(index)); an index above 3 gives Count, which the device refuses.
inline EGfxTransform GfxWorldMatrix(uint32_t index) {
    return index < 4 ? static_cast<EGfxTransform>(static_cast<uint32_t>(EGfxTransform::World) + index)
                     : EGfxTransform::Count;
}
inline EGfxTransform GfxTextureMatrix(uint32_t stage) {
    return stage < 8 ? static_cast<EGfxTransform>(static_cast<uint32_t>(EGfxTransform::Texture0) + stage)
                     : EGfxTransform::Count;
}

const char* GfxTransformName(EGfxTransform transform);

// ---- Resources --------------------------------------------------------------------------------------

// The resource types with D3D's numbers 1 to 7, as the video memory report walks them.
enum class EGfxResourceType : uint32_t {
    Surface = 1,
    Volume = 2,
    Texture = 3,
    VolumeTexture = 4,
    CubeTexture = 5,
    VertexBuffer = 6,
    IndexBuffer = 7,
};
inline constexpr uint32_t GfxResourceTypeCount = 8;  // index 0 unused, as in the resource statistics

const char* GfxResourceTypeName(EGfxResourceType type);

enum class EGfxPool : uint32_t { Default, Managed, SystemMem, Scratch };

// Usage bits of resources and format checks, with D3D's numbers (callers quote 0x208 for a dynamic,
// write-only buffer).
inline constexpr uint32_t GfxUsageRenderTarget = 0x1;
inline constexpr uint32_t GfxUsageDepthStencil = 0x2;
inline constexpr uint32_t GfxUsageWriteOnly = 0x8;
inline constexpr uint32_t GfxUsagePoints = 0x40;
inline constexpr uint32_t GfxUsageDynamic = 0x200;
inline constexpr uint32_t GfxUsageAutoGenMipMap = 0x400;

// What a draw call's vertices make, with D3D's numbers.
enum class EGfxPrimitiveType : uint32_t {
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// The type's name for log lines ("TriangleFan", ...); "Unknown" for a number that names none.
const char* GfxPrimitiveTypeName(EGfxPrimitiveType type);
// The vertices (or indices) that count primitives of the type take; 0 for an unknown type.
uint64_t GfxPrimitiveVertexCount(EGfxPrimitiveType type, uint32_t primitiveCount);

// Lock flags of buffers and textures, with D3D's numbers.
inline constexpr uint32_t GfxLockReadOnly = 0x10;
inline constexpr uint32_t GfxLockNoSysLock = 0x800;
inline constexpr uint32_t GfxLockNoOverwrite = 0x1000;
inline constexpr uint32_t GfxLockDiscard = 0x2000;

enum class EGfxDeviceType : uint32_t { Hal, Ref };

// Creation flags, with D3D's numbers as the settings store them.
inline constexpr uint32_t GfxCreateSoftwareVertexProcessing = 0x20;
inline constexpr uint32_t GfxCreateHardwareVertexProcessing = 0x40;

// Clear flags.
inline constexpr uint32_t GfxClearTarget = 0x1;
inline constexpr uint32_t GfxClearZBuffer = 0x2;
inline constexpr uint32_t GfxClearStencil = 0x4;

enum class EGfxSwapEffect : uint32_t { Discard, Flip, Copy };
enum class EGfxPresentInterval : uint32_t { Default, One, Immediate };
inline constexpr uint32_t GfxPresentFlagDiscardDepthStencil = 0x2;

enum class EGfxLightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };

enum class EGfxQueryType : uint32_t { ResourceManager };
inline constexpr uint32_t GfxIssueEnd = 0x1;
inline constexpr uint32_t GfxIssueBegin = 0x2;
inline constexpr uint32_t GfxGetDataFlush = 0x1;

// Version words of the caps: D3D's form, major in bits 8-15 and minor in bits 0-7 of the low half.
inline constexpr uint32_t GfxVertexShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFE0000u | major << 8 | minor; }
inline constexpr uint32_t GfxPixelShaderVersion(uint32_t major, uint32_t minor) { return 0xFFFF0000u | major << 8 | minor; }

// DevCaps bit of hardware transform and lighting.
inline constexpr uint32_t GfxDevCapsHwTransformAndLight = 0x10000;

// ---- Records ----------------------------------------------------------------------------------------

struct SGfxColorValue {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const SGfxColorValue&) const = default;
};

// The light record, byte for byte D3D's 104-byte one: callers copy it whole.
struct SGfxLight {
    EGfxLightType type = EGfxLightType::Spot;
    SGfxColorValue diffuse;
    SGfxColorValue specular;
    SGfxColorValue ambient;
    SGfxVector3 position;
    SGfxVector3 direction;
    float range = 0.0f;
    float falloff = 0.0f;
    float attenuation0 = 0.0f;
    float attenuation1 = 0.0f;
    float attenuation2 = 0.0f;
    float theta = 0.0f;
    float phi = 0.0f;
    bool operator==(const SGfxLight&) const = default;
};
static_assert(sizeof(SGfxLight) == 104);
static_assert(offsetof(SGfxLight, diffuse) == 4 && offsetof(SGfxLight, specular) == 20);
static_assert(offsetof(SGfxLight, ambient) == 36 && offsetof(SGfxLight, position) == 52);
static_assert(offsetof(SGfxLight, direction) == 64 && offsetof(SGfxLight, range) == 76);
static_assert(offsetof(SGfxLight, falloff) == 80 && offsetof(SGfxLight, attenuation0) == 84);
static_assert(offsetof(SGfxLight, attenuation2) == 92 && offsetof(SGfxLight, theta) == 96);
static_assert(offsetof(SGfxLight, phi) == 100);

struct SGfxMaterial {
    SGfxColorValue diffuse;
    SGfxColorValue ambient;
    SGfxColorValue specular;
    SGfxColorValue emissive;
    float power = 0.0f;
    bool operator==(const SGfxMaterial&) const = default;
};
static_assert(sizeof(SGfxMaterial) == 68);

// A rectangle of the target in pixels with its depth range, D3D's layout.
struct SGfxViewport {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
    bool operator==(const SGfxViewport&) const = default;
};
static_assert(sizeof(SGfxViewport) == 24);

// A rectangle from (x1, y1) to (x2, y2), the right and bottom edges excluded.
struct SGfxRect {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
    bool operator==(const SGfxRect&) const = default;
};

struct SDL_Window;

// How the device presents: creation and every reset take it, and fill in a windowed size of 0.
struct SGfxPresentParameters {
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    EGfxFormat backBufferFormat = EGfxFormat::Unknown;
    uint32_t backBufferCount = 1;
    uint32_t multiSampleType = 0;  // the number of samples; 0 for none
    uint32_t multiSampleQuality = 0;
    EGfxSwapEffect swapEffect = EGfxSwapEffect::Discard;
    SDL_Window* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    EGfxFormat autoDepthStencilFormat = EGfxFormat::Unknown;
    uint32_t flags = 0;
    uint32_t fullScreenRefreshRateInHz = 0;
    EGfxPresentInterval presentationInterval = EGfxPresentInterval::Default;
};

// A display mode; the refresh rate in hertz.
struct SGfxDisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t refreshRate = 0;
    EGfxFormat format = EGfxFormat::Unknown;
    bool operator==(const SGfxDisplayMode&) const = default;
};

struct SGfxAdapterIdentifier {
    std::string driver;       // the driver's name and version
    std::string description;  // the renderer's name
    std::string deviceName;   // the display's name
    uint64_t driverVersion = 0;
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t subSysId = 0;
    uint32_t revision = 0;
    uint32_t whqlLevel = 0;
};

// The capabilities callers read.
struct SGfxCaps {
    EGfxDeviceType deviceType = EGfxDeviceType::Hal;
    uint32_t adapterOrdinal = 0;
    uint32_t devCaps = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    uint32_t maxVolumeExtent = 0;
    uint32_t maxAnisotropy = 0;
    uint32_t maxTextureBlendStages = 0;
    uint32_t maxSimultaneousTextures = 0;
    uint32_t maxActiveLights = 0;
    uint32_t maxVertexBlendMatrices = 0;
    uint32_t maxVertexBlendMatrixIndex = 0;
    float maxPointSize = 0.0f;
    uint32_t maxPrimitiveCount = 0;
    uint32_t maxVertexIndex = 0;
    uint32_t maxStreams = 0;
    uint32_t vertexShaderVersion = 0;
    uint32_t pixelShaderVersion = 0;
};

// The gamma ramp of the swap chain: 256 entries per channel.
struct SGfxGammaRamp {
    uint16_t red[256] = {};
    uint16_t green[256] = {};
    uint16_t blue[256] = {};
    bool operator==(const SGfxGammaRamp&) const = default;
};
// The identity ramp (entry i = i × 257).
SGfxGammaRamp GfxIdentityGammaRamp();

// What the resource query tells of one resource type.
struct SGfxResourceStats {
    uint32_t totalManaged = 0;  // live resources of the type
    uint64_t totalBytes = 0;    // their bytes
};
struct SGfxResourceManagerInfo {
    SGfxResourceStats stats[GfxResourceTypeCount];  // indexed by EGfxResourceType
};

// A file image's size and format as it is in the file (before any padding).
struct SGfxImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t mipLevels = 0;
    EGfxFormat format = EGfxFormat::Unknown;
    EGfxResourceType resourceType = EGfxResourceType::Texture;
};

// A surface or a texture level as GetDesc and GetLevelDesc describe it.
struct SGfxSurfaceDesc {
    EGfxFormat format = EGfxFormat::Unknown;
    EGfxResourceType type = EGfxResourceType::Surface;
    uint32_t usage = 0;
    EGfxPool pool = EGfxPool::Default;
    uint32_t multiSampleType = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A level of a volume texture.
struct SGfxVolumeDesc {
    EGfxFormat format = EGfxFormat::Unknown;
    EGfxResourceType type = EGfxResourceType::Volume;
    uint32_t usage = 0;
    EGfxPool pool = EGfxPool::Default;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
};

// What LockRect hands out: the first texel (or block) of the rectangle and the bytes from one row (of
// texels, or of 4 x 4 blocks) to the next.
struct SGfxLockedRect {
    int32_t pitch = 0;
    void* bits = nullptr;
};

// What LockBox hands out; slicePitch the bytes from one slice to the next.
struct SGfxLockedBox {
    int32_t rowPitch = 0;
    int32_t slicePitch = 0;
    void* bits = nullptr;
};

// A box of a volume from (left, top, front) to (right, bottom, back), those edges excluded.
struct SGfxBox {
    uint32_t left = 0;
    uint32_t top = 0;
    uint32_t right = 0;
    uint32_t bottom = 0;
    uint32_t front = 0;
    uint32_t back = 0;
};

// A run of faces (and the vertices they use) of one attribute id in a mesh.
struct SGfxAttributeRange {
    uint32_t attribId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

// An attribute range of a blended mesh with the bones (palette entries) its faces use.
struct SGfxBoneCombination {
    uint32_t attribId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
    std::vector<uint32_t> boneIds;
};

class CGfxMesh;
class CGfxSkinInfo;

// A material of a mesh with the name of its texture file.
struct SGfxExtendedMaterial {
    SGfxMaterial material;
    std::string textureFilename;
};

// A mesh of a frame hierarchy with its materials, adjacency and skin.
struct SGfxMeshContainer {
    std::string name;
    std::shared_ptr<CGfxMesh> mesh;
    std::vector<SGfxExtendedMaterial> materials;
    std::vector<uint32_t> adjacency;
    std::shared_ptr<CGfxSkinInfo> skinInfo;
    SGfxMeshContainer* next = nullptr;
};

// A node of a frame hierarchy; the allocation hierarchy that builds it also frees it.
struct SGfxFrame {
    std::string name;
    SGfxMatrix transformationMatrix = GfxIdentityMatrix();
    SGfxMeshContainer* meshContainer = nullptr;
    SGfxFrame* sibling = nullptr;
    SGfxFrame* firstChild = nullptr;
};
