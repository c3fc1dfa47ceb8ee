// Fuzzes the X-file import: any bytes as an X file made into a mesh on a recording device and read as a
// positions file. A mesh that loads must hold together (indices within its vertices, one material per
// attribute id, three neighbours per face) and stand every use: its attribute table, drawing each
// subset, a ray test, bounding volumes, a clone and the terrain's weld.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"
#include "gfx/mesh/gfxmesh.h"
#include "gfx/mesh/meshgeometry.h"
#include "gfx/mesh/xfile.h"
#include "fuzzdevice.h"

// Assimp 5.2's X parser leaks what it was building when a file ends early; the leak is the library's.
// (Compressed files reach it inflated, so its own reader of them never runs.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace {

void UseMesh(const std::shared_ptr<CGfxDevice>& device, CGfxMesh& mesh, size_t materials,
             const std::vector<uint32_t>& adjacency) {
    if (adjacency.size() != uint64_t{mesh.GetNumFaces()} * 3) std::abort();
    for (uint32_t index : mesh.GetIndices())
        if (index >= mesh.GetNumVertices()) std::abort();
    std::vector<SGfxAttributeRange> table;
    if (mesh.GetAttributeTable(table) != EGfxResult::Ok) std::abort();
    if (device->BeginScene() != EGfxResult::Ok) std::abort();
    for (const SGfxAttributeRange& range : table) {
        if (range.attribId >= materials) std::abort();
        if (mesh.DrawSubset(range.attribId) != EGfxResult::Ok) std::abort();
    }
    device->EndScene();
    const SGfxVector3 origin{0.1f, 0.2f, -100.0f}, direction{0.0f, 0.0f, 1.0f};
    bool hit = false;
    uint32_t face = 0;
    float u, v, distance;
    if (GfxIntersect(mesh, &origin, &direction, &hit, &face, &u, &v, &distance) != EGfxResult::Ok) std::abort();
    if (hit && face >= mesh.GetNumFaces()) std::abort();
    SGfxVector3 centre, min, max;
    float radius;
    const uint8_t* vertices = mesh.GetVertexBuffer()->GetData().data();
    if (GfxComputeBoundingSphere(vertices, mesh.GetNumVertices(), mesh.GetNumBytesPerVertex(), &centre, &radius) !=
            EGfxResult::Ok ||
        GfxComputeBoundingBox(vertices, mesh.GetNumVertices(), mesh.GetNumBytesPerVertex(), &min, &max) != EGfxResult::Ok)
        std::abort();
    std::shared_ptr<CGfxMesh> clone;
    if (mesh.CloneMeshFVF(GfxMeshSystemMem | GfxMesh32Bit, GfxFvfXyz, device, clone) != EGfxResult::Ok) std::abort();
    SGfxWeldEpsilons epsilons;
    epsilons.position = 0.1f;
    epsilons.normal = 0.001f;
    std::vector<uint32_t> welded;
    if (GfxWeldVertices(*clone, GfxWeldPartialMatches, &epsilons, nullptr, &welded, nullptr, nullptr) != EGfxResult::Ok)
        std::abort();
    if (clone->GetNumVertices() > mesh.GetNumVertices() || welded.size() != adjacency.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::shared_ptr<CGfxDevice> device = MakeFuzzDevice();
    const std::vector<uint8_t> bytes(data, data + size);
    std::shared_ptr<CGfxMesh> mesh;
    std::vector<uint32_t> adjacency;
    std::vector<SGfxExtendedMaterial> materials;
    if (GfxLoadMeshFromXInMemory(bytes, GfxMeshManaged, device, &adjacency, &materials, mesh) == EGfxResult::Ok) {
        if (!mesh) std::abort();
        UseMesh(device, *mesh, materials.size(), adjacency);
    } else if (mesh) {
        std::abort();
    }
    std::vector<SGfxXFrameMatrix> frames;
    if (GfxReadXFramesInMemory(bytes, frames) != EGfxResult::Ok && !frames.empty()) std::abort();
    return 0;
}
