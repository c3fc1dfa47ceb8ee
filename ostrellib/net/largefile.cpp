// Large-file transfer: the transfer object, its three commands and the handler look-up.
#include "net/largefile.h"
#include "persist/keywordids.h"

#include "log/logstream.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// Where the commands for a machine go: its address and port as the session's transport knows them.
uint32_t GetTargetAddress(CSession& session, int32_t machineId) {
    return static_cast<uint32_t>(session.GetMachineAddress(machineId));
}

uint16_t GetTargetPort(CSession& session, int32_t machineId) {
    return static_cast<uint16_t>(session.GetMachinePort(machineId));
}
}  // namespace

CLargefileHandlerInterface* CLargefileHandlerInterface::Find() {
    return dynamic_cast<CLargefileHandlerInterface*>(CReferenceObject::FindById(LARGE_FILE_HANDLER_ID));
}

// The transfer.

CLargeFileTransfer::CLargeFileTransfer(const SObjectId& objectId, int32_t targetMachine)
    : CReferenceObject(objectId), m_targetMachine(targetMachine) {}

CLargeFileTransfer* CLargeFileTransfer::Find(const SObjectId& objectId) {
    return dynamic_cast<CLargeFileTransfer*>(CReferenceObject::FindById(objectId));
}

void CLargeFileTransfer::SetFile(const std::string& name, int32_t dataValue) {
    m_fileName = name;
    m_dataValue = dataValue;
}

void CLargeFileTransfer::SendFile(const CMemoryBuffer& buffer) {
    if (!m_session) {
        LOG(LOG_MESSAGING_DEBUG) << "Transfer of " << m_fileName << " has no session" << std::endl;
        return;
    }
    const size_t size = buffer.Size();
    const size_t chunkSize = static_cast<size_t>(m_chunkSize);
    // Rounds up so that a shorter last piece gets its own chunk: 2500 bytes give 2 + 1 = 3 chunks,
    // 2048 give exactly 2, and an empty buffer gives 0. Because of this no queued chunk is empty,
    // which CSendChunkCommand::IsValid would refuse.
    m_chunkCount = static_cast<int32_t>(size / chunkSize + (size % chunkSize != 0 ? 1 : 0));
    m_session->Update();
    for (int32_t i = 0; i < m_chunkCount; ++i) {
        const size_t start = static_cast<size_t>(i) * chunkSize;
        // The end asked for can lie past the bytes: with 2500 bytes the third chunk asks for 2048
        // to 3072. The last piece, here 452 bytes, therefore relies on SubBuffer stopping at the
        // end of the buffer.
        CMemoryBuffer& chunk = m_queuedChunks.AddTail(buffer.SubBuffer(start, start + chunkSize))->value;
        LOG(LOG_MESSAGING_DEBUG) << "Appending #" << i << " size: " << chunk.Size() << std::endl;
    }
    m_queued = true;
    // Only the announcement goes out here; the chunks stay queued until SendNextChunk is called.
    // The receiver needs the count first, since AcceptChunk drops whatever exceeds it and the
    // count of a new transfer is 0.
    m_session->PostCommand(std::make_unique<CStartFileTransfer>(m_chunkCount, *this, m_fileName, m_dataValue,
                                                                 GetTargetAddress(*m_session, m_targetMachine),
                                                                 GetTargetPort(*m_session, m_targetMachine)));
}

void CLargeFileTransfer::SendNextChunk() {
    // An empty queue is the normal end of a transfer, so a call after the last chunk does nothing.
    // Without a session the chunk stays queued instead of being lost.
    if (m_queuedChunks.IsEmpty() || !m_session) return;
    // The command is built from a reference into the head node, so it must exist before RemoveHead
    // takes that node away.
    auto command = std::make_unique<CSendChunkCommand>(m_queuedChunks.GetHead()->value, *this,
                                                       GetTargetAddress(*m_session, m_targetMachine),
                                                       GetTargetPort(*m_session, m_targetMachine));
    m_queuedChunks.RemoveHead();
    m_session->PostCommand(std::move(command));
}

void CLargeFileTransfer::StartReceiving(int32_t chunkCount) {
    m_chunkCount = chunkCount;
    // The count is stored before the handler is told, so the handler already sees the right
    // GetChunkCount and GetProgress. For a file of no chunks a new transfer is complete at this
    // point, with 0 received of 0, and no AcceptChunk will follow.
    if (CLargefileHandlerInterface* handler = CLargefileHandlerInterface::Find()) handler->OnTransferStarted(this);
}

