// The session wire protocol that the host and client transports speak over ENet. Every connection has
// two channels: commands on channel 0, one command per packet in its plain binary token form (type
// keyword, "=", block; no further header), and control messages on channel 1: an 8-byte header of type
// and value (both 32-bit little-endian) followed, for a few types, by a payload. Every packet is sent
// reliable. This file holds the message numbers, the header coding, the payloads and the ENet calls
// that both transports share, so that the two sides cannot drift apart.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/list.h"
#include "file/memorybuffer.h"

class CClock;
class CCommand;
class CVersion;
typedef struct _ENetAddress ENetAddress;
typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

// The control messages (header type). H host, C client or LAN searcher.
enum : int32_t {
    CONTROL_MACHINE_ID = 0,          // H to a joining client: its machine id
    CONTROL_SUCCESSOR_ADDRESS = 1,   // H to all: the successor's network address
    CONTROL_MACHINE_PRESENT = 2,     // H: a machine id in the session
    CONTROL_MACHINE_LEFT = 3,        // H to all: a client disconnected
    CONTROL_TICK_RESET = 4,          // H to a joining client: the host's tick
    CONTROL_TICK_SYNCH = 5,          // H to all, every 11th update: the host's tick
    CONTROL_SUCCESSOR = 7,           // H to all: the successor's machine id
    CONTROL_CONNECTION_REQUEST = 8,  // C to H: join
    CONTROL_VERSION_REQUEST = 13,    // C to H: type and version query
    CONTROL_SERVER_TYPE = 14,        // H: the answering session's type
    CONTROL_GAME_STATE = 15,         // H to a joining client: the session-command history as payload
    CONTROL_MACHINE_DROPPED = 16,    // H to all: a machine is dropped
    CONTROL_BANNED = 17,             // H to C: the client's address is banned
    CONTROL_VERSION = 18,            // H: the session's version as payload
    CONTROL_GAME_STATUS = 20,        // H: the configuration's status
    CONTROL_GAME_INFO_REQUEST = 21,  // C (LAN search) to H
};

constexpr size_t CONTROL_HEADER_SIZE = 8;
constexpr size_t NETWORK_CHANNEL_COUNT = 2;
// The host is machine 1 in every session: a command that only the host issues allows this sender
// alone (CCommand::IsAllowedFrom).
constexpr uint32_t HOST_MACHINE_ID = 1;

// Peer time-outs of every ENet host of the transports: a peer that has acknowledged nothing for 60
// seconds is disconnected, one whose reliable packet reached the retransmission limit after 30.
constexpr uint32_t PEER_TIMEOUT_MAXIMUM_MS = 60000;
constexpr uint32_t PEER_TIMEOUT_MINIMUM_MS = 30000;

// The data of the disconnect by which a host closes a connection that has not joined in time (a plain
// disconnect carries 0). A LAN searcher that it answered keeps the game listed and asks again.
constexpr uint32_t DISCONNECT_NOT_JOINED = 1;

// The largest packet that the ENet hosts of the transports send or take, but for the game state below
// (ENet's own default is 32 MiB). A command block, a file-transfer chunk of 1024 bytes with its
// headers, the version answer or a control header are far smaller. ENet discards a larger incoming
// packet unread (its sender's connection then times out); a larger outgoing one is refused with a log
// line.
constexpr size_t MAXIMUM_PACKET_SIZE = 256 * 1024;
// The game state holds every session command of the game so far and has no bound of its own: it may
// be as large as ENet allows by default. Only a client's ENet host takes packets this large, and
// only from the host it joins.
constexpr size_t MAXIMUM_GAME_STATE_SIZE = 32 * 1024 * 1024;

// How many network events one update of a transport (or one look of the LAN search) takes at most;
// the others wait in ENet for the next. A peer that sends faster than its packets are handled cannot
// hold a machine in one update, and what it sends then waits in the socket, not in memory.
constexpr int32_t MAXIMUM_EVENTS_PER_UPDATE = 256;

// One control message as it arrived; the payload points into the packet.
struct SControlMessage {
    int32_t type = 0;
    uint32_t value = 0;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
};

// The 8-byte header of a control message.
std::array<uint8_t, CONTROL_HEADER_SIZE> EncodeControlHeader(int32_t type, uint32_t value);
// Splits a packet into header and payload; false for a packet shorter than the header.
bool DecodeControlMessage(const uint8_t* data, size_t length, SControlMessage& message);

