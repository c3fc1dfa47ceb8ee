// Vertex buffers: creation, locks and the draws.
#include "graphics/vertexbuffer.h"

#include <algorithm>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxdevice.h"

namespace {
// Counts and strides from callers are taken as unsigned lengths only when they are not negative and
// the product fits; anything else makes no buffer.
bool ByteLength(int64_t count, int64_t size, uint32_t& length) {
    // The product is formed in 64 bits, so two 32-bit arguments cannot overflow before the
    // comparison: 70000 × 70000 gives 4,900,000,000, which is above UINT32_MAX and is refused.
    // Zero passes and yields a length of 0.
    if (count < 0 || size < 0 || count * size > UINT32_MAX) return false;
    length = static_cast<uint32_t>(count * size);
    return true;
}
}  // namespace

EGfxResult CVertexBuffer::Create(CGfxDevice& device, int32_t count, int32_t stride, uint32_t fvf, bool dynamic,
                                 bool append) {
    m_vertexCount = count;
    m_stride = stride;
    m_fvf = fvf;
    m_dynamic = dynamic;
    m_append = append;
    uint32_t length = 0;
    if (!ByteLength(count, stride, length)) return EGfxResult::InvalidCall;
    const uint32_t usage = dynamic ? GfxUsageDynamic | GfxUsageWriteOnly : GfxUsageWriteOnly;
    return device.CreateVertexBuffer(length, usage, fvf, m_managed ? EGfxPool::Managed : EGfxPool::Default,
                                     m_vertexBuffer);
}

EGfxResult CVertexBuffer::CreateIndexBuffer(CGfxDevice& device, int32_t indexCount, bool shortIndices) {
    // The division drops an incomplete triangle, so 8 indices count as 2 triangles, while the
    // buffer length below still covers all 8.
    m_triangleCount = indexCount / 3;
    m_shortIndices = shortIndices;
    uint32_t length = 0;
    if (!ByteLength(indexCount, shortIndices ? 2 : 4, length)) return EGfxResult::InvalidCall;
    return device.CreateIndexBuffer(length, GfxUsageWriteOnly, shortIndices ? EGfxFormat::Index16 : EGfxFormat::Index32,
                                    m_managed ? EGfxPool::Managed : EGfxPool::Default, m_indexBuffer);
}

void* CVertexBuffer::Lock() {
    void* data = nullptr;
    // After a discarding lock the old contents can't be relied on, so the caller has to write
    // again every vertex it will draw. With m_append set the flags are 0 and earlier vertices
    // stay.
    if (m_vertexBuffer) m_vertexBuffer->Lock(0, 0, &data, m_dynamic && !m_append ? GfxLockDiscard : 0);
    return data;
}

void CVertexBuffer::Unlock() {
    if (m_vertexBuffer) m_vertexBuffer->Unlock();
}

void* CVertexBuffer::LockIndices() {
    void* data = nullptr;
    // No discard here, because CreateIndexBuffer never asks for dynamic usage.
    if (m_indexBuffer) m_indexBuffer->Lock(0, 0, &data, 0);
    return data;
}

void CVertexBuffer::UnlockIndices() {
    if (m_indexBuffer) m_indexBuffer->Unlock();
}

void CVertexBuffer::Draw(CGfxDevice& device) const {
    // Create stores the count before checking it, so a refused negative count also ends here.
    if (m_vertexCount <= 0) return;
    // A format of 0 leaves the device's current vertex format in force, so the caller must have
    // set one that matches the stride.
    if (m_fvf != 0) device.SetFVF(m_fvf);
    device.SetStreamSource(0, m_vertexBuffer, 0, static_cast<uint32_t>(m_stride));
    device.SetIndices(m_indexBuffer);
    const auto vertices = static_cast<uint32_t>(m_vertexCount);
    // A negative count must be clamped before the cast: -2 would turn into 4294967294 triangles.
    const auto triangles = static_cast<uint32_t>(std::max(m_triangleCount, 0));
    // Without indices, a strip of n vertices makes n - 2 triangles, so 4 vertices give 2. The
    // check for at least 2 keeps the unsigned subtraction from wrapping.
    if (m_strip) {
        if (m_indexBuffer) device.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleStrip, 0, 0, vertices, 0, triangles);
        else if (vertices >= 2) device.DrawPrimitive(EGfxPrimitiveType::TriangleStrip, 0, vertices - 2);
    } else {
        if (m_indexBuffer) device.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, 0, vertices, 0, triangles);
        else device.DrawPrimitive(EGfxPrimitiveType::TriangleList, 0, vertices / 3);
    }
}

void CVertexBuffer::BindStreams(CGfxDevice& device, const CVertexBuffer& indexSource) const {
    if (m_fvf != 0) device.SetFVF(m_fvf);
    device.SetStreamSource(0, m_vertexBuffer, 0, static_cast<uint32_t>(m_stride));
    device.SetIndices(indexSource.m_indexBuffer);
}

void CVertexBuffer::DrawQuads(CGfxDevice& device, int32_t baseVertex, int32_t vertexCount,
                              const CVertexBuffer& indexSource) const {
    if (vertexCount <= 0) return;
    BindStreams(device, indexSource);
    // The base vertex is added to each index, so one index pattern starting at vertex 0 serves any
    // range of quads. Eight vertices are 2 quads, drawn as 4 triangles from the first 12 indices,
    // which the source must hold.
    device.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, baseVertex, 0, static_cast<uint32_t>(vertexCount), 0,
                                static_cast<uint32_t>(vertexCount / 2));
}

void CVertexBuffer::DrawWithIndicesOf(CGfxDevice& device, const CVertexBuffer& indexSource) const {
    if (m_vertexCount <= 0) return;
    BindStreams(device, indexSource);
    // The triangle count comes from the index source and the vertex range from this buffer, so no
    // index may reach m_vertexCount. This draws a list even if m_strip is set.
    device.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, 0, static_cast<uint32_t>(m_vertexCount), 0,
                                static_cast<uint32_t>(std::max(indexSource.m_triangleCount, 0)));
}

void CVertexBuffer::Release() {
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
}

// m_managed survives, so a later Create picks the same pool.
void CVertexBuffer::Reset() {
    Release();
    m_vertexCount = 0;
    m_triangleCount = 0;
    m_fvf = 0;
}
