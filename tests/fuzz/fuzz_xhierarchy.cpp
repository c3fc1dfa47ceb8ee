// Fuzzes animated X files as the animated models load them: any bytes loaded as a frame hierarchy on
// the headless null driver; every skinned container is converted to a blended mesh and skinned on the
// processor, the controller is advanced, cloned and cross-faded, and everything is handed back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/mesh/animation.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/hierarchy.h"
#include "gfx/mesh/skininfo.h"
#include "gfx/recording/recordingbackend.h"

namespace {
class CAllocator final : public TGfxAllocateHierarchy {
public:
    EGfxResult CreateFrame(const std::string& name, SGfxFrame** newFrame) override {
        *newFrame = new SGfxFrame;
        (*newFrame)->name = name;
        return EGfxResult::Ok;
    }
    EGfxResult CreateMeshContainer(const std::string& name, const std::shared_ptr<CGfxMesh>& mesh,
                                   const std::vector<SGfxExtendedMaterial>& materials,
                                   const std::vector<uint32_t>& adjacency, const std::shared_ptr<CGfxSkinInfo>& skinInfo,
                                   SGfxMeshContainer** newMeshContainer) override {
        auto* container = new SGfxMeshContainer;
        container->name = name;
        container->mesh = mesh;
        container->materials = materials;
        container->adjacency = adjacency;
        container->skinInfo = skinInfo;
        *newMeshContainer = container;
        return EGfxResult::Ok;
    }
    EGfxResult DestroyFrame(SGfxFrame* frame) override {
        delete frame;
        return EGfxResult::Ok;
    }
    EGfxResult DestroyMeshContainer(SGfxMeshContainer* container) override {
        delete container;
        return EGfxResult::Ok;
    }
};

std::shared_ptr<CGfxDevice> NullDevice() {
    static auto backend = [] {
        auto made = std::make_shared<CRecordingBackend>();
        made->SetLogging(false);
        return made;
    }();
    static CGfxSystem system{backend};
    SGfxPresentParameters parameters;
    parameters.windowed = true;
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    std::shared_ptr<CGfxDevice> device;
    if (system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters, device) !=
        EGfxResult::Ok) {
        std::abort();
    }
    return device;
}

void Skin(const SGfxMeshContainer& container) {
    const CGfxSkinInfo& skin = *container.skinInfo;
    if (skin.GetNumVertices() != container.mesh->GetNumVertices()) std::abort();
    uint32_t most = 0;
    std::vector<SGfxBoneCombination> combinations;
    std::shared_ptr<CGfxMesh> blended;
    EGfxResult result = skin.ConvertToBlendedMesh(*container.mesh, GfxMeshManaged, container.adjacency.data(), nullptr,
                                                  nullptr, nullptr, &most, &combinations, &blended);
    if (result == EGfxResult::Ok && (!blended || combinations.empty())) std::abort();
    if (result == EGfxResult::TooManyInfluences && most <= GfxMaxFaceInfluences) std::abort();
    std::vector<SGfxMatrix> bones(skin.GetNumBones());
    for (uint32_t b = 0; b < bones.size(); ++b) bones[b] = skin.GetBoneOffsetMatrix(b);
    const std::vector<uint8_t>& source = container.mesh->GetVertexBuffer()->GetData();
    std::vector<uint8_t> skinned(source.size());
    if (skin.UpdateSkinnedMesh(bones.data(), nullptr, static_cast<uint32_t>(bones.size()), source.data(),
                               skinned.data()) != EGfxResult::Ok) {
        std::abort();
    }
}

void Visit(const SGfxFrame* frame) {
    std::vector<const SGfxFrame*> pending{frame};
    while (!pending.empty()) {
        const SGfxFrame* at = pending.back();
        pending.pop_back();
        if (!at) continue;
        pending.push_back(at->sibling);
        pending.push_back(at->firstChild);
        for (const SGfxMeshContainer* c = at->meshContainer; c; c = c->next) {
            if (!c->mesh) std::abort();
            if (c->skinInfo) Skin(*c);
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<CGfxDevice> device = NullDevice();
    CAllocator allocator;
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    if (GfxLoadMeshHierarchyFromXInMemory(std::vector<uint8_t>(data, data + size), GfxMeshManaged, device, allocator,
                                          &root, &controller) != EGfxResult::Ok) {
        if (root) std::abort();
        return 0;
    }
    Visit(root);
    SGfxVector3 centre;
    float radius = 0.0f;
    GfxFrameCalculateBoundingSphere(root, &centre, &radius);
    if (controller) {
        controller->AdvanceTime(0.0);
        controller->AdvanceTime(0.75);
        std::shared_ptr<CGfxAnimationController> clone;
        if (controller->CloneAnimationController(controller->GetMaxNumAnimationOutputs(),
                                                 controller->GetMaxNumAnimationSets() + 1, 2,
                                                 controller->GetMaxNumEvents(), &clone) != EGfxResult::Ok) {
            std::abort();
        }
        double t = clone->GetTime();
        clone->SetTrackAnimationSet(1, clone->GetAnimationSet(clone->GetNumAnimationSets() - 1));
        clone->KeyTrackSpeed(0, 0.0f, t, 1.0);
        clone->KeyTrackWeight(0, 0.0f, t, 1.0);
        clone->KeyTrackEnable(0, false, t + 1.0);
        clone->KeyTrackWeight(1, 1.0f, t, 1.0);
        clone->AdvanceTime(0.5);
        clone->AdvanceTime(1e6);
    }
    GfxFrameDestroy(root, allocator);
    return 0;
}
