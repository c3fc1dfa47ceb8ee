// Frame hierarchies: loading from X files, destruction and the bounding sphere.
#include "gfx/mesh/hierarchy.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "gfx/mesh/animation.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/meshgeometry.h"
#include "gfx/mesh/skininfo.h"
#include "gfx/mesh/xfile.h"
#include "log/logstream.h"

// Builds a tree of frames, with mesh containers, skins and an animation controller, from an
// imported X scene, and also destroys such trees and measures them. The loaders clear their
// outputs, import the scene and walk its nodes through MakeFrame and MakeChildren, which call each
// other and get frames and containers from the caller's allocator. SLoad carries the shared state,
// including the list of frames that MakeController later binds to animation outputs by name. If a
// step fails, the partial tree goes back through GfxFrameDestroy; the outputs are set only at the
// end.
EGfxResult GfxFrameDestroy(SGfxFrame* root, TGfxAllocateHierarchy& allocator) {
    EGfxResult result = EGfxResult::Ok;
    // An explicit stack replaces recursion, so a long sibling chain or a deep tree does not use up
    // the call stack. A null root leaves it empty and the result Ok.
    std::vector<SGfxFrame*> pending;
    std::unordered_set<const SGfxFrame*> seen;  // a frame linked in twice is handed back once
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        SGfxFrame* frame = pending.back();
        pending.pop_back();
        // The address is tested before the frame is read, because a frame met a second time has
        // already gone to DestroyFrame.
        if (!seen.insert(frame).second) {
            LOG(LOG_OSTREL_ERROR) << "Frame hierarchy: a frame linked in twice is handed back once" << std::endl;
            result = EGfxResult::InvalidCall;
            continue;
        }
        // Both links are read before DestroyFrame, after which the frame may no longer exist.
        // Siblings of the root are pushed too, since a loaded hierarchy can have several top
        // frames.
        if (frame->sibling) pending.push_back(frame->sibling);
        if (frame->firstChild) pending.push_back(frame->firstChild);
        for (SGfxMeshContainer* container = frame->meshContainer; container;) {
            // The next link is saved first, as the container may be gone after the call.
            SGfxMeshContainer* next = container->next;
            // A failure is remembered but does not stop the walk, so the remaining containers and
            // frames are still handed back. The last failure is the one returned.
            if (EGfxResult r = allocator.DestroyMeshContainer(container); r != EGfxResult::Ok) result = r;
            container = next;
        }
        if (EGfxResult r = allocator.DestroyFrame(frame); r != EGfxResult::Ok) result = r;
    }
    return result;
}

