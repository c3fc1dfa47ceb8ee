// The device's geometry: buffer creation, the vertex format, stream and indices, and the four draw
// calls with their checks. Nothing here allocates on the way to a valid draw, so drawing a quad from
// memory costs a few comparisons before the backend.
#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/gfxdevice.h"

namespace {
// The usage bits that both vertex and index buffers accept. Creation tests usage against the
// complement, so a single bit outside this set refuses the call even when the other bits are
// valid.
constexpr uint32_t BufferUsages = GfxUsageWriteOnly | GfxUsageDynamic | GfxUsagePoints | GfxUsageRenderTarget;

// An enum class variable can hold a number that matches no enumerator, for instance after a cast
// from an integer, so the pools are compared by name rather than relying on the type.
bool IsPool(EGfxPool pool) {
    return pool == EGfxPool::Default || pool == EGfxPool::Managed || pool == EGfxPool::SystemMem ||
           pool == EGfxPool::Scratch;
}

// True when the stream vertex lastVertex (counted from the stream's offset) ends past the buffer.
bool ReadsPast(uint64_t offset, uint64_t lastVertex, uint32_t stride, uint32_t formatStride, uint64_t length) {
    // Dividing first avoids the overflow that multiplying could cause: past this test lastVertex *
    // stride is at most length. A lastVertex of 0 is left out because it would divide by zero.
    if (lastVertex > 0 && stride > length / lastVertex) return true;
    // The last vertex needs just formatStride bytes, not its full stride. With length 92, offset
    // 0, stride 32 and formatStride 28, vertex 2 ends at 64 + 28 = 92 and fits, while vertex 3 was
    // already caught above because 92 / 3 = 30 is below 32.
    return offset + lastVertex * stride + formatStride > length;
}

// The smallest and largest of count indices of the given size from data.
template <typename Index>
std::pair<uint32_t, uint32_t> IndexRange(const uint8_t* data, uint32_t count) {
    // The extremes start reversed so that the first index replaces both. A count of 0 would return
    // them unchanged; the draws return before this point when there are no primitives.
    uint32_t low = UINT32_MAX;
    uint32_t high = 0;
    for (uint32_t k = 0; k < count; ++k) {
        Index index;
        // Copying the bytes works at any alignment, which matters for index data given as a plain
        // pointer.
        std::memcpy(&index, data + uint64_t{k} * sizeof(Index), sizeof index);
        low = std::min<uint32_t>(low, index);
        high = std::max<uint32_t>(high, index);
    }
    return {low, high};
}
}  // namespace

EGfxResult CGfxDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, EGfxPool pool,
                                          std::shared_ptr<CGfxVertexBuffer>& buffer) {
    if ((usage & ~BufferUsages) != 0) return Refuse("CreateVertexBuffer: usage");
    if (!IsPool(pool)) return Refuse("CreateVertexBuffer: pool");
    uint32_t stride = 0;
    if (fvf != 0) {
        // An FVF of 0 leaves stride at 0, so a buffer without a declared format passes the length
        // test with any length but 0.
        stride = GfxFvfStride(fvf);
        if (stride == 0) return Refuse("CreateVertexBuffer: FVF");
    }
    if (length == 0 || length < stride) return Refuse("CreateVertexBuffer: length below one vertex");
    auto made = std::make_shared<CGfxVertexBuffer>(m_registry, length, usage, fvf, pool);
    // The buffer's constructor can fail without throwing, so its stored result is checked here.
    // The caller's pointer is assigned after that and keeps its old value on failure.
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    buffer = std::move(made);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, EGfxFormat format, EGfxPool pool,
                                         std::shared_ptr<CGfxIndexBuffer>& buffer) {
    if ((usage & ~BufferUsages) != 0) return Refuse("CreateIndexBuffer: usage");
    if (!IsPool(pool)) return Refuse("CreateIndexBuffer: pool");
    if (format != EGfxFormat::Index16 && format != EGfxFormat::Index32) return Refuse("CreateIndexBuffer: format");
    // The format is checked first, so the minimum length is that of one 16-bit or 32-bit index.
    if (length < static_cast<uint32_t>(GfxFormatBytesPerPixel(format))) {
        return Refuse("CreateIndexBuffer: length below one index");
    }
    auto made = std::make_shared<CGfxIndexBuffer>(m_registry, length, usage, format, pool);
    if (made->GetCreateResult() != EGfxResult::Ok) return made->GetCreateResult();
    buffer = std::move(made);
    return EGfxResult::Ok;
}

