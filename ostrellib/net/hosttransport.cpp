// The host transport: joins, leaves, queries, the ordering of every command and the tick messages.
#include "net/hosttransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

namespace {
// This machine's dotted address, found once from its host name (an empty text is looked up again).
uint32_t LookUpLocalAddress() {
    static std::string hostName;
    static std::string addressText;
    if (hostName.empty()) {
        char name[256] = {};
        if (gethostname(name, 255) == 0) hostName = name;
    }
    if (addressText.empty() && !hostName.empty()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) addressText = text;
        }
        if (found) freeaddrinfo(found);
    }
    in_addr address{};
    if (addressText.empty() || inet_pton(AF_INET, addressText.c_str(), &address) != 1) return INADDR_NONE;
    return address.s_addr;
}
}  // namespace

CHostTransport::CHostTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit,
                               int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CTransport(session) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<uint16_t>(port);
    if (addressText != "localhost" && !ResolveHostName(addressText, address.host)) {
        TRANSPORT_LOG() << "Could not resolve the host address " << addressText << std::endl;
        m_port = port;
        return;
    }
    CreateHost(address, peerLimit, incomingBandwidth, outgoingBandwidth);
}

CHostTransport::CHostTransport(CSession& session, uint32_t networkAddress, int32_t port, int32_t peerLimit,
                               int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CTransport(session) {
    ENetAddress address{};
    address.host = networkAddress;
    address.port = static_cast<uint16_t>(port);
    CreateHost(address, peerLimit, incomingBandwidth, outgoingBandwidth);
}

void CHostTransport::CreateHost(const ENetAddress& address, int32_t peerLimit, int32_t incomingBandwidth,
                                int32_t outgoingBandwidth) {
    m_port = address.port;
    // ENet numbers peers with 12 bits; a larger limit (a session made from a configuration asks for
    // 10000) would make no host at all.
    const size_t peers = std::clamp<size_t>(peerLimit > 0 ? static_cast<size_t>(peerLimit) : 1, 1,
                                            ENET_PROTOCOL_MAXIMUM_PEER_ID);
    m_networkHost = CreateNetworkHost(&address, peers, static_cast<uint32_t>(incomingBandwidth),
                                      static_cast<uint32_t>(outgoingBandwidth));
    if (!m_networkHost) {
        TRANSPORT_LOG() << "Could not create the network host on port " << address.port << std::endl;
        return;
    }
    m_port = m_networkHost->address.port;  // the port ENet bound, also when 0 asked for a free one
}

CHostTransport::~CHostTransport() { DestroyNetworkHost(m_networkHost); }

void CHostTransport::Disconnect(int32_t) {
    if (!m_networkHost) return;
    // disconnect_now tells the peer and resets it at once.
    for (size_t i = 0; i < m_networkHost->peerCount; ++i) {
        ENetPeer& peer = m_networkHost->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(&peer, 0);
    }
    enet_host_flush(m_networkHost);
}

void CHostTransport::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    command->SetTickStamp(GetCurrentTickStamp());
    if (command->IsTargetAsynchronous()) {
        const CMemoryBuffer wireForm = EncodeCommand(*command);
        const int32_t peerIndex = FindPeer(command->GetTargetAddress(), command->GetTargetPort());
        if (peerIndex >= 0 &&
            !SendReliable(&m_networkHost->peers[peerIndex], CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size())) {
            TRANSPORT_LOG() << "Failed to send message to " << command->GetTargetAddress() << " "
                            << command->GetTargetPort() << std::endl;
        }
        return;
    }
    command->SetIdentity(++m_nextIdentity);
    m_queuedPackets.AddTail(EncodeCommand(*command));
    std::unique_ptr<CCommand> own = command->Clone(m_session->GetName());
    if (!own) return;
    own->SetIdentity(command->GetIdentity());
    m_ownCommands.AddTail(std::move(own));
}

