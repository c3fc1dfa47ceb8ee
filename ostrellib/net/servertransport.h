// The metaserver's end of the connections that the players' lobbies open (the transport of a session
// of basic type 3). Like a host it accepts connections, gives each joining client a machine id and
// answers type and version requests; unlike a host it neither orders nor executes what the clients
// send: every command packet of a joined client is kept, undecoded, as an incoming message for the
// metaserver's message handling, and what the metaserver posts goes either to one client (an
// asynchronous command, by its target address and port) or, in the next update, to every client that
// has joined.
//
// Only clients that have joined are listened to, and each connection may have at most
// INCOMING_MESSAGE_LIMIT messages and the waiting byte limit (a setting, 1 MiB unless changed)
// waiting in the list; a client that sends more is logged and disconnected. What a connection has
// waiting is counted for that connection alone: a client that disconnects and connects again starts
// afresh, while its earlier messages stay in the list until they are taken. The connections that have
// left share one such allowance: beyond it their oldest messages are discarded (and logged), so that
// connecting, filling and leaving again and again cannot grow the list without end. Control messages
// that make no sense count against a peer that has not joined, as on a host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/list.h"
#include "file/memorybuffer.h"
#include "net/peertransport.h"

// One command packet as a client sent it.
struct SIncomingMessage {
    uint32_t address = 0;  // the sender's network address
    uint16_t port = 0;     // and port
    CMemoryBuffer bytes;   // the packet, undecoded
    std::string sessionName;
    uint64_t connection = 0;  // the server's number of the connection it came by
};

class CServerTransport final : public CPeerTransport {
public:
    // How many messages of one client may wait in the incoming list.
    static constexpr int32_t INCOMING_MESSAGE_LIMIT = 256;
    // How many bytes of one client may wait in the incoming list unless set otherwise.
    static constexpr size_t DEFAULT_WAITING_BYTE_LIMIT = 1024 * 1024;

    // Binds to any local address for "localhost", otherwise to the resolved address text; port 0 takes
    // a free port, which GetPort then tells. The ENet host has room for the peer limit, at most the
    // 4095 peers ENet can number, and no bandwidth limits. When ENet refuses (the port is in use) the
    // transport logs it and stays unusable (IsListening false).
    CServerTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit);

    // Stamps the command with the session's tick. An asynchronous one goes at once to the peer of its
    // target address and port (nowhere when there is none); any other is executed by this session and
    // sent to every client at the end of the next update.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Takes every waiting event (connections, joins, leaves, type and version requests, clients'
    // command packets), then sends the queued commands to all.
    void Update(int32_t flag) override;
    int32_t GetServerType() override { return SESSION_TYPE_SERVER; }

    // The clients' messages in arrival order.
    const CList<std::unique_ptr<SIncomingMessage>>& GetIncomingMessages() const { return m_incomingMessages; }
    // Takes the oldest message (none when the list is empty); the caller owns it from then on.
    std::unique_ptr<SIncomingMessage> TakeIncomingMessage();

    // The setting of how many bytes of one client may wait in the incoming list (at least one
    // packet's worth is always let in).
    void SetWaitingByteLimit(size_t bytes) { m_waitingByteLimit = bytes; }
    size_t GetWaitingByteLimit() const { return m_waitingByteLimit; }

private:
    // What one connection has waiting in the incoming list.
    struct SWaiting {
        int32_t messages = 0;
        size_t bytes = 0;
        bool departed = false;  // the connection has left; its messages count in m_departed
    };

    // A new connection gets the next number; a closed one is forgotten.
    void OnConnectionDetected(ENetEvent& event) override;
    void OnClientLeft(int32_t machineId, int32_t next) override;
    // Discards the oldest messages of connections that have left while they hold more than one
    // connection's allowance.
    void TrimDepartedMessages();
    // Takes the message's counts off its connection (and off the departed total).
    void Uncount(const SIncomingMessage& message);
    // A repeated version request counts as malformed, and so do packets without a header and control
    // types the server does not handle from a peer that has not joined (a joined client's are passed
    // over).
    void HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) override;
    void HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) override;
    // Sends the ban without looking at the result.
    void RefuseBanned(ENetPeer& peer) override;
    // The join of a peer that is not banned: machine id, record, game state.
    void Join(ENetPeer& peer) override;

    CList<std::unique_ptr<SIncomingMessage>> m_incomingMessages;
    // The number of each connected peer's connection, and what each connection has waiting.
    std::unordered_map<const ENetPeer*, uint64_t> m_connections;
    std::unordered_map<uint64_t, SWaiting> m_waiting;
    SWaiting m_departed;  // what the connections that have left have waiting, together
    uint64_t m_nextConnection = 1;
    size_t m_waitingByteLimit = DEFAULT_WAITING_BYTE_LIMIT;
};
