// A hierarchy allocator for tests and fuzz targets: frames and mesh containers as the layer's plain
// structs, made with new and handed back with delete.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/mesh/hierarchy.h"

// Each Create method hands a plain owning pointer to the caller through its last parameter and
// keeps no record of it, so the caller must pass it to the matching Destroy method; with no state
// of its own, one instance can release what another made.
class CPlainAllocateHierarchy final : public TGfxAllocateHierarchy {
public:
    EGfxResult CreateFrame(const std::string& name, SGfxFrame** newFrame) override {
        *newFrame = new SGfxFrame;
        (*newFrame)->name = name;
        // A failed allocation surfaces as std::bad_alloc from new, not as a result code.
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
        // Deleting null does nothing, so a null frame also yields Ok.
        delete frame;
        return EGfxResult::Ok;
    }
    EGfxResult DestroyMeshContainer(SGfxMeshContainer* meshContainer) override {
        delete meshContainer;
        return EGfxResult::Ok;
    }
};
