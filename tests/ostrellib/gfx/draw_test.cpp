// The draw calls on the recording backend: decoded vertices in drawing order, the pixels a draw covers
// (DrawnRect) for the lookup-texture and border quads, base vertices and wide strides, and the draws the
// device refuses without reading anything.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxfvf.h"
#include "gfxtestsupport.h"
#include "logrecorder.h"

using testing::ElementsAre;

namespace {
// Position and colour, FVF 0x042.
struct SColourVertex {
    float x, y, z;
    uint32_t colour;
};
// The helpers copy whole vectors with memcpy and the tests pass 16 as the stride, so padding or a
// new field here would shift the vertices after the first.
static_assert(sizeof(SColourVertex) == 16);

// Position, normal and a texture pair, FVF 0x112, with a second pair the format does not declare.
struct STerrainVertex {
    // The first eight floats are the 32 bytes FVF 0x112 declares. s and t are the 8 bytes beyond
    // it, which decoding has to step over.
    float x, y, z, nx, ny, nz, u, v, s, t;
};
static_assert(sizeof(STerrainVertex) == 40);

// Adds drawing helpers to the device fixture. The tests here call Target first, because it resets
// the device and a reset unbinds streams and indices; buffers are bound and states set after it.
// VertexBuffer and IndexBuffer return filled, unlocked buffers and leave the binding to the test.
class GfxDrawTest : public GfxDeviceTest {
protected:
    // A back buffer of the size, identity world and view, an orthographic projection over it as the
    // callers set it (left 0, bottom 0), and an open scene.
    void Target(uint32_t width, uint32_t height) {
        SGfxPresentParameters parameters = WindowedParameters();
        parameters.backBufferWidth = width;
        parameters.backBufferHeight = height;
        // ASSERT_EQ leaves only this helper when it fails, not the test that called it. It also
        // needs a function returning void, which is why the buffer helpers below, which return a
        // value, use EXPECT_EQ.
        ASSERT_EQ(device->Reset(parameters), EGfxResult::Ok);
        SGfxMatrix projection;
        // Bottom 0 and top height make y point up, while target rows count down: a point at y
        // lands on row height - y, so y 30 on a target 64 high is row 34.
        GfxMatrixOrthoOffCenterLH(&projection, 0.0f, float(width), 0.0f, float(height), 0.0f, 1.0f);
        device->SetTransform(EGfxTransform::Projection, projection);
        device->SetTransform(EGfxTransform::World, GfxIdentityMatrix());
        device->SetTransform(EGfxTransform::View, GfxIdentityMatrix());
        ASSERT_EQ(device->BeginScene(), EGfxResult::Ok);
        // Drops what the reset and the set-up logged, so the counts in a test cover its own calls.
        backend->ClearLog();
    }

    // The buffer takes its length from sizeof(Vertex), which may be larger than the size the FVF
    // declares. The stride is not stored here, so the test must pass the same size to
    // SetStreamSource.
    template <typename Vertex>
    std::shared_ptr<CGfxVertexBuffer> VertexBuffer(const std::vector<Vertex>& vertices, uint32_t fvf) {
        std::shared_ptr<CGfxVertexBuffer> buffer;
        uint32_t length = static_cast<uint32_t>(vertices.size() * sizeof(Vertex));
        EXPECT_EQ(device->CreateVertexBuffer(length, GfxUsageWriteOnly, fvf, EGfxPool::Managed, buffer), EGfxResult::Ok);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, GfxLockNoSysLock), EGfxResult::Ok);
        // Lock with size 0 opened the whole buffer, which was created with exactly this length, so
        // the copy fills it to the last byte.
        std::memcpy(data, vertices.data(), length);
        buffer->Unlock();
        return buffer;
    }

    std::shared_ptr<CGfxIndexBuffer> IndexBuffer(const std::vector<uint16_t>& indices) {
        std::shared_ptr<CGfxIndexBuffer> buffer;
        uint32_t length = static_cast<uint32_t>(indices.size() * 2);
        EXPECT_EQ(device->CreateIndexBuffer(length, GfxUsageWriteOnly, EGfxFormat::Index16, EGfxPool::Managed, buffer),
                  EGfxResult::Ok);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), EGfxResult::Ok);
        std::memcpy(data, indices.data(), length);
        buffer->Unlock();
        return buffer;
    }

    // A row of vertices along x = 0, 1, 2, ... with colour 0xFF000000 + x.
    static std::vector<SColourVertex> Row(uint32_t count) {
        std::vector<SColourVertex> vertices;
        // x equals the vertex's place in the row, so the x values read back from a draw tell which
        // vertices it fetched and in what order.
        for (uint32_t i = 0; i < count; ++i) vertices.push_back({float(i), 0.0f, 0.0f, 0xFF000000u + i});
        return vertices;
    }

    // Lists x in the order the draw used its vertices, after indices and base vertex were applied.
    // With Row's data that is the list of vertex numbers.
    static std::vector<float> Xs(const SGfxDrawRecord& draw) {
        std::vector<float> xs;
        for (const SGfxDecodedVertex& vertex : draw.vertices) xs.push_back(vertex.position.x);
        return xs;
    }
};
}  // namespace

