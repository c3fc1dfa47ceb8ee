// The client transport: connecting and joining, sending posted commands, and what the host sends.
#include "net/clienttransport.h"

#include <algorithm>
#include <iostream>
#include <limits>

#include <enet/enet.h>

#include "net/lansearch.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "persist/version.h"
#include "platform/clock.h"

namespace {
constexpr uint32_t CLIENT_PEER_COUNT = 255;
// Connect uses two limits in turn: 3 seconds to find the server, then 30 seconds on a second clock
// to join it. A call can therefore block for about 33 seconds.
constexpr double CONNECT_SECONDS = 3.0;
constexpr double JOIN_SECONDS = 30.0;
constexpr double QUERY_SECONDS = 5.0;
constexpr uint32_t CONNECT_PAUSE_MS = 35;
constexpr uint32_t JOIN_PAUSE_MS = 30;
constexpr uint32_t QUERY_WAIT_MS = 20;
constexpr uint32_t QUERY_CLOSE_WAIT_MS = 3000;
// The longest single sleep of a blocking wait, so that an answer is noticed soon after it arrives.
constexpr uint32_t WAIT_SLICE_MS = 5;

// A machine id or a tick from the host leaves room for the one that follows it; a client's own machine
// id is never the host's.
bool IsPossibleValue(int32_t type, uint32_t value) {
    // The limit is 2147483646, so that the value plus one, which HandleControlMessage computes for
    // the next machine id, still fits in an int32_t. Types not listed below pass with any value.
    constexpr uint32_t LARGEST = static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) - 1u;
    switch (type) {
    case CONTROL_MACHINE_ID: return value > HOST_MACHINE_ID && value <= LARGEST;
    case CONTROL_MACHINE_PRESENT: return value >= HOST_MACHINE_ID && value <= LARGEST;
    case CONTROL_TICK_RESET:
    case CONTROL_TICK_SYNCH: return value <= LARGEST;
    default: return true;
    }
}

// A client opens every connection itself (to its host, to the hosts of a LAN search, for a server-type
// query): a datagram from an address and port it did not connect to is someone's connection request
// or worse, and ENet never sees it.
int InterceptStrangers(ENetHost* host, ENetEvent*) {
    // Returning 1 tells ENet that the datagram has been dealt with, so it is dropped; 0 lets ENet
    // process it. Both address and port must match, and the address left in a disconnected slot
    // does not count.
    for (size_t i = 0; i < host->peerCount; ++i) {
        const ENetPeer& peer = host->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED && peer.address.host == host->receivedAddress.host &&
            peer.address.port == host->receivedAddress.port)
            return 0;
    }
    return 1;
}

// A ban and a version mismatch are settled too, so Connect returns true for them and its caller
// has to look at the session's state. SESSION_STATE_JOINED is not settled: the machine id has come
// by then, but not yet the game state.
bool IsJoinSettled(int32_t state) {
    return state == SESSION_STATE_RUNNING || state == SESSION_STATE_AWAITING_SYNCH || state == SESSION_STATE_BANNED ||
           state == SESSION_STATE_VERSION_MISMATCH;
}
}  // namespace

