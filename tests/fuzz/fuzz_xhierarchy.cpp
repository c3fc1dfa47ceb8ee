// Fuzzes what the animated models make of an X file: a scene as Assimp hands it over, built from the
// bytes (frames nested at any depth with any names, meshes with bones whose weights and offsets may be
// anything, animation sets with any timing and keys for any frame), loaded as a frame hierarchy on the
// headless null driver; every skinned container is converted to a blended mesh and skinned on the
// processor, the controller is advanced, cloned and cross-faded, and everything is handed back.
// (The file bytes themselves are Assimp's to parse; its X parser is not fed hostile bytes here.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <cstring>
#include <string>

#include <assimp/scene.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>
#include <vector>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/mesh/animation.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/hierarchy.h"
#include "gfx/mesh/skininfo.h"
#include "gfx/mesh/xfile.h"
#include "gfx/recording/recordingbackend.h"
#include "../support/plainallocator.h"

namespace {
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

// Names from a small set, so that frames, bones and channels meet.
std::string Name(FuzzedDataProvider& data) {
    static const char* const names[] = {"", "Root", "Bone1", "Bone2", "Arm", "$dummy_root", "Bone1"};
    return names[data.ConsumeIntegralInRange<size_t>(0, std::size(names) - 1)];
}

float Float(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -1e30f;
    default: return static_cast<float>(data.ConsumeIntegralInRange<int>(-8, 8)) / 4.0f;
    }
}

aiMatrix4x4 Matrix(FuzzedDataProvider& data) {
    aiMatrix4x4 m;
    if (data.ConsumeBool()) {
        for (int i = 0; i < 16; ++i) (&m.a1)[i] = Float(data);
    }
    return m;
}

aiMesh* Mesh(FuzzedDataProvider& data) {
    auto* mesh = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = data.ConsumeIntegralInRange<unsigned>(1, 12);
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned v = 0; v < mesh->mNumVertices; ++v) mesh->mVertices[v] = {Float(data), Float(data), Float(data)};
    if (data.ConsumeBool()) {
        mesh->mNormals = new aiVector3D[mesh->mNumVertices];
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) mesh->mNormals[v] = {Float(data), Float(data), Float(data)};
    }
    mesh->mNumFaces = data.ConsumeIntegralInRange<unsigned>(1, 8);
    mesh->mFaces = new aiFace[mesh->mNumFaces];
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3];
        for (int k = 0; k < 3; ++k) mesh->mFaces[f].mIndices[k] = data.ConsumeIntegralInRange<unsigned>(0, mesh->mNumVertices - 1);
    }
    mesh->mNumBones = data.ConsumeIntegralInRange<unsigned>(0, 7);
    if (mesh->mNumBones > 0) mesh->mBones = new aiBone*[mesh->mNumBones];
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        auto* bone = new aiBone;
        bone->mName = Name(data);
        bone->mOffsetMatrix = Matrix(data);
        bone->mNumWeights = data.ConsumeIntegralInRange<unsigned>(0, mesh->mNumVertices);
        if (bone->mNumWeights > 0) bone->mWeights = new aiVertexWeight[bone->mNumWeights];
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            bone->mWeights[w] = {data.ConsumeIntegralInRange<unsigned>(0, mesh->mNumVertices - 1), Float(data)};
        }
        mesh->mBones[b] = bone;
    }
    return mesh;
}

aiNode* Node(FuzzedDataProvider& data, unsigned meshes, int depth) {
    auto* node = new aiNode(Name(data));
    node->mTransformation = Matrix(data);
    if (meshes > 0 && data.ConsumeBool()) {
        node->mNumMeshes = data.ConsumeIntegralInRange<unsigned>(1, 2);
        node->mMeshes = new unsigned[node->mNumMeshes];
        for (unsigned i = 0; i < node->mNumMeshes; ++i) node->mMeshes[i] = data.ConsumeIntegralInRange<unsigned>(0, meshes - 1);
    }
    // Now and then a long chain, past the depth the loader takes.
    unsigned children = depth < 300 ? data.ConsumeIntegralInRange<unsigned>(0, depth > 4 && depth < 290 ? 1 : 3) : 0;
    if (children > 0) {
        node->mNumChildren = children;
        node->mChildren = new aiNode*[children];
        for (unsigned c = 0; c < children; ++c) {
            node->mChildren[c] = Node(data, meshes, depth + 1);
            node->mChildren[c]->mParent = node;
        }
    }
    return node;
}

template <typename Key, typename Value>
Key* Keys(FuzzedDataProvider& data, unsigned& count, Value (*value)(FuzzedDataProvider&)) {
    count = data.ConsumeIntegralInRange<unsigned>(0, 4);
    if (count == 0) return nullptr;
    Key* keys = new Key[count];
    for (unsigned k = 0; k < count; ++k) {
        keys[k].mTime = data.ConsumeBool() ? Float(data) * 4800.0 : data.ConsumeFloatingPoint<double>();
        keys[k].mValue = value(data);
    }
    return keys;
}

aiVector3D Vector(FuzzedDataProvider& data) { return {Float(data), Float(data), Float(data)}; }
aiQuaternion Quaternion(FuzzedDataProvider& data) { return {Float(data), Float(data), Float(data), Float(data)}; }

aiScene* Scene(FuzzedDataProvider& data) {
    auto* scene = new aiScene;
    scene->mNumMeshes = data.ConsumeIntegralInRange<unsigned>(0, 3);
    if (scene->mNumMeshes > 0) scene->mMeshes = new aiMesh*[scene->mNumMeshes];
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) scene->mMeshes[m] = Mesh(data);
    scene->mRootNode = Node(data, scene->mNumMeshes, 0);
    scene->mNumAnimations = data.ConsumeIntegralInRange<unsigned>(0, 2);
    if (scene->mNumAnimations > 0) scene->mAnimations = new aiAnimation*[scene->mNumAnimations];
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        auto* animation = new aiAnimation;
        animation->mName = Name(data);
        animation->mTicksPerSecond = data.ConsumeBool() ? 0.0 : data.ConsumeFloatingPoint<double>();
        animation->mDuration = data.ConsumeBool() ? 9600.0 : data.ConsumeFloatingPoint<double>();
        animation->mNumChannels = data.ConsumeIntegralInRange<unsigned>(0, 3);
        if (animation->mNumChannels > 0) animation->mChannels = new aiNodeAnim*[animation->mNumChannels];
        for (unsigned c = 0; c < animation->mNumChannels; ++c) {
            auto* channel = new aiNodeAnim;
            channel->mNodeName = Name(data);
            channel->mScalingKeys = Keys<aiVectorKey>(data, channel->mNumScalingKeys, Vector);
            channel->mRotationKeys = Keys<aiQuatKey>(data, channel->mNumRotationKeys, Quaternion);
            channel->mPositionKeys = Keys<aiVectorKey>(data, channel->mNumPositionKeys, Vector);
            animation->mChannels[c] = channel;
        }
        scene->mAnimations[a] = animation;
    }
    return scene;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::shared_ptr<CGfxDevice> device = NullDevice();
    FuzzedDataProvider provider(data, size);
    CGfxXScene scene(Scene(provider));
    CPlainAllocateHierarchy allocator;
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    if (GfxLoadMeshHierarchyFromXScene(scene, GfxMeshManaged, device, allocator, &root, &controller) != EGfxResult::Ok) {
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