// The border layer writes map pixel (x, y) as a fan from x - 0.7 to x + 0.3 across and 1023 - y to
// 1024 - y up, under a 0 .. 2048 by 0 .. 1024 projection: it covers column x, row y of the target.
TEST_F(GfxDrawTest, BorderFanCoversItsMapPixel) {
    Target(2048, 1024);
    ASSERT_EQ(device->SetFVF(GfxFvfXyz | GfxFvfDiffuse), EGfxResult::Ok);
    struct Case { int x; int y; };
    // The cases take in two opposite corners of the target, where an error of one pixel would push
    // the rectangle over the edge.
    for (Case c : std::initializer_list<Case>{{0, 0}, {1, 1}, {517, 3}, {1023, 511}, {2047, 1023}}) {
        // Pixel centres lie on whole numbers, and an edge takes in a centre on its left or top
        // side but not on its right or bottom. For (517, 3) the fan runs from 516.3 to 517.3
        // across and from row 3 to row 4 down, so 517 and 3 are the only centres inside.
        float left = float(c.x) - 0.7f, right = float(c.x) + 0.3f;
        float low = 1023.0f - float(c.y), high = 1024.0f - float(c.y);
        SColourVertex fan[4] = {{left, low, 0.0f, 0xFF102030}, {left, high, 0.0f, 0xFF102030},
                                {right, high, 0.0f, 0xFF102030}, {right, low, 0.0f, 0xFF102030}};
        ASSERT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, fan, sizeof(SColourVertex)), EGfxResult::Ok);
        const SGfxDrawRecord& draw = backend->GetDraws().back();
        EXPECT_EQ(draw.DrawnRect(), (SGfxRect{c.x, c.y, c.x + 1, c.y + 1})) << c.x << ", " << c.y;
    }
    // Taken after the last draw, since a further draw may grow the vector and move its records.
    const SGfxDrawRecord& draw = backend->GetDraws().front();
    EXPECT_EQ(draw.kind, EGfxDrawKind::PrimitiveUP);
    EXPECT_EQ(draw.primitive, EGfxPrimitiveType::TriangleFan);
    EXPECT_EQ(draw.primitiveCount, 2u);
    EXPECT_EQ(draw.fvf, 0x042u);
    EXPECT_EQ(draw.stride, 16u);
    ASSERT_EQ(draw.vertices.size(), 4u);
    // The first fan was drawn for (0, 0), so its third corner is right 0.3 and high 1024. Recorded
    // positions are the caller's own, before any transform.
    EXPECT_EQ(draw.vertices[2].position, (SGfxVector3{0.3f, 1024.0f, 0.0f}));
    EXPECT_EQ(draw.vertices[2].diffuse, 0xFF102030u);
    EXPECT_EQ(draw.renderTarget, "back buffer");
    // Each fan stays one draw in the log, in the order it was made.
    EXPECT_EQ(backend->Count(EGfxCall::Draw), 5);
    EXPECT_EQ(backend->Describe({EGfxCall::Draw}).front(), "Draw DrawPrimitiveUP TriangleFan 2 fvf 0x042 stride 16");
}

