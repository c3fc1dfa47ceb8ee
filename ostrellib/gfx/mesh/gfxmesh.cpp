// Meshes: creation, the buffers' locks, the attribute table, drawing by attribute and cloning.
#include "gfx/mesh/gfxmesh.h"

#include <algorithm>
#include <cstring>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"

namespace {

// Creates triangle meshes over a device's vertex and index buffers, and fills, draws, clones and
// replaces their contents. GfxCreateMeshFVF checks the sizes and makes both buffers before it
// builds a CGfxMesh; CloneMeshFVF and Replace go through it again and fill the new mesh with
// Write. The attribute table is a cache: unlocking the indices or attributes marks it stale, and
// GetAttributeTable or DrawSubset rebuilds it when next needed. The mesh holds its device weakly,
// so DrawSubset and Replace first check that it still exists.
EGfxPool MeshPool(uint32_t options) {
    // Each of the two options is a pair of bits and both must be set: 0x100 alone falls through to
    // the default pool. Given both options, system memory wins.
    if ((options & GfxMeshSystemMem) == GfxMeshSystemMem) return EGfxPool::SystemMem;
    if ((options & GfxMeshManaged) == GfxMeshManaged) return EGfxPool::Managed;
    return EGfxPool::Default;
}

EGfxFormat IndexFormat(uint32_t options) {
    return (options & GfxMesh32Bit) != 0 ? EGfxFormat::Index32 : EGfxFormat::Index16;
}

// Copies one field of a vertex into the field of another format: the common floats, the rest zero.
void CopyElement(const SGfxVertexElement& from, const uint8_t* source, const SGfxVertexElement& to, uint8_t* target) {
    if (!from.IsPresent() || !to.IsPresent()) return;
    // The shorter field sets the length: three floats into two copy 8 bytes, and two into three
    // also copy 8, leaving the third as the caller zeroed it.
    const uint32_t bytes = std::min(GfxVertexElementSize(from.type), GfxVertexElementSize(to.type));
    // Colour bytes mean nothing when read as floats, so a colour is copied only into a colour.
    if ((from.type == EGfxVertexElementType::Color) != (to.type == EGfxVertexElementType::Color)) return;
    std::memcpy(target + to.offset, source + from.offset, bytes);
}

}  // namespace

// Members initialise in the order the class declares them, so m_vertexBuffer must stay declared
// before m_numVertices, which reads its length: 3,200 bytes at a stride of 32 make 100 vertices.
// Every face starts with attribute 0.
CGfxMesh::CGfxMesh(const std::shared_ptr<CGfxDevice>& device, uint32_t options, const SGfxFvfLayout& layout,
                   std::shared_ptr<CGfxVertexBuffer> vertices, std::shared_ptr<CGfxIndexBuffer> indices,
                   uint32_t numFaces)
    : m_device(device),
      m_registry(device->GetResourceRegistry()),
      m_options(options),
      m_layout(layout),
      m_vertexBuffer(std::move(vertices)),
      m_indexBuffer(std::move(indices)),
      m_numFaces(numFaces),
      m_numVertices(m_vertexBuffer->GetLength() / layout.stride),
      m_attributes(numFaces, 0) {}

CGfxMesh::~CGfxMesh() = default;

// The mesh shares ownership of the registry, so it can still refuse a call after its device has
// ended.
EGfxResult CGfxMesh::Refuse(const std::string& kind) const { return m_registry->Refuse("mesh: " + kind); }

