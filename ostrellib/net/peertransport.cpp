// The transports that accept connections: listening, the event loop, client records, leaves and the
// steps of a join and of a version answer.
#include "net/peertransport.h"

#include <algorithm>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"
#include "platform/clock.h"

// Keeps a listening ENet host running and carries a connection from first contact to departure.
// ServiceNetwork pulls events and hands them to HandleEvent, which starts the counts of a new
// connection, passes packets on by channel to the derived class and, on a disconnect, takes a
// joined machine out of the session. The machine id stored in the ENet peer separates the two
// stages: 0 means not joined. A join runs AssignMachineId, AddClient and FinishJoin in that order.
// Misbehaviour is tallied in m_peerCounts, keyed by ENet peer, while m_clients holds the joined
// machines, keyed by machine id.
CPeerTransport::CPeerTransport(CSession& session)
    : CTransport(session),
      m_clock(StartWaitClock()),
      m_dropLog(LOG_MESSAGING_DEBUG, "server.cpp", __LINE__, {1, DROP_LOG_INTERVAL_SECONDS, 1024},
                [this] { return m_clock->GetTime(); }) {}

CPeerTransport::~CPeerTransport() { DestroyNetworkHost(m_networkHost); }

// The host is preset to ENET_HOST_ANY, so "localhost" skips the name lookup and listens on every
// interface, not just on loopback.
bool CPeerTransport::ResolveBindAddress(const std::string& addressText, int32_t port, ENetAddress& address) {
    address.host = ENET_HOST_ANY;
    address.port = static_cast<uint16_t>(port);
    return addressText == "localhost" || ResolveHostName(addressText, address.host);
}

bool CPeerTransport::CreateHost(const ENetAddress& address, int32_t peerLimit, uint32_t incomingBandwidth,
                                uint32_t outgoingBandwidth, const char* failureText) {
    // Set before the host is made, so that a failed start still leaves the asked port in m_port;
    // the bound port replaces it on success.
    m_port = address.port;
    // ENet numbers peers with 12 bits; a larger limit (a session made from a configuration asks for
    // 10000) would make no host at all.
    const size_t peers = static_cast<size_t>(std::clamp<int32_t>(peerLimit, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID));
    m_networkHost = CreateNetworkHost(&address, peers, incomingBandwidth, outgoingBandwidth);
    if (!m_networkHost) {
        TRANSPORT_LOG() << failureText << address.port << std::endl;
        return false;
    }
    m_port = m_networkHost->address.port;
    // SetPeersPerAddress may have run before there was a host, so the stored limit is applied
    // here.
    m_networkHost->duplicatePeers = m_peersPerAddress;
    return true;
}

void CPeerTransport::SetPeersPerAddress(size_t peers) {
    // ENet refuses a connection once the address already holds duplicatePeers of them, so a limit
    // of 0 would refuse everybody; it is raised to 1.
    m_peersPerAddress = std::max<size_t>(peers, 1);
    if (m_networkHost) m_networkHost->duplicatePeers = m_peersPerAddress;
}

void CPeerTransport::SendToTarget(const CCommand& command) {
    const CMemoryBuffer wireForm = EncodeCommand(command);
    const int32_t peerIndex = FindPeer(command.GetTargetAddress(), command.GetTargetPort());
    // The index is tested first, so the peer table is touched only when a peer was found. A target
    // without a peer is passed over without a log line.
    if (peerIndex >= 0 &&
        !SendReliable(&m_networkHost->peers[peerIndex], CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size())) {
        TRANSPORT_LOG() << "Failed to send message to " << command.GetTargetAddress() << " " << command.GetTargetPort()
                        << std::endl;
    }
}

void CPeerTransport::ServiceNetwork(const char* failureText) {
    if (!m_networkHost) return;
    ENetEvent event;
    // Only this first call may wait, for up to m_serviceTimeout; the calls in the loop use 0 and
    // just drain what is already there.
    int32_t result = enet_host_service(m_networkHost, &event, static_cast<uint32_t>(m_serviceTimeout));
    for (int32_t handled = 1; result > 0; ++handled) {
        HandleEvent(event);
        // The limit is tested before the next service call, because an event fetched and then not
        // handled would be lost. The result is still positive here, so stopping at the limit logs
        // no failure.
        if (handled == MAXIMUM_EVENTS_PER_UPDATE) break;
        result = enet_host_service(m_networkHost, &event, 0);
    }
    if (result < 0) TRANSPORT_LOG() << failureText << std::endl;
    // Runs after the events, so that a join handled in this very update saves its connection from
    // being closed.
    CloseUnjoinedPeers();
    m_dropLog.FlushDue();
}