// A lookup texture holds province i at texel (i mod 256, i div 256): a fan from x to x + 1 across and
// 15 - r to 16 - r up under a 0 .. 256 by 0 .. 16 projection.
TEST_F(GfxDrawTest, LookupQuadCoversItsProvinceTexel) {
    Target(256, 16);
    ASSERT_EQ(device->SetFVF(0x042), EGfxResult::Ok);
    struct Case { int id; SGfxRect texel; };
    // Province 300 gives column 300 mod 256 = 44 and row 300 / 256 = 1. Id 4096 would need row 16
    // of a target with rows 0 to 15, so its fan falls outside and the covered rectangle is empty.
    for (Case c : std::initializer_list<Case>{{300, {44, 1, 45, 2}}, {255, {255, 0, 256, 1}}, {1, {1, 0, 2, 1}},
                                              {4095, {255, 15, 256, 16}}, {4096, {}}}) {
        float x = float(c.id % 256), r = float(c.id / 256);
        SColourVertex fan[4] = {{x, 15.0f - r, 0.0f, 1}, {x, 16.0f - r, 0.0f, 1}, {x + 1.0f, 16.0f - r, 0.0f, 1},
                                {x + 1.0f, 15.0f - r, 0.0f, 1}};
        ASSERT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleFan, 2, fan, 16), EGfxResult::Ok);
        EXPECT_EQ(backend->GetDraws().back().DrawnRect(), c.texel) << c.id;
    }
}

TEST_F(GfxDrawTest, IndexedStripTakesItsVerticesFromTheBaseVertex) {
    Target(64, 64);
    auto vertices = VertexBuffer(Row(10), 0x042);
    // The two leading 9s are there to be skipped: a draw that ignored its start index would fetch
    // vertex 9 plus the base and give itself away.
    auto indices = IndexBuffer({9, 9, 0, 1, 2, 3, 1});
    ASSERT_EQ(device->SetFVF(0x042), EGfxResult::Ok);
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 16), EGfxResult::Ok);
    ASSERT_EQ(device->SetIndices(indices), EGfxResult::Ok);
    // Base vertex 4, index range 0 to 3, start index 2, two triangles. A strip of two needs 2 + 2
    // = 4 indices, so it reads 0, 1, 2, 3 and fetches vertices 4 to 7.
    ASSERT_EQ(device->DrawIndexedPrimitive(EGfxPrimitiveType::TriangleStrip, 4, 0, 4, 2, 2), EGfxResult::Ok);
    // Starts at the fifth index and reads 2, 3, 1, which the base vertex 5 turns into 7, 8, 6. The
    // minimum index 1 and count 3 allow 1 to 3; that range applies to the indices before the base
    // is added.
    ASSERT_EQ(device->DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 5, 1, 3, 4, 1), EGfxResult::Ok);
    ASSERT_EQ(backend->GetDraws().size(), 2u);
    const SGfxDrawRecord& strip = backend->GetDraws()[0];
    EXPECT_EQ(strip.kind, EGfxDrawKind::IndexedPrimitive);
    // The record keeps the indices as stored in the buffer, without the base vertex, while its
    // vertices are the ones found after adding it.
    EXPECT_THAT(strip.indices, ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(Xs(strip), ElementsAre(4.0f, 5.0f, 6.0f, 7.0f));
    EXPECT_EQ(strip.vertices[3].diffuse, 0xFF000007u);
    EXPECT_EQ(strip.baseVertex, 4);
    EXPECT_EQ(strip.vertexBuffer, "vertex buffer 160 bytes fvf 0x042");
    EXPECT_EQ(strip.indexBuffer, "index buffer 14 bytes Index16");
    EXPECT_THAT(Xs(backend->GetDraws()[1]), ElementsAre(7.0f, 8.0f, 6.0f));
}

