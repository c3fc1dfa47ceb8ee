// Effect files: the parser of an effect's `#pragma ostrel` lines and file-scope uniforms, and the
// assembly of the GLSL text that one stage of a pass compiles.
//
// An effect is one GLSL file. Its techniques, passes and samplers are pragma lines:
//     #pragma ostrel technique over
//     #pragma ostrel pass SpriteVertex OverPixel alphablendenable=true srcblend=srcalpha destblend=invsrcalpha
//     #pragma ostrel sampler tex0 minfilter=linear magfilter=linear addressu=clamp
// A pass names its vertex and fragment entry points (functions returning vec4) and sets render states;
// a sampler line sets the sampler states of the sampler uniform of that name. Keys are the render- and
// sampler-state names in lower case; values are true/false, numbers (decimal or 0x hexadecimal) or the
// value names in lower case (colorwriteenable takes red|green|blue|alpha or a number). The parameters
// are the file-scope uniforms in order, with their initialiser as default (zero without one). The
// parser does not run the preprocessor: pragma lines and uniforms count wherever they stand outside
// comments, so a uniform declared for each stage under #ifdef is one parameter.
//
// The parser only describes the file: it resolves every key and value to the enums below, which the
// effect object maps to the device's states when it is built. It compiles nothing, so the recording
// backend and the GL device read the same parameters and techniques.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Render states a pass may set, by their lower-case key names (zenable, srcblend, ...).
enum class EGfxEffectRenderState : uint8_t {
    ZEnable, FillMode, ShadeMode, ZWriteEnable, AlphaTestEnable, LastPixel, SrcBlend, DestBlend, CullMode,
    ZFunc, AlphaRef, AlphaFunc, DitherEnable, AlphaBlendEnable, FogEnable, SpecularEnable, FogColor,
    FogTableMode, FogStart, FogEnd, FogDensity, RangeFogEnable, TextureFactor, Clipping, Lighting, Ambient,
    FogVertexMode, ColorVertex, LocalViewer, NormalizeNormals, DiffuseMaterialSource, SpecularMaterialSource,
    AmbientMaterialSource, EmissiveMaterialSource, VertexBlend, PointSize, PointSizeMin, PointSpriteEnable,
    PointScaleEnable, PointScaleA, PointScaleB, PointScaleC, PointSizeMax, ColorWriteEnable, BlendOp,
    ScissorTestEnable, SlopeScaleDepthBias, DepthBias, SeparateAlphaBlendEnable, SrcBlendAlpha,
    DestBlendAlpha, BlendOpAlpha, BlendFactor,
};

// Sampler states a sampler line may set.
enum class EGfxEffectSamplerState : uint8_t {
    MinFilter, MagFilter, MipFilter, MipMapLodBias, MaxAnisotropy, AddressU, AddressV, AddressW,
};

// How a state's value is held in its 32-bit word: Bool 0 or 1; Number and Color the number (a colour
// as 0xAARRGGBB); Float the float's bits; ColorMask the EGfxEffectColorMask bits; the others the number
// of the named value in the enum of that name below.
enum class EGfxEffectValueKind : uint8_t {
    Bool, Number, Color, Float, ColorMask, Blend, BlendOp, Compare, Cull, Fill, Shade, FogMode,
    MaterialSource, VertexBlend, Filter, Address,
};

enum class EGfxEffectBlend : uint8_t {
    Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InvDestAlpha, DestColor,
    InvDestColor, SrcAlphaSat, BothSrcAlpha, BothInvSrcAlpha, BlendFactor, InvBlendFactor,
};
enum class EGfxEffectBlendOp : uint8_t { Add, Subtract, RevSubtract, Min, Max };
enum class EGfxEffectCompare : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class EGfxEffectCull : uint8_t { None, Clockwise, CounterClockwise };
enum class EGfxEffectFill : uint8_t { Point, Wireframe, Solid };
enum class EGfxEffectShade : uint8_t { Flat, Gouraud, Phong };
enum class EGfxEffectFogMode : uint8_t { None, Exp, Exp2, Linear };
enum class EGfxEffectMaterialSource : uint8_t { Material, Color1, Color2 };
enum class EGfxEffectVertexBlend : uint8_t { Disable, Weights1, Weights2, Weights3, Tweening, Weights0 };
enum class EGfxEffectFilter : uint8_t { None, Point, Linear, Anisotropic };  // None only for mipfilter
enum class EGfxEffectAddress : uint8_t { Wrap, Mirror, Clamp, Border, MirrorOnce };
enum EGfxEffectColorMask : uint32_t { GfxColorMaskRed = 1, GfxColorMaskGreen = 2, GfxColorMaskBlue = 4, GfxColorMaskAlpha = 8 };

