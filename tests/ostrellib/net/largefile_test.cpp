// Large-file transfer: cutting into chunks, receiving and progress, the commands and their checks,
// and whole files sent from a host to a client that runs as a separate process on 127.0.0.1.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gui/textbuffer.h"
#include "id/id.h"
#include "loopback.h"
#include "net/chat.h"
#include "net/commandregistry.h"
#include "net/largefile.h"
#include "net/localtransport.h"
#include "testsupport.h"

namespace {
// One OnChunkReceived call, kept as it came, so that a test can look back over the reports once
// its updates have run.
struct SReport {
    int32_t machineId;
    float progress;
    bool done;
};

// The game setup's part in a transfer: the sender answers each report with the next chunk, the
// receiver keeps the transfer that an announcement created.
class CTestHandler final : public CLargefileHandlerInterface {
public:
    // The session is borrowed and must outlive the handler.
    explicit CTestHandler(CSession* session) : m_session(session) {}
    void OnChunkReceived(int32_t machineId, float progress, bool done) override {
        reports.push_back({machineId, progress, done});
        // This paces the sender: each report releases one more chunk. The report for the last
        // chunk finds the queue empty, where SendNextChunk does nothing. On a receiver sending
        // stays null, so reports that reach it are just recorded.
        if (sending) sending->SendNextChunk();
    }
    void OnTransferStarted(CLargeFileTransfer* transfer) override {
        ++started;
        // A repeated announcement passes the transfer already held here. Resetting the unique_ptr
        // to its own pointer would delete that object and leave the handler with a dangling one.
        if (received.get() != transfer) received.reset(transfer);
    }
    CSession* GetTransferSession() override { return m_session; }
    bool SawDone() const {
        for (const SReport& report : reports)
            if (report.done) return true;
        return false;
    }

    // Borrowed; set on the sending side and null on a receiver.
    CLargeFileTransfer* sending = nullptr;
    // Owned from OnTransferStarted on; null until an announcement has been executed.
    std::unique_ptr<CLargeFileTransfer> received;
    std::vector<SReport> reports;
    // Counts every call, repeated announcements included, unlike received, which stays the same
    // for them.
    int32_t started = 0;

private:
    CSession* m_session;
};

// Makes the same bytes for the same size on every call, so a test can compare against a second
// copy. The seed wraps modulo 2^32 and bits 16 to 23 are taken: the first step gives 2644521496,
// whose byte is 160. As the bytes do not repeat from chunk to chunk, a lost or swapped chunk
// changes the result.
CMemoryBuffer Pattern(size_t size) {
    CMemoryBuffer bytes;
    uint32_t seed = 12345;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 214013u + 2531011u;
        bytes.AppendByte(static_cast<uint8_t>(seed >> 16));
    }
    return bytes;
}

// Built from the iterator pair, so zero bytes within the data do not end the string early.
std::string TextOf(const CMemoryBuffer& buffer) { return std::string(buffer.GetBytes().begin(), buffer.GetBytes().end()); }

SSessionParameters LocalParameters() {
    SSessionParameters parameters;
    parameters.name = "InitialSession";
    parameters.addressText = "NoAdress";
    parameters.basicType = SESSION_BASIC_LOCAL;
    parameters.port = 666;
    parameters.peerLimit = 32;
    return parameters;
}

class LargeFile : public testing::Test {
protected:
    // The id registry and the command prototypes outlive a single test, so both are emptied before
    // they are filled again; nothing an earlier test left can answer a lookup here.
    void SetUp() override {
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
        ClearCommandPrototypes();
        RegisterLargeFileCommandPrototypes();
    }
    // Transfers, handlers and sessions are locals of the test bodies, so they are gone before the
    // registry is shut down.
    void TearDown() override {
        ClearCommandPrototypes();
        ShutdownIdRegistry();
    }
};
}  // namespace

TEST_F(LargeFile, AFileIsCutIntoChunksOf1024Bytes) {
    CSession session(LocalParameters());
    struct Case { size_t size; int32_t chunks; };
    // The count is the size divided by 1024, rounded up: 1025 bytes give 1024 + 1, and 3000 give
    // 1024 + 1024 + 952. An empty file has no chunk at all.
    for (auto c : std::initializer_list<Case>{{0, 0}, {1, 1}, {1024, 1}, {1025, 2}, {3000, 3}}) {
        CLargeFileTransfer transfer({}, 2);
        transfer.SetSession(&session);
        transfer.SetFile("save", 7);
        transfer.SendFile(Pattern(c.size));
        EXPECT_EQ(transfer.GetChunkCount(), c.chunks) << c.size;
        // SendFile just queues the chunks; each later SendNextChunk takes one off.
        EXPECT_EQ(transfer.GetQueuedChunkCount(), c.chunks) << c.size;
        for (int32_t i = 0; i < c.chunks; ++i) transfer.SendNextChunk();
        EXPECT_EQ(transfer.GetQueuedChunkCount(), 0) << c.size;
        transfer.SendNextChunk();  // nothing left: nothing happens
    }
}