CClientTransport::CClientTransport(CSession& session, const std::string& addressText, int32_t port, int32_t,
                                   int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CTransport(session), m_addressText(addressText) {
    m_port = port;
    if (!ResolveHostName(addressText, m_serverAddress))
        TRANSPORT_LOG() << "Could not resolve the server address " << addressText << std::endl;
    // Packets are as large as on a host; only the game state, while it is awaited, may be larger.
    m_networkHost = CreateNetworkHost(nullptr, CLIENT_PEER_COUNT, static_cast<uint32_t>(incomingBandwidth),
                                      static_cast<uint32_t>(outgoingBandwidth));
    // Failing to create the host does not end the construction; Connect, Disconnect, Update and
    // GetServerType each test m_networkHost before they use it.
    if (m_networkHost) m_networkHost->intercept = InterceptStrangers;
    else TRANSPORT_LOG() << "Could not create the network host" << std::endl;
    // Milliseconds: the wait for each event in Connect and for the first event of every Update.
    m_serviceTimeout = 35;
    m_lanSearch = std::make_unique<CLanSearch>(*this);
}

CClientTransport::CClientTransport(CSession& session, uint32_t address, int32_t port, int32_t unused,
                                   int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CClientTransport(session, std::string(), port, unused, incomingBandwidth, outgoingBandwidth) {
    // Set after the delegated constructor, which hands m_serverAddress to the name lookup. The
    // session needs the address as well, because GetServerType asks it when there is no address
    // text.
    m_serverAddress = address;
    session.SetHostAddress(address);
}

CClientTransport::~CClientTransport() {
    // The LAN search works through this transport, so it goes first, while the ENet host still
    // exists.
    m_lanSearch.reset();
    if (m_networkHost) {
        enet_host_destroy(m_networkHost);
        m_networkHost = nullptr;
    }
}

// Returns what enet_host_service does: above zero for an event, zero when the time is up, below
// zero on an error. It polls between short sleeps: for 12 milliseconds it sleeps 5, 5 and 2 and
// polls before each sleep and once at the end. With 0 it polls once and does not sleep.
int32_t CClientTransport::WaitForEvent(ENetEvent& event, uint32_t milliseconds) {
    for (uint32_t waited = 0;; waited += WAIT_SLICE_MS) {
        const int32_t result = enet_host_service(m_networkHost, &event, 0);
        if (result != 0 || waited >= milliseconds) return result;
        TransportSleep(std::min(WAIT_SLICE_MS, milliseconds - waited));
    }
}

// This only starts the connection; the connect event comes later from servicing the host. The
// result is null when ENet has no free peer, and both callers check for that.
ENetPeer* CClientTransport::OpenConnection(uint32_t address) {
    ENetAddress target{};
    target.host = address;
    target.port = static_cast<uint16_t>(m_port);
    ENetPeer* peer = enet_host_connect(m_networkHost, &target, NETWORK_CHANNEL_COUNT, 0);
    ApplyPeerTimeouts(peer);
    return peer;
}

bool CClientTransport::Connect(int32_t flag, int32_t) {
    m_session->SetServerAddress(static_cast<int32_t>(m_serverAddress));
    if (!m_networkHost || m_serverAddress == 0) {
        TRANSPORT_LOG() << "Connection Failed" << std::endl;
        return false;
    }
    m_connectionPeer = OpenConnection(m_serverAddress);
    // Sends the connection request now instead of at the next service call.
    enet_host_flush(m_networkHost);
    bool connected = false;
    int32_t result = 0;
    const std::unique_ptr<CClock> clock = StartWaitClock();
    while (m_connectionPeer && clock->GetTime() < CONNECT_SECONDS) {
        ENetEvent event;
        result = WaitForEvent(event, static_cast<uint32_t>(m_serviceTimeout));
        bool found = false;
        // A server may keep talking to every connected peer: the look ends once the server is
        // found or the time is up.
        while (result > 0) {
            TransportSleep(CONNECT_PAUSE_MS);
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                TRANSPORT_LOG() << "Found server..." << std::endl;
                // Only flag 0 goes on to join. With any other flag the server is logged but not
                // taken as found, so the call uses up its 3 seconds and returns false.
                found = flag == 0;
            }
            // A received packet belongs to the receiver and leaks unless destroyed. Whatever
            // arrives before the join request is thrown away unread.
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (found || clock->GetTime() >= CONNECT_SECONDS) break;
            result = WaitForEvent(event, static_cast<uint32_t>(m_serviceTimeout));
        }
        enet_host_flush(m_networkHost);
        TransportSleep(CONNECT_PAUSE_MS);
        if (!found) continue;
        SendControl(CONTROL_CONNECTION_REQUEST, 0);
        enet_host_flush(m_networkHost);
        // The game state that answers the request is the one packet larger than MAXIMUM_PACKET_SIZE;
        // while it is awaited, nobody but the host can reach this ENet host.
        m_networkHost->maximumPacketSize = MAXIMUM_GAME_STATE_SIZE;
        TRANSPORT_LOG() << "Requesting machine id" << std::endl;
        // A new clock gives the join its full time, however long the server took to be found.
        // HandleControlMessage sets the states awaited here: JOINED with the machine id, then
        // AWAITING_SYNCH with the game state.
        const std::unique_ptr<CClock> joinClock = StartWaitClock();
        // A host that closes the connection meanwhile ends the wait at once.
        while (!IsJoinSettled(m_session->GetState()) && m_connectionPeer && joinClock->GetTime() < JOIN_SECONDS) {
            m_session->Update();
            TransportSleep(JOIN_PAUSE_MS);
        }
        connected = IsJoinSettled(m_session->GetState());
        break;
    }
    // Every way out of the loop passes here, so the larger limit does not outlive a join that
    // timed out or was refused before any game state came to lower it.
    m_networkHost->maximumPacketSize = MAXIMUM_PACKET_SIZE;
    if (result < 0) TRANSPORT_LOG() << "Network service call failed" << std::endl;
    if (connected) {
        TRANSPORT_LOG() << "Connection Succeeded" << std::endl;
        return true;
    }
    TRANSPORT_LOG() << "Connection Failed" << std::endl;
    enet_host_flush(m_networkHost);
    if (m_connectionPeer) {
        enet_peer_disconnect(m_connectionPeer, 0);
        // The reset ends the connection on this side at once and no disconnect event follows, so
        // the pointer has to be cleared here.
        enet_peer_reset(m_connectionPeer);
        m_connectionPeer = nullptr;
    }
    return false;
}

void CClientTransport::Disconnect(int32_t milliseconds) {
    if (!m_networkHost || !m_connectionPeer) return;
    // A negative wait becomes 0; cast directly, -1 would turn into 4294967295 milliseconds.
    const bool closed = CloseConnection(m_connectionPeer, milliseconds > 0 ? static_cast<uint32_t>(milliseconds) : 0);
    // The peer is finished with either way, as it has either disconnected or been reset. Only a
    // close that the server confirmed puts the session back to idle.
    m_connectionPeer = nullptr;
    if (!closed) return;
    std::cout << "Disconnection succeeded." << std::endl;
    m_session->SetState(SESSION_STATE_IDLE);
}

bool CClientTransport::CloseConnection(ENetPeer* peer, uint32_t milliseconds) {
    enet_host_flush(m_networkHost);
    enet_peer_disconnect(peer, 0);
    // Events go on arriving while the server has not yet seen the request (its tick messages), so
    // the whole wait is bounded too.
    const std::unique_ptr<CClock> clock = StartWaitClock();
    ENetEvent event;
    // The wait starts anew for each event: with 3000 milliseconds and a message every 100, it
    // would never run out, and the clock check below ends the loop after the first event past
    // 3000.
    while (WaitForEvent(event, milliseconds) > 0) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) return true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        if (clock->GetTime() * 1000.0 > milliseconds) break;
    }
    // No confirmation came in time, or the service call failed: the peer is given up without
    // waiting any longer.
    enet_peer_reset(peer);
    return false;
}

