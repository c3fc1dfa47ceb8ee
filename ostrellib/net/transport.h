// The transport interface between a session and the network. A session owns exactly one transport of
// the kind its basic type names (local, client, host or the metaserver's server side); the transport
// stamps and numbers the commands posted to it, carries them in their wire form, and hands back the
// commands that arrive in three lists that the session empties: the ordered stream (received), the
// commands to run on this machine without the order check (local) and those that arrived while the
// machine was joining (waiting). Transports own every command and buffer in their lists.
//
// The network kinds sit on ENet; the first transport made initialises it (see InitNetwork).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/list.h"
#include "file/memorybuffer.h"
#include "log/logstream.h"
#include "net/command.h"
#include "net/sessionconfiguration.h"

class CSession;
typedef struct _ENetHost ENetHost;
typedef struct _ENetEvent ENetEvent;

// Every log line of the transports is written under "Messaging debug" with the source name of the
// network layer, whichever file writes it.
#define TRANSPORT_LOG() GetLogStream("server.cpp", __LINE__, LOG_MESSAGING_DEBUG)

using CCommandList = CList<std::unique_ptr<CCommand>>;

// The channels of every connection: commands, one per packet, and control messages.
constexpr uint8_t CHANNEL_COMMANDS = 0;
constexpr uint8_t CHANNEL_CONTROL = 1;

class CTransport {
public:
    explicit CTransport(CSession& session);
    virtual ~CTransport();
    CTransport(const CTransport&) = delete;
    CTransport& operator=(const CTransport&) = delete;

    // Initialises ENet when the process-wide flag is clear (every transport's construction does).
    virtual void InitNetwork();
    virtual bool Connect(int32_t flag, int32_t value) { return false; }
    virtual void Disconnect(int32_t milliseconds) {}
    // Sends a copy of the bytes on the control channel to one peer (by index in the host's peer
    // table), or to every connected peer for index -1. Logs a send that ENet refuses.
    virtual void SendControlMessage(const void* data, int32_t length, int32_t peerIndex, bool reliable);
    // Takes ownership: stamps, numbers and sends or queues the command.
    virtual void PostCommand(std::unique_ptr<CCommand> command) = 0;
    // Services the network and fills the received list.
    virtual void Update(int32_t flag) = 0;
    virtual CCommandList& GetReceivedCommands() { return m_receivedCommands; }
    // The kind of the other side: 3 host (and local), 4 metaserver-side server.
    virtual int32_t GetServerType() = 0;
    virtual std::vector<CSessionConfiguration> FindLanGames() { return {}; }
    virtual void StartLanSearch() {}
    virtual void StopLanSearch() {}
    virtual const CSessionConfigurationList& UpdateLanSearch() { return m_lanResults; }
    virtual bool IsLanSearching() { return false; }
    // Deletes every received command.
    virtual void ClearReceivedCommands() { m_receivedCommands.RemoveAll(); }
    virtual void DropMachine(int32_t machineId) {}
    virtual int32_t GetMachineAddress(int32_t machineId) { return -1; }
    virtual uint16_t GetMachinePort(int32_t machineId) { return 0xFFFF; }
    virtual CCommandList& GetWaitingCommands() { return m_waitingCommands; }
    virtual CCommandList& GetLocalCommands() { return m_localCommands; }
    virtual bool IsPastSendTick(int32_t tick) { return true; }
    virtual uint32_t GetLocalAddress() { return 0; }
    virtual uint16_t GetPort() { return static_cast<uint16_t>(m_port); }
    // A peer connected: its data (the machine id of a joined peer, a heap int owned by the peer
    // entry) is freed and cleared, since it has not joined yet.
    virtual void OnConnectionDetected(ENetEvent& event);
    // Sends the session-command history to a joining peer; the host transport does.
    virtual void SendGameState(int32_t peerIndex) {}
    // Broadcasts the queued command packets on the command channel to every machine of the session
    // (the peers that have joined) and frees them.
    virtual void SendQueuedCommands();

    CSession& GetSession() { return *m_session; }
    ENetHost* GetNetworkHost() { return m_networkHost; }
    int32_t GetServiceTimeout() const { return m_serviceTimeout; }
    // How long one update waits for the first network event; machines that run in one thread (a
    // test) shorten it.
    void SetServiceTimeout(int32_t milliseconds) { m_serviceTimeout = milliseconds; }

    // Whether ENet is initialised, and how often it has been (each transport destruction clears the
    // flag, so the next transport initialises it again).
    static bool IsNetworkInitialised();
    static int32_t GetNetworkInitialisationCount();

protected:
    // The tick stamp for a command posted now: the session's tick, 0 beyond 32767.
    uint16_t GetCurrentTickStamp() const;
    // The index in the host's peer table of the peer with this address and port, or -1; the second
    // form also requires the peer to be connected.
    int32_t FindPeer(uint32_t address, uint16_t port) const;
    int32_t FindConnectedPeer(uint32_t address, uint16_t port) const;
    // Appends to the list a clone of the command under the session's name, with the command's
    // identity (nothing when the command cannot be cloned).
    void AppendCopy(CCommandList& list, const CCommand& command) const;
    // Whether the command's wire form can reach every machine: it is no larger than the largest packet
    // and reads back into a command (its class has a registered prototype and its block is whole).
    // What is wrong with one that cannot is logged, or, when failure is given, put there instead; the
    // caller then drops the command.
    bool CanReadBack(const CMemoryBuffer& wireForm, const CCommand& command, std::string* failure = nullptr) const;

    CSessionConfigurationList m_lanResults;
    int32_t m_port = 0;
    ENetHost* m_networkHost = nullptr;
    CSession* m_session;
    int32_t m_serviceTimeout = 15;
    CCommandList m_waitingCommands;
    CCommandList m_localCommands;
    CList<CMemoryBuffer> m_queuedPackets;
    CCommandList m_receivedCommands;

private:
    int32_t FindPeerIndex(uint32_t address, uint16_t port, bool connectedOnly) const;
};
