// Vertex buffers on a recording device: the draws of lists and strips, with and without indices,
// the usage and pool they are made with, and an emptied buffer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxfvf.h"
#include "graphics/vertexbuffer.h"
#include "graphicstestsupport.h"

namespace {
// Fills vertex and index buffers with zeros, draws them inside a scene and compares the primitive
// type and count the recording backend logged with the expected ones. Positions can all be zero
// because the checks read the logged calls and the buffers' properties, not pixels. A buffer must
// be created and filled before indices are added to it; the log is cleared just before drawing, so
// that it holds that frame alone.
class VertexBuffer : public RecordingDeviceTest {
protected:
    // A buffer of count zeroed positions, filled through Lock.
    void Make(CVertexBuffer& buffer, int32_t count, bool dynamic = false) {
        // A failed assertion leaves this helper before Lock, but the calling test still runs on.
        // The stride of 12 bytes is one position of three floats.
        ASSERT_EQ(buffer.Create(*device, count, 12, GfxFvfXyz, dynamic, false), EGfxResult::Ok);
        std::memset(buffer.Lock(), 0, static_cast<size_t>(count) * 12);
        buffer.Unlock();
    }
    void Indices(CVertexBuffer& buffer, int32_t count) {
        ASSERT_EQ(buffer.CreateIndexBuffer(*device, count, true), EGfxResult::Ok);
        // Two bytes per index, so 7 indices clear 14 bytes.
        std::memset(buffer.LockIndices(), 0, static_cast<size_t>(count) * 2);
        buffer.UnlockIndices();
    }
    // The primitive and count of every draw of the frame.
    std::vector<std::pair<EGfxPrimitiveType, uint32_t>> Draw(const CVertexBuffer& buffer) {
        backend->ClearLog();
        device->BeginScene();
        buffer.Draw(*device);
        device->EndScene();
        std::vector<std::pair<EGfxPrimitiveType, uint32_t>> draws;
        for (const SGfxDrawRecord& draw : backend->GetDraws()) draws.emplace_back(draw.primitive, draw.primitiveCount);
        return draws;
    }
};
using Draws = std::vector<std::pair<EGfxPrimitiveType, uint32_t>>;
}  // namespace

TEST_F(VertexBuffer, DrawsListsAndStrips) {
    // Six vertices make 6 / 3 = 2 triangles as a list and 6 - 2 = 4 as a strip. With indices both
    // shapes draw indices / 3, so 7 gives 2 and one index is left over.
    struct Case { bool strip; int32_t indices; Draws draws; };
    for (const Case& c : std::vector<Case>{{false, 0, {{EGfxPrimitiveType::TriangleList, 2}}},
                                           {true, 0, {{EGfxPrimitiveType::TriangleStrip, 4}}},
                                           {false, 7, {{EGfxPrimitiveType::TriangleList, 2}}},
                                           {true, 7, {{EGfxPrimitiveType::TriangleStrip, 2}}}}) {
        CVertexBuffer buffer(true, c.strip);
        Make(buffer, 6);
        if (c.indices > 0) Indices(buffer, c.indices);
        // Counts by indices alone: without them it is 0, although Draw still issues triangles.
        EXPECT_EQ(buffer.GetTriangleCount(), c.indices / 3);
        EXPECT_EQ(Draw(buffer), c.draws) << c.strip << " " << c.indices;
    }
}

TEST_F(VertexBuffer, TakesItsUsageAndPool) {
    struct Case { bool managed, dynamic; uint32_t usage; EGfxPool pool; };
    for (auto c : std::initializer_list<Case>{{true, false, 8, EGfxPool::Managed},
                                              {false, true, 0x208, EGfxPool::Default}}) {
        CVertexBuffer buffer(c.managed, false);
        Make(buffer, 3, c.dynamic);
        EXPECT_EQ(buffer.GetVertexBuffer()->GetUsage(), c.usage);
        EXPECT_EQ(buffer.GetVertexBuffer()->GetDesc().pool, c.pool);
        // Three vertices of 12 bytes each.
        EXPECT_EQ(buffer.GetVertexBuffer()->GetLength(), 36u);
    }
}

TEST_F(VertexBuffer, AResetBufferIsEmptyAndDrawsNothing) {
    CVertexBuffer buffer;
    EXPECT_TRUE(buffer.IsEmpty());
    Make(buffer, 6);
    Indices(buffer, 6);
    EXPECT_FALSE(buffer.IsEmpty());
    buffer.Reset();
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetFVF(), 0u);
    EXPECT_EQ(buffer.GetVertexBuffer(), nullptr);
    // Drawing after Reset must be harmless: the call is made within a scene and logs no draw.
    EXPECT_TRUE(Draw(buffer).empty());
    // A negative count makes no buffer.
    EXPECT_EQ(buffer.Create(*device, -1, 12, GfxFvfXyz, false, false), EGfxResult::InvalidCall);
    EXPECT_EQ(buffer.GetVertexBuffer(), nullptr);
}

// Quads: four vertices and two triangles each, through another buffer's indices.
TEST_F(VertexBuffer, DrawsQuadsWithAnotherBuffersIndices) {
    CVertexBuffer quads, indices;
    // Eight vertices are two quads; at six indices each they need the 12 made below, and 12 / 3
    // gives the 4 triangles expected of both draws.
    Make(quads, 8);
    Indices(indices, 12);
    backend->ClearLog();
    device->BeginScene();
    quads.DrawQuads(*device, 0, 8, indices);
    quads.DrawWithIndicesOf(*device, indices);
    device->EndScene();
    ASSERT_EQ(backend->GetDraws().size(), 2u);
    for (const SGfxDrawRecord& draw : backend->GetDraws()) {
        EXPECT_EQ(draw.kind, EGfxDrawKind::IndexedPrimitive);
        EXPECT_EQ(draw.primitiveCount, 4u);
    }
}