namespace {
// X files that do not say how many ticks make a second count this many.
constexpr double kDefaultTicksPerSecond = 4800.0;
// The loaded controller's room: two tracks to cross-fade on and events for a few fades.
constexpr uint32_t kTracks = 2;
constexpr uint32_t kEvents = 64;

void LogRefused(const std::string& what) { LOG(LOG_OSTREL_ERROR) << "X hierarchy: " << what << std::endl; }

SGfxMatrix LayerMatrix(const aiMatrix4x4& matrix) {
    SGfxMatrix out;
    std::memcpy(out.m, &matrix, sizeof out.m);
    return out;
}

// Lives for one load and mostly holds references to the loader's arguments. The frames are listed
// in creation order, parents before their children, and belong to the allocator's tree, not to
// this list.
struct SLoad {
    const CGfxXScene& scene;
    uint32_t options;
    const std::shared_ptr<CGfxDevice>& device;
    TGfxAllocateHierarchy& allocator;
    std::vector<SGfxFrame*> frames;
};

// The skin of a frame's sub-meshes: bones merged by name in first-seen order, weights on the joined
// mesh's vertices. None when the sub-meshes have no bones.
EGfxResult MakeSkin(const aiScene& scene, const std::vector<SGfxXMeshPart>& parts,
                    const std::vector<std::vector<uint32_t>>& vertexMaps, const CGfxMesh& mesh,
                    std::shared_ptr<CGfxSkinInfo>& skin) {
    // The map keeps one weight per joined vertex and yields the vertices in ascending order when
    // the skin is filled.
    struct SBone {
        std::string name;
        SGfxMatrix offset;
        std::map<uint32_t, float> weights;
    };
    std::vector<SBone> bones;
    // Index p pairs a part with its vertex map, so parts and vertexMaps must have the same order
    // and length.
    for (size_t p = 0; p < parts.size(); ++p) {
        const aiMesh& part = *scene.mMeshes[parts[p].meshIndex];
        for (unsigned b = 0; b < part.mNumBones; ++b) {
            const aiBone& bone = *part.mBones[b];
            std::string name = bone.mName.C_Str();
            auto found = std::find_if(bones.begin(), bones.end(), [&](const SBone& known) { return known.name == name; });
            // The first sub-mesh to name a bone fixes its place and its offset matrix; later ones
            // of that name only add weights. Parts with bones A, B and then B, C give the order A,
            // B, C.
            if (found == bones.end()) found = bones.insert(bones.end(), {name, LayerMatrix(bone.mOffsetMatrix), {}});
            for (unsigned w = 0; w < bone.mNumWeights; ++w) {
                const aiVertexWeight& weight = bone.mWeights[w];
                // One bad weight is logged and skipped, while the bone's other weights still
                // count. The range check also protects the lookup in the vertex map below.
                if (weight.mVertexId >= vertexMaps[p].size() || !std::isfinite(weight.mWeight)) {
                    LogRefused("bone \"" + name + "\" weighs a vertex out of range or by no number");
                    continue;
                }
                // emplace does not overwrite, so if two weights of a bone reach the same joined
                // vertex, the first one stays.
                found->weights.emplace(vertexMaps[p][weight.mVertexId], weight.mWeight);
            }
        }
    }
    skin.reset();
    if (bones.empty()) return EGfxResult::Ok;
    EGfxResult result =
        GfxCreateSkinInfoFVF(mesh.GetNumVertices(), mesh.GetFVF(), static_cast<uint32_t>(bones.size()), &skin);
    // The loop condition also covers a failed creation above: the body, which uses the skin, is
    // then not entered.
    for (uint32_t b = 0; b < bones.size() && result == EGfxResult::Ok; ++b) {
        std::vector<uint32_t> vertices;
        std::vector<float> weights;
        for (const auto& [vertex, weight] : bones[b].weights) {
            vertices.push_back(vertex);
            weights.push_back(weight);
        }
        skin->SetBoneName(b, bones[b].name);
        skin->SetBoneOffsetMatrix(b, bones[b].offset);
        result = skin->SetBoneInfluence(b, vertices, weights);
    }
    // A partly filled skin is dropped, so the caller gets either a complete one or null.
    if (result != EGfxResult::Ok) skin.reset();
    return result;
}

// The container of a node's meshes, in the node's own space.
EGfxResult MakeContainer(SLoad& load, const aiNode& node, const std::string& name, SGfxMeshContainer** container) {
    const aiScene& scene = load.scene.GetScene();
    std::vector<SGfxXMeshPart> parts;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        // The identity keeps the vertices in the node's own space. The node's placement goes into
        // the frame's transformationMatrix, and applying it here as well would place the mesh
        // twice.
        if (node.mMeshes[i] < scene.mNumMeshes) parts.push_back({node.mMeshes[i], GfxIdentityMatrix()});
    }
    std::shared_ptr<CGfxMesh> mesh;
    std::vector<SGfxExtendedMaterial> materials;
    std::vector<uint32_t> adjacency;
    std::vector<std::vector<uint32_t>> vertexMaps;
    EGfxResult result = GfxCreateXMesh(load.scene, parts, load.options, load.device, mesh, materials, adjacency, &vertexMaps);
    // A node whose meshes have no faces does not fail the load: its frame stays without a
    // container and its children are still read.
    if (result == EGfxResult::InvalidData) {
        LogRefused("frame \"" + name + "\" has meshes without faces");
        return EGfxResult::Ok;
    }
    if (result != EGfxResult::Ok) return result;
    std::shared_ptr<CGfxSkinInfo> skin;
    // The skin comes after the mesh because it needs the joined mesh's vertex count and format as
    // well as the vertex maps.
    if ((result = MakeSkin(scene, parts, vertexMaps, *mesh, skin)) != EGfxResult::Ok) return result;
    result = load.allocator.CreateMeshContainer(name, mesh, materials, adjacency, skin, container);
    // An allocator that reports success without giving a container counts as a failure.
    if (result == EGfxResult::Ok && !*container) result = EGfxResult::Fail;
    return result;
}