void CPeerTransport::CloseUnjoinedPeers() {
    const double now = m_clock->GetTime();
    for (auto& [peer, counts] : m_peerCounts) {
        auto* open = const_cast<ENetPeer*>(peer);
        // A peer already told to disconnect keeps its entry until ENet reports the disconnect; the
        // state test keeps it from being logged and disconnected again in each update until then.
        if (open->state != ENET_PEER_STATE_CONNECTED || GetPeerMachineId(*open) != 0) continue;
        // With 5 seconds to join, a peer that connected at 12.0 is left alone at 16.9 and closed
        // at 17.0.
        if (now - counts.connectedAt < m_joinSeconds) continue;
        LogLimited(*open, "not joined", "Peer ", NetworkAddressText(open->address.host), " ", open->address.port,
                   " did not join within ", m_joinSeconds, " seconds; disconnected");
        enet_peer_disconnect(open, DISCONNECT_NOT_JOINED);
    }
}

void CPeerTransport::HandleEvent(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        OnConnectionDetected(event);
        ApplyPeerTimeouts(event.peer);
        // ENet reuses its peer entries, so the counts are overwritten rather than kept: a new
        // connection starts with no malformed packets, no answered requests and its own join time.
        m_peerCounts[event.peer] = SPeerCounts{0, 0, m_clock->GetTime()};
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        HandleDisconnect(*event.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        // A peer that is being disconnected is no longer listened to.
        if (event.peer->state == ENET_PEER_STATE_CONNECTED)
            HandlePacket(*event.peer, event.channelID, event.packet->data, event.packet->dataLength);
        // A received packet belongs to the receiver, so it is destroyed even when it was not read.
        // Handlers must not keep the data pointer beyond their call.
        enet_packet_destroy(event.packet);
        break;
    default:
        TRANSPORT_LOG() << "Unhandled network event" << std::endl;
        break;
    }
}

void CPeerTransport::OnConnectionDetected(ENetEvent& event) {
    if (!event.peer) return;
    ClearPeerData(*event.peer);
    LogLimited(*event.peer, "connection", "CONNECTION DETECTED");
}

// Packets on other channels are dropped without being logged or counted as malformed.
void CPeerTransport::HandlePacket(ENetPeer& peer, uint8_t channel, const uint8_t* data, size_t length) {
    if (channel == CHANNEL_CONTROL) HandleControlMessage(peer, data, length);
    else if (channel == CHANNEL_COMMANDS) HandleCommandPacket(peer, data, length);
}

// The order matters. OnClientLeft runs while the client record and the peer's machine id still
// exist, since an override may look the peer up by that id; only then are both cleared. A peer
// that never joined has id 0 and loses just its counts.
void CPeerTransport::HandleDisconnect(ENetPeer& peer) {
    m_peerCounts.erase(&peer);
    const int32_t machineId = GetPeerMachineId(peer);
    if (machineId != 0) {
        const int32_t next = m_session->RemoveMachine(machineId);
        if (const SClientRecord* record = FindClient(machineId))
            m_session->AddDepartedPeer(machineId, record->address, static_cast<uint16_t>(record->port));
        m_clientLeft = true;
        OnClientLeft(machineId, next);
        m_clients.erase(machineId);
        TRANSPORT_LOG() << "Client Dissconnneced" << std::endl;
    }
    ClearPeerData(peer);
}

void CPeerTransport::HandleConnectionRequest(ENetPeer& peer) {
    // The ban is tested before the joined state, so a joined peer whose address is banned later
    // gets the ban answer to a further request.
    if (m_session->IsBanned(peer.address.host)) {
        if (IsFirstRequest(peer, CONTROL_BANNED)) RefuseBanned(peer);
    } else if (GetPeerMachineId(peer) != 0) {
        // A second join would hand the same peer another machine id and record.
        LogLimited(peer, "second join", "Connection request from joined machine ", GetPeerMachineId(peer), " ignored");
        CountMalformed(peer);
    } else {
        Join(peer);
    }
}

int32_t CPeerTransport::AssignMachineId(ENetPeer& peer, int32_t peerIndex) {
    const int32_t machineId = m_session->AllocateMachineId();
    // The peer is a machine of the session from here on, so what goes to all reaches it too.
    SetPeerMachineId(peer, machineId);
    // Sent to this one peer by its index; -1 would send the id to every machine.
    SendControl(CONTROL_MACHINE_ID, static_cast<uint32_t>(machineId), peerIndex);
    return machineId;
}

void CPeerTransport::AddClient(const ENetPeer& peer, int32_t machineId) {
    m_clients[machineId] = SClientRecord{peer.address.host, peer.address.port, 0, machineId};
    m_session->AddMachine(machineId);
}

void CPeerTransport::FinishJoin(int32_t peerIndex) {
    // Pushes the machine id out before the history is encoded and queued; the second flush does
    // the same for the history instead of leaving it to the next service call.
    enet_host_flush(m_networkHost);
    SendGameState(peerIndex);
    m_session->NotifySessionEvent(SESSION_EVENT_STATE_SENT);
    enet_host_flush(m_networkHost);
    TRANSPORT_LOG() << "New Client Connected" << std::endl;
}

void CPeerTransport::SendGameState(int32_t peerIndex) {
    // Guards the table access below: a negative index, one past the table or a transport without a
    // host sends nothing.
    if (!m_networkHost || peerIndex < 0 || static_cast<size_t>(peerIndex) >= m_networkHost->peerCount) return;
    const CMemoryBuffer message = EncodeGameStateMessage(m_session->GetHistory());
    ENetPeer& peer = m_networkHost->peers[peerIndex];
    if (!SendReliable(&peer, CHANNEL_CONTROL, message.Data(), message.Size(), MAXIMUM_GAME_STATE_SIZE))
        TRANSPORT_LOG() << "Failed to send gamestate to " << peer.address.host << " " << peer.address.port << std::endl;
}

