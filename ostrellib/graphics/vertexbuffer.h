// One vertex buffer with an optional index buffer and vertex declaration, remembering how they were
// made, drawn as an indexed or plain triangle list or strip. Default-pool buffers are given back by
// their owners before a device reset (Reset) and made again afterwards (Create).
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/gfxtypes.h"

class CGfxDevice;
class CGfxIndexBuffer;
class CGfxVertexBuffer;

class CVertexBuffer {
public:
    explicit CVertexBuffer(bool managed = true, bool strip = false) : m_managed(managed), m_strip(strip) {}

    // Takes effect at the next Create.
    void SetManaged(bool managed) { m_managed = managed; }
    // A buffer of count × stride bytes, write-only (and dynamic when asked), in the managed or default pool.
    EGfxResult Create(CGfxDevice& device, int32_t count, int32_t stride, uint32_t fvf, bool dynamic, bool append);
    // triangleCount := indexCount / 3; 16-bit or 32-bit indices.
    EGfxResult CreateIndexBuffer(CGfxDevice& device, int32_t indexCount, bool shortIndices);
    // The whole vertex data, discarded first when dynamic and not appending; none when nothing is made.
    void* Lock();
    void Unlock();
    void* LockIndices();
    void UnlockIndices();
    bool IsEmpty() const { return m_vertexCount == 0 && m_triangleCount == 0; }
    // Strip or list, indexed when there is an index buffer; nothing when empty.
    void Draw(CGfxDevice& device) const;
    // Four vertices and two triangles per quad, indexed by the source's index buffer.
    void DrawQuads(CGfxDevice& device, int32_t baseVertex, int32_t vertexCount, const CVertexBuffer& indexSource) const;
    void DrawWithIndicesOf(CGfxDevice& device, const CVertexBuffer& indexSource) const;
    // Gives the buffers back and keeps the counts.
    void Release();
    // Gives the buffers back and forgets them: empty.
    void Reset();

    int32_t GetVertexCount() const { return m_vertexCount; }
    int32_t GetTriangleCount() const { return m_triangleCount; }
    int32_t GetStride() const { return m_stride; }
    uint32_t GetFVF() const { return m_fvf; }
    bool IsManaged() const { return m_managed; }
    bool IsDynamic() const { return m_dynamic; }
    const std::shared_ptr<CGfxVertexBuffer>& GetVertexBuffer() const { return m_vertexBuffer; }
    const std::shared_ptr<CGfxIndexBuffer>& GetIndexBuffer() const { return m_indexBuffer; }

private:
    void BindStreams(CGfxDevice& device, const CVertexBuffer& indexSource) const;

    std::shared_ptr<CGfxVertexBuffer> m_vertexBuffer;
    std::shared_ptr<CGfxIndexBuffer> m_indexBuffer;
    int32_t m_vertexCount = 0;
    int32_t m_triangleCount = 0;
    bool m_managed;
    bool m_dynamic = false;
    bool m_append = false;
    bool m_shortIndices = false;
    int32_t m_stride = 0;
    uint32_t m_fvf = 0;
    bool m_strip;
};