EGfxResult MakeChildren(SLoad& load, const aiNode& node, uint32_t depth, SGfxFrame** first);

// The frame of a node with its container and children, linked in at link.
EGfxResult MakeFrame(SLoad& load, const aiNode& node, uint32_t depth, SGfxFrame** link) {
    // Depth counts from 0 at the top node, so the deepest frame allowed sits at GfxMaxFrameDepth -
    // 1.
    if (depth >= GfxMaxFrameDepth) {
        LogRefused("frames nested deeper than " + std::to_string(GfxMaxFrameDepth));
        return EGfxResult::InvalidData;
    }
    // A dummy node that still needs a frame gets an empty name, and MakeController leaves unnamed
    // frames out of the animation.
    const std::string name = GfxIsXDummyNode(node) ? std::string() : node.mName.C_Str();
    SGfxFrame* frame = nullptr;
    EGfxResult result = load.allocator.CreateFrame(name, &frame);
    if (result != EGfxResult::Ok) return result;
    if (!frame) return EGfxResult::Fail;
    *link = frame;
    // The frame is already linked into the tree here, before its container and children are made,
    // so if one of those fails the loader can still reach it for destruction.
    load.frames.push_back(frame);
    frame->transformationMatrix = GfxXNodeMatrix(node);
    if (node.mNumMeshes > 0 && (result = MakeContainer(load, node, name, &frame->meshContainer)) != EGfxResult::Ok) {
        return result;
    }
    return MakeChildren(load, node, depth + 1, &frame->firstChild);
}

// Assimp's own nodes without meshes or a placement of their own are passed over; an unnamed file frame
// that moves its children stays a frame, or its matrix would be lost.
bool PassOver(const aiNode& node) {
    return GfxIsXDummyNode(node) && node.mNumMeshes == 0 && node.mTransformation.IsIdentity();
}

EGfxResult MakeChildren(SLoad& load, const aiNode& node, uint32_t depth, SGfxFrame** first) {
    // The limit itself is let through, unlike in MakeFrame: a frame at the deepest allowed level
    // calls this with depth equal to the limit, which is fine as long as it has no child to make.
    // Passed-over nodes add to the depth too, which bounds the recursion through them.
    if (depth > GfxMaxFrameDepth) {
        LogRefused("frames nested deeper than " + std::to_string(GfxMaxFrameDepth));
        return EGfxResult::InvalidData;
    }
    // link is the slot where the next frame goes: first the parent's own slot, then the sibling
    // field of the last frame in the list.
    SGfxFrame** link = first;
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        const aiNode& child = *node.mChildren[i];
        bool passOver = PassOver(child);
        // A passed-over child gives its slot to its own children, which join the list in its
        // place. Children A, a passed-over node holding B and C, and D become the siblings A, B,
        // C, D.
        EGfxResult result = passOver ? MakeChildren(load, child, depth + 1, link) : MakeFrame(load, child, depth, link);
        if (result != EGfxResult::Ok) return result;
        while (*link) link = &(*link)->sibling;
    }
    return EGfxResult::Ok;
}

