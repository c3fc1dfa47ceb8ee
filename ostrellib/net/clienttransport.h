// The transport of a player's machine in a multiplayer game (and of the lobby's connection to the
// metaserver). Connect opens the connection, asks to join and keeps the session updating until the
// host has sent the machine id, the machine list, the tick and the game state; from then on the
// client sends the commands posted to it to the host (each in a packet of its own, at the end of every
// update) and turns what the host sends into commands and session changes. The client never advances
// its tick by itself: it takes the host's tick from the tick messages. GetServerType asks a server for
// its kind and version over a connection of its own, and the LAN game search (lansearch.h) runs over
// the same ENet host; while it runs, Update does nothing.
//
// Connect, Disconnect and GetServerType block their caller; between two looks at the network they
// wait through TransportSleep (wireprotocol.h).
//
// A client takes no connection: its ENet host drops every datagram that does not come from an address
// and port it connected to itself, and of the connections it opened only the host's speaks for the
// session (what a LAN search's host or a queried server sends is dropped). Its packets are as large
// as a host's; only while the game state is awaited does it take the larger one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/transport.h"

class CLanSearch;
typedef struct _ENetPeer ENetPeer;

class CClientTransport final : public CTransport {
public:
    // Resolves the address text into the server address; the ENet host is bound to no address, has
    // 255 peers (the peer limit is not used) and takes no connection. When ENet refuses, the transport
    // logs it and every connection attempt fails.
    CClientTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit,
                     int32_t incomingBandwidth, int32_t outgoingBandwidth);
    // The same for a numeric server address, which also becomes the session's host address.
    CClientTransport(CSession& session, uint32_t address, int32_t port, int32_t unused, int32_t incomingBandwidth,
                     int32_t outgoingBandwidth);
    ~CClientTransport() override;

    // Connects (up to 3 seconds), asks to join and waits (up to 30 seconds, updating the session)
    // until the session runs, awaits synch, is banned or has the wrong version; true then, also for
    // the last two (the caller looks at the state).
    bool Connect(int32_t flag, int32_t value) override;
    // Disconnects and waits, each look at the network up to the given time, for the host's answer.
    void Disconnect(int32_t milliseconds) override;
    // A command for the ordered stream gets the next identity and goes out at the end of the update;
    // an asynchronous one is sent at once, unstamped.
    void PostCommand(std::unique_ptr<CCommand> command) override;
    // Takes the waiting events (commands by the session's state, control messages), at most
    // MAXIMUM_EVENTS_PER_UPDATE, then sends the posted commands; leaves when the host has dropped this
    // machine.
    void Update(int32_t flag) override;
    // The kind of the server at the address: 3 a host, 4 the metaserver-side server, 0 no answer
    // within 5 seconds. A version that differs from the session's puts the session in state 10.
    int32_t GetServerType() override;
    // Sends each posted command in a packet of its own, stamped with the session's tick.
    void SendQueuedCommands() override;
    // True when the posted commands were sent before the tick and nothing was posted since.
    bool IsPastSendTick(int32_t tick) override { return m_sent && m_tickOfLastSend < tick; }
    // The server's address.
    uint32_t GetLocalAddress() override { return m_serverAddress; }
    // The LAN game search: the blocking sweep, and the search spread over frames.
    std::vector<CSessionConfiguration> FindLanGames() override;
    void StartLanSearch() override;
    void StopLanSearch() override;
    const CSessionConfigurationList& UpdateLanSearch() override;
    bool IsLanSearching() override;

    int32_t GetLastSynchronisedTick() const { return m_lastSynchronisedTick; }
    // A packet of the host, by channel: what Update hands on. Public so that a fuzz target can feed
    // packets without sockets.
    void HandlePacket(uint8_t channel, const uint8_t* data, size_t length);

private:
    // Looks at the network, waiting in short sleeps (TransportSleep) up to the given time for an
    // event; ENet's result: 1 an event, 0 none, -1 failure.
    int32_t WaitForEvent(ENetEvent& event, uint32_t milliseconds);
    // Asks the server to close the connection and waits, each look at the network up to the given
    // time and all of them not much longer, for its answer; without one the peer is reset. Whether
    // the server answered.
    bool CloseConnection(ENetPeer* peer, uint32_t milliseconds);
    // Opens a connection with the two channels to the address and the transport's port.
    ENetPeer* OpenConnection(uint32_t address);
    // Handles one event of Update; false when the update must end at once (the host is gone).
    bool HandleEvent(ENetEvent& event);
    void HandleCommandPacket(const uint8_t* data, size_t length);
    void HandleControlMessage(const uint8_t* data, size_t length);
    // One event of the server-type query; updates the result.
    void HandleQueryEvent(ENetEvent& event, ENetPeer* peer, int32_t& result);
    // The control header alone, to the connection peer.
    void SendControl(int32_t type, uint32_t value);

    std::unique_ptr<CLanSearch> m_lanSearch;
    int32_t m_lastSynchronisedTick = 0;
    std::string m_addressText;
    ENetPeer* m_connectionPeer = nullptr;
    CCommandList m_postedCommands;
    int32_t m_tickOfLastSend = 0;
    bool m_sent = true;
    uint32_t m_serverAddress = 0;
    uint32_t m_nextIdentity = 1;
    bool m_dropped = false;  // the host dropped this machine during the current update
};