EGfxResult GfxCreateMeshFVF(uint32_t numFaces, uint32_t numVertices, uint32_t options, uint32_t fvf,
                            const std::shared_ptr<CGfxDevice>& device, std::shared_ptr<CGfxMesh>& mesh) {
    mesh.reset();
    if (!device) return EGfxResult::InvalidCall;
    CGfxResourceRegistry& registry = *device->GetResourceRegistry();
    SGfxFvfLayout layout;
    if (!GfxDecodeFvf(fvf, layout)) return registry.Refuse("GfxCreateMeshFVF: FVF");
    if (numFaces == 0 || numVertices == 0) return registry.Refuse("GfxCreateMeshFVF: no faces or no vertices");
    const EGfxFormat indexFormat = IndexFormat(options);
    const uint64_t indexSize = indexFormat == EGfxFormat::Index32 ? 4 : 2;
    // 65,535 vertices are numbered 0 to 65,534, so each valid index fits in 16 bits.
    if (indexFormat == EGfxFormat::Index16 && numVertices > 0xFFFF) {
        return registry.Refuse("GfxCreateMeshFVF: more than 65535 vertices with 16-bit indices");
    }
    // Computed in 64 bits so that the limit check sees the true size: 800,000,000 faces with
    // 16-bit indices need 4,800,000,000 bytes, which 32 bits would wrap to 505,032,704.
    const uint64_t vertexBytes = uint64_t{numVertices} * layout.stride;
    const uint64_t indexBytes = uint64_t{numFaces} * 3 * indexSize;
    if (vertexBytes > UINT32_MAX || indexBytes > UINT32_MAX) return registry.Refuse("GfxCreateMeshFVF: too large");
    const EGfxPool pool = MeshPool(options);
    std::shared_ptr<CGfxVertexBuffer> vertices;
    std::shared_ptr<CGfxIndexBuffer> indices;
    EGfxResult result = device->CreateVertexBuffer(static_cast<uint32_t>(vertexBytes), 0, fvf, pool, vertices);
    if (result != EGfxResult::Ok) return result;
    result = device->CreateIndexBuffer(static_cast<uint32_t>(indexBytes), 0, indexFormat, pool, indices);
    if (result != EGfxResult::Ok) return result;
    mesh = std::make_shared<CGfxMesh>(device, options, layout, std::move(vertices), std::move(indices), numFaces);
    return EGfxResult::Ok;
}

EGfxResult CGfxMesh::LockVertexBuffer(uint32_t flags, void** data) { return m_vertexBuffer->Lock(0, 0, data, flags); }

// The attribute table depends on indices and attribute ids, not on vertex contents, so it stays
// valid here.
EGfxResult CGfxMesh::UnlockVertexBuffer() { return m_vertexBuffer->Unlock(); }

EGfxResult CGfxMesh::LockIndexBuffer(uint32_t flags, void** data) { return m_indexBuffer->Lock(0, 0, data, flags); }

EGfxResult CGfxMesh::UnlockIndexBuffer() {
    // Cleared before the unlock, so the table is rebuilt even when Unlock reports a failure.
    m_tableValid = false;
    return m_indexBuffer->Unlock();
}

// Hands out the mesh's own array of one id per face, so writes take effect directly. Only one lock
// may be open; a refused second lock leaves the caller's pointer null.
EGfxResult CGfxMesh::LockAttributeBuffer(uint32_t flags, uint32_t** data) {
    if (data == nullptr) return Refuse("LockAttributeBuffer: no pointer for the data");
    *data = nullptr;
    if (m_attributesLocked) return Refuse("LockAttributeBuffer: locked already");
    m_attributesLocked = true;
    *data = m_attributes.data();
    return EGfxResult::Ok;
}

EGfxResult CGfxMesh::UnlockAttributeBuffer() {
    if (!m_attributesLocked) return Refuse("UnlockAttributeBuffer: not locked");
    m_attributesLocked = false;
    m_tableValid = false;
    return EGfxResult::Ok;
}

// A vertex out of range yields a default-constructed position instead of a read past the buffer.
SGfxVector3 CGfxMesh::GetPosition(uint32_t vertex) const {
    SGfxVector3 position;
    if (vertex >= m_numVertices) return position;
    std::memcpy(&position, m_vertexBuffer->GetData().data() + uint64_t{vertex} * m_layout.stride + m_layout.position.offset,
                sizeof position);
    return position;
}

// Face 5, corner 2 is slot 17, which lies at byte 34 with 16-bit indices and at byte 68 with
// 32-bit ones. There is no range check: the caller keeps face below m_numFaces and corner below 3.
uint32_t CGfxMesh::GetIndex(uint32_t face, uint32_t corner) const {
    const uint64_t slot = uint64_t{face} * 3 + corner;
    const std::vector<uint8_t>& data = m_indexBuffer->GetData();
    if (m_indexBuffer->GetIndexSize() == 4) {
        uint32_t index = 0;
        std::memcpy(&index, data.data() + slot * 4, 4);
        return index;
    }
    uint16_t index = 0;
    std::memcpy(&index, data.data() + slot * 2, 2);
    return index;
}

