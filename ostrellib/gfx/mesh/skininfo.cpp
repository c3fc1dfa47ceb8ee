// Skins: bones and influences, software skinning and the conversion to a blended mesh.
#include "gfx/mesh/skininfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "gfx/gfxfvf.h"
#include "log/logstream.h"

namespace {
EGfxResult Refuse(const std::string& kind) {
    static std::set<std::string> logged;
    if (logged.insert(kind).second) LOG(LOG_OSTREL_ERROR) << "Graphics: invalid call: " << kind << std::endl;
    return EGfxResult::InvalidCall;
}

const std::string kNoName;

// Bones beyond this many are refused.
constexpr uint32_t kMaxBones = 65535;

SGfxVector3 ReadVector(const uint8_t* at) {
    SGfxVector3 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void WriteVector(uint8_t* at, const SGfxVector3& v) { std::memcpy(at, &v, sizeof v); }
}  // namespace

CGfxSkinInfo::CGfxSkinInfo(uint32_t numVertices, uint32_t fvf, uint32_t numBones)
    : m_numVertices(numVertices), m_fvf(fvf), m_bones(numBones) {}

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

EGfxResult CGfxSkinInfo::SetBoneInfluence(uint32_t bone, const std::vector<uint32_t>& vertices,
                                          const std::vector<float>& weights) {
    if (bone >= m_bones.size()) return Refuse("SetBoneInfluence: bone out of range");
    if (vertices.size() != weights.size()) return Refuse("SetBoneInfluence: vertices and weights differ in length");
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
        SGfxVector3 position = ReadVector(from + layout.position.offset), normal;
        if (layout.normal.IsPresent()) normal = ReadVector(from + layout.normal.offset);
        if (from != to) std::memcpy(to, from, layout.stride);
        if (influences[v].empty()) continue;
        SGfxVector3 skinned{}, skinnedNormal{};
        for (const SInfluence& influence : influences[v]) {
            SGfxVector3 p, n;
            GfxVec3TransformCoord(&p, &position, &boneTransforms[influence.bone]);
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

EGfxResult CGfxSkinInfo::Clone(std::shared_ptr<CGfxSkinInfo>* out) const {
    if (!out) return Refuse("Clone: no output");
    *out = std::make_shared<CGfxSkinInfo>(*this);
    return EGfxResult::Ok;
}