// Terrain vertices are 40 bytes apart but their format declares 32: position and the first pair come
// from the format, the step from the stream.
TEST_F(GfxDrawTest, WideStrideDecodesTheDeclaredFields) {
    Target(64, 64);
    std::vector<STerrainVertex> terrain;
    for (int i = 0; i < 4; ++i) {
        float f = float(i);
        terrain.push_back({f, 2 * f, 3 * f, 0, 1, 0, f / 4, 1 - f / 4, 9, 9});
    }
    auto vertices = VertexBuffer(terrain, 0x112);
    ASSERT_EQ(device->SetFVF(0x112), EGfxResult::Ok);
    // With a step of 32 the second vertex would be read from s and t of the first. For i = 3 the
    // right step finds position (3, 6, 9) and the pair (0.75, 0.25).
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 40), EGfxResult::Ok);
    ASSERT_EQ(device->DrawPrimitive(EGfxPrimitiveType::TriangleStrip, 0, 2), EGfxResult::Ok);
    const SGfxDrawRecord& draw = backend->GetDraws().back();
    EXPECT_EQ(draw.stride, 40u);
    EXPECT_EQ(draw.fvf, 0x112u);
    ASSERT_EQ(draw.vertices.size(), 4u);
    EXPECT_EQ(draw.vertices[3].position, (SGfxVector3{3, 6, 9}));
    EXPECT_EQ(draw.vertices[3].normal, (SGfxVector3{0, 1, 0}));
    EXPECT_EQ(draw.vertices[3].texCoords[0], (SGfxVector4{0.75f, 0.25f, 0, 0}));
    // The format declares one pair, so the second stays zero. The 9s stored in s and t would show
    // here if the decoder took the extra bytes for a texture pair.
    EXPECT_EQ(draw.vertices[3].texCoords[1], SGfxVector4{});
}

// Point sprites: position-only vertices drawn in groups from a start vertex; a point covers a square
// of the point size.
TEST_F(GfxDrawTest, PointListsStartAtTheirFirstVertex) {
    Target(64, 64);
    std::vector<float> points;
    for (int i = 0; i < 10; ++i) points.insert(points.end(), {float(10 + i), 30.0f, 0.5f});
    std::shared_ptr<CGfxVertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(120, GfxUsageWriteOnly | GfxUsageDynamic | GfxUsagePoints, GfxFvfXyz,
                                         EGfxPool::Default, buffer),
              EGfxResult::Ok);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 120, &data, GfxLockDiscard), EGfxResult::Ok);
    std::memcpy(data, points.data(), 120);
    ASSERT_EQ(buffer->Unlock(), EGfxResult::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 12), EGfxResult::Ok);
    ASSERT_EQ(device->SetFVF(GfxFvfXyz), EGfxResult::Ok);
    // Render states are 32-bit integers, so a float state is passed as its bit pattern and not
    // converted to the integer 4.
    ASSERT_EQ(device->SetRenderState(EGfxRenderState::PointSize, GfxFloatBits(4.0f)), EGfxResult::Ok);
    for (uint32_t group = 0; group < 3; ++group) {
        // A point uses one vertex, so group g draws vertices 3g to 3g + 2. Group 1 starts at
        // vertex 3, whose x is 10 + 3 = 13.
        ASSERT_EQ(device->DrawPrimitive(EGfxPrimitiveType::PointList, group * 3, 3), EGfxResult::Ok);
    }
    ASSERT_EQ(backend->GetDraws().size(), 3u);
    EXPECT_THAT(Xs(backend->GetDraws()[1]), ElementsAre(13.0f, 14.0f, 15.0f));
    EXPECT_EQ(backend->GetDraws()[1].startVertex, 3u);
    // Points at x 13 .. 15, y 34 (row 64 - 30) with size 4: pixel centres 11 .. 16 and 32 .. 35.
    EXPECT_EQ(backend->GetDraws()[1].DrawnRect(), (SGfxRect{11, 32, 17, 36}));
    buffer.reset();
}