// The kind and lower-case key name of a state.
EGfxEffectValueKind GfxEffectValueKindOf(EGfxEffectRenderState state);
EGfxEffectValueKind GfxEffectValueKindOf(EGfxEffectSamplerState state);
const char* GfxEffectStateName(EGfxEffectRenderState state);
const char* GfxEffectStateName(EGfxEffectSamplerState state);

// One key=value of a pass line, resolved.
struct SGfxEffectPassState {
    EGfxEffectRenderState state = EGfxEffectRenderState::ZEnable;
    uint32_t value = 0;
    int line = 0;
};

// One key=value of a sampler line, resolved.
struct SGfxEffectSamplerKey {
    EGfxEffectSamplerState state = EGfxEffectSamplerState::MinFilter;
    uint32_t value = 0;
    int line = 0;
};

struct SGfxEffectPass {
    std::string vertexEntry;    // returns the position in D3D clip space
    std::string fragmentEntry;  // returns the colour
    std::vector<SGfxEffectPassState> states;  // in the line's order
    int line = 0;
};

struct SGfxEffectTechnique {
    std::string name;
    std::vector<SGfxEffectPass> passes;
    int line = 0;
};

struct SGfxEffectSampler {
    std::string name;  // the sampler uniform it configures
    std::vector<SGfxEffectSamplerKey> keys;
    int line = 0;
};

enum class EGfxEffectParameterType : uint8_t { Float, Int, Bool, Vector2, Vector3, Vector4, Matrix, Sampler2D, Sampler3D };

// Components of a parameter of that type: 1 for scalars, 2-4 for vectors, 16 for mat4, 0 for samplers.
int GfxEffectParameterComponents(EGfxEffectParameterType type);

struct SGfxEffectParameter {
    EGfxEffectParameterType type = EGfxEffectParameterType::Float;
    std::string name;
    // The default, one 32-bit word per component: a float's bits for float, vectors and mat4 (in GLSL's
    // column-major order, which is the D3D matrix's row-major order), the value for int, 0 or 1 for bool.
    std::vector<uint32_t> defaults;
    int line = 0;
};

struct SGfxEffectFile {
    std::vector<SGfxEffectTechnique> techniques;  // in file order, at least one
    std::vector<SGfxEffectSampler> samplers;      // the sampler lines, in file order
    std::vector<SGfxEffectParameter> parameters;  // the uniforms, in declaration order
};

struct SGfxEffectFileError {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string message;
};

// Parses an effect file's text. On failure answers false with the first error; `file` is then partial.
bool GfxParseEffectFile(std::string_view text, SGfxEffectFile& file, SGfxEffectFileError& error);

// "path(line): message", the error text of a failed load.
std::string GfxEffectFileErrorText(const std::string& path, const SGfxEffectFileError& error);

enum class EGfxEffectStage : uint8_t { Vertex, Fragment };

// The GLSL source that one stage of a pass compiles: `#version 330 core`; in the vertex stage the
// attributes inPosition (location 0), inNormal (1), inDiffuse (2), inSpecular (3), inBlendWeights (4)
// and inTexCoord0-7 (8-15); OSTREL_VARYING (out in the vertex stage, in in the fragment stage);
// OSTREL_VERTEX or OSTREL_FRAGMENT; `#line 1` and the file, so compiler logs name the file's lines; then
// a main that calls the pass's entry point: `gl_Position = OstrelClip(Entry());` or
// `OstrelOutput(Entry());`.
//
// OstrelClip (D3D clip space to GL's: the depth remap, the half-pixel offset and the flip) and
// OstrelOutput (the alpha test, then the fragment colour) are only declared here. Their bodies and
// uniforms belong to the GL device, which compiles one shader object per stage defining them and
// attaches it to every pass's program, so every effect shares the device's conventions.
std::string GfxAssembleEffectPassSource(std::string_view text, const SGfxEffectPass& pass, EGfxEffectStage stage);
// The prelude alone, up to OSTREL_VERTEX or OSTREL_FRAGMENT: the fixed-function family's programs share it.
std::string GfxEffectPrelude(EGfxEffectStage stage);
