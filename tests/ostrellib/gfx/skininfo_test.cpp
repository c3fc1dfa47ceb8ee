// Skins: bones with names, offsets and influences, software skinning of positions and normals, clones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <vector>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxfvf.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/skininfo.h"
#include "gfxtestsupport.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Position, normal, one texture set.
struct SVertex {
    SGfxVector3 position;
    SGfxVector3 normal;
    float u = 0.0f, v = 0.0f;
};
constexpr uint32_t kFvf = GfxFvfXyz | GfxFvfNormal | GfxFvfTex(1);
// The skin reads and writes these vertices as raw memory laid out by kFvf: 12 bytes of position,
// 12 of normal and 8 of texture coordinates make 32. A new field or padding would move the normals
// away from where the code of the format says they are.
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
    // The left matrix acts first, so the turn happens about the origin and the shift comes after
    // it. With (0, 8, 0) the point (1, 0, 0) turns to (0, 1, 0) and ends at (0, 9, 0); swapped
    // factors would turn the shift as well.
    GfxMatrixMultiply(&m, &r, &t);
    return m;
}

void ExpectNear(const SGfxVector3& actual, const SGfxVector3& expected, const std::string& what) {
    // The tolerance is needed because the cosine of a float near pi / 2 is a tiny number rather
    // than zero, which leaves small remainders in every turned coordinate.
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Vertex 0 weighted 0.25 on bone 0 and 0.75 on bone 1; vertex 1 only on bone 1; vertex 2 on none.
std::shared_ptr<CGfxSkinInfo> TwoBoneSkin() {
    std::shared_ptr<CGfxSkinInfo> skin;
    // EXPECT stands here instead of ASSERT because a failing ASSERT returns without a value, which
    // only compiles in a function returning void.
    EXPECT_EQ(GfxCreateSkinInfoFVF(3, kFvf, 2, &skin), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneName(0, "Hip"), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneName(1, "Knee"), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneOffsetMatrix(1, Translation(0, -2, 0)), EGfxResult::Ok);
    EXPECT_EQ(skin->SetBoneInfluence(0, {0}, {0.25f}), EGfxResult::Ok);
    // The vertices are given out of ascending order on purpose: KeepsBonesAndInfluences expects
    // {1, 0} back with the weights still paired, so the skin must not sort its lists.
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
    // Reading the name of a bone past the end gives an empty string, whereas setting one there is
    // refused with InvalidCall.
    EXPECT_EQ(skin->GetBoneName(2), "");
    EXPECT_EQ(skin->GetBoneOffsetMatrix(1), Translation(0, -2, 0));
    // Bone 0 never had an offset set, so this pins the default: a fresh bone starts with the
    // identity.
    EXPECT_EQ(skin->GetBoneOffsetMatrix(0), GfxIdentityMatrix());
    EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    ASSERT_EQ(skin->GetBoneInfluence(1, vertices, weights), EGfxResult::Ok);
    EXPECT_EQ(vertices, (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(weights, (std::vector<float>{1.0f, 0.75f}));
    // This counts bones per vertex, not vertices per bone. Vertex 0 has two, vertex 1 one and
    // vertex 2 none, so the maximum is 2.
    EXPECT_EQ(skin->GetMaxVertexInfluences(), 2u);

    // A clone shares nothing: changing it leaves the original as it was.
    std::shared_ptr<CGfxSkinInfo> clone;
    ASSERT_EQ(skin->Clone(&clone), EGfxResult::Ok);
    clone->SetBoneName(0, "Other");
    // Bone 1 of the clone is given empty lists while the original must still report two
    // influences, which shows that the lists themselves were copied and not just the handles to
    // them.
    clone->SetBoneInfluence(1, {}, {});
    EXPECT_EQ(skin->GetBoneName(0), "Hip");
    EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
    EXPECT_EQ(clone->GetBoneName(1), "Knee");
}

TEST(SkinInfo, RefusesBadBonesAndInfluences) {
    auto skin = TwoBoneSkin();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { uint32_t bone; std::vector<uint32_t> vertices; std::vector<float> weights; const char* why; };
    // Each row breaks one rule and keeps the rest valid, so a failure points at a single check.
    // The 0xFFFFFFFF rows would slip past a range test done on signed numbers, and the row with
    // vertex 1 twice has weights that add up to 1, so the repetition alone must be enough to
    // refuse it.
    for (const auto& c : std::vector<Case>{{2, {0}, {1.0f}, "bone out of range"},
                                           {0xFFFFFFFFu, {0}, {1.0f}, "bone -1"},
                                           {0, {3}, {1.0f}, "vertex out of range"},
                                           {0, {0xFFFFFFFFu}, {1.0f}, "vertex -1"},
                                           {0, {1, 1}, {0.5f, 0.5f}, "vertex twice"},
                                           {0, {0, 1}, {1.0f}, "lengths differ"},
                                           {0, {0}, {nan}, "weight not finite"}}) {
        EXPECT_EQ(skin->SetBoneInfluence(c.bone, c.vertices, c.weights), EGfxResult::InvalidCall) << c.why;
    }
    // A refused call must leave the bone's earlier list whole. Five of the rows aim at bone 0,
    // which still has its one influence from TwoBoneSkin, so the input has to be checked before
    // anything is stored.
    EXPECT_EQ(skin->GetNumBoneInfluences(0), 1u);  // unchanged
    EXPECT_EQ(skin->SetBoneName(2, "x"), EGfxResult::InvalidCall);
    EXPECT_EQ(skin->SetBoneOffsetMatrix(2, GfxIdentityMatrix()), EGfxResult::InvalidCall);
    std::shared_ptr<CGfxSkinInfo> refused;
    EXPECT_EQ(GfxCreateSkinInfoFVF(3, 0x4000, 2, &refused), EGfxResult::InvalidCall);  // XYZW
    // A bone count of this size has to be turned down before memory is reserved for it. The
    // pointer starts null and must still be null after both refused creations.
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
    // The same results are expected from both rounds. With a null pointer the normals are turned
    // by the bone matrices themselves, so their translations must be kept out; with the inverse
    // transposes given, those are used. For a pure rotation the two agree.
    for (auto c : std::initializer_list<Case>{{nullptr, "bone matrices"}, {invTransposes, "inverse transposes"}}) {
        SVertex skinned[3];
        ASSERT_EQ(skin->UpdateSkinnedMesh(bones, c.invTransposes, 2, source, skinned), EGfxResult::Ok);
        // 0.25 × (5, 0, 0) + 0.75 × (0, 9, 0)
        ExpectNear(skinned[0].position, {1.25f, 6.75f, 0.0f}, c.what);
        // 0.25 × (1, 0, 0) + 0.75 × (0, 1, 0): turned, never moved
        ExpectNear(skinned[0].normal, {0.25f, 0.75f, 0.0f}, c.what);
        // Bone 1's offset matrix takes no part here. The bone matrix alone sends (0, 2, 0) to (-2,
        // 0, 0) and then to (-2, 8, 0); applying the offset (0, -2, 0) first would give (0, 8, 0).
        // Callers must therefore pass matrices that already include the offsets.
        ExpectNear(skinned[1].position, {-2.0f, 8.0f, 0.0f}, c.what);
        ExpectNear(skinned[1].normal, {-1.0f, 0.0f, 0.0f}, c.what);
        // A plain weighted sum over no bones would put this vertex at the origin with a zero
        // normal, so vertices without influences need a case of their own. The values are compared
        // exactly, since no arithmetic should touch them.
        EXPECT_EQ(skinned[2].position, (SGfxVector3{2, 3, 4})) << c.what;  // no bone: as it was
        EXPECT_EQ(skinned[2].normal, (SGfxVector3{0, 0, 1})) << c.what;
        for (int v = 0; v < 3; ++v) {
            EXPECT_EQ(skinned[v].u, source[v].u) << c.what;
            EXPECT_EQ(skinned[v].v, source[v].v) << c.what;
        }
    }
    SVertex skinned[3];
    // The matrix count must cover the skin's bones: one matrix for two bones is refused, as is a
    // missing array on the next line.
    EXPECT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, 1, source, skinned), EGfxResult::InvalidCall);
    EXPECT_EQ(skin->UpdateSkinnedMesh(nullptr, nullptr, 2, source, skinned), EGfxResult::InvalidCall);
}

namespace {
// A face's attribute id and the bones that move each of its corners (equal shares).
struct SFace {
    // corners holds three lists, one for each corner. {{0}, {1}, {0, 1}} means corner 0 follows
    // bone 0, corner 1 follows bone 1 and corner 2 follows both at 0.5 each; an empty list is a
    // corner that no bone moves.
    uint32_t attribId;
    std::vector<std::vector<uint32_t>> corners;
};

// A mesh of separate triangles (corner k of face f at (f, k, 0), normal (0, 0, -1)) with its skin.
void SkinnedFaces(const std::shared_ptr<CGfxDevice>& device, const std::vector<SFace>& faces, uint32_t numBones,
                  std::shared_ptr<CGfxMesh>& mesh, std::shared_ptr<CGfxSkinInfo>& skin) {
    const uint32_t fvf = GfxFvfXyz | GfxFvfNormal;
    const uint32_t count = static_cast<uint32_t>(faces.size());
    // No vertex is shared between faces, so corner k of face f is always vertex 3 * f + k.
    // GroupsFacesIntoBoneCombinations relies on this numbering to tell where each remapped vertex
    // came from.
    ASSERT_EQ(GfxCreateMeshFVF(count, 3 * count, GfxMeshManaged, fvf, device, mesh), EGfxResult::Ok);
    ASSERT_EQ(GfxCreateSkinInfoFVF(3 * count, fvf, numBones, &skin), EGfxResult::Ok);
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> indices;
    // The faces name bones by corner, but SetBoneInfluence wants the vertices by bone, so the loop
    // below turns the relation round and collects one list per bone.
    std::vector<std::vector<uint32_t>> vertices(numBones);
    std::vector<std::vector<float>> weights(numBones);
    for (uint32_t f = 0; f < count; ++f) {
        for (uint32_t k = 0; k < 3; ++k) {
            // Six floats in the order of fvf, position and then normal, appended as 24 raw bytes.
            // Changing the format means changing this array too.
            const float vertex[6] = {float(f), float(k), 0.0f, 0.0f, 0.0f, -1.0f};
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(vertex),
                         reinterpret_cast<const uint8_t*>(vertex) + sizeof vertex);
            indices.push_back(3 * f + k);
            for (uint32_t bone : faces[f].corners[k]) {
                vertices[bone].push_back(3 * f + k);
                // The shares of a corner add up to 1. The division runs only inside the loop over
                // its bones, so an empty corner never divides by zero. Naming a bone twice in one
                // corner would list the vertex twice, which SetBoneInfluence refuses.
                weights[bone].push_back(1.0f / faces[f].corners[k].size());
            }
        }
    }
    ASSERT_EQ(mesh->Write(bytes, indices), EGfxResult::Ok);
    uint32_t* ids = nullptr;
    ASSERT_EQ(mesh->LockAttributeBuffer(0, &ids), EGfxResult::Ok);
    for (uint32_t f = 0; f < count; ++f) ids[f] = faces[f].attribId;
    ASSERT_EQ(mesh->UnlockAttributeBuffer(), EGfxResult::Ok);
    // Bones that no face uses are set too, with empty lists, and that must succeed: the first case
    // of the blend test uses three of its five bones.
    for (uint32_t b = 0; b < numBones; ++b) ASSERT_EQ(skin->SetBoneInfluence(b, vertices[b], weights[b]), EGfxResult::Ok);
}

constexpr uint32_t U = GfxUnusedBone;
}  // namespace