void CHostTransport::Update(int32_t) {
    if (!m_queuedPackets.IsEmpty()) {
        for (const auto& own : m_ownCommands) {
            std::unique_ptr<CCommand> copy = own->Clone(m_session->GetName());
            if (!copy) continue;
            copy->SetIdentity(own->GetIdentity());
            m_receivedCommands.AddTail(std::move(copy));
        }
        m_ownCommands.RemoveAll();
        SendQueuedCommands();
    }
    m_clientLeft = false;
    if (m_networkHost) {
        ENetEvent event;
        int32_t result = enet_host_service(m_networkHost, &event, static_cast<uint32_t>(m_serviceTimeout));
        while (result > 0) {
            HandleEvent(event);
            result = enet_host_service(m_networkHost, &event, 0);
        }
        if (result < 0) TRANSPORT_LOG() << "Network service call failed" << std::endl;
        enet_host_flush(m_networkHost);
    }
    if (m_synchronisationCounter == m_synchronisationPeriod)
        SendControl(CONTROL_TICK_SYNCH, static_cast<uint32_t>(m_session->GetTick()), -1);
    m_session->SetTick(static_cast<int32_t>(static_cast<uint32_t>(m_session->GetTick()) + 1u));
    m_synchronisationCounter = m_synchronisationCounter == m_synchronisationPeriod ? 0 : m_synchronisationCounter + 1;
    if (m_clientLeft) m_session->NotifySessionEvent(SESSION_EVENT_MACHINE_LEFT);
}

void CHostTransport::HandleEvent(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        OnConnectionDetected(event);
        ApplyPeerTimeouts(event.peer);
        m_malformedCounts.erase(event.peer);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        HandleDisconnect(*event.peer);
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        // A peer that is being disconnected is no longer listened to.
        if (event.peer->state == ENET_PEER_STATE_CONNECTED) {
            if (event.channelID == CHANNEL_CONTROL)
                HandleControlMessage(*event.peer, event.packet->data, event.packet->dataLength);
            else if (event.channelID == CHANNEL_COMMANDS)
                HandleCommandPacket(*event.peer, event.packet->data, event.packet->dataLength);
        }
        enet_packet_destroy(event.packet);
        break;
    default:
        TRANSPORT_LOG() << "Unhandled network event" << std::endl;
        break;
    }
}

void CHostTransport::HandleDisconnect(ENetPeer& peer) {
    m_malformedCounts.erase(&peer);
    const int32_t machineId = GetPeerMachineId(peer);
    if (machineId != 0) {
        const int32_t next = m_session->RemoveMachine(machineId);
        auto record = m_clients.find(machineId);
        if (record != m_clients.end())
            m_session->AddDepartedPeer(machineId, record->second.address, static_cast<uint16_t>(record->second.port));
        m_clientLeft = true;
        if (machineId == m_successor && next != 0 && m_clients.count(next))
            AnnounceSuccessor(next, m_clients[next].address);
        SendControl(CONTROL_MACHINE_LEFT, static_cast<uint32_t>(machineId), -1);
        m_clients.erase(machineId);
        TRANSPORT_LOG() << "Client Dissconnneced" << std::endl;
    }
    ClearPeerData(peer);
}

void CHostTransport::HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) {
    SControlMessage message;
    if (!DecodeControlMessage(data, length, message)) {
        TRANSPORT_LOG() << "Control message of " << length << " bytes is too short" << std::endl;
        CountMalformed(peer);
        return;
    }
    const int32_t peerIndex = GetPeerIndex(peer);
    switch (message.type) {
    case CONTROL_CONNECTION_REQUEST:
        if (m_session->IsBanned(peer.address.host)) {
            TRANSPORT_LOG() << "Banned client attempt" << std::endl;
            Answer(peer, CONTROL_BANNED, 0, "Failed to send ban to ");
        } else if (GetPeerMachineId(peer) != 0) {
            // A second join would hand the same peer another machine id and record.
            TRANSPORT_LOG() << "Connection request from joined machine " << GetPeerMachineId(peer) << " ignored"
                            << std::endl;
        } else {
            TRANSPORT_LOG() << "Connection request received" << std::endl;
            Join(peer);
        }
        break;
    case CONTROL_VERSION_REQUEST: {
        const CMemoryBuffer reply = EncodeVersionMessage(m_session->GetVersion());
        if (!SendReliable(&peer, CHANNEL_CONTROL, reply.Data(), reply.Size()))
            TRANSPORT_LOG() << "Failed to send version" << std::endl;
        TRANSPORT_LOG() << "Type request received." << std::endl;
        Answer(peer, CONTROL_SERVER_TYPE, static_cast<uint32_t>(m_session->GetSessionType()), "Failed to send type to ");
        break;
    }
    case CONTROL_GAME_INFO_REQUEST: {
        TRANSPORT_LOG() << "Gameinfo request received." << std::endl;
        Answer(peer, CONTROL_SERVER_TYPE, static_cast<uint32_t>(m_session->GetSessionType()),
               "Failed to send game info to ");
        const CSessionConfiguration& configuration = m_session->GetConfiguration();
        SendControl(CONTROL_GAME_STATUS, static_cast<uint32_t>(configuration.GetStatus()), peerIndex);
        const std::string& gameName = configuration.GetGameName();
        if (!SendReliable(&peer, CHANNEL_CONTROL, gameName.data(), gameName.size()))
            TRANSPORT_LOG() << "Failed to send game info to " << peer.address.host << " " << peer.address.port
                            << std::endl;
        break;
    }
    default:
        TRANSPORT_LOG() << "Unknown message received" << std::endl;
        CountMalformed(peer);
        break;
    }
}