// Commands take one of two ways: an ordered one gets an identity and waits in m_postedCommands
// until Update sends the queue, while an asynchronous one goes out at once and uses no identity.
void CClientTransport::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    if (!command->IsTargetAsynchronous()) {
        // A command that the host could not read back is not sent: it would only count against this
        // machine there.
        command->SetIdentity(m_nextIdentity + 1);
        if (!CanReadBack(EncodeCommand(*command), *command)) return;
        // The counter moves only once the command is accepted, so a refused one leaves no gap.
        // With the counter at 7 a command is given 8; if it is refused, the next one is given 8
        // again.
        ++m_nextIdentity;
        m_sent = false;
        m_postedCommands.AddTail(std::move(command));
        return;
    }
    m_sent = false;
    const CMemoryBuffer wireForm = EncodeCommand(*command);
    if (!SendReliable(m_connectionPeer, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size()))
        TRANSPORT_LOG() << "Failed to post order!" << std::endl;
}

void CClientTransport::SendQueuedCommands() {
    if (m_postedCommands.IsEmpty()) return;
    TRANSPORT_LOG() << "Sending " << m_postedCommands.GetCount() << " commands" << " on tick " << m_session->GetTick()
                    << std::endl;
    for (auto& command : m_postedCommands) {
        // The stamp is set at sending, not at posting, because the tick may have moved on while
        // the command waited in the queue.
        command->SetTickStamp(GetCurrentTickStamp());
        m_tickOfLastSend = m_session->GetTick();
        m_sent = true;
        const CMemoryBuffer wireForm = EncodeCommand(*command);
        TRANSPORT_LOG() << m_session->GetName() << " Sending packet size " << wireForm.Size() << std::endl;
        if (!SendReliable(m_connectionPeer, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size()))
            TRANSPORT_LOG() << "Error while sending orders." << std::endl;
        if (m_networkHost) enet_host_flush(m_networkHost);
    }
    // The whole queue is emptied, including commands whose sending failed; those are logged and
    // not tried again.
    m_postedCommands.RemoveAll();
}

