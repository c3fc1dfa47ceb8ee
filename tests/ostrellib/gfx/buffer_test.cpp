// Vertex and index buffers on the recording backend: creation checks, locks and the ranges the backend
// is told to upload, byte counts in the resource query, lifetimes across a reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/gfxbuffer.h"
#include "gfx/gfxfvf.h"
#include "gfxtestsupport.h"
#include "logrecorder.h"

using testing::ElementsAre;
using testing::IsEmpty;

// Calls the fixture's device and compares the results with what the recording backend logged and
// with the failures it gathered. A refused call returns InvalidCall and also leaves an entry in
// the backend's failure list; tests that provoke refusals take those entries with TakeFailures and
// check their number or text. Data moves by Lock, a write through the pointer, then Unlock, and
// the upload log shows which bytes went to the backend. Out parameters often start with a non-null
// value, so that a null afterwards proves the call wrote it.
TEST_F(GfxDeviceTest, CreatesBuffersAndRefusesBadRequests) {
    std::shared_ptr<CGfxVertexBuffer> vertices;
    // FVF 0x152 joins position, normal, colour and one texture pair: 12 + 12 + 4 + 8 = 36 bytes,
    // so 144 bytes hold four vertices.
    ASSERT_EQ(device->CreateVertexBuffer(144, GfxUsageWriteOnly, 0x152, EGfxPool::Managed, vertices), EGfxResult::Ok);
    EXPECT_EQ(vertices->GetLength(), 144u);
    EXPECT_EQ(vertices->GetFVF(), 0x152u);
    EXPECT_EQ(vertices->GetUsage(), 0x8u);
    EXPECT_EQ(vertices->GetType(), EGfxResourceType::VertexBuffer);
    std::shared_ptr<CGfxIndexBuffer> indices;
    ASSERT_EQ(device->CreateIndexBuffer(14, GfxUsageWriteOnly, EGfxFormat::Index16, EGfxPool::Managed, indices),
              EGfxResult::Ok);
    EXPECT_EQ(indices->GetIndexCount(), 7u);
    EXPECT_EQ(indices->GetIndexSize(), 2u);
    // A superset match lets other CreateResource entries stand beside these two. In each line the
    // first byte count belongs to the buffer's name and the last is the size handed to the
    // backend.
    EXPECT_THAT(backend->Describe({EGfxCall::CreateResource}),
                testing::IsSupersetOf({"CreateResource VertexBuffer vertex buffer 144 bytes fvf 0x152 144 bytes",
                                       "CreateResource IndexBuffer index buffer 14 bytes Index16 14 bytes"}));

    struct Case { const char* name; uint32_t length; uint32_t usage; uint32_t fvf; EGfxPool pool; };
    // Each case breaks one rule and keeps the others. With FVF 0x042 a vertex takes 16 bytes, so
    // 15 is one short; the 64-byte cases are long enough for their format, so length cannot be
    // what refuses them.
    for (Case c : std::initializer_list<Case>{
             {"empty", 0, GfxUsageWriteOnly, 0, EGfxPool::Managed},
             {"below one vertex", 15, GfxUsageWriteOnly, 0x042, EGfxPool::Managed},
             {"unknown FVF bits", 64, GfxUsageWriteOnly, 0x004, EGfxPool::Managed},
             {"depth usage", 64, GfxUsageDepthStencil, 0x002, EGfxPool::Managed},
             {"unknown pool", 64, 0, 0x002, static_cast<EGfxPool>(9)}}) {
        std::shared_ptr<CGfxVertexBuffer> refused;
        EXPECT_EQ(device->CreateVertexBuffer(c.length, c.usage, c.fvf, c.pool, refused), EGfxResult::InvalidCall)
            << c.name;
        EXPECT_EQ(refused, nullptr) << c.name;
    }
    std::shared_ptr<CGfxIndexBuffer> refused;
    // 64 bytes would divide evenly into indices, so the colour format is what gets this refused.
    // The next call has a valid format but three bytes, less than one 4-byte index.
    EXPECT_EQ(device->CreateIndexBuffer(64, 0, EGfxFormat::A8R8G8B8, EGfxPool::Managed, refused),
              EGfxResult::InvalidCall);
    EXPECT_EQ(device->CreateIndexBuffer(3, 0, EGfxFormat::Index32, EGfxPool::Managed, refused),
              EGfxResult::InvalidCall);
    // Five vertex cases and two index cases, one entry each.
    EXPECT_EQ(backend->TakeFailures().size(), 7u);
}

