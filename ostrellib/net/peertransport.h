// The common part of the two transports that accept connections, the host's and the metaserver-side
// server's: the ENet host they listen on, the records of the joined clients, the event loop, the
// leave handling and the steps of a join and of the answers that both give.
//
// A peer that has joined carries its machine id as its data (wireprotocol.h) and has a client record;
// only such peers are machines of the session: what goes to all reaches them alone, and only their
// command packets are read (a machine that the session has dropped is no longer listened to). Each
// kind handles the control messages and command packets itself and runs its own join from the steps
// below.
//
// Every peer is an adversary until it has joined, and a joined one may still turn hostile: a peer that
// sends MALFORMED_PACKET_LIMIT packets that make no sense is disconnected, and what is dropped is
// logged at most once a second for each network address and kind of line (with a summary of the rest),
// so that no peer can flood the log, not even by connecting again and again. A connection asks each
// question (type, version, game information) and is told of its ban once; asking again makes no sense
// (honest peers never do), so that no peer can make the host answer and log without end.
//
// No peer can keep the slots of the table either: one network address may hold a few connections at a
// time (ENet refuses the others), and a connection that has not joined within a few seconds is closed
// with DISCONNECT_NOT_JOINED (a LAN searcher that was answered keeps its game listed and asks again).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "log/loglimiter.h"
#include "net/transport.h"

class CClock;
typedef struct _ENetAddress ENetAddress;
typedef struct _ENetPeer ENetPeer;

class CPeerTransport : public CTransport {
public:
    // What is known of a joined client.
    struct SClientRecord {
        uint32_t address = 0;  // network address, as ENet reports it
        int32_t port = 0;
        uint32_t lastAcceptedIdentity = 0;  // the host's order check; the server leaves it 0
        int32_t machineId = 0;
    };

    // How many senseless packets (no command, unreadable, unknown control type, a command from a peer
    // that has not joined) a peer may send before it is disconnected; the kinds that count them say so
    // (CountMalformed).
    static constexpr int32_t MALFORMED_PACKET_LIMIT = 3;
    // The log tells of packets dropped from one network address at most once in this many seconds
    // for each kind of line.
    static constexpr double DROP_LOG_INTERVAL_SECONDS = 1.0;
    // A connection that has not joined within this many seconds is closed, unless set otherwise.
    static constexpr double DEFAULT_JOIN_SECONDS = 5.0;
    // How many connections one network address may hold at a time, unless set otherwise.
    static constexpr size_t DEFAULT_PEERS_PER_ADDRESS = 4;

    // Destroys the ENet host, with the machine ids its peers carry.
    ~CPeerTransport() override;

    // A packet that came from a connected peer, by channel: what the ENet event loop hands on. Public
    // so that a test or a fuzz target can feed packets without sockets.
    void HandlePacket(ENetPeer& peer, uint8_t channel, const uint8_t* data, size_t length);

    bool Connect(int32_t flag, int32_t value) override { return true; }
    // The address of the joined client's record, -1 when there is none.
    int32_t GetMachineAddress(int32_t machineId) override;
    // Sends the session-command history (control message 15) to the peer of that index.
    void SendGameState(int32_t peerIndex) override;
    // A peer connected: its data is cleared; the line is limited per network address.
    void OnConnectionDetected(ENetEvent& event) override;

    // False when ENet refused to make the host (the port is in use, for instance).
    bool IsListening() const { return m_networkHost != nullptr; }
    // The record of a joined client, or none.
    const SClientRecord* FindClient(int32_t machineId) const;
    int32_t GetClientCount() const { return static_cast<int32_t>(m_clients.size()); }

    // The settings against peers that keep slots: the time a connection has to join (a test makes it
    // short) and how many connections one network address may hold.
    void SetJoinTimeout(double seconds) { m_joinSeconds = seconds; }
    double GetJoinTimeout() const { return m_joinSeconds; }
    void SetPeersPerAddress(size_t peers);
    size_t GetPeersPerAddress() const { return m_peersPerAddress; }

protected:
    explicit CPeerTransport(CSession& session);

    // The address to bind to: any local address for "localhost", otherwise the resolved address
    // text, with the port; false when the text resolves to nothing.
    static bool ResolveBindAddress(const std::string& addressText, int32_t port, ENetAddress& address);
    // Makes the ENet host on the address for the peer limit (at most the 4095 peers ENet can number)
    // and the bandwidths, and stores the port it bound (also when port 0 asked for a free one). When
    // ENet refuses (the port is in use), logs the failure text with the port, keeps the asked port
    // and returns false.
    bool CreateHost(const ENetAddress& address, int32_t peerLimit, uint32_t incomingBandwidth,
                    uint32_t outgoingBandwidth, const char* failureText);