// One step of the connection: take in the host's events, send the queued commands, then act on a
// drop notice. The drop flag is cleared first, so it speaks only of messages handled in this call.
void CClientTransport::Update(int32_t) {
    m_dropped = false;
    // While a LAN search runs, no event is taken here and queued commands stay where they are.
    if (!m_networkHost || m_lanSearch->IsSearching()) return;
    ENetEvent event;
    // Only this first call waits for an event; the ones in the loop use 0 and just drain what has
    // already arrived.
    int32_t result = enet_host_service(m_networkHost, &event, static_cast<uint32_t>(m_serviceTimeout));
    for (int32_t handled = 1; result > 0; ++handled) {
        if (m_session->GetState() == SESSION_STATE_BANNED) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            break;
        }
        // False means that the server is lost and m_connectionPeer is cleared, so the queue is
        // kept instead of being sent to nobody.
        if (!HandleEvent(event)) return;
        // The limit keeps a steady stream of events from holding up the caller and the sending
        // below; the rest waits for the next update.
        if (handled == MAXIMUM_EVENTS_PER_UPDATE) break;
        result = enet_host_service(m_networkHost, &event, 0);
    }
    if (result < 0) TRANSPORT_LOG() << "Error while updating" << std::endl;
    SendQueuedCommands();
    // Handled last, so that events which arrived along with the notice are still processed before
    // the session fails.
    if (m_dropped) {
        m_session->SetState(SESSION_STATE_FAILED);
        if (m_connectionPeer) enet_peer_disconnect(m_connectionPeer, 0);
        enet_host_flush(m_networkHost);
    }
}

bool CClientTransport::HandleEvent(ENetEvent& event) {
    // Only the host speaks for the session: a connection that the LAN search left behind is not it.
    if (event.peer != m_connectionPeer) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        return true;
    }
    switch (event.type) {
    case ENET_EVENT_TYPE_DISCONNECT:
        TRANSPORT_LOG() << "Server lost!" << std::endl;
        m_session->SetServerLost(true);
        event.peer->data = nullptr;
        if (event.peer == m_connectionPeer) m_connectionPeer = nullptr;
        return false;
    case ENET_EVENT_TYPE_RECEIVE:
        // The bytes belong to the packet, which is destroyed on the next line, so nothing that a
        // handler keeps may point into them.
        HandlePacket(event.channelID, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        return true;
    default:
        return true;
    }
}

void CClientTransport::HandlePacket(uint8_t channel, const uint8_t* data, size_t length) {
    if (channel == CHANNEL_COMMANDS) HandleCommandPacket(data, length);
    else if (channel == CHANNEL_CONTROL) HandleControlMessage(data, length);
}

void CClientTransport::HandleCommandPacket(const uint8_t* data, size_t length) {
    const int32_t state = m_session->GetState();
    // Before the host has given this machine an id there is no place for a command, and it is
    // dropped.
    if (state != SESSION_STATE_RUNNING && state != SESSION_STATE_AWAITING_SYNCH && state != SESSION_STATE_JOINED)
        return;
    if (state == SESSION_STATE_AWAITING_SYNCH) TRANSPORT_LOG() << "EARLY COMMAND RECEIVED" << std::endl;
    std::unique_ptr<CCommand> command = ReadCommandPacket(data, length, m_session->GetName());
    if (!command && state == SESSION_STATE_RUNNING) {
        // The host has given this command an identity of the ordered stream, which can never arrive
        // again: a stand-in lets the session step over it instead of waiting for it for ever.
        std::unique_ptr<CCommand> standIn = ReadCommandStandIn(data, length, m_session->GetName());
        if (standIn && !standIn->IsTargetAsynchronous()) m_receivedCommands.AddTail(std::move(standIn));
        return;
    }
    if (!command) return;
    // The state decides where a command goes. A running session queues it as received; a joined
    // one, still without the game state, sets it aside. While the synch is awaited, asynchronous
    // commands go to the local list and ordered ones into the history.
    if (state == SESSION_STATE_RUNNING) m_receivedCommands.AddTail(std::move(command));
    else if (state == SESSION_STATE_JOINED) m_waitingCommands.AddTail(std::move(command));
    else if (command->IsTargetAsynchronous()) m_localCommands.AddTail(std::move(command));
    else m_session->GetHistory().AddTail(std::move(command));
}