// Attribute ids 0, 0, 2, 2, 1 give runs starting at faces 0, 2 and 4, which the sort then orders
// as ids 0, 1, 2. An id whose faces are scattered gets several entries.
void CGfxMesh::BuildAttributeTable() const {
    m_table.clear();
    for (uint32_t face = 0; face < m_numFaces; ++face) {
        if (m_table.empty() || m_table.back().attribId != m_attributes[face] ||
            m_table.back().faceStart + m_table.back().faceCount != face) {
            m_table.push_back({m_attributes[face], face, 0, 0, 0});
        }
        ++m_table.back().faceCount;
    }
    for (SGfxAttributeRange& range : m_table) {
        // Every run has at least one face, so both bounds are replaced by real indices. Indices
        // from 4 to 9 give vertexStart 4 and vertexCount 6, including unused vertices in between.
        uint32_t low = UINT32_MAX, high = 0;
        for (uint32_t face = range.faceStart; face < range.faceStart + range.faceCount; ++face) {
            for (uint32_t corner = 0; corner < 3; ++corner) {
                low = std::min(low, GetIndex(face, corner));
                high = std::max(high, GetIndex(face, corner));
            }
        }
        range.vertexStart = low;
        range.vertexCount = high - low + 1;
    }
    // The sort is stable, so runs with the same id keep their face order and DrawSubset draws them
    // in it.
    std::stable_sort(m_table.begin(), m_table.end(),
                     [](const SGfxAttributeRange& a, const SGfxAttributeRange& b) { return a.attribId < b.attribId; });
    m_tableValid = true;
}

EGfxResult CGfxMesh::GetAttributeTable(std::vector<SGfxAttributeRange>& table) const {
    if (!m_tableValid) BuildAttributeTable();
    table = m_table;
    return EGfxResult::Ok;
}

EGfxResult CGfxMesh::DrawSubset(uint32_t attribId) {
    std::shared_ptr<CGfxDevice> device = m_device.lock();
    if (!device) return Refuse("DrawSubset: the mesh's device has ended");
    if (!m_tableValid) BuildAttributeTable();
    EGfxResult result = EGfxResult::Ok;
    for (const SGfxAttributeRange& range : m_table) {
        if (range.attribId != attribId) continue;
        // Device state is set only once a run matches, so an id without faces leaves the device
        // untouched and returns Ok.
        if ((result = device->SetFVF(m_layout.fvf)) != EGfxResult::Ok) return result;
        result = device->SetStreamSource(0, m_vertexBuffer, 0, m_layout.stride);
        if (result != EGfxResult::Ok) return result;
        if ((result = device->SetIndices(m_indexBuffer)) != EGfxResult::Ok) return result;
        // Indices already count from the start of the vertex buffer, hence base vertex 0. A run
        // starting at face 10 begins at index 30.
        result = device->DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, range.vertexStart, range.vertexCount,
                                              range.faceStart * 3, range.faceCount);
        if (result != EGfxResult::Ok) return result;
    }
    return result;
}

std::vector<uint32_t> CGfxMesh::GetIndices() const {
    std::vector<uint32_t> indices(uint64_t{m_numFaces} * 3);
    for (uint32_t face = 0; face < m_numFaces; ++face)
        for (uint32_t corner = 0; corner < 3; ++corner) indices[uint64_t{face} * 3 + corner] = GetIndex(face, corner);
    return indices;
}