// A frame's scale, rotation and translation in the layer's convention (a rotation q whose
// GfxMatrixRotationQuaternion is the matrix's rotation).
void Decompose(const SGfxMatrix& matrix, SGfxVector3& scale, SGfxQuaternion& rotation, SGfxVector3& translation) {
    // Assimp keeps the translation in the last column, the layer in the last row, so the matrix is
    // transposed before Assimp takes it apart.
    aiMatrix4x4 m;
    std::memcpy(&m, matrix.m, sizeof matrix.m);
    m.Transpose();
    aiVector3D s, t;
    aiQuaternion r;
    m.Decompose(s, r, t);
    scale = {s.x, s.y, s.z};
    rotation = {r.x, r.y, r.z, r.w};
    translation = {t.x, t.y, t.z};
}

// The set of the scene's animation a.
std::shared_ptr<CGfxAnimationSet> MakeSet(const CGfxXScene& scene, unsigned a, const std::vector<SGfxFrame*>& frames) {
    const aiAnimation& animation = *scene.GetScene().mAnimations[a];
    // Assimp reports 0 when the file states no rate. At the default, a duration of 9,600 ticks
    // lasts two seconds.
    double ticksPerSecond = animation.mTicksPerSecond > 0.0 ? animation.mTicksPerSecond : kDefaultTicksPerSecond;
    std::shared_ptr<CGfxAnimationSet> set;
    if (GfxCreateKeyframedAnimationSet(animation.mName.C_Str(), ticksPerSecond, animation.mDuration, &set) !=
        EGfxResult::Ok) {
        LogRefused(std::string("animation set \"") + animation.mName.C_Str() + "\" has no usable timing");
        return nullptr;
    }
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *animation.mChannels[c];
        std::string name = channel.mNodeName.C_Str();
        // The first frame with the channel's name supplies the values for whatever the channel
        // does not key. Without such a frame the scale falls back to 1 on each axis.
        auto frame = std::find_if(frames.begin(), frames.end(), [&](const SGfxFrame* f) { return f->name == name; });
        SGfxVector3 frameScale{1.0f, 1.0f, 1.0f}, frameTranslation;
        SGfxQuaternion frameRotation;
        if (frame != frames.end()) Decompose((*frame)->transformationMatrix, frameScale, frameRotation, frameTranslation);

        std::vector<SGfxVectorKey> scales, translations;
        std::vector<SGfxQuaternionKey> rotations;
        for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
            const aiVectorKey& key = channel.mScalingKeys[k];
            scales.push_back({static_cast<float>(key.mTime), {key.mValue.x, key.mValue.y, key.mValue.z}});
        }
        // Assimp hands the rotations of the file's quaternion keys over as their transposes: conjugated
        // back. Matrix keys it decomposes itself, in the convention of a frame's matrix: taken as they are.
        const bool matrixKeys = scene.IsMatrixKeyed(a, c);
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
            const aiQuatKey& key = channel.mRotationKeys[k];
            // Negating x, y and z conjugates the quaternion, which reverses the rotation: (0, 0,
            // 0.7071, 0.7071), a quarter turn about z, becomes (0, 0, -0.7071, 0.7071).
            const float sign = matrixKeys ? 1.0f : -1.0f;
            rotations.push_back({static_cast<float>(key.mTime),
                                 {sign * key.mValue.x, sign * key.mValue.y, sign * key.mValue.z, key.mValue.w}});
        }
        // A kind the file does not key, Assimp keys once at 0 with the frame's own, unconjugated: such a
        // key holds the frame's rotation.
        if (!matrixKeys && frame != frames.end() && channel.mNumRotationKeys == 1 &&
            channel.mRotationKeys[0].mTime == 0.0) {
            const aiQuaternion& only = channel.mRotationKeys[0].mValue;
            float dot = only.x * frameRotation.x + only.y * frameRotation.y + only.z * frameRotation.z +
                        only.w * frameRotation.w;
            // The absolute value is needed because q and -q are the same rotation. The tolerance
            // accepts rotations up to about 0.16 degrees apart, and the match replaces the key
            // conjugated above with the frame's rotation.
            if (std::fabs(dot) > 1.0f - 1e-6f) rotations[0].value = frameRotation;
        }
        for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
            const aiVectorKey& key = channel.mPositionKeys[k];
            translations.push_back({static_cast<float>(key.mTime), {key.mValue.x, key.mValue.y, key.mValue.z}});
        }
        // Each kind ends up with at least one key. A channel that keys only rotation thus keeps
        // the frame's own scale and translation while it plays.
        if (scales.empty()) scales.push_back({0.0f, frameScale});
        if (rotations.empty()) rotations.push_back({0.0f, frameRotation});
        if (translations.empty()) translations.push_back({0.0f, frameTranslation});
        // A refused channel is logged and left out; the rest of the set remains usable.
        if (set->RegisterAnimationSRTKeys(name, std::move(scales), std::move(rotations), std::move(translations)) !=
            EGfxResult::Ok) {
            LogRefused("animation set \"" + set->GetName() + "\" keys frame \"" + name + "\" twice or by no number");
        }
    }
    return set;
}