TEST_F(LargeFile, AReceiverCountsChunksAndDropsSurplusOnes) {
    CLargeFileTransfer transfer({4713, 5}, 0);
    transfer.StartReceiving(4);  // no handler on this machine: nobody to tell
    EXPECT_FALSE(transfer.IsComplete());
    EXPECT_FLOAT_EQ(transfer.GetProgress(), 0.0f);
    transfer.AcceptChunk(CMemoryBuffer("ab", 2));
    transfer.AcceptChunk(CMemoryBuffer("cd", 2));
    // Progress is counted in chunks, not bytes: 2 of the 4 announced chunks make 0.5, although 4
    // of the 7 bytes are here.
    EXPECT_FLOAT_EQ(transfer.GetProgress(), 0.5f);
    transfer.AcceptChunk(CMemoryBuffer("ef", 2));
    transfer.AcceptChunk(CMemoryBuffer("g", 1));
    EXPECT_TRUE(transfer.IsComplete());
    EXPECT_FLOAT_EQ(transfer.GetProgress(), 1.0f);
    // A fifth chunk where four were announced: it must not be appended to the finished data.
    transfer.AcceptChunk(CMemoryBuffer("zz", 2));
    EXPECT_EQ(TextOf(transfer.GetData()), "abcdefg");

    CLargeFileTransfer empty({4713, 6}, 0);
    // With no chunks to wait for, the transfer is complete at once and its progress is 1, not the
    // result of dividing 0 by 0.
    empty.StartReceiving(0);
    EXPECT_TRUE(empty.IsComplete());
    EXPECT_FLOAT_EQ(empty.GetProgress(), 1.0f);
}

TEST_F(LargeFile, AChunkOfEveryByteValueTravelsUnchanged) {
    CLargeFileTransfer transfer({4713, 5}, 2);
    CMemoryBuffer chunk;
    // The cast wraps at 256, so the largest allowed chunk holds every byte value four times.
    for (int32_t i = 0; i < 1024; ++i) chunk.AppendByte(static_cast<uint8_t>(i));
    const CMemoryBuffer wire = EncodeCommand(CSendChunkCommand(chunk, transfer, 0, 0));
    std::unique_ptr<CCommand> read = ReadCommandPacket(wire.Data(), wire.Size(), "m");
    // The cast gives null both for a packet that was refused and for a command of another type, so
    // the one assertion below covers both.
    auto* readChunk = dynamic_cast<CSendChunkCommand*>(read.get());
    ASSERT_TRUE(readChunk);
    EXPECT_EQ(readChunk->GetChunk().GetBytes(), chunk.GetBytes());
    EXPECT_EQ(readChunk->GetTransferId(), transfer.GetObjectId());
    EXPECT_TRUE(readChunk->IsTargetAsynchronous());
}

TEST_F(LargeFile, CommandsCheckWhatTheyCarry) {
    CLargeFileTransfer transfer({4713, 5}, 2);
    struct CountCase { int32_t count; bool valid; };
    // Both ends of the range are valid. Zero has to be, since an empty file is announced with no
    // chunks.
    for (auto c : std::initializer_list<CountCase>{
             {-1, false}, {0, true}, {LARGE_FILE_MAXIMUM_CHUNKS, true}, {LARGE_FILE_MAXIMUM_CHUNKS + 1, false}}) {
        EXPECT_EQ(CStartFileTransfer(c.count, transfer, "f", 0, 0, 0).IsValid(), c.valid) << c.count;
    }
    struct ChunkCase { size_t size; bool valid; };
    // Unlike a count of zero, an empty chunk is invalid: cutting a file never yields one.
    for (auto c : std::initializer_list<ChunkCase>{{0, false}, {1, true}, {1024, true}, {1025, false}})
        EXPECT_EQ(CSendChunkCommand(Pattern(c.size), transfer, 0, 0).IsValid(), c.valid) << c.size;
    EXPECT_FALSE(CChunkReceivedCommand().IsValid());
    EXPECT_TRUE(CChunkReceivedCommand(2, 0.5f, false).IsValid());
    // A machine reports its own progress only.
    EXPECT_TRUE(CChunkReceivedCommand(2, 0.5f, false).IsAllowedFrom(2));
    EXPECT_FALSE(CChunkReceivedCommand(2, 0.5f, false).IsAllowedFrom(3));
}

