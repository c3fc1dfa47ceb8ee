// What the hierarchy fuzz targets do with a loaded frame hierarchy, as the animated models use it: every
// skinned container converted to a blended mesh and skinned on the processor, the bounding sphere, the
// controller advanced, cloned and cross-faded; then everything handed back. Aborts on a result that
// breaks a promise of the layer.
#pragma once

#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/gfxbuffer.h"
#include "gfx/mesh/animation.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/hierarchy.h"
#include "gfx/mesh/skininfo.h"

// The container must have both a mesh and a skin, as both are dereferenced unchecked;
// FuzzUseHierarchy tests for them first.
inline void FuzzSkin(const SGfxMeshContainer& container) {
    const CGfxSkinInfo& skin = *container.skinInfo;
    if (skin.GetNumVertices() != container.mesh->GetNumVertices()) std::abort();
    uint32_t most = 0;
    std::vector<SGfxBoneCombination> combinations;
    std::shared_ptr<CGfxMesh> blended;
    // The conversion may fail on odd input. Only two outcomes abort: success without a mesh or
    // bone combinations, and a refusal for too many influences whose reported count is within the
    // limit.
    EGfxResult result = skin.ConvertToBlendedMesh(*container.mesh, GfxMeshManaged, container.adjacency.data(), nullptr,
                                                  nullptr, nullptr, &most, &combinations, &blended);
    if (result == EGfxResult::Ok && (!blended || combinations.empty())) std::abort();
    if (result == EGfxResult::TooManyInfluences && most <= GfxMaxFaceInfluences) std::abort();
    std::vector<SGfxMatrix> bones(skin.GetNumBones());
    // The offset matrices serve as the bone matrices, so skinning needs no frame transformations.
    for (uint32_t b = 0; b < bones.size(); ++b) bones[b] = skin.GetBoneOffsetMatrix(b);
    const std::vector<uint8_t>& source = container.mesh->GetVertexBuffer()->GetData();
    // As large as the source, since the skinned vertices are written in the same layout.
    std::vector<uint8_t> skinned(source.size());
    if (skin.UpdateSkinnedMesh(bones.data(), nullptr, static_cast<uint32_t>(bones.size()), source.data(),
                               skinned.data()) != EGfxResult::Ok) {
        std::abort();
    }
}

// The controller may be null, but the frames are freed before returning, so the caller must not
// use root afterwards.
inline void FuzzUseHierarchy(SGfxFrame* root, const std::shared_ptr<CGfxAnimationController>& controller,
                             TGfxAllocateHierarchy& allocator) {
    // An explicit stack keeps deep or long frame chains from exhausting the call stack. Null links
    // are pushed too and dropped when popped; the child goes on last, so children are visited
    // before siblings.
    std::vector<const SGfxFrame*> pending{root};
    while (!pending.empty()) {
        const SGfxFrame* at = pending.back();
        pending.pop_back();
        if (!at) continue;
        pending.push_back(at->sibling);
        pending.push_back(at->firstChild);
        for (const SGfxMeshContainer* c = at->meshContainer; c; c = c->next) {
            if (!c->mesh) std::abort();
            if (c->skinInfo) FuzzSkin(*c);
        }
    }
    SGfxVector3 centre;
    float radius = 0.0f;
    GfxFrameCalculateBoundingSphere(root, &centre, &radius);
    if (controller) {
        controller->AdvanceTime(0.0);
        controller->AdvanceTime(0.75);
        std::shared_ptr<CGfxAnimationController> clone;
        // Two tracks are requested because the cross-fade below uses tracks 0 and 1.
        if (controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                                 controller->GetMaxNumAnimationSets() + 1, 2,
                                                 controller->GetMaxNumEvents(), &clone) != EGfxResult::Ok) {
            std::abort();
        }
        double t = clone->GetTime();
        clone->SetTrackAnimationSet(1, clone->GetAnimationSet(clone->GetNumAnimationSets() - 1));
        // The keys count from the clone's own time t: track 0 fades out while track 1 fades in,
        // and track 0 is disabled at t + 1.
        clone->KeyTrackSpeed(0, 0.0f, t, 1.0);
        clone->KeyTrackWeight(0, 0.0f, t, 1.0);
        clone->KeyTrackEnable(0, false, t + 1.0);
        clone->KeyTrackWeight(1, 1.0f, t, 1.0);
        // The first step lands at t + 0.5, inside the fade; the second jumps far past every key.
        clone->AdvanceTime(0.5);
        clone->AdvanceTime(1e6);
    }
    // The clone is already released here, at the end of the block above.
    GfxFrameDestroy(root, allocator);
}
