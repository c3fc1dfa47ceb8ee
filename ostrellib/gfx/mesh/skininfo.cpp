// Skins: bones and influences, software skinning and the conversion to a blended mesh.
#include "gfx/mesh/skininfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/gfxbackend.h"
#include "gfx/gfxbuffer.h"
#include "gfx/gfxfvf.h"
#include "gfx/mesh/gfxmesh.h"

namespace {
// Misuse of any skin, logged once per kind.
EGfxResult Refuse(const std::string& kind) {
    static CGfxInvalidCalls calls;
    return calls.Refuse(kind);
}

// GetBoneName returns a reference, so its answer for a bone out of range must be an object that
// outlives the call.
const std::string kNoName;

// Bones beyond this many are refused.
constexpr uint32_t kMaxBones = 65535;

// Vertex fields are read and written through memcpy, as a byte address in a vertex need not be
// aligned for floats.
SGfxVector3 ReadVector(const uint8_t* at) {
    SGfxVector3 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void WriteVector(uint8_t* at, const SGfxVector3& v) { std::memcpy(at, &v, sizeof v); }
}  // namespace

CGfxSkinInfo::CGfxSkinInfo(uint32_t numVertices, uint32_t fvf, uint32_t numBones)
    : m_numVertices(numVertices), m_fvf(fvf), m_bones(numBones) {}

// The output is reset before the other checks, so a refusal leaves it null. The layout decoded
// here only proves that the format is usable; the skin keeps the format code, and
// UpdateSkinnedMesh decodes it again.
EGfxResult GfxCreateSkinInfoFVF(uint32_t numVertices, uint32_t fvf, uint32_t numBones,
                                std::shared_ptr<CGfxSkinInfo>* out) {
    if (!out) return Refuse("CreateSkinInfoFVF: no output");
    out->reset();
    SGfxFvfLayout layout;
    if (!GfxDecodeFvf(fvf, layout)) return Refuse("CreateSkinInfoFVF: format refused");
    if (numBones > kMaxBones) return Refuse("CreateSkinInfoFVF: too many bones");
    *out = std::make_shared<CGfxSkinInfo>(numVertices, fvf, numBones);
    return EGfxResult::Ok;
}

EGfxResult CGfxSkinInfo::SetBoneName(uint32_t bone, const std::string& name) {
    if (bone >= m_bones.size()) return Refuse("SetBoneName: bone out of range");
    m_bones[bone].name = name;
    return EGfxResult::Ok;
}

// The reference points into the skin's own bone, so it shows a later SetBoneName and must not
// outlive the skin.
const std::string& CGfxSkinInfo::GetBoneName(uint32_t bone) const {
    return bone < m_bones.size() ? m_bones[bone].name : kNoName;
}

EGfxResult CGfxSkinInfo::SetBoneOffsetMatrix(uint32_t bone, const SGfxMatrix& offset) {
    if (bone >= m_bones.size()) return Refuse("SetBoneOffsetMatrix: bone out of range");
    m_bones[bone].offset = offset;
    return EGfxResult::Ok;
}

SGfxMatrix CGfxSkinInfo::GetBoneOffsetMatrix(uint32_t bone) const {
    return bone < m_bones.size() ? m_bones[bone].offset : GfxIdentityMatrix();
}

// Replaces the bone's whole influence list. Everything is checked before anything is stored, so a
// refused call leaves the old list in place. Weights need only be finite: neither their range nor
// their sum per vertex is checked.
EGfxResult CGfxSkinInfo::SetBoneInfluence(uint32_t bone, const std::vector<uint32_t>& vertices,
                                          const std::vector<float>& weights) {
    if (bone >= m_bones.size()) return Refuse("SetBoneInfluence: bone out of range");
    if (vertices.size() != weights.size()) return Refuse("SetBoneInfluence: vertices and weights differ in length");
    // A bone may name a vertex once only: vertices 2, 5, 2 are refused at the third entry.
    // ConvertToBlendedMesh relies on this when it looks up one weight per bone and vertex.
    std::vector<bool> seen(m_numVertices);
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (vertices[i] >= m_numVertices || seen[vertices[i]] || !std::isfinite(weights[i])) {
            return Refuse("SetBoneInfluence: vertex out of range or twice, or weight not finite");
        }
        seen[vertices[i]] = true;
    }
    m_bones[bone].vertices = vertices;
    m_bones[bone].weights = weights;
    return EGfxResult::Ok;
}