void CClientTransport::HandleControlMessage(const uint8_t* data, size_t length) {
    SControlMessage message;
    if (!DecodeControlMessage(data, length, message)) {
        TRANSPORT_LOG() << "Control message of " << length << " bytes is too short" << std::endl;
        return;
    }
    // Checked while the value is still unsigned, before the cast below could turn a large one
    // negative.
    if (!IsPossibleValue(message.type, message.value)) {
        TRANSPORT_LOG() << "Control message " << message.type << " with impossible value " << message.value
                        << " dropped" << std::endl;
        return;
    }
    const auto value = static_cast<int32_t>(message.value);
    switch (message.type) {
    case CONTROL_MACHINE_ID:
        m_session->SetMachineId(value);
        m_session->SetNextMachineId(value + 1);
        // From this state on HandleCommandPacket keeps the commands that arrive, while Connect
        // goes on waiting for the game state.
        m_session->SetState(SESSION_STATE_JOINED);
        TRANSPORT_LOG() << "ASYNCHRONOUSLY_CONNECTED" << std::endl;
        break;
    case CONTROL_SUCCESSOR_ADDRESS: m_session->SetHostAddress(message.value); break;
    case CONTROL_MACHINE_PRESENT:
        m_session->AddMachine(value);
        m_session->SetNextMachineId(value + 1);
        break;
    case CONTROL_MACHINE_LEFT: m_session->RemoveMachine(value); break;
    case CONTROL_TICK_RESET:
        m_session->SetTick(value);
        m_lastSynchronisedTick = value;
        TRANSPORT_LOG() << "Tick reset to " << value << std::endl;
        break;
    case CONTROL_TICK_SYNCH:
        // A value equal to the last one steps the session's tick by one, and any other sets it
        // directly. After a reset to 12, a message with 12 gives 13, the next with 13 gives 14,
        // and one with 20 jumps to 20. The check against the maximum prevents a signed overflow.
        if (value != m_lastSynchronisedTick) m_session->SetTick(value);
        else if (m_session->GetTick() < std::numeric_limits<int32_t>::max()) m_session->SetTick(m_session->GetTick() + 1);
        m_lastSynchronisedTick = m_session->GetTick();
        break;
    case CONTROL_SUCCESSOR:
        // Only the low 16 bits name the machine: 0x00050003 means machine 3.
        if ((message.value & 0xFFFF) == static_cast<uint32_t>(m_session->GetMachineId())) m_session->SetSuccessor(true);
        break;
    case CONTROL_GAME_STATE:
        TRANSPORT_LOG() << "Reading Game State" << std::endl;
        // An empty payload leaves the session's buffer as it is, but the state still moves on.
        if (message.payloadSize > 0)
            m_session->SetGameStateBuffer(std::make_unique<CMemoryBuffer>(message.payload, message.payloadSize));
        if (m_networkHost) m_networkHost->maximumPacketSize = MAXIMUM_PACKET_SIZE;
        // A version mismatch that is already noted must not be hidden by the new state, as
        // Connect's caller learns of it only there.
        if (m_session->GetState() != SESSION_STATE_VERSION_MISMATCH) m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
        TRANSPORT_LOG() << "WAITING FOR SYNCHCOMPLETE" << std::endl;
        break;
    case CONTROL_MACHINE_DROPPED:
        // The notice for this machine only sets a flag; Update changes the state and disconnects
        // once its events are handled.
        if (value == m_session->GetMachineId()) m_dropped = true;
        else m_session->RemoveMachine(value);
        break;
    case CONTROL_BANNED: m_session->SetState(SESSION_STATE_BANNED); break;
    default: break;
    }
}