void CLargeFileTransfer::AcceptChunk(const CMemoryBuffer& chunk) {
    // Keeps the received count from passing the announced one, and so the progress from passing 1.
    // A surplus chunk returns before the report, so it causes no progress command either.
    if (m_receivedChunks >= m_chunkCount) return;
    // A chunk carries no index: its place in the file is its order of arrival. Sending one chunk
    // at a time, each after the report on the one before, is what keeps the bytes in order.
    m_data.Append(chunk);
    ++m_receivedChunks;
    LOG(LOG_MESSAGING_DEBUG) << "Accepting chunk " << m_receivedChunks << " progress: " << GetProgress() << std::endl;
    if (!m_queuedChunks.IsEmpty()) SendNextChunk();
    // Three announced chunks report 1/3, 2/3 and 1. Even the last of these has done false: having
    // all the bytes is not the same as having used them, which PostTransferDone reports.
    if (m_session) PostProgress(*m_session, GetProgress(), false);
}

void CLargeFileTransfer::PostTransferDone(CSession& session) { PostProgress(session, 1.0f, true); }

void CLargeFileTransfer::PostProgress(CSession& session, float progress, bool done) {
    // The report carries the id of the machine that posts it, as
    // CChunkReceivedCommand::IsAllowedFrom demands of the sender.
    session.PostCommand(std::make_unique<CChunkReceivedCommand>(session.GetMachineId(), progress, done));
}

float CLargeFileTransfer::GetProgress() const {
    // Avoids a division by zero for an empty file. The result has to stay within 0 to 1, because
    // ReadProgress refuses a report outside that range.
    if (m_chunkCount <= 0) return 1.0f;
    return static_cast<float>(m_receivedChunks) / static_cast<float>(m_chunkCount);
}

// The announcement.

CStartFileTransfer::CStartFileTransfer() : CCommand(TYPE_START_TRANSFER, 0, true, 0, 0) {}

// The target machine is kept in the local command only; WriteContents does not send it, so a
// command that was read back has 0 there.
CStartFileTransfer::CStartFileTransfer(int32_t chunkCount, const CLargeFileTransfer& transfer, const std::string& name,
                                       int32_t dataValue, uint32_t targetAddress, uint16_t targetPort)
    : CCommand(TYPE_START_TRANSFER, 0, true, targetAddress, targetPort),
      m_chunkCount(chunkCount),
      m_dataValue(dataValue),
      m_name(name),
      m_targetMachine(transfer.GetTargetMachine()) {
    m_transfer.SetObjectId(transfer.GetObjectId());
}

void CStartFileTransfer::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_SIZE, m_chunkCount);
    writer.WriteObjectIdField(KEYWORD_HANDLER, m_transfer.GetObjectId());
    writer.WriteInt(KEYWORD_DATA, m_dataValue);
    writer.WriteString(KEYWORD_NAME, m_name);
}

// Fields are told apart by keyword, not by position. One that is absent keeps its default; a
// missing size leaves the count at -1, which IsValid refuses.
void CStartFileTransfer::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_SIZE: reader.ReadInt(m_chunkCount); break;
    case KEYWORD_HANDLER: m_transfer.Read(reader); break;
    case KEYWORD_DATA: reader.ReadInt(m_dataValue); break;
    case KEYWORD_NAME: reader.ReadString(m_name); break;
    default: CCommand::HandleToken(reader, kind); break;
    }
}

void CStartFileTransfer::Execute() {
    LOG(LOG_MESSAGING_DEBUG) << "CStartFileTransfer Name: " << m_name << " size: " << m_chunkCount << std::endl;
    const SObjectId& id = m_transfer.GetObjectId();
    CLargeFileTransfer* transfer = CLargeFileTransfer::Find(id);
    if (transfer) {
        // A transfer already known here keeps its session and its target; only the name, the data
        // value and then the count are taken from the announcement.
        transfer->SetFile(m_name, m_dataValue);
    } else {
        // A new transfer must not hide another object registered under the id.
        if (id == SObjectId{} || CReferenceObject::FindById(id)) {
            // Find gave nothing, so an object found under the id is of another kind. The null id
            // is refused as well: the constructor would register the transfer under a new run-time
            // id, and chunks naming the announced id would never reach it.
            LOG(LOG_MESSAGING_DEBUG) << "Transfer id " << id.type << " " << id.id << " cannot be used. Refused."
                                     << std::endl;
            return;
        }
        CLargefileHandlerInterface* handler = CLargefileHandlerInterface::Find();
        // Checked before the transfer is created, because the handler supplies its session and
        // becomes its owner; without one, nobody would delete it.
        if (!handler) {
            LOG(LOG_MESSAGING_DEBUG) << "No large-file handler for " << m_name << ". Refused." << std::endl;
            return;
        }
        // The handler owns the new transfer from OnTransferStarted on.
        transfer = new CLargeFileTransfer(id, 0);
        transfer->SetSession(handler->GetTransferSession());
        transfer->SetFile(m_name, m_dataValue);
    }
    // Comes last, since it calls OnTransferStarted: by then the handler can read the name and data
    // value and use the session.
    transfer->StartReceiving(m_chunkCount);
}

std::unique_ptr<CCommand> CStartFileTransfer::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// Zero is valid, for an empty file. With the size limit of a single chunk, the upper bound also
// limits how many bytes a transfer can gather.
bool CStartFileTransfer::IsValid() const { return m_chunkCount >= 0 && m_chunkCount <= LARGE_FILE_MAXIMUM_CHUNKS; }