// Counts the list as it was set, zero weights included, which VertexInfluences leaves out.
uint32_t CGfxSkinInfo::GetNumBoneInfluences(uint32_t bone) const {
    return bone < m_bones.size() ? static_cast<uint32_t>(m_bones[bone].vertices.size()) : 0;
}

EGfxResult CGfxSkinInfo::GetBoneInfluence(uint32_t bone, std::vector<uint32_t>& vertices,
                                          std::vector<float>& weights) const {
    if (bone >= m_bones.size()) return Refuse("GetBoneInfluence: bone out of range");
    vertices = m_bones[bone].vertices;
    weights = m_bones[bone].weights;
    return EGfxResult::Ok;
}

// Turns the lists per bone into lists per vertex, each in ascending bone order. If bone 0 moves
// vertex 3 by 0.5 and bone 2 moves vertex 3 by 0.5 and vertex 4 by 0, vertex 3 gets bones 0 and 2
// and vertex 4 gets none. The vertex numbers need no check here, as SetBoneInfluence has made it.
std::vector<std::vector<CGfxSkinInfo::SInfluence>> CGfxSkinInfo::VertexInfluences() const {
    std::vector<std::vector<SInfluence>> influences(m_numVertices);
    for (uint32_t b = 0; b < m_bones.size(); ++b) {
        const SBone& bone = m_bones[b];
        for (size_t i = 0; i < bone.vertices.size(); ++i) {
            if (bone.weights[i] != 0.0f) influences[bone.vertices[i]].push_back({b, bone.weights[i]});
        }
    }
    return influences;
}

// Builds the whole table on each call, so a caller that needs the number often should keep it.
uint32_t CGfxSkinInfo::GetMaxVertexInfluences() const {
    size_t most = 0;
    for (const auto& vertex : VertexInfluences()) most = std::max(most, vertex.size());
    return static_cast<uint32_t>(most);
}

EGfxResult CGfxSkinInfo::UpdateSkinnedMesh(const SGfxMatrix* boneTransforms,
                                           const SGfxMatrix* boneInvTransposeTransforms, uint32_t count,
                                           const void* src, void* dst) const {
    if (!boneTransforms || !src || !dst) return Refuse("UpdateSkinnedMesh: no matrices or vertices");
    if (count < m_bones.size()) return Refuse("UpdateSkinnedMesh: fewer matrices than bones");
    SGfxFvfLayout layout;
    GfxDecodeFvf(m_fvf, layout);
    const auto* in = static_cast<const uint8_t*>(src);
    auto* out = static_cast<uint8_t*>(dst);
    auto influences = VertexInfluences();
    for (uint32_t v = 0; v < m_numVertices; ++v) {
        const uint8_t* from = in + static_cast<size_t>(v) * layout.stride;
        uint8_t* to = out + static_cast<size_t>(v) * layout.stride;
        // Position and normal are read before anything is written, so src and dst may be the same
        // buffer.
        SGfxVector3 position = ReadVector(from + layout.position.offset), normal;
        if (layout.normal.IsPresent()) normal = ReadVector(from + layout.normal.offset);
        // Carries over the fields that skinning does not touch, such as colours and texture
        // coordinates. Skipped in place, as memcpy must not be given overlapping ranges.
        if (from != to) std::memcpy(to, from, layout.stride);
        // A vertex without bones keeps its source position; an empty sum would put it at the
        // origin.
        if (influences[v].empty()) continue;
        SGfxVector3 skinned{}, skinnedNormal{};
        for (const SInfluence& influence : influences[v]) {
            SGfxVector3 p, n;
            GfxVec3TransformCoord(&p, &position, &boneTransforms[influence.bone]);
            // Without inverse transposes the bone matrices turn the normals themselves, which
            // keeps their direction right for rotations and uniform scales. The sum is not brought
            // back to length 1 in either case.
            const SGfxMatrix* normals = boneInvTransposeTransforms ? &boneInvTransposeTransforms[influence.bone]
                                                                   : &boneTransforms[influence.bone];
            GfxVec3TransformNormal(&n, &normal, normals);
            skinned = {skinned.x + influence.weight * p.x, skinned.y + influence.weight * p.y,
                       skinned.z + influence.weight * p.z};
            skinnedNormal = {skinnedNormal.x + influence.weight * n.x, skinnedNormal.y + influence.weight * n.y,
                             skinnedNormal.z + influence.weight * n.z};
        }
        WriteVector(to + layout.position.offset, skinned);
        if (layout.normal.IsPresent()) WriteVector(to + layout.normal.offset, skinnedNormal);
    }
    return EGfxResult::Ok;
}