// The point-sprite buffer: dynamic, refilled under Discard each frame; a NoOverwrite lock writes a
// sub-range; a ReadOnly lock reads the copy and uploads nothing.
TEST_F(GfxDeviceTest, UploadsTheRangesItsLocksChanged) {
    std::shared_ptr<CGfxVertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(120, GfxUsageWriteOnly | GfxUsageDynamic | GfxUsagePoints, GfxFvfXyz,
                                         EGfxPool::Default, buffer),
              EGfxResult::Ok);
    EXPECT_EQ(buffer->GetUsage(), 0x248u);
    backend->ClearLog();

    void* data = nullptr;
    // Size 0 means from the offset to the end, so this locks all 120 bytes and the memset below
    // stays inside the range.
    ASSERT_EQ(buffer->Lock(0, 0, &data, GfxLockDiscard), EGfxResult::Ok);
    std::memset(data, 0x11, 120);
    ASSERT_EQ(buffer->Unlock(), EGfxResult::Ok);

    ASSERT_EQ(buffer->Lock(24, 12, &data, GfxLockNoOverwrite | GfxLockNoSysLock), EGfxResult::Ok);
    // The pointer leads straight into the buffer's own copy at the locked offset. Bytes 24 to 35
    // are the third 12-byte vertex.
    EXPECT_EQ(static_cast<uint8_t*>(data), buffer->GetData().data() + 24);
    std::memset(data, 0x22, 12);
    ASSERT_EQ(buffer->Unlock(), EGfxResult::Ok);

    // read[i] is byte 12 + i of the buffer, so the 0x22 bytes written at 24 to 35 show up at
    // read[12] to read[23], with 0x11 on both sides.
    ASSERT_EQ(buffer->Lock(12, 0, &data, GfxLockReadOnly), EGfxResult::Ok);  // to the end
    const uint8_t* read = static_cast<const uint8_t*>(data);
    EXPECT_EQ(read[0], 0x11);
    EXPECT_EQ(read[12], 0x22);
    EXPECT_EQ(read[23], 0x22);
    EXPECT_EQ(read[24], 0x11);
    ASSERT_EQ(buffer->Unlock(), EGfxResult::Ok);

    EXPECT_THAT(backend->Describe({EGfxCall::UpdateBuffer}),
                ElementsAre("UpdateBuffer vertex buffer 120 bytes fvf 0x002 0 120 discard",
                            "UpdateBuffer vertex buffer 120 bytes fvf 0x002 24 12 nooverwrite nosyslock"));
    buffer.reset();
}

TEST_F(GfxDeviceTest, RefusesASecondLockAndRangesPastTheEnd) {
    std::shared_ptr<CGfxIndexBuffer> buffer;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, EGfxFormat::Index16, EGfxPool::Managed, buffer), EGfxResult::Ok);
    CLogRecorder log;
    backend->ClearLog();
    void* data = nullptr;
    // Starts non-null, so the check below proves that a refused Lock clears the caller's pointer.
    void* second = reinterpret_cast<void*>(1);
    ASSERT_EQ(buffer->Lock(0, 12, &data, 0), EGfxResult::Ok);
    EXPECT_EQ(buffer->Lock(0, 4, &second, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(buffer->Lock(0, 4, &second, GfxLockReadOnly), EGfxResult::InvalidCall);
    ASSERT_EQ(buffer->Unlock(), EGfxResult::Ok);
    EXPECT_EQ(buffer->Unlock(), EGfxResult::InvalidCall);

    struct Case { uint32_t offset; uint32_t size; uint32_t flags; };
    // Four bad ranges, then three bad flag sets. In 32 bits 0xFFFFFFFF + 2 wraps to 1 and 4 +
    // 0xFFFFFFFF wraps to 3, both below 12, so a plain check of offset + size would let them
    // through. Offset 13 is refused although its size is 0.
    for (Case c : std::initializer_list<Case>{{8, 8, 0},
                                              {13, 0, 0},
                                              {0xFFFFFFFF, 2, 0},
                                              {4, 0xFFFFFFFF, 0},
                                              {0, 0, GfxLockDiscard | GfxLockNoOverwrite},
                                              {0, 0, GfxLockDiscard | GfxLockReadOnly},
                                              {0, 0, 0x4}}) {
        EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, c.flags), EGfxResult::InvalidCall) << c.offset << " " << c.size;
        // A refused Lock must not leave the buffer locked, or the next case would fail for that
        // reason and not for its own.
        EXPECT_FALSE(buffer->IsLocked());
    }
    EXPECT_THAT(backend->Describe({EGfxCall::UpdateBuffer}), ElementsAre("UpdateBuffer index buffer 12 bytes Index16 0 12"));
    // Ten refusals give five lines, because a repeated message is logged once. The failure list
    // below counts each refusal: three around the first lock and seven from the table.
    EXPECT_THAT(log.Lines(LOG_OSTREL_ERROR),
                ElementsAre("Graphics: invalid call: Lock: the buffer is locked already\n",
                            "Graphics: invalid call: Unlock: the buffer is not locked\n",
                            "Graphics: invalid call: Lock: range past the end of the buffer\n",
                            "Graphics: invalid call: Lock: Discard with NoOverwrite or ReadOnly\n",
                            "Graphics: invalid call: Lock: unknown flags\n"));
    EXPECT_EQ(backend->TakeFailures().size(), 10u);
}