void CPeerTransport::AnswerVersionRequest(ENetPeer& peer, const char* versionText, const char* typeText) {
    if (versionText) TRANSPORT_LOG() << versionText << std::endl;
    const CMemoryBuffer reply = EncodeVersionMessage(m_session->GetVersion());
    // A failed version message is only logged; the session type is still sent after it.
    if (!SendReliable(&peer, CHANNEL_CONTROL, reply.Data(), reply.Size()))
        TRANSPORT_LOG() << "Failed to send version" << std::endl;
    if (typeText) TRANSPORT_LOG() << typeText << std::endl;
    Answer(peer, CONTROL_SERVER_TYPE, static_cast<uint32_t>(m_session->GetSessionType()), "Failed to send type to ");
}

void CPeerTransport::SendControl(int32_t type, uint32_t value, int32_t peerIndex) {
    const auto header = EncodeControlHeader(type, value);
    if (peerIndex == -1) BroadcastToMachines(m_networkHost, CHANNEL_CONTROL, header.data(), header.size());
    else SendControlMessage(header.data(), static_cast<int32_t>(header.size()), peerIndex, true);
}

void CPeerTransport::Answer(ENetPeer& peer, int32_t type, uint32_t value, const char* failure) {
    const auto header = EncodeControlHeader(type, value);
    if (!SendReliable(&peer, CHANNEL_CONTROL, header.data(), header.size()))
        TRANSPORT_LOG() << failure << peer.address.host << " " << peer.address.port << std::endl;
}

// Needs both a machine id on the peer and a record in m_clients. The returned pointer stays valid
// while other clients join or leave, but not after HandleDisconnect erases this client's record.
CPeerTransport::SClientRecord* CPeerTransport::FindSender(ENetPeer& peer) {
    const int32_t machineId = GetPeerMachineId(peer);
    auto record = m_clients.find(machineId);
    if (machineId == 0 || record == m_clients.end()) {
        LogLimited(peer, "command before joining", "Command from a peer that has not joined (", peer.address.host, " ",
                   peer.address.port, "). Dropped.");
        CountMalformed(peer);
        return nullptr;
    }
    // A dropped machine that has not left yet is no longer obeyed.
    if (!m_session->GetMachines().Contains(machineId)) {
        LogLimited(peer, "command of a dropped machine", "Command from dropped machine ", machineId, " refused");
        return nullptr;
    }
    return &record->second;
}

void CPeerTransport::CountMalformed(ENetPeer& peer) {
    // With a limit of 3 the first two senseless packets only raise the count; the third logs and
    // disconnects.
    if (++m_peerCounts[&peer].malformed < MALFORMED_PACKET_LIMIT) return;
    LogLimited(peer, "malformed packets", "Peer ", peer.address.host, " ", peer.address.port,
               " keeps sending malformed packets; disconnected");
    m_peerCounts[&peer].malformed = 0;
    enet_peer_disconnect(&peer, 0);
}

bool CPeerTransport::IsFirstRequest(ENetPeer& peer, int32_t answerType) {
    // Type 13 gives bit 1 << 13, or 8192. A type outside 0 to 31 gives 0, which matches no stored
    // bit, so such a request counts as the first each time.
    const uint32_t bit = answerType >= 0 && answerType < 32 ? 1u << answerType : 0u;
    SPeerCounts& counts = m_peerCounts[&peer];
    if (!(counts.answered & bit)) {
        counts.answered |= bit;
        return true;
    }
    LogLimited(peer, "repeated request", "Repeated request for message ", answerType, " from ", peer.address.host, " ",
               peer.address.port, " dropped");
    // The first request is answered and the next three count as malformed, so with a limit of 3
    // the fourth identical request ends the connection.
    CountMalformed(peer);
    return false;
}

const CPeerTransport::SClientRecord* CPeerTransport::FindClient(int32_t machineId) const {
    auto record = m_clients.find(machineId);
    return record == m_clients.end() ? nullptr : &record->second;
}

int32_t CPeerTransport::GetMachineAddress(int32_t machineId) {
    const SClientRecord* record = FindClient(machineId);
    // An address with its top bit set comes out negative, so a caller has to compare with -1
    // rather than test the sign.
    return record ? static_cast<int32_t>(record->address) : -1;
}

bool CPeerTransport::IsLogDue(const ENetPeer& peer, const char* kind) {
    // The key is the address without the port, so reconnecting from another port does not get
    // around the limit.
    return m_dropLog.Allow(NetworkAddressText(peer.address.host), kind);
}

int32_t CPeerTransport::GetPeerIndex(const ENetPeer& peer) const {
    // Pointer arithmetic: the peer must be an element of this host's own peer table.
    return static_cast<int32_t>(&peer - m_networkHost->peers);
}
