// The transport of the machine that hosts a multiplayer game. It accepts the clients' connections,
// gives each joining client a machine id, the machine list, the tick and the session-command history,
// answers type, version and game-information queries, and orders every command of the game: its own
// and the clients' commands all take their identity from the host's counter and reach every machine
// from here, so that all machines execute one stream. Every 11th update it tells the clients its tick.
//
// The host is the authority: a client's command is accepted only from a joined, unbanned machine that
// the session has not dropped, when it reads back whole, belongs to the ordered stream (a command
// outside it, such as the file transfer's, goes only from the host to a client), is valid, passes the
// command's sender check (IsAllowedFrom), carries an identity greater than the last one accepted
// from that client, and, as the host writes it again, fits a packet and reads back, so that it reaches
// every machine. A command the sender check refuses is logged with the machine id and the command's
// name and changes nothing (no identity taken, the client's last identity kept). A peer that keeps
// sending packets that make no sense is disconnected, and so is a dropped machine. Messages for all
// go to the joined machines only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/peertransport.h"

class CHostTransport final : public CPeerTransport {
public:
    // Binds to any local address for "localhost", otherwise to the resolved address text; port 0
    // takes a free port, which GetPort then tells. The ENet host is made for the peer limit and the
    // bandwidths; when ENet refuses (the port is in use) the transport logs it and stays unusable
    // (IsListening false).
    CHostTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit,
                   int32_t incomingBandwidth, int32_t outgoingBandwidth);
    // The same, bound to a numeric network address.
    CHostTransport(CSession& session, uint32_t address, int32_t port, int32_t peerLimit, int32_t incomingBandwidth,
                   int32_t outgoingBandwidth);

    // Disconnects every peer at once.
    void Disconnect(int32_t milliseconds) override;
    // Stamps the command; an asynchronous one goes at once to the peer of its target address and
    // port, any other gets the next identity and is queued for the next update, which executes a
    // copy here and sends it to every client. A command that cannot be read back is dropped before it
    // takes an identity.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Sends the own commands queued since the last update, services the network (joins, leaves,
    // queries, clients' commands), and advances the tick (telling it to all every 11th update).
    void Update(int32_t flag) override;
    // Gives every received command the session's name, then returns the list.
    CCommandList& GetReceivedCommands() override;
    int32_t GetServerType() override { return 3; }
    // Tells every machine that the machine is dropped, removes it from the session and disconnects its
    // peer once the message has gone.
    void DropMachine(int32_t machineId) override;
    uint16_t GetMachinePort(int32_t machineId) override;
    // This machine's IPv4 address from its host name, looked up once and cached.
    uint32_t GetLocalAddress() override;

    int32_t GetSuccessor() const { return m_successor; }
    // Counts the updates from one tick message to the next: 10 in the update that sends one.
    int32_t GetSynchronisationCounter() const { return m_synchronisationCounter; }

private:
    void HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) override;
    void HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) override;
    // Tells every machine that the client left; a successor that left passes the role to the next.
    void OnClientLeft(int32_t machineId, int32_t next) override;
    void RefuseBanned(ENetPeer& peer) override;
    // The join of a peer that is not banned: machine id, machine list, record, successor, tick, game
    // state.
    void Join(ENetPeer& peer) override;
    void AnnounceSuccessor(int32_t machineId, uint32_t address);

    uint16_t m_successor = 0;
    int32_t m_synchronisationPeriod = 10;
    int32_t m_synchronisationCounter = 0;
    CCommandList m_ownCommands;
    uint32_t m_nextIdentity = 1;
};
