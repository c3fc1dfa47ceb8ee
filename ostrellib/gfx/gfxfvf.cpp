// Decoding of flexible vertex formats and of single vertices.
#include "gfx/gfxfvf.h"

#include <cstring>

namespace {
// The index in this table is the number of blend weights, from XYZ at 0 to XYZB4 at 4.
// GfxDecodeFvf counts on that order.
constexpr uint32_t PositionBits[] = {GfxFvfXyz, GfxFvfXyzB1, GfxFvfXyzB2, GfxFvfXyzB3, GfxFvfXyzB4};
// The upper sixteen bits hold two size bits for each of eight texture sets. Sizes given for sets
// beyond the format's count are accepted and ignored.
constexpr uint32_t KnownBits = GfxFvfPositionMask | GfxFvfNormal | GfxFvfDiffuse | GfxFvfSpecular |
                               GfxFvfTexCountMask | 0xFFFF0000u;

// Relies on Float1 to Float4 directly following None in the enum, so 3 gives Float3. Only 1 to 4
// are valid; 5 would land on Color.
EGfxVertexElementType FloatType(uint32_t floats) {
    return static_cast<EGfxVertexElementType>(static_cast<uint32_t>(EGfxVertexElementType::None) + floats);
}

// TEXCOORDSIZE's two bits of a set: 0 → 2 floats, 1 → 3, 2 → 4, 3 → 1.
uint32_t TexCoordFloats(uint32_t fvf, uint32_t set) {
    constexpr uint32_t Floats[] = {2, 3, 4, 1};
    // Set 1 has its code in bits 18 and 19, so 1u << 18 gives code 1 and 3 floats.
    return Floats[(fvf >> (set * 2 + 16)) & 3];
}

float ReadFloat(const uint8_t* data) {
    float value;
    // Copied bytewise because a field may lie at any address; a cast pointer would need float
    // alignment.
    std::memcpy(&value, data, sizeof value);
    return value;
}

uint32_t ReadColor(const uint8_t* data) {
    uint32_t value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// The element's floats, zero beyond those it has.
std::array<float, 4> ReadFloats(const SGfxVertexElement& element, const uint8_t* vertex) {
    std::array<float, 4> values{};
    // An absent element has size 0, so nothing is read for it. Color is excluded because its
    // packed bits are no float.
    uint32_t floats = element.type == EGfxVertexElementType::Color ? 0 : GfxVertexElementSize(element.type) / 4;
    for (uint32_t i = 0; i < floats; ++i) values[i] = ReadFloat(vertex + element.offset + i * 4);
    return values;
}
}  // namespace

uint32_t GfxVertexElementSize(EGfxVertexElementType type) {
    switch (type) {
        case EGfxVertexElementType::None: return 0;
        case EGfxVertexElementType::Float1:
        case EGfxVertexElementType::Color: return 4;
        case EGfxVertexElementType::Float2: return 8;
        case EGfxVertexElementType::Float3: return 12;
        case EGfxVertexElementType::Float4: return 16;
    }
    return 0;
}

bool GfxDecodeFvf(uint32_t fvf, SGfxFvfLayout& layout) {
    // Reset first, so a refused format leaves the empty layout; the result is built aside and
    // copied only on success.
    layout = SGfxFvfLayout();
    uint32_t position = fvf & GfxFvfPositionMask;
    uint32_t weights = 0;
    while (weights < std::size(PositionBits) && PositionBits[weights] != position) ++weights;
    uint32_t sets = (fvf & GfxFvfTexCountMask) >> GfxFvfTexCountShift;
    // The count field can say up to 15, and this limit keeps the loop below inside the eight
    // entries of texCoords.
    if (weights == std::size(PositionBits) || (fvf & ~KnownBits) != 0 || sets > GfxFvfMaxTexCoordSets) return false;

    SGfxFvfLayout made;
    made.fvf = fvf;
    uint32_t offset = 0;
    // Each call places its element at the running offset, so the order of calls is the order in
    // memory. XYZ, diffuse and one set of 2 floats give offsets 0, 12 and 16 and a stride of 24.
    auto add = [&offset](SGfxVertexElement& element, EGfxVertexElementType type) {
        element = SGfxVertexElement{offset, type};
        offset += GfxVertexElementSize(type);
    };
    add(made.position, EGfxVertexElementType::Float3);
    if (weights > 0) add(made.blendWeights, FloatType(weights));
    if ((fvf & GfxFvfNormal) != 0) add(made.normal, EGfxVertexElementType::Float3);
    if ((fvf & GfxFvfDiffuse) != 0) add(made.diffuse, EGfxVertexElementType::Color);
    if ((fvf & GfxFvfSpecular) != 0) add(made.specular, EGfxVertexElementType::Color);
    made.texCoordSets = sets;
    for (uint32_t set = 0; set < sets; ++set) add(made.texCoords[set], FloatType(TexCoordFloats(fvf, set)));
    made.stride = offset;
    layout = made;
    return true;
}

uint32_t GfxFvfStride(uint32_t fvf) {
    SGfxFvfLayout layout;
    return GfxDecodeFvf(fvf, layout) ? layout.stride : 0;
}

SGfxDecodedVertex GfxDecodeVertex(const SGfxFvfLayout& layout, const uint8_t* data) {
    SGfxDecodedVertex vertex;
    auto position = ReadFloats(layout.position, data);
    vertex.position = SGfxVector3{position[0], position[1], position[2]};
    vertex.blendWeights = ReadFloats(layout.blendWeights, data);
    auto normal = ReadFloats(layout.normal, data);
    vertex.normal = SGfxVector3{normal[0], normal[1], normal[2]};
    // An absent colour has offset 0, so without this test the bits of the position's x would be
    // read as a colour.
    if (layout.diffuse.IsPresent()) vertex.diffuse = ReadColor(data + layout.diffuse.offset);
    if (layout.specular.IsPresent()) vertex.specular = ReadColor(data + layout.specular.offset);
    for (uint32_t set = 0; set < layout.texCoordSets; ++set) {
        auto values = ReadFloats(layout.texCoords[set], data);
        vertex.texCoords[set] = SGfxVector4{values[0], values[1], values[2], values[3]};
    }
    return vertex;
}
