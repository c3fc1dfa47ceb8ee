// The session wire protocol: control headers, payloads, command packets and the shared ENet calls.
#include "net/wireprotocol.h"
#include "persist/keywordids.h"

#include <arpa/inet.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <enet/enet.h>

#include "file/memoryfile.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/commandregistry.h"
#include "net/transport.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/version.h"
#include "persist/writer.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"


namespace {
// Turns control messages, versions and command histories into bytes, reads packets back, and wraps
// the ENet calls that carry them. Encoders fill a CMemoryBuffer, with the control header in front
// where there is one; the token readers parse a private copy of the bytes through SPacketReader.
// BroadcastToMachines picks the peers that carry a machine id and sends to each through
// SendReliable. The id is a heap integer behind peer.data, which must be freed before ENet
// destroys its host. The replaceable sleep function is state shared by the whole process.
std::function<void(uint32_t)>& GetSleepFunction() {
    static std::function<void(uint32_t)> sleep;
    return sleep;
}

void PutLittleEndian(uint8_t* target, uint32_t value) {
    for (int i = 0; i < 4; ++i) target[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The cast before the shift keeps the arithmetic unsigned: a top byte of 0x80 or more, shifted by
// 24 as a plain int, would not fit.
uint32_t GetLittleEndian(const uint8_t* source) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(source[i]) << (8 * i);
    return value;
}

// A binary reader over a copy of the bytes (the reader's file keeps a pointer to the buffer, which
// therefore lives as long as the reader).
struct SPacketReader {
    SPacketReader(const uint8_t* data, size_t length, const std::string& name)
        : buffer(data, length), reader(new CBinaryLexer(new CMemoryFile(&buffer, false, CFile::MODE_BINARY)), name) {}
    // Must stay declared before the reader: members are built in this order and destroyed in
    // reverse, so the bytes outlast the reader that uses them.
    CMemoryBuffer buffer;
    CReader reader;
};

// A command packet that the registry cannot re-create, read for its base members only: every key
// but those of the base is passed over. It is never valid, so it never executes.
class CCommandStandIn final : public CCommand {
public:
    // Only the type id is known at this point; the other base values start as zero or false until
    // Read takes them from the block.
    explicit CCommandStandIn(int32_t typeId) : CCommand(typeId, 0, false, 0, 0) {}
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return false; }
};
}  // namespace

// Type 4 with value 300 becomes 04 00 00 00 2C 01 00 00.
std::array<uint8_t, CONTROL_HEADER_SIZE> EncodeControlHeader(int32_t type, uint32_t value) {
    std::array<uint8_t, CONTROL_HEADER_SIZE> header{};
    PutLittleEndian(header.data(), static_cast<uint32_t>(type));
    PutLittleEndian(header.data() + 4, value);
    return header;
}

// A packet of exactly 8 bytes is accepted with a payload size of 0. The payload is not copied, so
// the message must not be used after the packet is destroyed.
bool DecodeControlMessage(const uint8_t* data, size_t length, SControlMessage& message) {
    if (!data || length < CONTROL_HEADER_SIZE) return false;
    message.type = static_cast<int32_t>(GetLittleEndian(data));
    message.value = GetLittleEndian(data + 4);
    message.payload = data + CONTROL_HEADER_SIZE;
    message.payloadSize = length - CONTROL_HEADER_SIZE;
    return true;
}

CMemoryBuffer EncodeVersionPayload(const CVersion& version) {
    CMemoryBuffer buffer;
    {
        // The inner scope ends the writer before the buffer is returned.
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_BINARY));
        writer.WriteObject(KEYWORD_VERSION, version);
    }
    return buffer;
}

bool DecodeVersionPayload(const uint8_t* data, size_t length, CVersion& version) {
    SPacketReader packet(data, length, "UNNAMED_SESSION");
    CReader& reader = packet.reader;
    if (!reader.NextToken() || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) return false;
    // Read into a local first, so a broken block leaves the caller's version as it was.
    CVersion read;
    read.Read(reader);
    if (!reader.IsOk()) return false;
    version = read;
    return true;
}

CMemoryBuffer EncodeVersionMessage(const CVersion& version) {
    CMemoryBuffer message;
    const auto header = EncodeControlHeader(CONTROL_VERSION, 0);
    message.Append(header.data(), header.size());
    message.Append(EncodeVersionPayload(version));
    return message;
}

CMemoryBuffer EncodeGameStateMessage(const CList<std::unique_ptr<CCommand>>& history) {
    CMemoryBuffer message;
    const auto header = EncodeControlHeader(CONTROL_GAME_STATE, 0);
    message.Append(header.data(), header.size());
    // With no commands the message is the bare 8-byte header, without an empty list block.
    if (history.IsEmpty()) return message;
    CWriter writer(new CMemoryFile(&message, true, CFile::MODE_BINARY));
    writer.WriteKey(KEYWORD_COMMANDLIST);
    writer.BeginBlock();
    // The command's type is the key of its block, the same form that a single command packet has.
    for (const auto& command : history) writer.WriteObject(command->GetType(), *command);
    writer.EndBlock();
    return message;
}

std::unique_ptr<CCommand> ReadCommandPacket(const uint8_t* data, size_t length, const std::string& readerName,
                                            std::string* failure) {
    SPacketReader packet(data, length, readerName);
    std::unique_ptr<CCommand> command = ReadCommand(packet.reader);
    std::ostringstream text;
    // Two failures are told apart: no command at all, or a command whose block left the reader in
    // error. The second is discarded too, because its members may be only partly read.
    if (!command) text << "Packet of " << length << " bytes holds no known command. Dropped.";
    else if (!packet.reader.IsOk())
        text << "Broken command with token " << command->GetType() << ": " << packet.reader.GetErrorText() << "Dropped.";
    else return command;
    if (failure) *failure = text.str();
    else TRANSPORT_LOG() << text.str() << std::endl;
    return nullptr;
}

