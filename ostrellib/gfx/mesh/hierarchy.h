// Frame hierarchies: the allocator interface through which a caller makes and frees its own frames and
// mesh containers (records it may extend with fields of its own), the loading of an X file as such a
// tree with its animation controller, its destruction and its bounding sphere.
//
// The loader makes one frame per frame of the file (Assimp's "$dummy..." nodes are no frames: their
// children take their place, and meshes of the file outside any frame get an unnamed frame), with the
// file's matrix, depth-first in file order, siblings in file order. The meshes of a frame become one
// container named after the frame, its materials and adjacency as GfxLoadMeshFromX gives them, and a
// skin when they have bones: bones merged by name across Assimp's sub-meshes in first-seen order, their
// offset matrices and weights on the container's vertices. The animation sets of the file, with their
// names, go to a controller that writes the named frames' matrices (none when the file has no set): a
// file without ticks per second counts 4,800; a frame's key kinds the file lacks hold its file matrix's;
// rotations turn as the file says, whether it keyed them by quaternions or by matrices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"
#include "gfx/gfxtypes.h"

class CGfxAnimationController;
class CGfxDevice;
class CGfxMesh;
class CGfxSkinInfo;
class CGfxXScene;

// Makes and frees a hierarchy's records; the loader calls it, GfxFrameDestroy hands them back.
class TGfxAllocateHierarchy {
public:
    virtual ~TGfxAllocateHierarchy() = default;
    // A frame of the name, identity matrix, no container, sibling or child.
    virtual EGfxResult CreateFrame(const std::string& name, SGfxFrame** newFrame) = 0;
    // A container of the mesh with its materials, adjacency (three per face) and skin (or none).
    virtual EGfxResult CreateMeshContainer(const std::string& name, const std::shared_ptr<CGfxMesh>& mesh,
                                           const std::vector<SGfxExtendedMaterial>& materials,
                                           const std::vector<uint32_t>& adjacency,
                                           const std::shared_ptr<CGfxSkinInfo>& skinInfo,
                                           SGfxMeshContainer** newMeshContainer) = 0;
    virtual EGfxResult DestroyFrame(SGfxFrame* frame) = 0;
    virtual EGfxResult DestroyMeshContainer(SGfxMeshContainer* meshContainer) = 0;
};

// Frames nested deeper than this are refused (InvalidData): in a file before it is imported, in a scene
// as it is loaded.
inline constexpr uint32_t GfxMaxFrameDepth = 256;

// Loads the X file of a data name (see the file's head) with mesh options. root is the first top frame,
// the others its siblings; controller is null when the file has no animation set. NotFound for a
// missing file, InvalidData for one that is not an X file or has no frame; an allocator failure is
// passed on. On failure everything made so far is handed back to the allocator and root is null.
EGfxResult GfxLoadMeshHierarchyFromX(const std::string& fileName, uint32_t options,
                                     const std::shared_ptr<CGfxDevice>& device, TGfxAllocateHierarchy& allocator,
                                     SGfxFrame** root, std::shared_ptr<CGfxAnimationController>* controller);
EGfxResult GfxLoadMeshHierarchyFromXInMemory(const std::vector<uint8_t>& bytes, uint32_t options,
                                             const std::shared_ptr<CGfxDevice>& device,
                                             TGfxAllocateHierarchy& allocator, SGfxFrame** root,
                                             std::shared_ptr<CGfxAnimationController>* controller);

// The same for an imported X file.
EGfxResult GfxLoadMeshHierarchyFromXScene(const CGfxXScene& scene, uint32_t options,
                                          const std::shared_ptr<CGfxDevice>& device, TGfxAllocateHierarchy& allocator,
                                          SGfxFrame** root, std::shared_ptr<CGfxAnimationController>* controller);

// Hands a frame, its siblings and children and all their containers back to the allocator.
EGfxResult GfxFrameDestroy(SGfxFrame* root, TGfxAllocateHierarchy& allocator);

// The sphere around the vertices of every container of the tree (root and its siblings), each placed
// by its frame's matrix and its ancestors' (frame × parent): centred on their centroid, through the
// farthest. A tree without vertices gives centre 0 and radius 0.
EGfxResult GfxFrameCalculateBoundingSphere(const SGfxFrame* root, SGfxVector3* centre, float* radius);