// A progress report travels only with a fraction from 0 to 1: anything else would not read back from
// its own wire form alike, so the packet is dropped as broken.
TEST_F(LargeFile, AProgressOutsideZeroToOneIsRefused) {
    struct Case { float progress; bool taken; };
    // 3758096384 is what 3758096383 becomes as a float, since floats of that magnitude lie 256
    // apart; the packet of raw bytes further down carries the latter.
    for (auto c : std::initializer_list<Case>{{0.0f, true},
                                              {1.0f / 3.0f, true},
                                              {1.0f, true},
                                              {1e-7f, true},
                                              {-0.5f, false},
                                              {1.5f, false},
                                              {3758096384.0f, false},
                                              {std::numeric_limits<float>::infinity(), false},
                                              {std::numeric_limits<float>::quiet_NaN(), false}}) {
        SCOPED_TRACE(c.progress);
        const CMemoryBuffer wire = EncodeCommand(CChunkReceivedCommand(2, c.progress, false));
        std::unique_ptr<CCommand> read = ReadCommandPacket(wire.Data(), wire.Size(), "m");
        ASSERT_EQ(read != nullptr, c.taken);
        // A refused packet leaves no command to compare, so the checks below see accepted values
        // alone.
        if (!read) continue;
        // Compared with a tolerance, as a fraction such as 1/3 need not come back from the wire to
        // the last bit.
        EXPECT_NEAR(static_cast<CChunkReceivedCommand&>(*read).GetProgress(), c.progress, 1e-6f);
        const CMemoryBuffer again = EncodeCommand(*read);
        std::unique_ptr<CCommand> back = ReadCommandPacket(again.Data(), again.Size(), "m");
        ASSERT_NE(back, nullptr);
        // The stricter check is on bytes: once a command has been read, encoding it, reading that
        // and encoding again must give the same packet.
        EXPECT_EQ(EncodeCommand(*back).GetBytes(), again.GetBytes());
    }

    // Bytes a fuzzer sent: "up" as the unsigned number 3758096383, which no float on the wire gives back.
    const uint8_t fuzzed[] = {0x5b, 0x01, 0x01, 0x00, 0x03, 0x00, 0x01, 0x00, 0x14, 0x00, 0xff, 0xff,
                              0xff, 0xdf, 0x6b, 0x00, 0x01, 0x00, 0x14, 0x00, 0xff, 0xff, 0xff, 0xdf,
                              0x6b, 0x00, 0x41, 0x01, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x00, 0x07,
                              0x00, 0xf4, 0x05, 0x00, 0x01, 0x00, 0x0e, 0x04};
    EXPECT_EQ(ReadCommandPacket(fuzzed, sizeof fuzzed, "m"), nullptr);
    // Decoded regardless, the command keeps its default progress, so its wire form reads back alike.
    std::unique_ptr<CCommand> decoded = DecodeCommand(CMemoryBuffer(fuzzed, sizeof fuzzed), "m");
    // DecodeCommand returns a command for the very bytes that ReadCommandPacket has just refused,
    // so a caller that needs the check must use the latter.
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(static_cast<CChunkReceivedCommand&>(*decoded).GetProgress(), 0.0f);
    const CMemoryBuffer wire = EncodeCommand(*decoded);
    std::unique_ptr<CCommand> back = DecodeCommand(wire, "m");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(EncodeCommand(*back).GetBytes(), wire.GetBytes());
}

TEST_F(LargeFile, AnAnnouncementCreatesATransferForTheHandler) {
    CSession session(LocalParameters());
    CTestHandler handler(&session);
    std::unique_ptr<CStartFileTransfer> announcement;
    {
        // Made on the sending machine; the receiving machine has no transfer of that id.
        CLargeFileTransfer sender({4713, 40}, 2);
        // The announcement outlives the sender, whose id becomes free at the end of this block.
        // Otherwise Execute would find the sender in the registry both sides share here, and no
        // new transfer would be created.
        announcement = std::make_unique<CStartFileTransfer>(3, sender, "save.zam", 9, 0, 0);
    }
    // The handler is not passed in: Execute looks it up, creates the transfer and hands it over
    // through OnTransferStarted.
    announcement->Execute();
    ASSERT_TRUE(handler.received);
    EXPECT_EQ(handler.received->GetObjectId(), (SObjectId{4713, 40}));
    EXPECT_EQ(handler.received->GetName(), "save.zam");
    EXPECT_EQ(handler.received->GetDataValue(), 9);
    EXPECT_EQ(handler.received->GetChunkCount(), 3);
    EXPECT_EQ(handler.received->GetSession(), &session);
    // Repeated, it names the same transfer.
    announcement->Execute();
    // The handler is told of the repeated announcement too, which is why OnTransferStarted has to
    // cope with a transfer it already holds.
    EXPECT_EQ(handler.started, 2);
    EXPECT_EQ(CLargeFileTransfer::Find({4713, 40}), handler.received.get());
}