using SkinBlendTest = GfxDeviceTest;

TEST_F(SkinBlendTest, GroupsFacesIntoBoneCombinations) {
    // faces holds the old face numbers in the order they should have in the blended mesh. boneIds
    // is as long as the largest number of bones any face needs, but at least 1, and is filled up
    // with U.
    struct Combination { uint32_t attribId; std::vector<uint32_t> faces; std::vector<uint32_t> boneIds; };
    struct Case {
        const char* what;
        std::vector<SFace> faces;
        EGfxResult result;
        uint32_t maxFaceInfluences;
        // A vertex blended from n bones stores n - 1 weights, because the last one is what remains
        // to 1. So 2 bones give the B1 format, 4 give B3, and a mesh without bones keeps plain
        // positions.
        uint32_t blendFvf;  // position bits of the blended mesh
        std::vector<Combination> combinations;
    };
    // A face needs the union of its corners' bones. In the first case faces 0 and 2 both need {0,
    // 1} and share a combination, while face 1 needs {1, 2}. In the second, {0, 1} fits inside {0,
    // 1, 2, 3}, and attribute 0 comes before attribute 1 although its faces came later. In the
    // last, corners with at most two bones still make a face with five, which is refused.
    const std::vector<Case> cases = {
        {"two bones a face, three in all",
         {{0, {{0}, {1}, {0, 1}}}, {0, {{1}, {2}, {1, 2}}}, {0, {{0}, {0}, {1}}}},
         EGfxResult::Ok, 2, GfxFvfXyzB1,
         {{0, {0, 2}, {0, 1}}, {0, {1}, {1, 2}}}},
        {"faces needing 2 and 4 bones, another attribute needing 1",
         {{1, {{4}, {4}, {4}}}, {0, {{0}, {1}, {0, 1}}}, {0, {{0, 1}, {2}, {3}}}},
         EGfxResult::Ok, 4, GfxFvfXyzB3,
         {{0, {1, 2}, {0, 1, 2, 3}}, {1, {0}, {4, U, U, U}}}},
        {"no face moved by any bone",
         {{0, {{}, {}, {}}}},
         EGfxResult::Ok, 0, GfxFvfXyz,
         {{0, {0}, {U}}}},
        {"a face needing 5 bones",
         {{0, {{0}, {1}, {2}}}, {0, {{0, 1}, {2, 3}, {4}}}},
         EGfxResult::TooManyInfluences, 5, 0, {}},
    };
    for (const Case& c : cases) {
        std::shared_ptr<CGfxMesh> mesh, blended;
        std::shared_ptr<CGfxSkinInfo> skin;
        SkinnedFaces(device, c.faces, 5, mesh, skin);
        // The odd start value shows that the call wrote its result, which matters for the case
        // expecting 0. The count is reported even when the conversion is refused, as the case with
        // 5 bones checks.
        uint32_t maxFaceInfluences = 99;
        std::vector<SGfxBoneCombination> combinations;
        std::vector<uint32_t> faceRemap, vertexRemap, adjacency;
        EXPECT_EQ(skin->ConvertToBlendedMesh(*mesh, GfxMeshManaged, nullptr, &adjacency, &faceRemap, &vertexRemap,
                                             &maxFaceInfluences, &combinations, &blended),
                  c.result)
            << c.what;
        EXPECT_EQ(maxFaceInfluences, c.maxFaceInfluences) << c.what;
        if (c.result != EGfxResult::Ok) {
            EXPECT_EQ(blended, nullptr) << c.what;
            continue;
        }
        ASSERT_NE(blended, nullptr) << c.what;
        EXPECT_EQ(blended->GetFVF(), c.blendFvf | GfxFvfNormal) << c.what;
        EXPECT_EQ(adjacency.size(), 3 * c.faces.size()) << c.what;
        ASSERT_EQ(combinations.size(), c.combinations.size()) << c.what;
        std::vector<SGfxAttributeRange> table;
        ASSERT_EQ(blended->GetAttributeTable(table), EGfxResult::Ok);
        ASSERT_EQ(table.size(), combinations.size()) << c.what;
        SGfxFvfLayout layout;
        GfxDecodeFvf(blended->GetFVF(), layout);
        for (size_t i = 0; i < combinations.size(); ++i) {
            const SGfxBoneCombination& made = combinations[i];
            const Combination& expected = c.combinations[i];
            EXPECT_EQ(made.attribId, expected.attribId) << c.what << " combination " << i;
            EXPECT_EQ(made.boneIds, expected.boneIds) << c.what << " combination " << i;
            EXPECT_EQ(made.faceCount, expected.faces.size()) << c.what << " combination " << i;
            // Each combination is one attribute of the blended mesh, its faces the old ones in order.
            EXPECT_EQ(table[i].attribId, i);
            EXPECT_EQ(table[i].faceStart, made.faceStart);
            EXPECT_EQ(table[i].faceCount, made.faceCount);
            for (uint32_t f = 0; f < made.faceCount; ++f) {
                // faceRemap leads from new faces to old ones. In the first case it reads 0, 2, 1:
                // new face 1 is old face 2 and belongs to the first combination.
                uint32_t newFace = made.faceStart + f;
                EXPECT_EQ(faceRemap[newFace], expected.faces[f]) << c.what;
                // Every corner keeps its position and carries its bones' weights in the explicit slots.
                for (uint32_t k = 0; k < 3; ++k) {
                    uint32_t vertex = blended->GetIndex(newFace, k);
                    EXPECT_GE(vertex, made.vertexStart);
                    EXPECT_LT(vertex, made.vertexStart + made.vertexCount);
                    uint32_t old = vertexRemap[vertex];
                    EXPECT_EQ(old, 3 * expected.faces[f] + k) << c.what;
                    EXPECT_EQ(blended->GetPosition(vertex), mesh->GetPosition(old)) << c.what;
                    SGfxDecodedVertex decoded =
                        GfxDecodeVertex(layout, blended->GetVertexBuffer()->GetData().data() + vertex * layout.stride);
                    const auto& bones = c.faces[expected.faces[f]].corners[k];
                    // The last bone of the combination has no stored weight, so the loop stops one
                    // slot early; adding 1 to slot instead of subtracting from the size keeps the
                    // unsigned comparison right for short lists. For {0, 1}, a corner on bone 1
                    // alone stores 0 in slot 0 and leaves the whole weight to bone 1.
                    for (uint32_t slot = 0; slot + 1 < made.boneIds.size(); ++slot) {
                        bool moves = std::find(bones.begin(), bones.end(), made.boneIds[slot]) != bones.end();
                        EXPECT_FLOAT_EQ(decoded.blendWeights[slot], moves ? 1.0f / bones.size() : 0.0f)
                            << c.what << " face " << newFace << " corner " << k << " slot " << slot;
                    }
                    EXPECT_EQ(decoded.normal, (SGfxVector3{0, 0, -1})) << c.what;
                }
            }
        }
    }
}

TEST_F(SkinBlendTest, RefusesAMeshOfAnotherSize) {
    std::shared_ptr<CGfxMesh> mesh, blended;
    std::shared_ptr<CGfxSkinInfo> skin, other;
    SkinnedFaces(device, {{0, {{0}, {0}, {0}}}}, 1, mesh, skin);
    // Only the vertex count differs, 4 against the mesh's 3; format and bone count are the same,
    // so the size alone must cause the refusal.
    ASSERT_EQ(GfxCreateSkinInfoFVF(4, GfxFvfXyz | GfxFvfNormal, 1, &other), EGfxResult::Ok);
    uint32_t most = 0;
    std::vector<SGfxBoneCombination> combinations;
    EXPECT_EQ(other->ConvertToBlendedMesh(*mesh, 0, nullptr, nullptr, nullptr, nullptr, &most, &combinations, &blended),
              EGfxResult::InvalidCall);
    EXPECT_EQ(blended, nullptr);
}
