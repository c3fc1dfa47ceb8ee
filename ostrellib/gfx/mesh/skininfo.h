// The skin of a mesh: its bones with their names, offset matrices and the vertices each one moves by
// how much, and the two ways of drawing it.
//
// ConvertToBlendedMesh makes a mesh the device blends: each attribute's faces are grouped into bone
// combinations whose bones (one palette slot each, as many slots as the most bones a face needs, unused
// slots 0xFFFFFFFF) move every corner of their faces; each combination is one attribute of the new mesh,
// with its vertices copied and their weights for the combination's slots in XYZBn blend weights (the
// last slot's weight is 1 minus the others'). A face that needs more than GfxMaxFaceInfluences bones
// fails with TooManyInfluences; the caller then skins on the processor with UpdateSkinnedMesh, which
// moves positions and normals by the bones' weighted matrices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"
#include "gfx/gfxtypes.h"

class CGfxMesh;

// The most bones one face of a blended mesh may need: the matrices of vertex blending.
inline constexpr uint32_t GfxMaxFaceInfluences = 4;
// A palette slot of a bone combination that no bone uses.
inline constexpr uint32_t GfxUnusedBone = 0xFFFFFFFFu;

class CGfxSkinInfo {
public:
    // Use GfxCreateSkinInfoFVF.
    CGfxSkinInfo(uint32_t numVertices, uint32_t fvf, uint32_t numBones);

    uint32_t GetNumBones() const { return static_cast<uint32_t>(m_bones.size()); }
    uint32_t GetNumVertices() const { return m_numVertices; }
    uint32_t GetFVF() const { return m_fvf; }

    EGfxResult SetBoneName(uint32_t bone, const std::string& name);
    // Empty for a bone out of range.
    const std::string& GetBoneName(uint32_t bone) const;
    EGfxResult SetBoneOffsetMatrix(uint32_t bone, const SGfxMatrix& offset);
    // Identity for a bone out of range.
    SGfxMatrix GetBoneOffsetMatrix(uint32_t bone) const;

    // Replaces the bone's influences. A vertex out of range, a vertex named twice, a weight that is not
    // finite or unequal lengths are refused.
    EGfxResult SetBoneInfluence(uint32_t bone, const std::vector<uint32_t>& vertices, const std::vector<float>& weights);
    uint32_t GetNumBoneInfluences(uint32_t bone) const;
    EGfxResult GetBoneInfluence(uint32_t bone, std::vector<uint32_t>& vertices, std::vector<float>& weights) const;
    // The most bones that move one vertex.
    uint32_t GetMaxVertexInfluences() const;

    // Skins every vertex from src into dst (GetNumVertices() vertices of the skin's format each):
    // positions by Σ weight × (p × boneTransforms[bone]), normals likewise by the inverse transposes when
    // given, else by the bone matrices' rotation part. Vertices no bone moves, and every other field, are
    // copied. boneTransforms (and boneInvTransposeTransforms when not null) hold count matrices; fewer
    // than the bones is refused.
    EGfxResult UpdateSkinnedMesh(const SGfxMatrix* boneTransforms, const SGfxMatrix* boneInvTransposeTransforms,
                                 uint32_t count, const void* src, void* dst) const;

    // See the file's head. mesh must have the skin's vertex count. maxFaceInfluences, boneCombinations
    // and blendedMesh are the results; faceRemap (new face → old), vertexRemap (new vertex → old) and
    // adjacencyOut may be null. adjacencyIn is not needed (null or the mesh's).
    EGfxResult ConvertToBlendedMesh(const CGfxMesh& mesh, uint32_t options, const uint32_t* adjacencyIn,
                                    std::vector<uint32_t>* adjacencyOut, std::vector<uint32_t>* faceRemap,
                                    std::vector<uint32_t>* vertexRemap, uint32_t* maxFaceInfluences,
                                    std::vector<SGfxBoneCombination>* boneCombinations,
                                    std::shared_ptr<CGfxMesh>* blendedMesh) const;

    // A copy that shares nothing.
    EGfxResult Clone(std::shared_ptr<CGfxSkinInfo>* out) const;

private:
    struct SBone {
        std::string name;
        SGfxMatrix offset = GfxIdentityMatrix();
        std::vector<uint32_t> vertices;
        std::vector<float> weights;
    };
    struct SInfluence {
        uint32_t bone = 0;
        float weight = 0.0f;
    };

    // Per vertex, the bones that move it with a weight other than 0, by bone number.
    std::vector<std::vector<SInfluence>> VertexInfluences() const;

    uint32_t m_numVertices = 0;
    uint32_t m_fvf = 0;
    std::vector<SBone> m_bones;
};

// A skin of numBones bones without influences for numVertices vertices of the format. A format
// GfxDecodeFvf refuses, or more than 65,535 bones, is refused.
EGfxResult GfxCreateSkinInfoFVF(uint32_t numVertices, uint32_t fvf, uint32_t numBones,
                                std::shared_ptr<CGfxSkinInfo>* out);
