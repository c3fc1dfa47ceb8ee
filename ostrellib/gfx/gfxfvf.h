// Flexible vertex formats: the FVF bits callers pass (D3D's numbers), their decoding into a vertex
// layout (offset and type of the position, blend weights, normal, colours and each texture-coordinate
// set) and the reading of one vertex back from its bytes.
//
// A format's fields lie in a fixed order: position (with 1 to 4 blend weights after x, y, z), normal,
// diffuse, specular, then the texture sets 0 to n - 1, each of 2 floats unless TEXCOORDSIZE says 1, 3 or
// 4. The stride of a stream may exceed the format's (a hidden field after the declared ones): the layout
// comes from the format, the step between vertices from the stream.
#pragma once

#include <array>
#include <cstdint>

#include "gfx/gfxmath.h"

inline constexpr uint32_t GfxFvfXyz = 0x002;
inline constexpr uint32_t GfxFvfXyzB1 = 0x006;
inline constexpr uint32_t GfxFvfXyzB2 = 0x008;
inline constexpr uint32_t GfxFvfXyzB3 = 0x00A;
inline constexpr uint32_t GfxFvfXyzB4 = 0x00C;
inline constexpr uint32_t GfxFvfPositionMask = 0x400E;
inline constexpr uint32_t GfxFvfNormal = 0x010;
inline constexpr uint32_t GfxFvfDiffuse = 0x040;
inline constexpr uint32_t GfxFvfSpecular = 0x080;
inline constexpr uint32_t GfxFvfTexCountMask = 0xF00;
inline constexpr uint32_t GfxFvfTexCountShift = 8;
inline constexpr uint32_t GfxFvfMaxTexCoordSets = 8;
// TEXn: n texture-coordinate sets.
inline constexpr uint32_t GfxFvfTex(uint32_t sets) { return sets << GfxFvfTexCountShift; }
// TEXCOORDSIZEn(set): the floats of one set (2 when not given).
inline constexpr uint32_t GfxFvfTexCoordSize1(uint32_t set) { return 3u << (set * 2 + 16); }
inline constexpr uint32_t GfxFvfTexCoordSize2(uint32_t set) { return 0u; }
inline constexpr uint32_t GfxFvfTexCoordSize3(uint32_t set) { return 1u << (set * 2 + 16); }
inline constexpr uint32_t GfxFvfTexCoordSize4(uint32_t set) { return 2u << (set * 2 + 16); }

// One field of a vertex: floats, or a packed 32-bit A8R8G8B8 colour.
enum class EGfxVertexElementType : uint8_t { None, Float1, Float2, Float3, Float4, Color };

struct SGfxVertexElement {
    uint32_t offset = 0;
    EGfxVertexElementType type = EGfxVertexElementType::None;
    bool IsPresent() const { return type != EGfxVertexElementType::None; }
    bool operator==(const SGfxVertexElement&) const = default;
};

// Bytes of a field of the type.
uint32_t GfxVertexElementSize(EGfxVertexElementType type);

// The layout of a format. Blend weights: Float1 to Float4 for XYZB1 to XYZB4.
struct SGfxFvfLayout {
    uint32_t fvf = 0;
    uint32_t stride = 0;  // the format's bytes per vertex
    SGfxVertexElement position;
    SGfxVertexElement blendWeights;
    SGfxVertexElement normal;
    SGfxVertexElement diffuse;
    SGfxVertexElement specular;
    uint32_t texCoordSets = 0;
    std::array<SGfxVertexElement, GfxFvfMaxTexCoordSets> texCoords{};
};

// Decodes a format; false (and the layout of fvf 0) for a format without a position or with bits the
// layer does not offer (pre-transformed positions, XYZW, a fifth blend weight, point sizes, packed last
// blend weights, more than 8 texture sets).
bool GfxDecodeFvf(uint32_t fvf, SGfxFvfLayout& layout);
// The format's bytes per vertex; 0 for a format GfxDecodeFvf refuses.
uint32_t GfxFvfStride(uint32_t fvf);

// One vertex read back as floats and colours; absent fields stay zero.
struct SGfxDecodedVertex {
    SGfxVector3 position;
    std::array<float, 4> blendWeights{};
    SGfxVector3 normal;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    std::array<SGfxVector4, GfxFvfMaxTexCoordSets> texCoords{};  // unused components zero
};

// Reads the vertex at data (at least layout.stride bytes).
SGfxDecodedVertex GfxDecodeVertex(const SGfxFvfLayout& layout, const uint8_t* data);
