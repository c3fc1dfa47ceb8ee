// Skins: bones with names, offsets and influences, software skinning of positions and normals, clones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "gfx/gfxfvf.h"
#include "gfx/mesh/skininfo.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Position, normal, one texture set.
struct SVertex {
    SGfxVector3 position;
    SGfxVector3 normal;
    float u = 0.0f, v = 0.0f;
};
constexpr uint32_t kFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1);
static_assert(sizeof(SVertex) == 32);

SGfxMatrix Translation(float x, float y, float z) {
    SGfxMatrix m;
    GfxMatrixTranslation(&m, x, y, z);
    return m;
}

// A quarter turn about z, then the translation.
SGfxMatrix QuarterTurnThen(float x, float y, float z) {
    SGfxMatrix r, t, m;
    GfxMatrixRotationZ(&r, kPi / 2);
    GfxMatrixTranslation(&t, x, y, z);
    GfxMatrixMultiply(&m, &r, &t);
    return m;
}

void ExpectNear(const SGfxVector3& actual, const SGfxVector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Vertex 0 weighted 0.25 on bone 0 and 0.75 on bone 1; vertex 1 only on bone 1; vertex 2 on none.
std::shared_ptr<CGfxSkinInfo> TwoBoneSkin() {
    std::shared_ptr<CGfxSkinInfo> skin;
    EXPECT_EQ(GfxCreateSkinInfoFVF(3, kFvf, 2, &skin), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneName(0, "Hip"), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneName(1, "Knee"), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneOffsetMatrix(1, Translation(0, -2, 0)), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneInfluence(0, {0}, {0.25f}), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneInfluence(1, {1, 0}, {1.0f, 0.75f}), EGfxResult::Ok);
    return skin;
}
}  // namespace

TEST(SkinInfo, KeepsBonesAndInfluences) {
    auto skin = TwoBoneSkin();
    EXPECT_EQ(skin->GetNumBones(), 2u);
    EXPECT_EQ(skin->GetNumVertices(), 3u);
    EXPECT_EQ(skin->GetFVF(), kFvf);
    EXPECT_EQ(skin->GetBoneName(1), "Knee");
    EXPECT_EQ(skin->GetBoneName(2), "");
    EXPECT_EQ(skin->GetBoneOffsetMatrix(1), Translation(0, -2, 0));
    EXPECT_EQ(skin->GetBoneOffsetMatrix(0), GfxIdentityMatrix());
    EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    ASSERT_EQ(skin->GetBoneInfluence(1, vertices, weights), EGfxResult::Ok);
    EXPECT_EQ(vertices, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(weights, (std::vector<float>{1.0f, 0.75f}));
    EXPECT_EQ(skin->GetMaxVertexInfluences(), 2u);

    // A clone shares nothing: changing it leaves the original as it was.
    std::shared_ptr<CGfxSkinInfo> clone;
    ASSERT_EQ(skin->Clone(&clone), EGfxResult::Ok);
    clone->SetBoneName(0, "Other");
    clone->SetBoneInfluence(1, {}, {});
    EXPECT_EQ(skin->GetBoneName(0), "Hip");
    EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
    EXPECT_EQ(clone->GetBoneName(1), "Knee");
}

TEST(SkinInfo, RefusesBadBonesAndInfluences) {
    auto skin = TwoBoneSkin();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { uint32_t bone; std::vector<uint32_t> vertices; std::vector<float> weights; const char* why; };
    for (const auto& c : std::vector<Case>{{2, {0}, {1.0f}, "bone out of range"},
                                           {0xFFFFFFFFu, {0}, {1.0f}, "bone -1"},
                                           {0, {3}, {1.0f}, "vertex out of range"},
                                           {0, {0xFFFFFFFFu}, {1.0f}, "vertex -1"},
                                           {0, {1, 1}, {0.5f, 0.5f}, "vertex twice"},
                                           {0, {0, 1}, {1.0f}, "lengths differ"},
                                           {0, {0}, {nan}, "weight not finite"}}) {
        EXPECT_EQ(skin->SetBoneInfluence(c.bone, c.vertices, c.weights), EGfxResult::InvalidCall) << c.why;
    }
    EXPECT_EQ(skin->GetNumBoneInfluences(0), 1u);  // unchanged
    EXPECT_EQ(skin->SetBoneName(2, "x"), EGfxResult::InvalidCall);
    EXPECT_EQ(skin->SetBoneOffsetMatrix(2, GfxIdentityMatrix()), EGfxResult::InvalidCall);
    std::shared_ptr<CGfxSkinInfo> refused;
    EXPECT_EQ(GfxCreateSkinInfoFVF(3, 0x4000, 2, &refused), EGfxResult::InvalidCall);  // XYZW
    EXPECT_EQ(GfxCreateSkinInfoFVF(3, kFvf, 0xFFFFFFFFu, &refused), EGfxResult::InvalidCall);
    EXPECT_EQ(refused, nullptr);
}

TEST(SkinInfo, SkinsPositionsAndRotatesNormals) {
    auto skin = TwoBoneSkin();
    // Bone 0 moves by (4, 0, 0); bone 1 turns a quarter about z, then moves by (0, 8, 0).
    const SGfxMatrix bones[] = {Translation(4, 0, 0), QuarterTurnThen(0, 8, 0)};
    // The inverse transposes of the bones' matrices: for these, the rotations themselves.
    const SGfxMatrix invTransposes[] = {GfxIdentityMatrix(), QuarterTurnThen(0, 0, 0)};
    const SVertex source[] = {{{1, 0, 0}, {1, 0, 0}, 0.5f, 0.25f},
                              {{0, 2, 0}, {0, 1, 0}, 1.0f, 0.0f},
                              {{2, 3, 4}, {0, 0, 1}, 0.75f, 1.0f}};
    struct Case { const SGfxMatrix* invTransposes; const char* what; };
    for (auto c : std::initializer_list<Case>{{nullptr, "bone matrices"}, {invTransposes, "inverse transposes"}}) {
        SVertex skinned[3];
        ASSERT_EQ(skin->UpdateSkinnedMesh(bones, c.invTransposes, 2, source, skinned), EGfxResult::Ok);
        // 0.25 × (5, 0, 0) + 0.75 × (0, 9, 0)
        ExpectNear(skinned[0].position, {1.25f, 6.75f, 0.0f}, c.what);
        // 0.25 × (1, 0, 0) + 0.75 × (0, 1, 0): turned, never moved
        ExpectNear(skinned[0].normal, {0.25f, 0.75f, 0.0f}, c.what);
        ExpectNear(skinned[1].position, {-2.0f, 8.0f, 0.0f}, c.what);
        ExpectNear(skinned[1].normal, {-1.0f, 0.0f, 0.0f}, c.what);
        EXPECT_EQ(skinned[2].position, (SGfxVector3{2, 3, 4})) << c.what;  // no bone: as it was
        EXPECT_EQ(skinned[2].normal, (SGfxVector3{0, 0, 1})) << c.what;
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(skinned[v].u, source[v].u) << c.what;
            EXPECT_EQ(skinned[v].v, source[v].v) << c.what;
        }
    }
    SVertex skinned[3];
    EXPECT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, 1, source, skinned), EGfxResult::InvalidCall);
    EXPECT_EQ(skin->UpdateSkinnedMesh(nullptr, nullptr, 2, source, skinned), EGfxResult::InvalidCall);
}