// Default and managed buffers count their bytes in the resource query; system-memory ones do not. A
// default-pool buffer alive at a reset is reported; a managed one survives.
TEST_F(GfxDeviceTest, CountsBufferBytesAndReportsDefaultPoolBuffersAtReset) {
    std::shared_ptr<CGfxVertexBuffer> slot, quad, pick;
    std::shared_ptr<CGfxIndexBuffer> shared;
    ASSERT_EQ(device->CreateVertexBuffer(48000, GfxUsageWriteOnly | GfxUsageDynamic, 0x102, EGfxPool::Default, slot),
              EGfxResult::Ok);
    ASSERT_EQ(device->CreateVertexBuffer(48, GfxUsageWriteOnly, 0x002, EGfxPool::Managed, quad), EGfxResult::Ok);
    ASSERT_EQ(device->CreateVertexBuffer(1200, 0, 0x002, EGfxPool::SystemMem, pick), EGfxResult::Ok);
    ASSERT_EQ(device->CreateIndexBuffer(7200, GfxUsageWriteOnly, EGfxFormat::Index16, EGfxPool::Managed, shared),
              EGfxResult::Ok);
    std::shared_ptr<CGfxQuery> query;
    ASSERT_EQ(device->CreateQuery(EGfxQueryType::ResourceManager, query), EGfxResult::Ok);
    ASSERT_EQ(query->Issue(GfxIssueEnd), EGfxResult::Ok);
    SGfxResourceManagerInfo info;
    ASSERT_EQ(query->GetData(info, GfxGetDataFlush), EGfxResult::Ok);
    // 48000 default plus 48 managed. Counting the 1200 system-memory bytes as well would give
    // 49248.
    EXPECT_EQ(info.stats[static_cast<uint32_t>(EGfxResourceType::VertexBuffer)].totalBytes, 48048u);
    EXPECT_EQ(info.stats[static_cast<uint32_t>(EGfxResourceType::IndexBuffer)].totalBytes, 7200u);

    ASSERT_EQ(device->SetStreamSource(0, quad, 0, 12), EGfxResult::Ok);
    ASSERT_EQ(device->SetIndices(shared), EGfxResult::Ok);
    SGfxPresentParameters parameters = WindowedParameters();
    // Reset still succeeds with a default-pool buffer alive; the leftover is reported through the
    // backend's failures instead.
    EXPECT_EQ(device->Reset(parameters), EGfxResult::Ok);
    EXPECT_THAT(backend->TakeFailures(), ElementsAre("vertex buffer 48000 bytes fvf 0x102 (default pool) is alive at a reset"));
    // The reset unbinds the stream and the indices.
    std::shared_ptr<CGfxVertexBuffer> bound;
    uint32_t offset = 1, stride = 1;
    EXPECT_EQ(device->GetStreamSource(0, bound, offset, stride), EGfxResult::Ok);
    EXPECT_EQ(bound, nullptr);
    // While bound, the device shared ownership of both buffers. A count of 1 shows that the reset
    // dropped its references and did not merely hide them from the getter.
    EXPECT_EQ(quad.use_count(), 1);
    EXPECT_EQ(shared.use_count(), 1);
}

TEST_F(GfxDeviceTest, LocksNothingOnceTheDeviceHasEnded) {
    std::shared_ptr<CGfxVertexBuffer> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(48, 0, 0x002, EGfxPool::Managed, buffer), EGfxResult::Ok);
    // The buffer does not keep the device alive: the device ends here, and the report appears
    // while the buffer still exists.
    device.reset();
    EXPECT_THAT(backend->TakeFailures(), ElementsAre("vertex buffer 48 bytes fvf 0x002 outlives its device"));
    void* data = reinterpret_cast<void*>(1);
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), EGfxResult::InvalidCall);
    EXPECT_EQ(data, nullptr);
    // The earlier report was already taken, so this one entry comes from the refused Lock.
    EXPECT_EQ(backend->TakeFailures().size(), 1u);
    // Releasing a buffer after its device has gone must work without the device and add no
    // failure.
    buffer.reset();
    EXPECT_THAT(backend->GetFailures(), IsEmpty());
}