// One chunk.

CSendChunkCommand::CSendChunkCommand() : CCommand(TYPE_SEND_CHUNK, 0, true, 0, 0) {}

CSendChunkCommand::CSendChunkCommand(const CMemoryBuffer& chunk, const CLargeFileTransfer& transfer,
                                     uint32_t targetAddress, uint16_t targetPort)
    : CCommand(TYPE_SEND_CHUNK, 0, true, targetAddress, targetPort), m_chunk(chunk) {
    m_transfer.SetObjectId(transfer.GetObjectId());
    LOG(LOG_MESSAGING_DEBUG) << "Sening blob size " << m_chunk.Size() << std::endl;
}

void CSendChunkCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteBlob(KEYWORD_DATA, m_chunk);
    writer.WriteObjectIdField(KEYWORD_HANDLER, m_transfer.GetObjectId());
}

void CSendChunkCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_DATA: reader.ReadBlob(m_chunk); break;
    case KEYWORD_HANDLER: m_transfer.Read(reader); break;
    default: CCommand::HandleToken(reader, kind); break;
    }
}

void CSendChunkCommand::Execute() {
    CLargeFileTransfer* transfer = CLargeFileTransfer::Find(m_transfer.GetObjectId());
    // When no transfer has the id, the chunk is dropped without a progress report, so nothing
    // prompts the sending side for the next one.
    if (transfer) {
        transfer->AcceptChunk(m_chunk);
        return;
    }
    const SObjectId& id = m_transfer.GetObjectId();
    LOG(LOG_MESSAGING_DEBUG) << "Chunk for a transfer that does not exist here (" << id.type << " " << id.id
                             << "). Dropped." << std::endl;
}

std::unique_ptr<CCommand> CSendChunkCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSendChunkCommand::IsValid() const {
    // An empty chunk would raise the received count without adding bytes, and the transfer would
    // look complete too early.
    return !m_chunk.IsEmpty() && m_chunk.Size() <= static_cast<size_t>(LARGE_FILE_CHUNK_SIZE);
}

// The progress report.

CChunkReceivedCommand::CChunkReceivedCommand() : CCommand(TYPE_CHUNK_RECEIVED, 0, false, 0, 0) {}

CChunkReceivedCommand::CChunkReceivedCommand(int32_t machineId, float progress, bool done)
    : CCommand(TYPE_CHUNK_RECEIVED, 0, false, 0, 0), m_machineId(machineId), m_progress(progress), m_done(done) {}

void CChunkReceivedCommand::WriteContents(CWriter& writer) const {
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_USER, m_machineId);
    writer.WriteFloat(KEYWORD_UP, m_progress);
    writer.WriteBool(KEYWORD_ANNOUNCEDONE, m_done);
}

void CChunkReceivedCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_USER: reader.ReadInt(m_machineId); break;
    case KEYWORD_UP: ReadProgress(reader); break;
    case KEYWORD_ANNOUNCEDONE: reader.ReadBool(m_done); break;
    default: CCommand::HandleToken(reader, kind); break;
    }
}

void CChunkReceivedCommand::ReadProgress(CReader& reader) {
    float progress = 0.0f;
    // Read into a local first, so m_progress keeps its earlier value when the read fails or the
    // number is refused.
    if (!reader.ReadFloat(progress)) return;
    // Every fraction from 0 to 1 reads back from its own wire form alike; a value outside (a large
    // number sent where the fraction goes, NaN) would change on its way through the wire, so the
    // packet is refused as broken.
    if (progress >= 0.0f && progress <= 1.0f) {
        m_progress = progress;
        return;
    }
    LOG(LOG_MESSAGING_DEBUG) << "Progress report with progress " << reader.GetValue().GetText()
                             << ", not from 0 to 1. Refused." << std::endl;
    reader.ReportMalformed();
}

void CChunkReceivedCommand::Execute() {
    // The report runs on machines that have no handler too; there it is ignored.
    if (CLargefileHandlerInterface* handler = CLargefileHandlerInterface::Find())
        handler->OnChunkReceived(m_machineId, m_progress, m_done);
}

std::unique_ptr<CCommand> CChunkReceivedCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChunkReceivedCommand::IsAllowedFrom(uint32_t senderMachineId) const {
    // The sign is checked before the cast: -1 would turn into 4294967295 and could equal a
    // sender's id.
    return m_machineId >= 0 && static_cast<uint32_t>(m_machineId) == senderMachineId;
}

void RegisterLargeFileCommandPrototypes() {
    // A command can be read back from its wire form only when its class has a prototype, so this
    // has to run before the first transfer, on the sending and the receiving machine alike.
    RegisterCommandPrototype(std::make_unique<CStartFileTransfer>());
    RegisterCommandPrototype(std::make_unique<CSendChunkCommand>());
    RegisterCommandPrototype(std::make_unique<CChunkReceivedCommand>());
}
