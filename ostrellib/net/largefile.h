// Large-file transfer: a file too large for one command (the saved game that the host sends to a
// joining client) travels as a series of commands. The sender cuts the bytes into chunks of 1024,
// announces the file to the receiving machine (CStartFileTransfer) and sends one chunk
// (CSendChunkCommand); the receiver appends it and reports its progress to every machine
// (CChunkReceivedCommand), and the large-file handler of the sending machine answers the report by
// sending the next chunk, so one chunk is in flight at a time. Both ends hold a CLargeFileTransfer with
// the same object id, by which the commands name it. The bytes arrive unchanged; what the file means
// (compressed, checked) is the handler's business.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/list.h"
#include "file/memorybuffer.h"
#include "id/id.h"
#include "id/objectreference.h"
#include "net/command.h"

class CLargeFileTransfer;
class CSession;

// The type ids of the three transfer commands.
constexpr int32_t TYPE_START_TRANSFER = 345;  // "starttransfer"
constexpr int32_t TYPE_SEND_CHUNK = 346;      // "sendchunk"
constexpr int32_t TYPE_CHUNK_RECEIVED = 347;  // "chunkreceived"

constexpr int32_t LARGE_FILE_CHUNK_SIZE = 1024;
// The largest chunk count an announcement may carry: a file of at most COMPRESSION_LIMIT bytes (what
// a saved game may decompress to). A larger count is refused as invalid.
constexpr int32_t LARGE_FILE_MAXIMUM_CHUNKS =
    static_cast<int32_t>(COMPRESSION_LIMIT / LARGE_FILE_CHUNK_SIZE + 1);
// The fixed id of the large-file handler, the same on every machine.
constexpr SObjectId LARGE_FILE_HANDLER_ID{26, 27};

// The object (the game setup) that drives transfers on its machine; registered under the fixed id.
class CLargefileHandlerInterface : public CReferenceObject {
public:
    CLargefileHandlerInterface() : CReferenceObject(LARGE_FILE_HANDLER_ID) {}

    // A machine reports its progress (0 to 1); done when the receiver has used the file. Called on
    // every machine; the sender's handler answers with its transfer's SendNextChunk.
    virtual void OnChunkReceived(int32_t machineId, float progress, bool done) = 0;
    // An announcement created or named a transfer on this machine. A transfer that an announcement
    // created belongs to the handler from then on (a repeated announcement names it again).
    virtual void OnTransferStarted(CLargeFileTransfer* transfer) = 0;
    // The session through which a newly announced transfer posts its commands.
    virtual CSession* GetTransferSession() = 0;

    // The handler registered under the fixed id, or none (also when the id names another kind of
    // object).
    static CLargefileHandlerInterface* Find();
};

class CLargeFileTransfer : public CReferenceObject {
public:
    // Registers under the id, or under a new run-time id for the null id. The target machine is the
    // receiver (on the sending side).
    CLargeFileTransfer(const SObjectId& objectId, int32_t targetMachine);

    void SetSession(CSession* session) { m_session = session; }
    CSession* GetSession() const { return m_session; }
    void SetFile(const std::string& name, int32_t dataValue);
    // Cuts the bytes into chunks and announces the file to the target machine; the caller then sends
    // the first chunk with SendNextChunk.
    void SendFile(const CMemoryBuffer& buffer);
    // Sends the oldest queued chunk, when there is one.
    void SendNextChunk();
    // Receiving side: the announced chunk count; tells the handler.
    void StartReceiving(int32_t chunkCount);
    // Appends a chunk (beyond the announced count, chunks are dropped), sends the next own chunk when
    // this end has any, and reports the progress to every machine.
    void AcceptChunk(const CMemoryBuffer& chunk);
    // Reports to every machine that the received file has been used (progress 1, done).
    void PostTransferDone(CSession& session);

    bool IsComplete() const { return m_receivedChunks == m_chunkCount; }
    void MarkComplete() { m_receivedChunks = m_chunkCount; }
    // Received chunks / chunk count; 1 for a file of no chunks.
    float GetProgress() const;
    // The file's name (not the registered object's name).
    const std::string& GetName() const { return m_fileName; }
    int32_t GetDataValue() const { return m_dataValue; }
    const CMemoryBuffer& GetData() const { return m_data; }
    int32_t GetChunkCount() const { return m_chunkCount; }
    int32_t GetReceivedChunks() const { return m_receivedChunks; }
    int32_t GetQueuedChunkCount() const { return m_queuedChunks.GetCount(); }
    int32_t GetTargetMachine() const { return m_targetMachine; }

