// Fuzzes what the animated models make of an X file: a scene as Assimp hands it over, built from the
// bytes (frames nested at any depth with any names, meshes with bones whose weights and offsets may be
// anything, animation sets with any timing, keys for any frame in either convention), loaded as a frame
// hierarchy on the headless null driver and used as fuzzhierarchy.h does. (fuzz_xhierarchyfile feeds
// file bytes through the check and Assimp's own parse.)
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

#include "gfx/mesh/xfile.h"
#include "../support/plainallocator.h"
#include "fuzzdevice.h"
#include "fuzzhierarchy.h"

namespace {
// Names from a small set, so that frames, bones and channels meet.
std::string Name(FuzzedDataProvider& data) {
    // "Bone1" stands twice in the table, so it is drawn for two of the seven positions and the
    // others for one each. Nothing keeps names unique, so several frames can share one, and a bone
    // or channel can also name a frame that is not there.
    static const char* const names[] = {"", "Root", "Bone1", "Bone2", "Arm", "$dummy_root", "Bone1"};
    return names[data.ConsumeIntegralInRange<size_t>(0, std::size(names) - 1)];
}

// Three of the eight picks give NaN, infinity or a huge negative value; the other five give
// quarter steps from -2 to 2, so a drawn 3 becomes 0.75. Once the input is used up the provider
// returns the lower bound of a range, which makes every further value here NaN.
float Float(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return std::numeric_limits<float>::quiet_NaN();
    case 1: return std::numeric_limits<float>::infinity();
    case 2: return -1e30f;
    default: return static_cast<float>(data.ConsumeIntegralInRange<int>(-8, 8)) / 4.0f;
    }
}

// When the drawn bool is false the matrix stays the identity that aiMatrix4x4 constructs.
aiMatrix4x4 Matrix(FuzzedDataProvider& data) {
    aiMatrix4x4 m;
    if (data.ConsumeBool()) {
        // Walks a1 to d4 as sixteen consecutive floats, row by row.
        for (int i = 0; i < 16; ++i) (&m.a1)[i] = Float(data);
    }
    return m;
}

// The aiMesh destructor frees these arrays, so each must come from new[] and agree with its count.
// There is at least one vertex, which keeps the upper bound mNumVertices - 1 from wrapping round.
aiMesh* Mesh(FuzzedDataProvider& data) {
    auto* mesh = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = data.ConsumeIntegralInRange<unsigned>(1, 12);
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    // Braced initialisers are evaluated left to right, so an input gives the same x, y and z under
    // every compiler.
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
        // Indices stay within the mesh but may repeat within a face, which gives triangles without
        // area.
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
            // The vertex id is in range, yet one bone may name the same vertex several times, and
            // the weight may be negative, infinite or NaN.
            bone->mWeights[w] = {data.ConsumeIntegralInRange<unsigned>(0, mesh->mNumVertices - 1), Float(data)};
        }
        mesh->mBones[b] = bone;
    }
    return mesh;
}

// Depths 0 to 4 draw up to three children, 5 to 289 at most one, 290 to 299 up to three again, and
// 300 none, which bounds the recursion. Used-up input draws zero children, so a short input ends
// its tree early.
aiNode* Node(FuzzedDataProvider& data, unsigned meshes, int depth) {
    auto* node = new aiNode(Name(data));
    node->mTransformation = Matrix(data);
    // The test for meshes comes first so that meshes - 1 below cannot wrap. The same mesh may be
    // hung on several nodes, or twice on one.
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

// Stores the number of keys through the reference, straight into the channel's own count field,
// and returns the matching array, or null for zero keys. The channel owns the array afterwards.
template <typename Key, typename Value>
Key* Keys(FuzzedDataProvider& data, unsigned& count, Value (*value)(FuzzedDataProvider&)) {
    count = data.ConsumeIntegralInRange<unsigned>(0, 4);
    if (count == 0) return nullptr;
    Key* keys = new Key[count];
    for (unsigned k = 0; k < count; ++k) {
        // Times are neither sorted nor unique. The first form mostly lands on multiples of 1200
        // between -9600 and 9600 (0.25 * 4800 = 1200), so keys can fall exactly on the 9600
        // duration that Scene often sets; it can also give NaN or infinity.
        keys[k].mTime = data.ConsumeBool() ? Float(data) * 4800.0 : data.ConsumeFloatingPoint<double>();
        keys[k].mValue = value(data);
    }
    return keys;
}

aiVector3D Vector(FuzzedDataProvider& data) { return {Float(data), Float(data), Float(data)}; }
// The order is w, x, y, z, and the result is not normalised.
aiQuaternion Quaternion(FuzzedDataProvider& data) { return {Float(data), Float(data), Float(data), Float(data)}; }

// Meshes are built before the nodes because Node needs their count to draw valid mesh indices. The
// aiScene owns the whole tree of allocations made here.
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
        // Zero is Assimp's value for a tick rate the file did not give, so half of the draws take
        // that case.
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
    // Made on the first input and shared by all later ones.
    static const std::shared_ptr<CGfxDevice> device = MakeFuzzDevice();
    FuzzedDataProvider provider(data, size);
    CGfxXScene scene(Scene(provider));
    // Either convention of rotation keys, channel by channel.
    std::vector<std::vector<bool>> matrixKeyed(scene.GetScene().mNumAnimations);
    // These flags are drawn after the whole scene, from what input is left, with one inner list
    // per animation and one flag per channel. Used-up input gives false.
    for (unsigned a = 0; a < scene.GetScene().mNumAnimations; ++a) {
        for (unsigned c = 0; c < scene.GetScene().mAnimations[a]->mNumChannels; ++c)
            matrixKeyed[a].push_back(provider.ConsumeBool());
    }
    // The flags have to be in place before the load below reads the scene.
    scene.SetMatrixKeyedChannels(std::move(matrixKeyed));
    CPlainAllocateHierarchy allocator;
    SGfxFrame* root = nullptr;
    std::shared_ptr<CGfxAnimationController> controller;
    if (GfxLoadMeshHierarchyFromXScene(scene, GfxMeshManaged, device, allocator, &root, &controller) != EGfxResult::Ok) {
        // A refused scene is an ordinary outcome, but it must not hand back a root frame.
        if (root) std::abort();
        return 0;
    }
    // The hierarchy goes on together with the allocator that built its frames.
    FuzzUseHierarchy(root, controller, allocator);
    return 0;
}