// The copy has its own names, matrices and influences, so changing one skin leaves the other as it
// was.
EGfxResult CGfxSkinInfo::Clone(std::shared_ptr<CGfxSkinInfo>* out) const {
    if (!out) return Refuse("Clone: no output");
    *out = std::make_shared<CGfxSkinInfo>(*this);
    return EGfxResult::Ok;
}

namespace {
// The XYZ or XYZBn position bits for n blend weights (0 to 3).
uint32_t BlendPositionFvf(uint32_t weights) { return weights == 0 ? GfxFvfXyz : GfxFvfXyzB1 + 2 * (weights - 1); }

// Bytes of a layout's position with its blend weights: the fields after them follow in the same order
// whatever the weights.
uint32_t PositionBytes(const SGfxFvfLayout& layout) {
    // With two blend weights this is 12 + 8 = 20 bytes. ConvertToBlendedMesh uses it to copy all
    // that follows in one block, though the two formats differ in their weights.
    return layout.blendWeights.IsPresent() ? layout.blendWeights.offset + GfxVertexElementSize(layout.blendWeights.type)
                                           : 12;
}

// The faces of one attribute that can be drawn with one set of bones. A bone's place in bones is
// its matrix slot, so the order matters.
struct SCombination {
    uint32_t attribId = 0;
    std::vector<uint32_t> bones;
    std::vector<uint32_t> faces;
};

// The bones of a and b together; false when they would need more than slots.
bool Join(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, uint32_t slots, std::vector<uint32_t>& joined) {
    // New bones go after those of a, so the slots already given out do not move. Joining 4, 7 with
    // 7, 9 gives 4, 7, 9, which fits three slots but not two. The output is filled even when the
    // answer is false and must not be used then.
    joined = a;
    for (uint32_t bone : b) {
        if (std::find(joined.begin(), joined.end(), bone) == joined.end()) joined.push_back(bone);
    }
    return joined.size() <= slots;
}
}  // namespace