EGfxResult MakeController(const CGfxXScene& xScene, const std::vector<SGfxFrame*>& frames,
                          std::shared_ptr<CGfxAnimationController>& controller) {
    const aiScene& scene = xScene.GetScene();
    controller.reset();
    // A scene without animations is no error: the controller stays null and the result is Ok.
    if (scene.mNumAnimations == 0) return EGfxResult::Ok;
    std::shared_ptr<CGfxAnimationController> made;
    // There is room for every frame as an output, though unnamed ones and repeated names leave
    // places unused.
    EGfxResult result = GfxCreateAnimationController(static_cast<uint32_t>(frames.size()), scene.mNumAnimations,
                                                     kTracks, kEvents, &made);
    if (result != EGfxResult::Ok) return result;
    for (SGfxFrame* frame : frames) {
        if (frame->name.empty()) continue;
        // The controller is given the address of the frame's own matrix, so the frames have to
        // outlive any use of it. For a repeated name the first frame in load order is kept, the
        // same one MakeSet takes its fallback values from.
        if (made->RegisterAnimationOutput(frame->name, &frame->transformationMatrix) != EGfxResult::Ok) {
            LogRefused("a second frame named \"" + frame->name + "\" is not animated");
        }
    }
    for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
        // MakeSet returns null for a set without usable timing, and the others are still
        // registered.
        if (auto set = MakeSet(xScene, a, frames)) made->RegisterAnimationSet(set);
    }
    // When every set was dropped, the caller gets no controller rather than an empty one.
    if (made->GetNumAnimationSets() == 0) return EGfxResult::Ok;
    // The first registered set is ready on track 0, and the second track is left free for a
    // cross-fade.
    made->SetTrackAnimationSet(0, made->GetAnimationSet(0));
    controller = std::move(made);
    return EGfxResult::Ok;
}

}  // namespace

EGfxResult GfxLoadMeshHierarchyFromXScene(const CGfxXScene& scene, uint32_t options,
                                          const std::shared_ptr<CGfxDevice>& device, TGfxAllocateHierarchy& allocator,
                                          SGfxFrame** root, std::shared_ptr<CGfxAnimationController>* controller) {
    if (!root) return EGfxResult::InvalidCall;
    *root = nullptr;
    if (controller) controller->reset();
    if (!scene.GetScene().mRootNode) return EGfxResult::InvalidData;
    SLoad load{scene, options, device, allocator, {}};
    const aiNode& top = *scene.GetScene().mRootNode;
    SGfxFrame* made = nullptr;
    // When the top node is passed over, its children become the top frames: root is the first of
    // them and the others hang on its sibling links.
    EGfxResult result = PassOver(top) ? MakeChildren(load, top, 0, &made)
                                                                     : MakeFrame(load, top, 0, &made);
    // Possible when the top node is passed over and nothing below it makes a frame.
    if (result == EGfxResult::Ok && !made) {
        LogRefused("no frame");
        result = EGfxResult::InvalidData;
    }
    std::shared_ptr<CGfxAnimationController> animation;
    if (result == EGfxResult::Ok) result = MakeController(scene, load.frames, animation);
    if (result != EGfxResult::Ok) {
        // Covers a failed controller as well as a failed tree. made may still be null here, which
        // GfxFrameDestroy accepts.
        GfxFrameDestroy(made, allocator);
        return result;
    }
    *root = made;
    if (controller) *controller = std::move(animation);
    return EGfxResult::Ok;
}

