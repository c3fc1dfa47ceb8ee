// The metaserver's end of the connections that the players' lobbies open (the transport of a session
// of basic type 3). Like a host it accepts connections, gives each joining client a machine id and
// answers type and version requests; unlike a host it neither orders nor executes what the clients
// send: every command packet of a joined client is kept, undecoded, as an incoming message for the
// metaserver's message handling, and what the metaserver posts goes either to one client (an
// asynchronous command, by its target address and port) or, in the next update, to every client that
// has joined.
//
// Only clients that have joined are listened to, and each may have at most INCOMING_MESSAGE_LIMIT
// messages waiting in the list; a client that sends more is logged and disconnected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/list.h"
#include "file/memorybuffer.h"
#include "net/hosttransport.h"
#include "net/transport.h"

// One command packet as a client sent it.
struct SIncomingMessage {
    uint32_t address = 0;  // the sender's network address
    uint16_t port = 0;     // and port
    CMemoryBuffer bytes;   // the packet, undecoded
    std::string sessionName;
};

class CServerTransport final : public CTransport {
public:
    // The record kept of a joined client: the host's, of which the server uses address, port and id.
    using SClientRecord = CHostTransport::SClientRecord;

    // How many messages of one client may wait in the incoming list.
    static constexpr int32_t INCOMING_MESSAGE_LIMIT = 256;

    // Binds to any local address for "localhost", otherwise to the resolved address text; port 0 takes
    // a free port, which GetPort then tells. The ENet host has room for the peer limit, at most the
    // 4095 peers ENet can number, and no bandwidth limits. When ENet refuses (the port is in use) the transport logs it and stays unusable
    // (IsListening false).
    CServerTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit);
    ~CServerTransport() override;

    bool Connect(int32_t flag, int32_t value) override { return true; }
    void Disconnect(int32_t milliseconds) override {}
    // Stamps the command with the session's tick. An asynchronous one goes at once to the peer of its
    // target address and port (nowhere when there is none); any other is executed by this session and
    // sent to every client at the end of the next update.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Takes every waiting event (connections, joins, leaves, type and version requests, clients'
    // command packets), then sends the queued commands to all.
    void Update(int32_t flag) override;
    int32_t GetServerType() override { return SESSION_TYPE_SERVER; }
    int32_t GetMachineAddress(int32_t machineId) override;
    // Sends the session-command history (control message 15) to the peer of that index.
    void SendGameState(int32_t peerIndex) override;
    // Sends the queued commands to every joined client.
    void SendQueuedCommands() override;

    bool IsListening() const { return m_networkHost != nullptr; }
    const SClientRecord* FindClient(int32_t machineId) const;
    int32_t GetClientCount() const { return static_cast<int32_t>(m_clients.size()); }

    // The clients' messages in arrival order.
    const CList<std::unique_ptr<SIncomingMessage>>& GetIncomingMessages() const { return m_incomingMessages; }
    // Takes the oldest message (none when the list is empty); the caller owns it from then on.
    std::unique_ptr<SIncomingMessage> TakeIncomingMessage();
    // How long one update waits for the first network event; machines that run in one thread (a
    // test) shorten it.
    void SetServiceTimeout(int32_t milliseconds) { m_serviceTimeout = milliseconds; }

private:
    void HandleEvent(ENetEvent& event);
    void HandleDisconnect(ENetPeer& peer);
    void HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length);
    void HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length);
    // The join of a peer that is not banned: machine id, record, game state.
    void Join(ENetPeer& peer);
    // The version and then the server type, to the asking peer.
    void AnswerVersionRequest(ENetPeer& peer);

    std::unordered_map<int32_t, SClientRecord> m_clients;
    CList<std::unique_ptr<SIncomingMessage>> m_incomingMessages;
    // Messages waiting in the list per sender (address and port).
    std::unordered_map<uint64_t, int32_t> m_waitingCounts;
    bool m_clientLeft = false;
};
