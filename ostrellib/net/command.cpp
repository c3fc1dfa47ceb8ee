// The command base: its members, their wire form, and encoding and decoding a whole command.
#include "net/command.h"

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "log/logstream.h"
#include "net/commandregistry.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {
constexpr size_t ENCODED_COMMAND_CAPACITY = 256;
}  // namespace

// A new command starts with TICKSTAMP_NONE and identity 0; both stay so until the setters or a
// read replace them.
CCommand::CCommand(int32_t typeId, int32_t, bool targetAsynchronous, uint32_t targetAddress, uint16_t targetPort)
    : m_targetAddress(targetAddress), m_targetPort(targetPort), m_typeId(typeId), m_targetAsynchronous(targetAsynchronous) {}

// m_sourceName is not copied: the copy's name stays empty until CloneCommand sets it or
// HandleToken takes the reader's.
CCommand::CCommand(const CCommand& other)
    : CPersistent(other),
      m_targetAddress(other.m_targetAddress),
      m_targetPort(other.m_targetPort),
      m_typeId(other.m_typeId),
      m_tickStamp(other.m_tickStamp),
      m_targetAsynchronous(other.m_targetAsynchronous),
      m_identity(other.m_identity) {}

// Target address, port and source name do not travel, so the receiver's command keeps the address
// and port its clone started with. An unstamped command writes 65535 as its tick stamp.
void CCommand::WriteContents(CWriter& writer) const {
    writer.WriteInt(KEYWORD_TICKSTAMP, m_tickStamp);
    writer.WriteBool(KEYWORD_ISTARGETASYNCHRONOUS, m_targetAsynchronous);
    writer.WriteUnsigned(KEYWORD_IDENTITY, m_identity);
}

void CCommand::HandleToken(CReader& reader, int32_t kind) {
    // Fills only an empty name, so one already set when the prototype was cloned stays.
    if (m_sourceName.empty()) m_sourceName = reader.GetSessionName();
    switch (kind) {
    case KEYWORD_TICKSTAMP: reader.ReadUnsignedShort(m_tickStamp); break;
    case KEYWORD_ISTARGETASYNCHRONOUS: reader.ReadBool(m_targetAsynchronous); break;
    case KEYWORD_IDENTITY: reader.ReadUnsigned(m_identity); break;
    default: reader.SkipValue(); break;  // unknown keys are ignored, blocks included
    }
}

CMemoryBuffer EncodeCommand(const CCommand& command) {
    // Room for a common command's bytes from the start, so that they grow the buffer seldom.
    CMemoryBuffer buffer(ENCODED_COMMAND_CAPACITY);
    {
        // The inner block ends the writer's life before the buffer is returned, so nothing its
        // destructor does can come after the return.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_BINARY));
        // GetType() becomes the key by which ReadCommand finds the prototype on the receiving
        // side.
        writer.WriteObject(command.GetType(), command);
    }
    return buffer;
}

std::unique_ptr<CCommand> DecodeCommand(const CMemoryBuffer& buffer, const std::string& readerName) {
    // A reading memory file never changes its buffer.
    auto* file = new CMemoryFile(const_cast<CMemoryBuffer*>(&buffer), false, CFile::MODE_BINARY);
    CReader reader(new CBinaryLexer(file), readerName);
    // A command comes back once its type is registered and its block has opened; whether it may be
    // executed is left to IsValid.
    std::unique_ptr<CCommand> command = ReadCommand(reader);
    if (!command) {
        LOG(LOG_MESSAGING_DEBUG) << "Received bytes that hold no known command (key " << reader.GetKey().GetKind()
                                 << "). Dropped." << std::endl;
    }
    return command;
}
