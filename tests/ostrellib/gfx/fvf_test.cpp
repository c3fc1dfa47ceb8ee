// Flexible vertex formats: strides and layouts from the bits, refused bits, and one vertex read back.
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/gfxfvf.h"

namespace {
using T = EGfxVertexElementType;
}

// The stride is the sum of the fields present: 0x152 is position 12, normal 12, colour 4 and one
// pair 8, so 36. A size flag replaces the default pair of its own set: 0x202 with four floats in
// set 1 is 12 + 8 + 16 = 36. A refused format answers 0.
TEST(GfxFvf, StridesComeFromTheBits) {
    struct Case { uint32_t fvf; uint32_t stride; };
    for (Case c : std::initializer_list<Case>{
             {0x002, 12},  // points and impassable terrain: position only
             {0x042, 16},  // position and colour
             {0x102, 20},
             {0x142, 24},
             {0x052, 28},
             {0x202, 28},  // two texture pairs
             {0x112, 32},
             {0x152, 36},
             {GfxFvfXyzB2 | GfxFvfNormal | GfxFvfTex(1), 40},
             {0x102 | GfxFvfTexCoordSize1(0), 16},
             {0x202 | GfxFvfTexCoordSize4(1), 36},
             {GfxFvfXyzB4 | GfxFvfSpecular | GfxFvfTex(8), 96},
             // refused: pre-transformed, no position, point size, XYZW, nine sets, packed last weight
             {0x004, 0},
             {0x040, 0},
             {0x022, 0},
             {0x4002, 0},
             {0x902, 0},
             {0x1008, 0},
             {0x000, 0}}) {
        EXPECT_EQ(GfxFvfStride(c.fvf), c.stride) << std::hex << c.fvf;
    }
}

// Offsets follow the fixed field order, and an absent field takes no room.
TEST(GfxFvf, LaysFieldsOutInTheirOrder) {
    SGfxFvfLayout layout;
    ASSERT_TRUE(GfxDecodeFvf(0x152, layout));
    EXPECT_EQ(layout.position, (SGfxVertexElement{0, T::Float3}));
    EXPECT_FALSE(layout.blendWeights.IsPresent());
    EXPECT_EQ(layout.normal, (SGfxVertexElement{12, T::Float3}));
    EXPECT_EQ(layout.diffuse, (SGfxVertexElement{24, T::Color}));
    EXPECT_FALSE(layout.specular.IsPresent());
    EXPECT_EQ(layout.texCoordSets, 1u);
    EXPECT_EQ(layout.texCoords[0], (SGfxVertexElement{28, T::Float2}));

    ASSERT_TRUE(GfxDecodeFvf(GfxFvfXyzB3 | GfxFvfDiffuse | GfxFvfSpecular | GfxFvfTex(2) | GfxFvfTexCoordSize3(1),
                             layout));
    // Three weights fill bytes 12 to 23, the two colours follow at 24 and 28, the pair at 32 and
    // the triple at 40, which ends at 52.
    EXPECT_EQ(layout.blendWeights, (SGfxVertexElement{12, T::Float3}));
    EXPECT_EQ(layout.diffuse, (SGfxVertexElement{24, T::Color}));
    EXPECT_EQ(layout.specular, (SGfxVertexElement{28, T::Color}));
    EXPECT_EQ(layout.texCoords[0], (SGfxVertexElement{32, T::Float2}));
    EXPECT_EQ(layout.texCoords[1], (SGfxVertexElement{40, T::Float3}));
    EXPECT_EQ(layout.stride, 52u);

    // The same layout object is used again: a refused format must overwrite the 52 left in it with
    // 0.
    EXPECT_FALSE(GfxDecodeFvf(0x004, layout));
    EXPECT_EQ(layout.stride, 0u);
}

TEST(GfxFvf, ReadsAVertexBack) {
    struct SVertex { float x, y, z, nx, ny, nz; uint32_t colour; float u, v; };
    // Padding in the struct would shift the copied bytes away from the offsets of 0x152.
    static_assert(sizeof(SVertex) == 36);
    SVertex vertex{1.5f, -2.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0x80FF0010, 0.25f, 0.75f};
    uint8_t bytes[36];
    std::memcpy(bytes, &vertex, sizeof bytes);
    SGfxFvfLayout layout;
    ASSERT_TRUE(GfxDecodeFvf(0x152, layout));
    SGfxDecodedVertex decoded = GfxDecodeVertex(layout, bytes);
    EXPECT_EQ(decoded.position, (SGfxVector3{1.5f, -2.0f, 3.0f}));
    EXPECT_EQ(decoded.normal, (SGfxVector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(decoded.diffuse, 0x80FF0010u);
    // Fields the format lacks read as 0, and so do the components a pair does not supply,
    // including the fourth.
    EXPECT_EQ(decoded.specular, 0u);
    EXPECT_EQ(decoded.texCoords[0], (SGfxVector4{0.25f, 0.75f, 0.0f, 0.0f}));
    EXPECT_EQ(decoded.texCoords[1], SGfxVector4{});
}