// Works in three steps: collect the bones of each face, pack the faces into combinations of at
// most slots bones, then copy out each combination's vertices with weights for its slots. A vertex
// used by several combinations is copied once for each.
EGfxResult CGfxSkinInfo::ConvertToBlendedMesh(const CGfxMesh& mesh, uint32_t options, const uint32_t* adjacencyIn,
                                              std::vector<uint32_t>* adjacencyOut, std::vector<uint32_t>* faceRemap,
                                              std::vector<uint32_t>* vertexRemap, uint32_t* maxFaceInfluences,
                                              std::vector<SGfxBoneCombination>* boneCombinations,
                                              std::shared_ptr<CGfxMesh>* blendedMesh) const {
    if (!maxFaceInfluences || !boneCombinations || !blendedMesh) return Refuse("ConvertToBlendedMesh: no output");
    blendedMesh->reset();
    boneCombinations->clear();
    // Influences refer to vertices by number, so they mean something only for a mesh of the same
    // vertex count.
    if (mesh.GetNumVertices() != m_numVertices) return Refuse("ConvertToBlendedMesh: vertex count differs from the skin's");
    std::shared_ptr<CGfxDevice> device = mesh.GetDevice();
    if (!device) return Refuse("ConvertToBlendedMesh: the mesh's device is gone");

    // The bones each face needs: those that move any of its corners.
    const auto influences = VertexInfluences();
    const std::vector<uint32_t> indices = mesh.GetIndices();
    const std::vector<uint32_t>& attributes = mesh.GetAttributes();
    const uint32_t faces = mesh.GetNumFaces();
    std::vector<std::vector<uint32_t>> faceBones(faces);
    uint32_t most = 0;
    // A face needs the union of its corners' bones: corners moved by bones 1, 1 and 2, and 5 need
    // three.
    for (uint32_t f = 0; f < faces; ++f) {
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t vertex = indices[3 * f + k];
            // Has to come before the lookup in influences, which holds one entry per vertex. Later
            // steps index by the same corners without a check of their own.
            if (vertex >= m_numVertices) return EGfxResult::InvalidData;
            for (const SInfluence& influence : influences[vertex]) {
                auto& bones = faceBones[f];
                if (std::find(bones.begin(), bones.end(), influence.bone) == bones.end()) bones.push_back(influence.bone);
            }
        }
        most = std::max(most, static_cast<uint32_t>(faceBones[f].size()));
    }
    *maxFaceInfluences = most;
    // The count has been handed out by now, so a caller that gets TooManyInfluences can still read
    // how many the worst face needs.
    if (most > GfxMaxFaceInfluences) return EGfxResult::TooManyInfluences;
    // One slot count serves the whole mesh, as all its vertices share one format. A mesh that no
    // bone moves still gets one slot.
    const uint32_t slots = std::max(most, 1u);

    // Each attribute's faces, in face order, into the first of its combinations they fit.
    std::vector<uint32_t> order(faces);
    for (uint32_t f = 0; f < faces; ++f) order[f] = f;
    // Brings the faces of an attribute together; being stable, it keeps them in face order within
    // the attribute.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return attributes[a] < attributes[b]; });
    std::vector<SCombination> combinations;
    size_t firstOfAttribute = 0;
    std::vector<uint32_t> joined;
    for (uint32_t f : order) {
        // Combinations of one attribute lie next to each other, so looking at the last one is
        // enough to see a new attribute begin. Moving firstOfAttribute up keeps the search below
        // from mixing attributes.
        if (combinations.empty() || combinations.back().attribId != attributes[f]) {
            firstOfAttribute = combinations.size();
            combinations.push_back({attributes[f], {}, {}});
        }
        // First fit: with two slots, faces needing bones 0 and 1, then 2, then 1 go to
        // combinations 0, 1 and 0, so the new face order is 0, 2, 1. The Join that ends the loop
        // leaves in joined the bones to store.
        size_t c = firstOfAttribute;
        while (c < combinations.size() && !Join(combinations[c].bones, faceBones[f], slots, joined)) ++c;
        // A new combination takes any face, as slots is at least the largest face's bone count.
        if (c == combinations.size()) {
            combinations.push_back({attributes[f], {}, {}});
            Join({}, faceBones[f], slots, joined);
        }
        combinations[c].bones = joined;
        combinations[c].faces.push_back(f);
    }

    // Each combination's vertices, copied with the weights of its slots.
    SGfxFvfLayout from, to;
    GfxDecodeFvf(mesh.GetFVF(), from);
    // Only the position bits change, so the fields after the position stay the same. The format
    // holds one weight fewer than there are slots.
    if (!GfxDecodeFvf((mesh.GetFVF() & ~GfxFvfPositionMask) | BlendPositionFvf(slots - 1), to)) {
        return Refuse("ConvertToBlendedMesh: no blended format for the mesh's");
    }
    const uint32_t fromRest = PositionBytes(from), toRest = PositionBytes(to), rest = from.stride - fromRest;
    const std::vector<uint8_t>& source = mesh.GetVertexBuffer()->GetData();
    std::vector<uint8_t> vertices;
    std::vector<uint32_t> newIndices, newAttributes, newFaceRemap, newVertexRemap;
    // Maps an old vertex to its copy in the current combination.
    std::vector<uint32_t> made(m_numVertices);
    for (uint32_t c = 0; c < combinations.size(); ++c) {
        const SCombination& combination = combinations[c];
        SGfxBoneCombination out;
        out.attribId = combination.attribId;
        out.faceStart = static_cast<uint32_t>(newAttributes.size());
        out.faceCount = static_cast<uint32_t>(combination.faces.size());
        out.vertexStart = static_cast<uint32_t>(newVertexRemap.size());
        // Every combination lists exactly slots entries; those beyond its own bones stay
        // GfxUnusedBone.
        out.boneIds.assign(slots, GfxUnusedBone);
        std::copy(combination.bones.begin(), combination.bones.end(), out.boneIds.begin());
        // Cleared for each combination, so a shared vertex is copied again with weights in the new
        // slot order, and the vertex ranges of combinations do not overlap. GfxUnusedBone here
        // means not copied yet.
        std::fill(made.begin(), made.end(), GfxUnusedBone);
        for (uint32_t f : combination.faces) {
            for (uint32_t k = 0; k < 3; ++k) {
                uint32_t old = indices[3 * f + k];
                if (made[old] == GfxUnusedBone) {
                    made[old] = static_cast<uint32_t>(newVertexRemap.size());
                    newVertexRemap.push_back(old);
                    const uint8_t* in = source.data() + static_cast<size_t>(old) * from.stride;
                    size_t at = vertices.size();
                    vertices.resize(at + to.stride);
                    std::memcpy(&vertices[at], in, 12);
                    // The last slot's weight is not stored, as vertex blending takes it as 1 minus
                    // the others: for weights 0.5, 0.3 and 0.2 in three slots, 0.5 and 0.3 are
                    // written. A slot whose bone does not move this vertex gets 0.
                    for (uint32_t slot = 0; slot + 1 < slots; ++slot) {
                        float weight = 0.0f;
                        for (const SInfluence& influence : influences[old]) {
                            if (influence.bone == out.boneIds[slot]) weight = influence.weight;
                        }
                        std::memcpy(&vertices[at + 12 + 4 * slot], &weight, 4);
                    }
                    std::memcpy(&vertices[at + toRest], in + fromRest, rest);
                }
                newIndices.push_back(made[old]);
            }
            // The new mesh's attribute is the combination's number, so each can be drawn as a
            // subset of its own; the source attribute is kept in attribId.
            newAttributes.push_back(c);
            newFaceRemap.push_back(f);
        }
        out.vertexCount = static_cast<uint32_t>(newVertexRemap.size()) - out.vertexStart;
        boneCombinations->push_back(std::move(out));
    }

    // Copies can take the count past the source's. Above 65,535, say at 70,000, the new mesh is
    // asked for 32-bit indices whatever the options say.
    const uint32_t count = static_cast<uint32_t>(newVertexRemap.size());
    std::shared_ptr<CGfxMesh> blended;
    EGfxResult result =
        GfxCreateMeshFVF(faces, count, options | (count > 0xFFFF ? GfxMesh32Bit : 0), to.fvf, device, blended);
    if (result == EGfxResult::Ok) result = blended->Write(vertices, newIndices);
    uint32_t* ids = nullptr;
    if (result == EGfxResult::Ok && (result = blended->LockAttributeBuffer(0, &ids)) == EGfxResult::Ok) {
        std::copy(newAttributes.begin(), newAttributes.end(), ids);
        result = blended->UnlockAttributeBuffer();
    }
    // Needs the written vertices and indices. Epsilon 0 matches exact positions, so copies of one
    // vertex count as one point and faces in different combinations can still be neighbours.
    if (result == EGfxResult::Ok && adjacencyOut) result = blended->GenerateAdjacency(0.0f, *adjacencyOut);
    // blendedMesh is still null from the reset at the start, and the combinations are cleared to
    // match; maxFaceInfluences keeps its value.
    if (result != EGfxResult::Ok) {
        boneCombinations->clear();
        return result;
    }
    // Both remaps lead from new to old: entry i is the source face or vertex that new number i
    // came from. They are written only on success.
    if (faceRemap) *faceRemap = std::move(newFaceRemap);
    if (vertexRemap) *vertexRemap = std::move(newVertexRemap);
    *blendedMesh = std::move(blended);
    return EGfxResult::Ok;
}