    // Sends an asynchronous command's wire form at once to the peer of its target address and port;
    // nowhere when there is none.
    void SendToTarget(const CCommand& command);
    // Takes the network events for up to the service time-out and then every waiting one, at most
    // MAXIMUM_EVENTS_PER_UPDATE (the rest wait for the next update); logs the failure text when the
    // last service call failed. Then closes the connections that did not join in time and writes the
    // summaries of the log lines held back.
    void ServiceNetwork(const char* failureText);

    // The packets of a connected peer, by channel.
    virtual void HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) = 0;
    virtual void HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) = 0;
    // A joined client disconnected: its machine is removed (next is what RemoveMachine gave) and the
    // record is about to go. The host tells the others here.
    virtual void OnClientLeft(int32_t machineId, int32_t next) {}

    // A connection request (control message 8): a banned address is refused (once per connection), a
    // second request of a joined peer is dropped, any other peer joins. Repeats count as malformed.
    void HandleConnectionRequest(ENetPeer& peer);
    virtual void RefuseBanned(ENetPeer& peer) = 0;
    virtual void Join(ENetPeer& peer) = 0;

    // The steps of a join. The new machine id becomes the peer's data and is sent to it (control
    // message 0); returns the id.
    int32_t AssignMachineId(ENetPeer& peer, int32_t peerIndex);
    // The client record of the peer; the machine joins the session.
    void AddClient(const ENetPeer& peer, int32_t machineId);
    // Flushes, sends the game state, tells the session's observers and flushes again.
    void FinishJoin(int32_t peerIndex);

    // Answers a version request (control message 13): the version message, then the session type
    // (message 14). The texts, when given, are logged before each.
    void AnswerVersionRequest(ENetPeer& peer, const char* versionText, const char* typeText);
    // The control header alone, to one peer (by index) or to every machine (-1).
    void SendControl(int32_t type, uint32_t value, int32_t peerIndex);
    // Sends the header to the asking peer; logs the failure with the given text and the peer.
    void Answer(ENetPeer& peer, int32_t type, uint32_t value, const char* failure);
    // The record of the joined client that sent a command packet, or none for a peer that has not
    // joined (counted as malformed) or a machine that the session has dropped (both logged). The
    // caller logs "COMMAND RECEIVED" for a command it keeps.
    SClientRecord* FindSender(ENetPeer& peer);
    // Counts a senseless packet of the peer and disconnects it at the limit.
    void CountMalformed(ENetPeer& peer);
    // True the first time that the connection asks for the answer of this control type; a repeat is
    // logged (limited), counted as malformed and gives false.
    bool IsFirstRequest(ENetPeer& peer, int32_t answerType);
    // Logs one line of the parts, unless the line limit of the peer's network address for this kind
    // of line holds it back (it then counts towards the summary).
    template <class... TParts>
    void LogLimited(const ENetPeer& peer, const char* kind, const TParts&... parts) {
        if (!IsLogDue(peer, kind)) return;
        CLogStream line = TRANSPORT_LOG();
        (line << ... << parts);
        line << std::endl;
    }
    // Whether the line limit of the peer's network address lets a line of the kind through now.
    bool IsLogDue(const ENetPeer& peer, const char* kind);
    int32_t GetPeerIndex(const ENetPeer& peer) const;

    std::unordered_map<int32_t, SClientRecord> m_clients;
    bool m_clientLeft = false;  // a client left during the current update

private:
    // What is counted of a connected peer's packets.
    struct SPeerCounts {
        int32_t malformed = 0;
        uint32_t answered = 0;     // a bit per control type (below 32) already answered
        double connectedAt = 0.0;  // on the transport's clock
    };

    void HandleEvent(ENetEvent& event);
    void HandleDisconnect(ENetPeer& peer);
    // Closes every connection that has not joined within the join time.
    void CloseUnjoinedPeers();

    std::unordered_map<const ENetPeer*, SPeerCounts> m_peerCounts;
    std::unique_ptr<CClock> m_clock;  // runs from construction; times the joins and the log lines
    CLogLimiter m_dropLog;
    double m_joinSeconds = DEFAULT_JOIN_SECONDS;
    size_t m_peersPerAddress = DEFAULT_PEERS_PER_ADDRESS;
};