// A dynamic buffer refilled under Discard between two draws: each draw keeps the vertices it read.
TEST_F(GfxDrawTest, DiscardLeavesEarlierDrawsAsTheyWere) {
    Target(64, 64);
    std::shared_ptr<CGfxVertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(48, GfxUsageWriteOnly | GfxUsageDynamic, 0x042, EGfxPool::Default, buffer),
              EGfxResult::Ok);
    ASSERT_EQ(device->SetFVF(0x042), EGfxResult::Ok);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 16), EGfxResult::Ok);
    // The stream is bound once, before the loop. Refilling under Discard keeps the same buffer
    // object, so the second draw reads the new contents without binding again.
    for (uint32_t first : {0u, 10u}) {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, GfxLockDiscard), EGfxResult::Ok);
        // In the second round Row(13) is built and vertices 10 to 12 are copied, 3 * 16 = 48
        // bytes, which fills the buffer.
        std::vector<SColourVertex> row = Row(first + 3);
        std::memcpy(data, row.data() + first, 48);
        ASSERT_EQ(buffer->Unlock(), EGfxResult::Ok);
        ASSERT_EQ(device->DrawPrimitive(EGfxPrimitiveType::TriangleList, 0, 1), EGfxResult::Ok);
    }
    ASSERT_EQ(backend->GetDraws().size(), 2u);
    // The record must hold its own copy of the vertices. One that pointed into the buffer would
    // now show 10, 11, 12 for both draws.
    EXPECT_THAT(Xs(backend->GetDraws()[0]), ElementsAre(0.0f, 1.0f, 2.0f));
    EXPECT_THAT(Xs(backend->GetDraws()[1]), ElementsAre(10.0f, 11.0f, 12.0f));
}

TEST_F(GfxDrawTest, IndexedDrawsFromMemoryAndUnsetTheStream) {
    Target(64, 64);
    auto buffer = VertexBuffer(Row(4), 0x042);
    ASSERT_EQ(device->SetStreamSource(0, buffer, 0, 16), EGfxResult::Ok);
    // After this statement the device holds the one reference to the index buffer. Both bindings
    // are made so that the draw from memory has something to unset.
    ASSERT_EQ(device->SetIndices(IndexBuffer({0, 1, 2})), EGfxResult::Ok);
    ASSERT_EQ(device->SetFVF(0x042), EGfxResult::Ok);
    std::vector<SColourVertex> row = Row(6);
    uint32_t indices[] = {5, 4, 3, 3, 4, 2};
    // Minimum index 2 and four vertices allow indices 2 to 5, which covers the list, and the row's
    // six vertices reach just that far. Two triangles take the six indices, read here as 32-bit
    // values.
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(EGfxPrimitiveType::TriangleList, 2, 4, 2, indices, EGfxFormat::Index32,
                                             row.data(), 16),
              EGfxResult::Ok);
    EXPECT_THAT(Xs(backend->GetDraws().back()), ElementsAre(5.0f, 4.0f, 3.0f, 3.0f, 4.0f, 2.0f));
    std::shared_ptr<CGfxVertexBuffer> stream;
    uint32_t offset = 0, stride = 0;
    device->GetStreamSource(0, stream, offset, stride);
    std::shared_ptr<CGfxIndexBuffer> bound;
    device->GetIndices(bound);
    // Drawing from memory clears stream 0 and the index buffer, so a later draw from buffers has
    // to bind them again.
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(bound, nullptr);
}

// Nothing to draw: no primitives, or a lost device. Both answer Ok and log no draw.
TEST_F(GfxDrawTest, DrawsNothingWithoutPrimitivesOrWhileLost) {
    Target(64, 64);
    ASSERT_EQ(device->SetFVF(0x042), EGfxResult::Ok);
    std::vector<SColourVertex> row = Row(3);
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 0, row.data(), 16), EGfxResult::Ok);
    device->SimulateDeviceLoss();
    // Three vertices make one complete triangle inside an open scene with an FVF set, so the loss
    // alone keeps this from being drawn.
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 1, row.data(), 16), EGfxResult::Ok);
    EXPECT_EQ(backend->Count(EGfxCall::Draw), 0);
}