std::unique_ptr<CCommand> ReadCommandStandIn(const uint8_t* data, size_t length, const std::string& readerName) {
    SPacketReader packet(data, length, readerName);
    CReader& reader = packet.reader;
    if (!reader.NextToken() || !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) return nullptr;
    // The kind of the key token is the type id, so it is available even when no class is
    // registered for it.
    auto standIn = std::make_unique<CCommandStandIn>(reader.GetKey().GetKind());
    standIn->Read(reader);
    if (standIn->GetIdentity() == 0) return nullptr;
    return standIn;
}

ENetHost* CreateNetworkHost(const ENetAddress* address, size_t peerCount, uint32_t incomingBandwidth,
                            uint32_t outgoingBandwidth, size_t largestPacket) {
    ENetHost* host = enet_host_create(address, peerCount, NETWORK_CHANNEL_COUNT, incomingBandwidth, outgoingBandwidth);
    // ENet sets its own default limit when it creates the host, so this one can only be put in
    // place afterwards.
    if (host) host->maximumPacketSize = largestPacket;
    return host;
}

void ApplyPeerTimeouts(ENetPeer* peer) {
    // The 0 keeps ENet's default retransmission limit; only the two times are changed.
    if (peer) enet_peer_timeout(peer, 0, PEER_TIMEOUT_MINIMUM_MS, PEER_TIMEOUT_MAXIMUM_MS);
}

// Since 0 means not joined, a machine must never be given the id 0.
int32_t GetPeerMachineId(const ENetPeer& peer) { return peer.data ? *static_cast<const int32_t*>(peer.data) : 0; }

void SetPeerMachineId(ENetPeer& peer, int32_t machineId) {
    // Frees an earlier id first, so setting one twice does not leak.
    ClearPeerData(peer);
    peer.data = new int32_t(machineId);
}

void ClearPeerData(ENetPeer& peer) {
    // The data must come from SetPeerMachineId, as it is deleted as an int32_t. Null is harmless,
    // and resetting the pointer allows repeated calls.
    delete static_cast<int32_t*>(peer.data);
    peer.data = nullptr;
}

void DestroyNetworkHost(ENetHost*& host) {
    if (!host) return;
    // Must come before the destroy call, which frees the peer table that holds the pointers.
    for (size_t i = 0; i < host->peerCount; ++i) ClearPeerData(host->peers[i]);
    enet_host_destroy(host);
    host = nullptr;
}

void BroadcastToMachines(ENetHost* host, uint8_t channel, const void* data, size_t length) {
    if (!host) return;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        // Each peer gets a packet of its own, so one failed send does not stop the others.
        if (peer.state == ENET_PEER_STATE_CONNECTED && GetPeerMachineId(peer) != 0 &&
            !SendReliable(&peer, channel, data, length))
            TRANSPORT_LOG() << "Failed to send message to " << peer.address.host << " " << peer.address.port << std::endl;
    }
}

bool SendReliable(ENetPeer* peer, uint8_t channel, const void* data, size_t length, size_t largestPacket) {
    if (!peer) return false;
    if (length > largestPacket) {
        TRANSPORT_LOG() << "Packet of " << length << " bytes is larger than the largest packet (" << largestPacket
                        << " bytes). Not sent." << std::endl;
        return false;
    }
    ENetPacket* packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return false;
    // ENet holds what a host sends to the limit of what it takes; a larger packet that may be sent
    // (the game state) lifts that limit for this send alone, so that what the host takes stays limited.
    ENetHost* host = peer->host;
    const size_t taken = host->maximumPacketSize;
    // With a limit of 262144, a game state of 300000 bytes raises it to 300000 for the one call.
    // This works only if the caller passed a largestPacket of at least that size.
    if (length > taken) host->maximumPacketSize = length;
    const bool sent = enet_peer_send(peer, channel, packet) == 0;
    // Restored before the result is looked at, so a refused send puts the limit back too.
    host->maximumPacketSize = taken;
    // True means that ENet has queued the packet, not that the peer has received it.
    if (sent) return true;
    enet_packet_destroy(packet);  // a refused packet stays with the sender
    return false;
}

std::string NetworkAddressText(uint32_t address) {
    in_addr value{};
    // The address is already in network byte order, so it is not converted: the bytes 7F 00 00 01
    // in memory give 127.0.0.1.
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    return inet_ntop(AF_INET, &value, text, sizeof text) ? text : std::string();
}

bool ResolveHostName(const std::string& name, uint32_t& address) {
    ENetAddress resolved{};
    // The look-up may block while the name is resolved. On failure the caller's address stays
    // unchanged.
    if (name.empty() || enet_address_set_host(&resolved, name.c_str()) != 0) return false;
    address = resolved.host;
    return true;
}

void SetTransportSleep(std::function<void(uint32_t)> sleep) { GetSleepFunction() = std::move(sleep); }

void TransportSleep(uint32_t milliseconds) {
    const auto& sleep = GetSleepFunction();
    if (sleep) sleep(milliseconds);
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::unique_ptr<CClock> StartWaitClock() {
    std::unique_ptr<CClock> clock = GetSystemInterface()->CreateClock();
    if (clock) clock->Start();
    // Asked only after Start, so one test covers both a missing clock and one that does not run; a
    // wait measured on a stopped clock would never reach its end.
    if (!clock || !clock->IsRunning()) {
        clock = std::make_unique<CSteadyClock>();
        clock->Start();
    }
    return clock;
}