// Asks a host for its type over a short connection of its own and returns 0 when there is no
// answer. It replaces m_connectionPeer and clears it at the end, so it must not be called while a
// session uses that connection. It can block for about 8 seconds: 5 for the query and 3 for
// closing.
int32_t CClientTransport::GetServerType() {
    uint32_t address = m_session->GetHostAddress();
    // The address text, when there is one, takes precedence over the session's host address.
    if (!m_addressText.empty() && !ResolveHostName(m_addressText, address)) return 0;
    if (!m_networkHost || address == 0) return 0;
    ENetPeer* peer = OpenConnection(address);
    m_connectionPeer = peer;
    if (!peer) return 0;
    int32_t result = 0;
    const std::unique_ptr<CClock> clock = StartWaitClock();
    while (result == 0 && clock->GetTime() < QUERY_SECONDS) {
        ENetEvent event;
        // An empty wait only ends this inner loop, and the outer one tries again until the time is
        // up. A type other than 0 ends both.
        while (result == 0 && clock->GetTime() < QUERY_SECONDS && WaitForEvent(event, QUERY_WAIT_MS) > 0) {
            HandleQueryEvent(event, peer, result);
            TRANSPORT_LOG() << "Type received " << result << std::endl;
        }
    }
    CloseConnection(peer, QUERY_CLOSE_WAIT_MS);
    m_connectionPeer = nullptr;
    return result;
}

void CClientTransport::HandleQueryEvent(ENetEvent& event, ENetPeer* peer, int32_t& result) {
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
        // The request can go out only now that the connection stands. The answers are then taken
        // in any order, and only the server type ends the query.
        const auto header = EncodeControlHeader(CONTROL_VERSION_REQUEST, 0);
        SendReliable(peer, CHANNEL_CONTROL, header.data(), header.size());
        return;
    }
    if (event.type != ENET_EVENT_TYPE_RECEIVE) return;
    SControlMessage message;
    if (event.channelID == CHANNEL_CONTROL &&
        DecodeControlMessage(event.packet->data, event.packet->dataLength, message)) {
        if (message.type == CONTROL_VERSION) {
            TRANSPORT_LOG() << "Version message received" << std::endl;
            CVersion version;
            // A version that cannot be read is no match either.
            const bool read = DecodeVersionPayload(message.payload, message.payloadSize, version);
            // A mismatch is recorded in the session but does not stop the query, which still waits
            // for the server type.
            if (!read || !(version == m_session->GetVersion())) {
                m_session->SetState(SESSION_STATE_VERSION_MISMATCH);
                m_session->SetRemoteVersion(version);
                TRANSPORT_LOG() << "Bad bad version" << std::endl;
                TRANSPORT_LOG() << version.GetVersionString() << std::endl;
            }
        } else if (message.type == CONTROL_SERVER_TYPE) {
            result = static_cast<int32_t>(message.value);
        }
    }
    // Only received packets get this far, since the other events have returned above; a packet
    // with an unknown or unreadable message is destroyed here too.
    enet_packet_destroy(event.packet);
}

std::vector<CSessionConfiguration> CClientTransport::FindLanGames() { return m_lanSearch->FindLanGames(); }

void CClientTransport::StartLanSearch() { m_lanSearch->Start(); }

void CClientTransport::StopLanSearch() { m_lanSearch->Stop(); }

const CSessionConfigurationList& CClientTransport::UpdateLanSearch() { return m_lanSearch->Update(); }

bool CClientTransport::IsLanSearching() { return m_lanSearch->IsSearching(); }

void CClientTransport::SendControl(int32_t type, uint32_t value) {
    const auto header = EncodeControlHeader(type, value);
    // A failed send is only logged and the caller is not told, so Connect notices a lost join
    // request by its time limit or by the connection closing.
    if (!SendReliable(m_connectionPeer, CHANNEL_CONTROL, header.data(), header.size()))
        TRANSPORT_LOG() << "Failed to send message to the server" << std::endl;
}