// The payload of the version message: "version" = the version's block, in binary tokens.
CMemoryBuffer EncodeVersionPayload(const CVersion& version);
// Reads the version payload back; false (version unchanged) when the bytes hold no version block.
bool DecodeVersionPayload(const uint8_t* data, size_t length, CVersion& version);
// The version message (control message 18) that answers a version request: the header, then the
// version payload.
CMemoryBuffer EncodeVersionMessage(const CVersion& version);

// The game-state message (control message 15) for a joining machine: the header, then, when the
// session-command history has commands, "commandlist" = { each command as in a command packet }.
CMemoryBuffer EncodeGameStateMessage(const CList<std::unique_ptr<CCommand>>& history);

// A command packet: the command's wire form. Reading re-creates the command through the prototype
// registry under the reader name; none when the bytes hold no command of a registered type or its
// block is broken. What went wrong is logged, or, when failure is given, put there instead (a caller
// that limits the log lines of a peer logs it itself).
std::unique_ptr<CCommand> ReadCommandPacket(const uint8_t* data, size_t length, const std::string& readerName,
                                            std::string* failure = nullptr);
// A stand-in for a command packet that gives no command: an invalid command (it never executes) of
// the packet's type id with the tick stamp, flag and identity that the block's base members hold. A
// receiver hands it on in the ordered stream so that the session steps over the identity, which can
// never arrive again, instead of dropping every later command as out of order. None when the
// packet holds no keyword block or its block carries no identity.
std::unique_ptr<CCommand> ReadCommandStandIn(const uint8_t* data, size_t length, const std::string& readerName);

// Creates an ENet host with the two channels: bound to the address (none: no fixed address), with the
// peer count and the bandwidth limits (0 = unlimited), taking packets up to the largest size. None
// when ENet refuses (a port in use).
ENetHost* CreateNetworkHost(const ENetAddress* address, size_t peerCount, uint32_t incomingBandwidth,
                            uint32_t outgoingBandwidth, size_t largestPacket = MAXIMUM_PACKET_SIZE);
// Gives a peer the time-outs above; every connect and connection attempt calls it.
void ApplyPeerTimeouts(ENetPeer* peer);
// On the host and the metaserver-side server a joined peer carries its machine id as its data, an
// int that the peer entry owns; 0 for a peer that has not joined. Clearing frees it.
int32_t GetPeerMachineId(const ENetPeer& peer);
void SetPeerMachineId(ENetPeer& peer, int32_t machineId);
void ClearPeerData(ENetPeer& peer);
// Frees the machine ids that the peers carry and destroys the ENet host; the pointer becomes none.
void DestroyNetworkHost(ENetHost*& host);
// Sends a reliable copy of the bytes on the channel to every connected peer that has joined (carries a
// machine id): what goes "to all" is for the machines of the session, not for peers that are still
// connecting, only asking a question, or banned before they joined. Logs a send that ENet refuses.
void BroadcastToMachines(ENetHost* host, uint8_t channel, const void* data, size_t length);
// Sends a reliable copy of the bytes on the channel to one peer; false when ENet refuses it (a packet
// larger than the largest size is refused with a log line). A largest size above what the peer's ENet
// host takes holds for this send alone.
bool SendReliable(ENetPeer* peer, uint8_t channel, const void* data, size_t length,
                  size_t largestPacket = MAXIMUM_PACKET_SIZE);
// A network address (as ENet keeps it) as dotted text.
std::string NetworkAddressText(uint32_t address);
// The host name (a name or a dotted address) as an IPv4 network address; false when it resolves to
// nothing.
bool ResolveHostName(const std::string& name, uint32_t& address);

// How the blocking calls of the transports (connecting, disconnecting, the server-type query) wait
// between two looks at the network. By default the thread sleeps; a program that runs several
// machines in one thread (a test) installs a wait that lets the others work meanwhile. An empty
// function restores the default.
void SetTransportSleep(std::function<void(uint32_t milliseconds)> sleep);
void TransportSleep(uint32_t milliseconds);

// A started clock for a blocking wait: the platform's, or a steady clock when the platform's does not
// run (the null platform object), so that every wait ends.
std::unique_ptr<CClock> StartWaitClock();
