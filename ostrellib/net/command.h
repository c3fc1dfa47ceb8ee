// The command base. Every change to shared state is a CCommand: built on one machine, posted to the
// session, stamped with the tick and given an identity by the transport, carried as a keyword block
// in the binary token encoding (the type id as key, then the members), re-created on every receiving
// machine from the registry of prototypes (commandregistry.h) and executed there in identity order.
//
// A command class fixes its type id (a keyword id), writes its own members after the base's in
// WriteContents, reads them in HandleToken (passing other keys on) and answers the abstract questions:
// GetType, IsSessionCommand, Clone and IsValid.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "persist/persistent.h"
#include "persist/keywordids.h"

class CMemoryBuffer;

// The tick stamp of a command that no transport has stamped yet.
constexpr uint16_t TICKSTAMP_NONE = 0xFFFF;

class CCommand : public CPersistent {
public:
    // Every class passes its own type id; the second argument is not used. The game's commands pass
    // 0 for the flag, the address and the port.
    CCommand(int32_t typeId, int32_t unused, bool targetAsynchronous, uint32_t targetAddress, uint16_t targetPort);
    // Copies the type id, target, tick stamp, flag and identity; the source name starts empty.
    CCommand(const CCommand& other);
    CCommand& operator=(const CCommand&) = delete;
    ~CCommand() override = default;

    // "tickstamp" (int), "istargetasynchronous" (bool), "identity" (unsigned); subclasses call this
    // first and then write their own keys.
    void WriteContents(CWriter& writer) const override;
    // Takes the reader's name as source name when the command has none, then reads the base keys;
    // other keys are ignored without an error (subclasses handle theirs first).
    void HandleToken(CReader& reader, int32_t kind) override;
    void PostRead() override {}

    // Applies the command's effect; nothing here.
    virtual void Execute() {}
    // The type id: a keyword id.
    virtual int32_t GetType() const = 0;
    virtual uint32_t GetTargetAddress() const { return m_targetAddress; }
    virtual uint16_t GetTargetPort() const { return m_targetPort; }
    virtual void SetTargetPort(uint16_t port) { m_targetPort = port; }
    virtual void SetTargetAddress(uint32_t address) { m_targetAddress = address; }
    // True for the commands of game setup that a joining machine must replay (the session keeps a
    // clone of each executed one).
    virtual bool IsSessionCommand() const = 0;
    // A new command of the same class with the same members.
    virtual std::unique_ptr<CCommand> Clone(const std::string& sourceName) const = 0;
    // Whether the command may be executed; the session executes only valid commands.
    virtual bool IsValid() const = 0;
    // Whether the host may accept this command from a client machine (a player may only order for
    // what it controls). Checked by the host before it numbers and distributes a client's command;
    // nothing of it travels. Every command is allowed here.
    virtual bool IsAllowedFrom(uint32_t senderMachineId) const { return true; }

    int32_t GetTypeId() const { return m_typeId; }
    const std::string& GetSourceName() const { return m_sourceName; }
    void SetSourceName(const std::string& name) { m_sourceName = name; }
    uint16_t GetTickStamp() const { return m_tickStamp; }
    void SetTickStamp(uint16_t tickStamp) { m_tickStamp = tickStamp; }
    bool IsTargetAsynchronous() const { return m_targetAsynchronous; }
    uint32_t GetIdentity() const { return m_identity; }
    void SetIdentity(uint32_t identity) { m_identity = identity; }

private:
    std::string m_sourceName;
    uint32_t m_targetAddress;
    uint16_t m_targetPort;
    int32_t m_typeId;
    uint16_t m_tickStamp = TICKSTAMP_NONE;
    bool m_targetAsynchronous;
    uint32_t m_identity = 0;
};

// Clone for classes whose copy constructor copies every member: the copy gets the source name.
template <class Command>
std::unique_ptr<CCommand> CloneCommand(const Command& command, const std::string& sourceName) {
    auto copy = std::make_unique<Command>(command);
    copy->SetSourceName(sourceName);
    return copy;
}

// The wire form of one command: its type keyword, "=" and its block, in the binary token encoding.
CMemoryBuffer EncodeCommand(const CCommand& command);
// Re-creates the command that a buffer holds in wire form, read under the reader name; none (and a
// log line) when the bytes hold no command of a registered type.
std::unique_ptr<CCommand> DecodeCommand(const CMemoryBuffer& buffer, const std::string& readerName);