EGfxResult CGfxMesh::Write(const std::vector<uint8_t>& vertexBytes, const std::vector<uint32_t>& indices) {
    // Both sizes are checked before either buffer is locked, so a mismatch changes nothing.
    if (vertexBytes.size() != m_vertexBuffer->GetLength() || indices.size() != uint64_t{m_numFaces} * 3) {
        return Refuse("vertices or indices that do not fit the mesh");
    }
    void* locked = nullptr;
    EGfxResult result = LockVertexBuffer(0, &locked);
    if (result != EGfxResult::Ok) return result;
    std::memcpy(locked, vertexBytes.data(), vertexBytes.size());
    UnlockVertexBuffer();
    if ((result = LockIndexBuffer(0, &locked)) != EGfxResult::Ok) return result;
    const bool wide = m_indexBuffer->GetIndexSize() == 4;
    for (size_t slot = 0; slot < indices.size(); ++slot) {
        if (wide) {
            std::memcpy(static_cast<uint8_t*>(locked) + slot * 4, &indices[slot], 4);
        } else {
            // Nothing is lost for indices below the vertex count, as a 16-bit mesh is created with
            // at most 65,535 vertices.
            const uint16_t narrow = static_cast<uint16_t>(indices[slot]);
            std::memcpy(static_cast<uint8_t*>(locked) + slot * 2, &narrow, 2);
        }
    }
    return UnlockIndexBuffer();
}

EGfxResult CGfxMesh::CloneMeshFVF(uint32_t options, uint32_t fvf, const std::shared_ptr<CGfxDevice>& device,
                                  std::shared_ptr<CGfxMesh>& clone) const {
    clone.reset();
    std::shared_ptr<CGfxMesh> made;
    // The creation limits apply to the clone too: a mesh of 70,000 vertices cannot be cloned with
    // 16-bit indices.
    EGfxResult result = GfxCreateMeshFVF(m_numFaces, m_numVertices, options, fvf, device, made);
    if (result != EGfxResult::Ok) return result;
    const SGfxFvfLayout& to = made->m_layout;
    // The vector starts zeroed, which is what gives fields missing from the source format their
    // zeros.
    std::vector<uint8_t> converted(made->m_vertexBuffer->GetLength());
    for (uint32_t vertex = 0; vertex < m_numVertices; ++vertex) {
        const uint8_t* source = m_vertexBuffer->GetData().data() + uint64_t{vertex} * m_layout.stride;
        uint8_t* out = converted.data() + uint64_t{vertex} * to.stride;
        CopyElement(m_layout.position, source, to.position, out);
        CopyElement(m_layout.blendWeights, source, to.blendWeights, out);
        CopyElement(m_layout.normal, source, to.normal, out);
        CopyElement(m_layout.diffuse, source, to.diffuse, out);
        CopyElement(m_layout.specular, source, to.specular, out);
        for (uint32_t set = 0; set < GfxFvfMaxTexCoordSets; ++set)
            CopyElement(m_layout.texCoords[set], source, to.texCoords[set], out);
    }
    if ((result = made->Write(converted, GetIndices())) != EGfxResult::Ok) return result;
    // Faces keep their count and order, so the ids carry over one to one. The clone has built no
    // table yet and makes its own on first use.
    made->m_attributes = m_attributes;
    clone = std::move(made);
    return EGfxResult::Ok;
}

// The vertex count may change but the face count may not, since Write demands three indices for
// each existing face. That is why m_attributes can stay as it is.
EGfxResult CGfxMesh::Replace(const std::vector<uint8_t>& vertexBytes, const std::vector<uint32_t>& indices) {
    std::shared_ptr<CGfxDevice> device = m_device.lock();
    if (!device) return Refuse("the mesh's device has ended");
    if (vertexBytes.empty() || vertexBytes.size() % m_layout.stride != 0) {
        return Refuse("vertices that do not fit the mesh");
    }
    std::shared_ptr<CGfxMesh> made;
    EGfxResult result = GfxCreateMeshFVF(m_numFaces, static_cast<uint32_t>(vertexBytes.size() / m_layout.stride),
                                         m_options, m_layout.fvf, device, made);
    if (result != EGfxResult::Ok) return result;
    if ((result = made->Write(vertexBytes, indices)) != EGfxResult::Ok) return result;
    // The new buffers are taken over only after they are completely written, so a failure above
    // leaves this mesh unchanged. Anyone still holding the old buffers keeps those, not the new
    // ones.
    m_vertexBuffer = made->m_vertexBuffer;
    m_indexBuffer = made->m_indexBuffer;
    m_numVertices = made->m_numVertices;
    m_tableValid = false;
    return EGfxResult::Ok;
}