void CHostTransport::Join(ENetPeer& peer) {
    const int32_t machineId = m_session->AllocateMachineId();
    const int32_t peerIndex = GetPeerIndex(peer);
    // The peer is a machine of the session from here on, so what goes to all reaches it too.
    SetPeerMachineId(peer, machineId);
    SendControl(CONTROL_MACHINE_ID, static_cast<uint32_t>(machineId), peerIndex);
    for (int32_t present : m_session->GetMachines())
        SendControl(CONTROL_MACHINE_PRESENT, static_cast<uint32_t>(present), peerIndex);
    m_clients[machineId] = SClientRecord{peer.address.host, peer.address.port, 0, machineId};
    m_session->AddMachine(machineId);
    SendControl(CONTROL_MACHINE_PRESENT, static_cast<uint32_t>(machineId), -1);
    if (m_successor == 0) AnnounceSuccessor(machineId, peer.address.host);
    else AnnounceSuccessor(m_successor, m_session->GetHostAddress());
    SendControl(CONTROL_TICK_RESET, static_cast<uint32_t>(m_session->GetTick()), peerIndex);
    enet_host_flush(m_networkHost);
    SendGameState(peerIndex);
    m_session->NotifySessionEvent(SESSION_EVENT_STATE_SENT);
    enet_host_flush(m_networkHost);
    TRANSPORT_LOG() << "New Client Connected" << std::endl;
}

void CHostTransport::AnnounceSuccessor(int32_t machineId, uint32_t address) {
    SendControl(CONTROL_SUCCESSOR, static_cast<uint32_t>(machineId), -1);
    m_successor = static_cast<uint16_t>(machineId);
    m_session->SetHostAddress(address);
    SendControl(CONTROL_SUCCESSOR_ADDRESS, address, -1);
}

void CHostTransport::SendGameState(int32_t peerIndex) {
    if (!m_networkHost || peerIndex < 0 || static_cast<size_t>(peerIndex) >= m_networkHost->peerCount) return;
    const CMemoryBuffer message = EncodeGameStateMessage(m_session->GetHistory());
    ENetPeer& peer = m_networkHost->peers[peerIndex];
    if (!SendReliable(&peer, CHANNEL_CONTROL, message.Data(), message.Size()))
        TRANSPORT_LOG() << "Failed to send gamestate to " << peer.address.host << " " << peer.address.port << std::endl;
}

void CHostTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    TRANSPORT_LOG() << "COMMAND RECEIVED" << std::endl;
    const int32_t machineId = GetPeerMachineId(peer);
    auto record = m_clients.find(machineId);
    if (machineId == 0 || record == m_clients.end()) {
        TRANSPORT_LOG() << "Command from a peer that has not joined (" << peer.address.host << " "
                        << peer.address.port << "). Dropped." << std::endl;
        return;
    }
    if (m_session->IsBanned(peer.address.host)) {
        TRANSPORT_LOG() << "Command from banned machine " << machineId << " ignored" << std::endl;
        return;
    }
    std::unique_ptr<CCommand> command = ReadCommandPacket(data, length, m_session->GetName());
    if (!command) {
        CountMalformed(peer);
        return;
    }
    if (!command->IsValid()) {
        TRANSPORT_LOG() << "COMMAND LOST! " << command->GetType() << "; Sent: " << command->GetTickStamp()
                        << "; Received: " << m_session->GetTick() << std::endl;
        return;
    }
    if (!command->IsAllowedFrom(static_cast<uint32_t>(machineId))) {
        TRANSPORT_LOG() << "Command with token " << command->GetType() << " refused from machine " << machineId
                        << std::endl;
        return;
    }
    SClientRecord& client = record->second;
    if (command->GetIdentity() <= client.lastAcceptedIdentity) {
        TRANSPORT_LOG() << "Out of order message with id " << command->GetIdentity() << " Last id processed from client "
                        << machineId << " was " << client.lastAcceptedIdentity << std::endl;
        return;
    }
    const bool asynchronous = command->IsTargetAsynchronous();
    if (!asynchronous) client.lastAcceptedIdentity = command->GetIdentity();
    command->SetIdentity(++m_nextIdentity);
    if (!asynchronous) {
        const CMemoryBuffer wireForm = EncodeCommand(*command);
        TRANSPORT_LOG() << "New Command to all" << std::endl;
        BroadcastToMachines(m_networkHost, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    }
    m_receivedCommands.AddTail(std::move(command));
}

CCommandList& CHostTransport::GetReceivedCommands() {
    for (auto& command : m_receivedCommands)
        if (command->GetSourceName() != m_session->GetName()) command->SetSourceName(m_session->GetName());
    return m_receivedCommands;
}

void CHostTransport::DropMachine(int32_t machineId) {
    SendControl(CONTROL_MACHINE_DROPPED, static_cast<uint32_t>(machineId), -1);
    if (m_networkHost) enet_host_flush(m_networkHost);
    m_session->RemoveMachine(machineId);
}

const CHostTransport::SClientRecord* CHostTransport::FindClient(int32_t machineId) const {
    auto record = m_clients.find(machineId);
    return record == m_clients.end() ? nullptr : &record->second;
}

int32_t CHostTransport::GetMachineAddress(int32_t machineId) {
    const SClientRecord* record = FindClient(machineId);
    return record ? static_cast<int32_t>(record->address) : -1;
}

uint16_t CHostTransport::GetMachinePort(int32_t machineId) {
    const SClientRecord* record = FindClient(machineId);
    return record ? static_cast<uint16_t>(record->port) : 0xFFFF;
}

uint32_t CHostTransport::GetLocalAddress() { return LookUpLocalAddress(); }

void CHostTransport::SendQueuedCommands() {
    if (m_queuedPackets.IsEmpty()) return;
    TRANSPORT_LOG() << "Sending " << m_queuedPackets.GetCount() << " commands" << std::endl;
    for (const CMemoryBuffer& buffer : m_queuedPackets)
        BroadcastToMachines(m_networkHost, CHANNEL_COMMANDS, buffer.Data(), buffer.Size());
    m_queuedPackets.RemoveAll();
}

void CHostTransport::SendControl(int32_t type, uint32_t value, int32_t peerIndex) {
    const auto header = EncodeControlHeader(type, value);
    if (peerIndex == -1) BroadcastToMachines(m_networkHost, CHANNEL_CONTROL, header.data(), header.size());
    else SendControlMessage(header.data(), static_cast<int32_t>(header.size()), peerIndex, true);
}

void CHostTransport::Answer(ENetPeer& peer, int32_t type, uint32_t value, const char* failure) {
    const auto header = EncodeControlHeader(type, value);
    if (!SendReliable(&peer, CHANNEL_CONTROL, header.data(), header.size()))
        TRANSPORT_LOG() << failure << peer.address.host << " " << peer.address.port << std::endl;
}

void CHostTransport::CountMalformed(ENetPeer& peer) {
    if (++m_malformedCounts[&peer] < MALFORMED_PACKET_LIMIT) return;
    TRANSPORT_LOG() << "Peer " << peer.address.host << " " << peer.address.port
                    << " keeps sending malformed packets; disconnected" << std::endl;
    m_malformedCounts.erase(&peer);
    enet_peer_disconnect(&peer, 0);
}

int32_t CHostTransport::GetPeerIndex(const ENetPeer& peer) const {
    return static_cast<int32_t>(&peer - m_networkHost->peers);
}
