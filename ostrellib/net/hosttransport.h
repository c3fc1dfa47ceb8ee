// The transport of the machine that hosts a multiplayer game. It accepts the clients' connections,
// gives each joining client a machine id, the machine list, the tick and the session-command history,
// answers type, version and game-information queries, and orders every command of the game: its own
// and the clients' commands all take their identity from the host's counter and reach every machine
// from here, so that all machines execute one stream. Every 11th update it tells the clients its tick.
//
// The host is the authority: a client's command is accepted only from a joined, unbanned peer, when
// it reads back whole, is valid, passes the command's sender check (IsAllowedFrom) and carries an
// identity greater than the last one accepted from that client. A peer that keeps sending packets that
// make no sense is disconnected. Messages for all go to the joined machines only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "net/transport.h"

typedef struct _ENetAddress ENetAddress;
typedef struct _ENetPeer ENetPeer;

class CHostTransport final : public CTransport {
public:
    // What the host knows of a joined client.
    struct SClientRecord {
        uint32_t address = 0;  // network address, as ENet reports it
        int32_t port = 0;
        uint32_t lastAcceptedIdentity = 0;
        int32_t machineId = 0;
    };

    // How many senseless packets (no command, unreadable, unknown control type) a peer may send
    // before it is disconnected.
    static constexpr int32_t MALFORMED_PACKET_LIMIT = 3;

    // Binds to any local address for "localhost", otherwise to the resolved address text; port 0
    // takes a free port, which GetPort then tells. The ENet host is made for the peer limit and the
    // bandwidths; when ENet refuses (the port is in use) the transport logs it and stays unusable
    // (IsListening false).
    CHostTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit,
                   int32_t incomingBandwidth, int32_t outgoingBandwidth);
    // The same, bound to a numeric network address.
    CHostTransport(CSession& session, uint32_t address, int32_t port, int32_t peerLimit, int32_t incomingBandwidth,
                   int32_t outgoingBandwidth);
    ~CHostTransport() override;

    // The host is ready from construction.
    bool Connect(int32_t flag, int32_t value) override { return true; }
    // Disconnects every peer at once.
    void Disconnect(int32_t milliseconds) override;
    // Stamps the command; an asynchronous one goes at once to the peer of its target address and
    // port, any other gets the next identity and is queued for the next update, which executes a
    // copy here and sends it to every client.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Sends the own commands queued since the last update, services the network (joins, leaves,
    // queries, clients' commands), and advances the tick (telling it to all every 11th update).
    void Update(int32_t flag) override;
    // Gives every received command the session's name, then returns the list.
    CCommandList& GetReceivedCommands() override;
    int32_t GetServerType() override { return 3; }
    // Tells every machine that the machine is dropped and removes it from the session.
    void DropMachine(int32_t machineId) override;
    int32_t GetMachineAddress(int32_t machineId) override;
    uint16_t GetMachinePort(int32_t machineId) override;
    // This machine's IPv4 address from its host name, looked up once and cached.
    uint32_t GetLocalAddress() override;
    // Sends the session-command history (control message 15) to the peer of that index.
    void SendGameState(int32_t peerIndex) override;
    // Sends the own commands queued since the last update to every machine.
    void SendQueuedCommands() override;

    bool IsListening() const { return m_networkHost != nullptr; }
    // The record of a joined client, or none.
    const SClientRecord* FindClient(int32_t machineId) const;
    int32_t GetClientCount() const { return static_cast<int32_t>(m_clients.size()); }
    int32_t GetSuccessor() const { return m_successor; }
    // Counts the updates from one tick message to the next: 10 in the update that sends one.
    int32_t GetSynchronisationCounter() const { return m_synchronisationCounter; }
    // How long one update waits for the first network event; machines that run in one thread (a
    // test) shorten it.
    void SetServiceTimeout(int32_t milliseconds) { m_serviceTimeout = milliseconds; }

private:
    void CreateHost(const ENetAddress& address, int32_t peerLimit, int32_t incomingBandwidth,
                    int32_t outgoingBandwidth);
    void HandleEvent(ENetEvent& event);
    void HandleDisconnect(ENetPeer& peer);
    void HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length);
    void HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length);
    // The join of a peer that is not banned: machine id, machine list, record, successor, tick, game
    // state.
    void Join(ENetPeer& peer);
    void AnnounceSuccessor(int32_t machineId, uint32_t address);
    // The control header alone, to one peer (by index) or to every machine (-1).
    void SendControl(int32_t type, uint32_t value, int32_t peerIndex);
    // Sends the header to the asking peer; logs the failure with the given text and the peer.
    void Answer(ENetPeer& peer, int32_t type, uint32_t value, const char* failure);
    // Counts a senseless packet of the peer and disconnects it at the limit.
    void CountMalformed(ENetPeer& peer);
    int32_t GetPeerIndex(const ENetPeer& peer) const;

    std::unordered_map<int32_t, SClientRecord> m_clients;
    uint16_t m_successor = 0;
    int32_t m_synchronisationPeriod = 10;
    int32_t m_synchronisationCounter = 0;
    CCommandList m_ownCommands;
    uint32_t m_nextIdentity = 1;
    std::unordered_map<const ENetPeer*, int32_t> m_malformedCounts;
    bool m_clientLeft = false;
};