TEST_F(LargeFile, IdsOfOtherObjectsCountAsMissing) {
    CChatBuffer chat(std::make_unique<CTextBuffer>(), "chat", LARGE_FILE_HANDLER_ID);
    // The chat buffer sits on the handler's id, so the lookup has to check the type of the object
    // as well as its id.
    EXPECT_EQ(CLargefileHandlerInterface::Find(), nullptr);
    CChunkReceivedCommand(2, 1.0f, true).Execute();  // no handler: nothing happens

    std::unique_ptr<CSendChunkCommand> chunk;
    std::unique_ptr<CStartFileTransfer> announcement;
    {
        CLargeFileTransfer transfer({4713, 5}, 2);
        chunk = std::make_unique<CSendChunkCommand>(CMemoryBuffer("abc", 3), transfer, 0, 0);
        announcement = std::make_unique<CStartFileTransfer>(1, transfer, "f", 0, 0, 0);
    }
    // Takes the id that the transfer gave up at the end of the block above, so both commands now
    // point at an object of the wrong type.
    CChatBuffer other(std::make_unique<CTextBuffer>(), "other", {4713, 5});
    chunk->Execute();         // names the chat buffer: dropped
    announcement->Execute();  // would hide the chat buffer: refused
    EXPECT_EQ(CChatBuffer::Find({4713, 5}), &other);
    EXPECT_EQ(CLargeFileTransfer::Find({4713, 5}), nullptr);
    EXPECT_EQ(CChatBuffer::Find(LARGE_FILE_HANDLER_ID), &chat);
}

// Whole files from the host to a client in a process of its own: the bytes arrive unchanged.
TEST_F(LargeFile, FilesArriveByteIdentical) {
    loopback::CLogRecorder log;
    for (size_t size : {size_t{0}, size_t{1024}, size_t{1025}, size_t{100 * 1024}}) {
        SCOPED_TRACE(size);
        // The child's memory is its own after the fork, so the received bytes come back to this
        // process through a file, one for each size.
        const std::string fileName = "received_" + std::to_string(size) + ".bin";
        CSession host(loopback::HostParameters("host"));
        loopback::MakeQuick(host);
        const int32_t port = host.GetPort();
        // Declared after the host, so it is destroyed first: if an assertion ends the test early,
        // the child is killed and reaped while the host session still exists.
        loopback::CChildMachines children;
        // The fork comes before this process creates its own handler and transfer. The child's
        // copy of the registry therefore holds neither, and its handler and the announced transfer
        // can take those ids.
        children.Start([port, fileName] {
            CSession session(loopback::ClientParameters("client", port));
            loopback::MakeQuick(session);
            CTestHandler handler(&session);
            if (!session.Connect(0)) return false;
            session.Synch();
            const auto update = [&] { session.Update(); };
            // No transfer exists until the announcement arrives, hence the null test first.
            // Returning false ends the child with status 1, which makes Wait fail in the parent.
            if (!loopback::RunUntil([&] { return handler.received && handler.received->IsComplete(); }, update))
                return false;
            WriteTestFile(fileName, TextOf(handler.received->GetData()));
            handler.received->PostTransferDone(session);
            // The host has the report once it comes back in the stream.
            if (!loopback::RunUntil([&] { return handler.SawDone(); }, update)) return false;
            session.Disconnect(1000);
            return true;
        });

        CTestHandler handler(&host);
        const auto update = [&] { host.Update(); };
        // The transfer below is addressed to machine 2, so the client must have joined before
        // anything is sent.
        ASSERT_TRUE(loopback::RunUntil([&] { return host.GetMachines().Contains(2); }, update));
        const CMemoryBuffer file = Pattern(size);
        CLargeFileTransfer transfer({}, 2);
        transfer.SetSession(&host);
        transfer.SetFile("save.zam", 1);
        handler.sending = &transfer;
        transfer.SendFile(file);
        // Sends the first chunk; the handler sends the others as reports come in during Wait. For
        // 1025 bytes this sends 1024, the first report releases the last byte, and the second
        // finds nothing left. For an empty file the call does nothing.
        transfer.SendNextChunk();
        ASSERT_TRUE(children.Wait(update));
        // Read after Wait, when the child has ended and the file is fully written.
        EXPECT_EQ(ReadTestFile(fileName), TextOf(file));
        EXPECT_TRUE(handler.SawDone());
        EXPECT_EQ(transfer.GetQueuedChunkCount(), 0);
    }
}