    // The transfer registered under the id, or none (also when the id names another kind of object).
    static CLargeFileTransfer* Find(const SObjectId& objectId);

private:
    // Posts a progress report with this machine's id through the session.
    void PostProgress(CSession& session, float progress, bool done);

    CList<CMemoryBuffer> m_queuedChunks;
    CMemoryBuffer m_data;
    int32_t m_chunkCount = 0;
    int32_t m_receivedChunks = 0;
    int32_t m_chunkSize = LARGE_FILE_CHUNK_SIZE;
    bool m_queued = false;
    CSession* m_session = nullptr;
    int32_t m_targetMachine;
    std::string m_fileName;
    int32_t m_dataValue = -1;
};

// Announces a file to the receiving machine: chunk count, transfer, data value and name. Sent straight
// to the target machine, outside the ordered stream.
class CStartFileTransfer : public CCommand {
public:
    CStartFileTransfer();
    CStartFileTransfer(int32_t chunkCount, const CLargeFileTransfer& transfer, const std::string& name,
                       int32_t dataValue, uint32_t targetAddress, uint16_t targetPort);
    CStartFileTransfer(const CStartFileTransfer&) = default;

    // The base members, "size", "handler" (id block), "data", "name".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // Names the transfer of that id on this machine, or creates it for the handler; then starts
    // receiving.
    void Execute() override;
    int32_t GetType() const override { return TYPE_START_TRANSFER; }
    bool IsSessionCommand() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A chunk count from 0 to LARGE_FILE_MAXIMUM_CHUNKS.
    bool IsValid() const override;

    int32_t GetChunkCount() const { return m_chunkCount; }
    const SObjectId& GetTransferId() const { return m_transfer.GetObjectId(); }

private:
    int32_t m_chunkCount = -1;
    CObjectReference<CLargeFileTransfer> m_transfer;
    int32_t m_dataValue = -1;
    std::string m_name;
    int32_t m_targetMachine = 0;
};

// One chunk of a file, sent straight to the receiving machine.
class CSendChunkCommand : public CCommand {
public:
    CSendChunkCommand();
    CSendChunkCommand(const CMemoryBuffer& chunk, const CLargeFileTransfer& transfer, uint32_t targetAddress,
                      uint16_t targetPort);
    CSendChunkCommand(const CSendChunkCommand&) = default;

    // The base members, "data" (the chunk as a blob), "handler" (id block).
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // Hands the chunk to the transfer of that id, when there is one.
    void Execute() override;
    int32_t GetType() const override { return TYPE_SEND_CHUNK; }
    bool IsSessionCommand() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A chunk of 1 to 1024 bytes.
    bool IsValid() const override;

    const CMemoryBuffer& GetChunk() const { return m_chunk; }
    const SObjectId& GetTransferId() const { return m_transfer.GetObjectId(); }

private:
    CMemoryBuffer m_chunk;
    CObjectReference<CLargeFileTransfer> m_transfer;
};

// A machine's progress report, in the ordered stream to every machine.
class CChunkReceivedCommand : public CCommand {
public:
    CChunkReceivedCommand();
    CChunkReceivedCommand(int32_t machineId, float progress, bool done);
    CChunkReceivedCommand(const CChunkReceivedCommand&) = default;

    // The base members, "user" (machine id), "up" (progress), "announcedone". A progress outside 0 to 1
    // is not taken; it makes the read broken, so the packet is dropped.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // Tells the large-file handler.
    void Execute() override;
    int32_t GetType() const override { return TYPE_CHUNK_RECEIVED; }
    bool IsSessionCommand() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The machine id is set.
    bool IsValid() const override { return m_machineId != -1; }
    // A machine reports only its own progress.
    bool IsAllowedFrom(uint32_t senderMachineId) const override;

    int32_t GetMachineId() const { return m_machineId; }
    float GetProgress() const { return m_progress; }
    bool IsDone() const { return m_done; }

private:
    void ReadProgress(CReader& reader);

    int32_t m_machineId = -1;
    float m_progress = 0.0f;
    bool m_done = false;
};

// Registers the prototypes of the three transfer commands.
void RegisterLargeFileCommandPrototypes();