EGfxResult GfxLoadMeshHierarchyFromX(const std::string& fileName, uint32_t options,
                                     const std::shared_ptr<CGfxDevice>& device, TGfxAllocateHierarchy& allocator,
                                     SGfxFrame** root, std::shared_ptr<CGfxAnimationController>* controller) {
    if (!root) return EGfxResult::InvalidCall;
    *root = nullptr;
    // The outputs are cleared before the import, so a file that cannot be read leaves null and not
    // a stale hierarchy.
    if (controller) controller->reset();
    std::unique_ptr<CGfxXScene> scene;
    if (EGfxResult result = GfxImportXFile(fileName, scene); result != EGfxResult::Ok) return result;
    return GfxLoadMeshHierarchyFromXScene(*scene, options, device, allocator, root, controller);
}

EGfxResult GfxLoadMeshHierarchyFromXInMemory(const std::vector<uint8_t>& bytes, uint32_t options,
                                             const std::shared_ptr<CGfxDevice>& device,
                                             TGfxAllocateHierarchy& allocator, SGfxFrame** root,
                                             std::shared_ptr<CGfxAnimationController>* controller) {
    if (!root) return EGfxResult::InvalidCall;
    *root = nullptr;
    // Cleared ahead of the import for the same reason as when loading from a file.
    if (controller) controller->reset();
    std::unique_ptr<CGfxXScene> scene;
    if (EGfxResult result = GfxImportX(bytes, "in memory", scene); result != EGfxResult::Ok) return result;
    return GfxLoadMeshHierarchyFromXScene(*scene, options, device, allocator, root, controller);
}

EGfxResult GfxFrameCalculateBoundingSphere(const SGfxFrame* root, SGfxVector3* centre, float* radius) {
    if (!centre || !radius) return EGfxResult::InvalidCall;
    *centre = {};
    *radius = 0.0f;
    std::vector<SGfxVector3> positions;
    std::vector<std::pair<const SGfxFrame*, SGfxMatrix>> pending;
    std::unordered_set<const SGfxFrame*> seen;  // a frame linked in twice (a cycle) is measured once
    // Each entry pairs a frame with the combined matrix of its parent; the root starts from the
    // identity.
    if (root) pending.push_back({root, GfxIdentityMatrix()});
    while (!pending.empty()) {
        auto [frame, parent] = pending.back();
        pending.pop_back();
        if (!seen.insert(frame).second) continue;
        // Siblings share the parent's matrix, so this frame's own transformation must not reach
        // them; only its children get the combined one.
        if (frame->sibling) pending.push_back({frame->sibling, parent});
        SGfxMatrix combined;
        // The frame's matrix comes first and the parent's second, as row vectors require. A frame
        // moved by (1, 0, 0) under a parent moved by (0, 2, 0) puts its origin at (1, 2, 0).
        GfxMatrixMultiply(&combined, &frame->transformationMatrix, &parent);
        if (frame->firstChild) pending.push_back({frame->firstChild, combined});
        for (const SGfxMeshContainer* container = frame->meshContainer; container; container = container->next) {
            if (!container->mesh) continue;
            for (uint32_t v = 0; v < container->mesh->GetNumVertices(); ++v) {
                SGfxVector3 position = container->mesh->GetPosition(v), placed;
                // Vertices are placed by the frame matrices alone; skins are not applied, so the
                // sphere fits the mesh as stored in its frames.
                positions.push_back(*GfxVec3TransformCoord(&placed, &position, &combined));
            }
        }
    }
    // Without any vertex the sphere stays at the origin with radius 0, and the result is Ok.
    if (positions.empty()) return EGfxResult::Ok;
    return GfxComputeBoundingSphere(positions.data(), static_cast<uint32_t>(positions.size()), sizeof(SGfxVector3),
                                    centre, radius);
}