// A draw past the end of its buffer, an index outside the vertex range, no FVF and the other misuses:
// InvalidCall, logged once per kind, and nothing read or drawn.
TEST_F(GfxDrawTest, RefusesDrawsThatWouldReadOutsideTheirData) {
    Target(64, 64);
    auto vertices = VertexBuffer(Row(6), 0x042);
    auto indices = IndexBuffer({0, 1, 2, 3, 4, 9});
    std::vector<SColourVertex> row = Row(3);
    CLogRecorder log;
    // Made twice on purpose: both refusals count as failures, but the message is logged once. No
    // FVF is set yet, so the size of a vertex is unknown.
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 1, row.data(), 16), EGfxResult::InvalidCall);
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::TriangleList, 1, row.data(), 16), EGfxResult::InvalidCall);
    ASSERT_EQ(device->SetFVF(0x042), EGfxResult::Ok);
    EXPECT_EQ(device->DrawPrimitive(EGfxPrimitiveType::TriangleList, 0, 1), EGfxResult::InvalidCall);  // no stream
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 16), EGfxResult::Ok);
    ASSERT_EQ(device->SetIndices(indices), EGfxResult::Ok);

    struct Case { const char* name; EGfxResult (*draw)(CGfxDevice&); };
    // A strip of 3 from vertex 2 needs 5 vertices and ends at the seventh. 0xFFFFFFFF + 1 wraps to
    // 0 in 32 bits. Start index 3 reads 3, 4, 9; start 2 reads 2, 3, 4 against a range of 0 to 3.
    // Base 4 with indices 0 to 2 reaches vertex 6, and base -1 with index 0 lands before the
    // buffer. Start index 4 leaves two indices where a triangle needs three.
    for (Case c : std::initializer_list<Case>{
             {"seven vertices of six", [](CGfxDevice& d) { return d.DrawPrimitive(EGfxPrimitiveType::TriangleStrip, 2, 3); }},
             {"a huge start", [](CGfxDevice& d) { return d.DrawPrimitive(EGfxPrimitiveType::PointList, 0xFFFFFFFF, 1); }},
             {"index 9 of six vertices",
              [](CGfxDevice& d) { return d.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, 0, 6, 3, 1); }},
             {"index 4 outside 0 .. 3",
              [](CGfxDevice& d) { return d.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, 0, 4, 2, 1); }},
             {"base vertex past the end",
              [](CGfxDevice& d) { return d.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 4, 0, 3, 0, 1); }},
             {"negative base vertex",
              [](CGfxDevice& d) { return d.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, -1, 0, 3, 0, 1); }},
             {"indices past the end",
              [](CGfxDevice& d) { return d.DrawIndexedPrimitive(EGfxPrimitiveType::TriangleList, 0, 0, 6, 4, 1); }},
             {"unknown primitive",
              [](CGfxDevice& d) { return d.DrawPrimitive(static_cast<EGfxPrimitiveType>(0), 0, 1); }}}) {
        EXPECT_EQ(c.draw(*device), EGfxResult::InvalidCall) << c.name;
    }
    // SetStreamSource accepts a stride of 12; it is compared with the FVF's 16 bytes when a draw
    // is made.
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 12), EGfxResult::Ok);
    EXPECT_EQ(device->DrawPrimitive(EGfxPrimitiveType::PointList, 0, 1), EGfxResult::InvalidCall);  // stride 12 < 16
    ASSERT_EQ(device->EndScene(), EGfxResult::Ok);
    // FVF, data and stride are valid here, so the closed scene is the one reason to refuse.
    EXPECT_EQ(device->DrawPrimitiveUP(EGfxPrimitiveType::PointList, 1, row.data(), 16), EGfxResult::InvalidCall);

    EXPECT_EQ(backend->Count(EGfxCall::Draw), 0);
    // Nine lines for thirteen refusals. The name of the call is part of the message, so reading
    // past the vertex buffer is logged once for DrawPrimitive and once for DrawIndexedPrimitive.
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR),
                ElementsAre("Graphics: invalid call: DrawPrimitiveUP: no FVF set\n",
                            "Graphics: invalid call: DrawPrimitive: no vertex buffer on stream 0\n",
                            "Graphics: invalid call: DrawPrimitive: reads past the vertex buffer\n",
                            "Graphics: invalid call: DrawIndexedPrimitive: index outside the vertex range\n",
                            "Graphics: invalid call: DrawIndexedPrimitive: reads past the vertex buffer\n",
                            "Graphics: invalid call: DrawIndexedPrimitive: reads past the index buffer\n",
                            "Graphics: invalid call: DrawPrimitive: primitive type\n",
                            "Graphics: invalid call: DrawPrimitive: stride below the FVF's\n",
                            "Graphics: invalid call: DrawPrimitiveUP: outside a scene\n"));
    EXPECT_EQ(backend->TakeFailures().size(), 13u);
}
