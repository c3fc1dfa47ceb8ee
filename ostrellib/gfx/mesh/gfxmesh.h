// Meshes: vertices, 16- or 32-bit triangle indices and one attribute id per face, kept on the CPU in the
// layer's vertex and index buffers (whose Unlock uploads what changed) and drawn one attribute at a time.
//
// The attribute table lists the runs of faces with equal attribute ids, ordered by id (a mesh loaded from
// a file has its faces sorted, so one run per id); DrawSubset makes one indexed draw per run of the id.
// Adjacency lists three face numbers per face, one per edge (edge k runs from corner k to corner k + 1),
// GfxNoNeighbour where no other face shares the edge. Welding merges vertices whose components lie within
// their epsilons, found through a spatial hash on the position, and renumbers the indices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxfvf.h"
#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxIndexBuffer;
class CGfxResourceRegistry;
class CGfxVertexBuffer;

// Mesh options, with D3D's numbers: 32-bit indices, buffers in system memory or in the managed pool
// (neither: the default pool).
inline constexpr uint32_t GfxMesh32Bit = 0x001;
inline constexpr uint32_t GfxMeshSystemMem = 0x110;
inline constexpr uint32_t GfxMeshManaged = 0x220;

inline constexpr uint32_t GfxNoNeighbour = 0xFFFFFFFFu;

// Weld flags, with D3D's numbers. Partial matches: the components of a near vertex that lie within their
// epsilons take the kept vertex's values even when the vertex as a whole stays.
inline constexpr uint32_t GfxWeldAll = 0x1;
inline constexpr uint32_t GfxWeldPartialMatches = 0x2;
inline constexpr uint32_t GfxWeldDoNotRemoveVertices = 0x4;

// The largest difference per component at which two vertices still weld. Colours compare per channel
// on the scale 0 to 1.
struct SGfxWeldEpsilons {
    float position = 0.0f;
    float blendWeights = 0.0f;
    float normal = 0.0f;
    float diffuse = 0.0f;
    float specular = 0.0f;
    std::array<float, GfxFvfMaxTexCoordSets> texCoords{};
};

class CGfxMesh {
public:
    // Made by GfxCreateMeshFVF; the buffers come from the device.
    CGfxMesh(const std::shared_ptr<CGfxDevice>& device, uint32_t options, const SGfxFvfLayout& layout,
             std::shared_ptr<CGfxVertexBuffer> vertices, std::shared_ptr<CGfxIndexBuffer> indices, uint32_t numFaces);
    ~CGfxMesh();
    CGfxMesh(const CGfxMesh&) = delete;
    CGfxMesh& operator=(const CGfxMesh&) = delete;

    uint32_t GetNumFaces() const { return m_numFaces; }
    uint32_t GetNumVertices() const { return m_numVertices; }
    uint32_t GetFVF() const { return m_layout.fvf; }
    uint32_t GetNumBytesPerVertex() const { return m_layout.stride; }
    uint32_t GetOptions() const { return m_options; }
    // The device the mesh was made on; null once it is gone.
    std::shared_ptr<CGfxDevice> GetDevice() const { return m_device.lock(); }
    const SGfxFvfLayout& GetLayout() const { return m_layout; }
    const std::shared_ptr<CGfxVertexBuffer>& GetVertexBuffer() const { return m_vertexBuffer; }
    const std::shared_ptr<CGfxIndexBuffer>& GetIndexBuffer() const { return m_indexBuffer; }

    // The buffers' locks (flags as CGfxBuffer::Lock takes them); unlocking the index or attribute buffer
    // makes the attribute table anew.
    EGfxResult LockVertexBuffer(uint32_t flags, void** data);
    EGfxResult UnlockVertexBuffer();
    EGfxResult LockIndexBuffer(uint32_t flags, void** data);
    EGfxResult UnlockIndexBuffer();
    EGfxResult LockAttributeBuffer(uint32_t flags, uint32_t** data);
    EGfxResult UnlockAttributeBuffer();

    // The runs of faces of equal attribute id, ordered by id, with the vertices their indices use.
    EGfxResult GetAttributeTable(std::vector<SGfxAttributeRange>& table) const;
    // Draws the faces of the attribute id with the mesh's format, vertices and indices (which it sets on
    // the device): one indexed triangle list per run. An id without faces draws nothing.
    EGfxResult DrawSubset(uint32_t attribId);
    // A copy with other options and another format: the fields both formats have are copied, the others
    // are zero; indices and attributes are kept.
    EGfxResult CloneMeshFVF(uint32_t options, uint32_t fvf, const std::shared_ptr<CGfxDevice>& device,
                            std::shared_ptr<CGfxMesh>& clone) const;
    // Three neighbours per face; corners whose positions differ by at most epsilon per axis count as one
    // point.
    EGfxResult GenerateAdjacency(float epsilon, std::vector<uint32_t>& adjacency) const;

    // The CPU copies, as draws and ray tests read them.
    SGfxVector3 GetPosition(uint32_t vertex) const;
    uint32_t GetIndex(uint32_t face, uint32_t corner) const;
    std::vector<uint32_t> GetIndices() const;
    const std::vector<uint32_t>& GetAttributes() const { return m_attributes; }

    // Writes every vertex (the buffer's length in bytes) and every index (three per face) at once.
    EGfxResult Write(const std::vector<uint8_t>& vertexBytes, const std::vector<uint32_t>& indices);
    // Writes vertices of another count (new buffers) and every index: welding's result.
    EGfxResult Replace(const std::vector<uint8_t>& vertexBytes, const std::vector<uint32_t>& indices);

    // Misuse: InvalidCall, logged once per kind.
    EGfxResult Refuse(const std::string& kind) const;

private:
    void BuildAttributeTable() const;

    std::weak_ptr<CGfxDevice> m_device;
    std::shared_ptr<CGfxResourceRegistry> m_registry;
    uint32_t m_options;
    SGfxFvfLayout m_layout;
    std::shared_ptr<CGfxVertexBuffer> m_vertexBuffer;
    std::shared_ptr<CGfxIndexBuffer> m_indexBuffer;
    uint32_t m_numFaces;
    uint32_t m_numVertices;
    std::vector<uint32_t> m_attributes;
    bool m_attributesLocked = false;
    mutable std::vector<SGfxAttributeRange> m_table;
    mutable bool m_tableValid = false;
};

// A mesh of numFaces triangles and numVertices vertices of the format, all zero. Refused: no faces or
// vertices, a format GfxDecodeFvf refuses, more than 65,535 vertices with 16-bit indices, buffers above
// 4 GiB.
EGfxResult GfxCreateMeshFVF(uint32_t numFaces, uint32_t numVertices, uint32_t options, uint32_t fvf,
                            const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxMesh>& mesh);

// Merges the vertices whose every component lies within its epsilon of an earlier kept vertex (the
// first such), found by a spatial hash on the position, renumbers the indices and drops the merged
// vertices unless told not to; faces keep their order. adjacencyIn may be nullptr (it is not needed:
// candidates come from the hash); adjacencyOut (the welded mesh's, corners at equal positions count as
// one point), faceRemap (new face → old) and vertexRemap (new vertex → old) may be nullptr.
EGfxResult GfxWeldVertices(CGfxMesh& mesh, uint32_t flags, const SGfxWeldEpsilons* epsilons,
                           const uint32_t* adjacencyIn, std::vector<uint32_t>* adjacencyOut,
                           std::vector<uint32_t>* faceRemap, std::vector<uint32_t>* vertexRemap);