// Decodes into a local layout and stores it once it is valid, so a refused FVF leaves the previous
// one in force. An FVF of 0 is accepted and clears the format; ValidateDraw then refuses draws
// until another is set.
EGfxResult CGfxDevice::SetFVF(uint32_t fvf) {
    SGfxFvfLayout layout;
    if (fvf != 0 && !GfxDecodeFvf(fvf, layout)) return Refuse("SetFVF: FVF");
    m_state.fvf = fvf;
    m_state.fvfLayout = layout;
    // The fixed-function key is built from the state, so SubmitDraw must rebuild it before the
    // next draw.
    m_keyDirty = true;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetFVF(uint32_t& fvf) const {
    fvf = m_state.fvf;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetStreamSource(uint32_t stream, std::shared_ptr<CGfxVertexBuffer> buffer, uint32_t offset,
                                       uint32_t stride) {
    if (stream != 0) return Refuse("SetStreamSource: stream");
    // A null buffer skips these checks and unbinds the stream. The stride is stored unchecked
    // because the FVF may still change; ValidateDraw compares the two at draw time.
    if (buffer) {
        if (!buffer->BelongsTo(*m_registry)) return Refuse("SetStreamSource: buffer of another device");
        if (buffer->GetPool() == EGfxPool::Scratch) return Refuse("SetStreamSource: scratch buffer");
        // An offset equal to the length is allowed here. A draw that would read from there is
        // refused later by ReadsPast.
        if (offset > buffer->GetLength()) return Refuse("SetStreamSource: offset past the end of the buffer");
    }
    m_state.stream = SGfxStreamSource{std::move(buffer), offset, stride};
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetStreamSource(uint32_t stream, std::shared_ptr<CGfxVertexBuffer>& buffer, uint32_t& offset,
                                       uint32_t& stride) const {
    if (stream != 0) return Refuse("GetStreamSource: stream");
    buffer = m_state.stream.buffer;
    offset = m_state.stream.offset;
    stride = m_state.stream.stride;
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::SetIndices(std::shared_ptr<CGfxIndexBuffer> indices) {
    if (indices) {
        if (!indices->BelongsTo(*m_registry)) return Refuse("SetIndices: buffer of another device");
        if (indices->GetPool() == EGfxPool::Scratch) return Refuse("SetIndices: scratch buffer");
    }
    m_state.indices = std::move(indices);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::GetIndices(std::shared_ptr<CGfxIndexBuffer>& indices) const {
    indices = m_state.indices;
    return EGfxResult::Ok;
}

// The checks shared by the four draws. On Ok it fills the common part of draw, and the caller adds
// the stream and index data. drawNothing is set for a valid call that has nothing to submit, so
// errors are still reported for zero primitives and on a lost device.
EGfxResult CGfxDevice::ValidateDraw(EGfxDrawKind kind, EGfxPrimitiveType type, uint32_t primitiveCount,
                                    uint32_t stride, SGfxDrawCall& draw, bool& drawNothing) {
    const char* name = GfxDrawKindName(kind);
    // Asks for the vertices of one primitive, so that a primitiveCount of 0 does not decide
    // whether the type is known.
    if (GfxPrimitiveVertexCount(type, 1) == 0) return Refuse(std::string(name) + ": primitive type");
    uint64_t vertexCount = GfxPrimitiveVertexCount(type, primitiveCount);
    // The count is computed in 64 bits and tested before it is narrowed to 32 bits for the draw
    // call below.
    if (vertexCount > UINT32_MAX) return Refuse(std::string(name) + ": too many primitives");
    if (m_sceneDepth == 0) return Refuse(std::string(name) + ": outside a scene");
    if (m_state.fvf == 0) return Refuse(std::string(name) + ": no FVF set");
    uint32_t maxPrimitives = m_backend->GetSystemInfo().caps.maxPrimitiveCount;
    // A maxPrimitiveCount of 0 is taken as no limit.
    if (maxPrimitives != 0 && primitiveCount > maxPrimitives) return Refuse(std::string(name) + ": too many primitives");
    if (stride < m_state.fvfLayout.stride) return Refuse(std::string(name) + ": stride below the FVF's");
    draw.kind = kind;
    draw.primitive = type;
    draw.primitiveCount = primitiveCount;
    draw.vertexCount = static_cast<uint32_t>(vertexCount);
    // This points into the device's state, not to a copy, so the FVF must stay as it is until the
    // draw is submitted.
    draw.layout = &m_state.fvfLayout;
    draw.stride = stride;
    drawNothing = primitiveCount == 0 || IsLost();
    return EGfxResult::Ok;
}

void CGfxDevice::SubmitDraw(const SGfxDrawCall& draw) {
    PrepareDraw();
    const bool points = draw.primitive == EGfxPrimitiveType::PointList;
    // The key depends on whether points are drawn as well as on the state. Switching between
    // points and another primitive type therefore rebuilds it even if no state was set, and the
    // new serial marks the change.
    if (m_keyDirty || points != m_keyPoints) {
        m_state.fixedFunctionKey = GfxBuildFixedFunctionKey(m_state, points);
        m_state.fixedFunctionKeySerial = ++m_keySerial;
        m_keyDirty = false;
        m_keyPoints = points;
    }
    m_backend->Draw(m_state, draw);
}

// Checks the indices themselves against the range the caller declared, then submits. The whole
// index run is read, so the cost grows with the vertex count.
EGfxResult CGfxDevice::DrawIndexed(const SGfxDrawCall& draw) {
    const char* name = GfxDrawKindName(draw.kind);
    if (draw.numVertices == 0) return Refuse(std::string(name) + ": no vertices in the range");
    const uint8_t* first = draw.indexData + uint64_t{draw.startIndex} * draw.indexSize;
    auto [low, high] = draw.indexSize == 2 ? IndexRange<uint16_t>(first, draw.vertexCount)
                                           : IndexRange<uint32_t>(first, draw.vertexCount);
    // The range is half-open: minVertexIndex 10 with numVertices 5 accepts indices 10 to 14 and
    // refuses 15. The sum is made in 64 bits so that a range near the top of uint32 does not wrap.
    // The base vertex plays no part here, as the indices are compared before it is added.
    if (low < draw.minVertexIndex || uint64_t{high} >= uint64_t{draw.minVertexIndex} + draw.numVertices) {
        return Refuse(std::string(name) + ": index outside the vertex range");
    }
    SubmitDraw(draw);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::DrawPrimitive(EGfxPrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
    SGfxDrawCall draw;
    bool drawNothing = false;
    const SGfxStreamSource& stream = m_state.stream;
    if (!stream.buffer) return Refuse("DrawPrimitive: no vertex buffer on stream 0");
    if (stream.buffer->IsLocked()) return Refuse("DrawPrimitive: vertex buffer locked");
    EGfxResult result = ValidateDraw(EGfxDrawKind::Primitive, type, primitiveCount, stream.stride, draw, drawNothing);
    if (result != EGfxResult::Ok) return result;
    if (drawNothing) return EGfxResult::Ok;
    // The - 1 cannot underflow, since a draw of no primitives has returned above. Starting at
    // vertex 4 with 6 vertices, the last one read is 9.
    if (ReadsPast(stream.offset, uint64_t{startVertex} + draw.vertexCount - 1, stream.stride, m_state.fvfLayout.stride,
                  stream.buffer->GetLength())) {
        return Refuse("DrawPrimitive: reads past the vertex buffer");
    }
    // streamData includes the stream offset but not startVertex, which is passed on separately and
    // must not be added twice.
    draw.streamData = stream.buffer->GetData().data() + stream.offset;
    draw.vertexBuffer = &stream.buffer->GetDesc();
    draw.streamOffset = stream.offset;
    draw.startVertex = startVertex;
    SubmitDraw(draw);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::DrawIndexedPrimitive(EGfxPrimitiveType type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                            uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) {
    SGfxDrawCall draw;
    bool drawNothing = false;
    const SGfxStreamSource& stream = m_state.stream;
    if (!stream.buffer) return Refuse("DrawIndexedPrimitive: no vertex buffer on stream 0");
    if (!m_state.indices) return Refuse("DrawIndexedPrimitive: no indices set");
    if (stream.buffer->IsLocked() || m_state.indices->IsLocked()) return Refuse("DrawIndexedPrimitive: buffer locked");
    EGfxResult result =
        ValidateDraw(EGfxDrawKind::IndexedPrimitive, type, primitiveCount, stream.stride, draw, drawNothing);
    if (result != EGfxResult::Ok) return result;
    if (drawNothing) return EGfxResult::Ok;
    const CGfxIndexBuffer& indices = *m_state.indices;
    // Added in 64 bits, so a large startIndex cannot wrap round to a small sum and pass.
    if (uint64_t{startIndex} + draw.vertexCount > indices.GetIndexCount()) {
        return Refuse("DrawIndexedPrimitive: reads past the index buffer");
    }
    // The vertex range, moved by the base vertex, must lie inside the stream.
    int64_t firstVertex = int64_t{baseVertexIndex} + minVertexIndex;
    // Signed 64-bit values allow a negative base: base -4, minVertexIndex 4 and numVertices 4 give
    // vertices 0 to 3. The test for firstVertex < 0 comes before the cast to unsigned, which would
    // turn a negative vertex into a huge one.
    int64_t lastVertex = firstVertex + int64_t{numVertices} - 1;
    // An empty range has no last vertex to test and is let through here; DrawIndexed refuses it.
    if (numVertices > 0 && (firstVertex < 0 || ReadsPast(stream.offset, static_cast<uint64_t>(lastVertex), stream.stride,
                                                         m_state.fvfLayout.stride, stream.buffer->GetLength()))) {
        return Refuse("DrawIndexedPrimitive: reads past the vertex buffer");
    }
    draw.streamData = stream.buffer->GetData().data() + stream.offset;
    draw.vertexBuffer = &stream.buffer->GetDesc();
    draw.streamOffset = stream.offset;
    draw.indexData = indices.GetData().data();
    draw.indexBuffer = &indices.GetDesc();
    draw.indexSize = indices.GetIndexSize();
    draw.startIndex = startIndex;
    draw.baseVertex = baseVertexIndex;
    draw.minVertexIndex = minVertexIndex;
    draw.numVertices = numVertices;
    return DrawIndexed(draw);
}

EGfxResult CGfxDevice::DrawPrimitiveUP(EGfxPrimitiveType type, uint32_t primitiveCount, const void* vertexData,
                                       uint32_t vertexStride) {
    SGfxDrawCall draw;
    bool drawNothing = false;
    EGfxResult result = ValidateDraw(EGfxDrawKind::PrimitiveUP, type, primitiveCount, vertexStride, draw, drawNothing);
    if (result != EGfxResult::Ok) return result;
    if (vertexData == nullptr) return Refuse("DrawPrimitiveUP: no vertex data");
    // A valid call unbinds the stream even when nothing is drawn, so the caller must set it again
    // before the next DrawPrimitive.
    m_state.stream = SGfxStreamSource();
    if (drawNothing) return EGfxResult::Ok;
    // The caller's memory is used in place and has no length to check against; it must hold
    // draw.vertexCount vertices at vertexStride for the duration of the call.
    draw.streamData = static_cast<const uint8_t*>(vertexData);
    SubmitDraw(draw);
    return EGfxResult::Ok;
}

EGfxResult CGfxDevice::DrawIndexedPrimitiveUP(EGfxPrimitiveType type, uint32_t minVertexIndex, uint32_t numVertices,
                                              uint32_t primitiveCount, const void* indexData, EGfxFormat indexFormat,
                                              const void* vertexData, uint32_t vertexStride) {
    SGfxDrawCall draw;
    bool drawNothing = false;
    EGfxResult result =
        ValidateDraw(EGfxDrawKind::IndexedPrimitiveUP, type, primitiveCount, vertexStride, draw, drawNothing);
    if (result != EGfxResult::Ok) return result;
    if (vertexData == nullptr || indexData == nullptr) return Refuse("DrawIndexedPrimitiveUP: no vertex or index data");
    if (indexFormat != EGfxFormat::Index16 && indexFormat != EGfxFormat::Index32) {
        return Refuse("DrawIndexedPrimitiveUP: index format");
    }
    // Both bindings are cleared once the arguments pass, before the indices are scanned, so a
    // refusal by DrawIndexed comes with the stream and indices already unbound.
    m_state.stream = SGfxStreamSource();
    m_state.indices.reset();
    if (drawNothing) return EGfxResult::Ok;
    draw.streamData = static_cast<const uint8_t*>(vertexData);
    draw.indexData = static_cast<const uint8_t*>(indexData);
    draw.indexSize = indexFormat == EGfxFormat::Index32 ? 4 : 2;
    draw.minVertexIndex = minVertexIndex;
    draw.numVertices = numVertices;
    return DrawIndexed(draw);
}
