// The host transport: joins, leaves, queries, the ordering of every command and the tick messages.
#include "net/hosttransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

namespace {
constexpr const char* HOST_FAILURE = "Could not create the network host on port ";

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
    : CPeerTransport(session) {
    ENetAddress address{};
    if (!ResolveBindAddress(addressText, port, address)) {
        TRANSPORT_LOG() << "Could not resolve the host address " << addressText << std::endl;
        m_port = port;
        return;
    }
    CreateHost(address, peerLimit, static_cast<uint32_t>(incomingBandwidth), static_cast<uint32_t>(outgoingBandwidth),
               HOST_FAILURE);
}

CHostTransport::CHostTransport(CSession& session, uint32_t networkAddress, int32_t port, int32_t peerLimit,
                               int32_t incomingBandwidth, int32_t outgoingBandwidth)
    : CPeerTransport(session) {
    ENetAddress address{};
    address.host = networkAddress;
    address.port = static_cast<uint16_t>(port);
    CreateHost(address, peerLimit, static_cast<uint32_t>(incomingBandwidth), static_cast<uint32_t>(outgoingBandwidth),
               HOST_FAILURE);
}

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
        SendToTarget(*command);
        return;
    }
    command->SetIdentity(++m_nextIdentity);
    m_queuedPackets.AddTail(EncodeCommand(*command));
    AppendCopy(m_ownCommands, *command);
}

void CHostTransport::Update(int32_t) {
    if (!m_queuedPackets.IsEmpty()) {
        for (const auto& own : m_ownCommands) AppendCopy(m_receivedCommands, *own);
        m_ownCommands.RemoveAll();
        SendQueuedCommands();
    }
    m_clientLeft = false;
    ServiceNetwork("Network service call failed");
    if (m_networkHost) enet_host_flush(m_networkHost);
    if (m_synchronisationCounter == m_synchronisationPeriod)
        SendControl(CONTROL_TICK_SYNCH, static_cast<uint32_t>(m_session->GetTick()), -1);
    m_session->SetTick(static_cast<int32_t>(static_cast<uint32_t>(m_session->GetTick()) + 1u));
    m_synchronisationCounter = m_synchronisationCounter == m_synchronisationPeriod ? 0 : m_synchronisationCounter + 1;
    if (m_clientLeft) m_session->NotifySessionEvent(SESSION_EVENT_MACHINE_LEFT);
}

void CHostTransport::OnClientLeft(int32_t machineId, int32_t next) {
    if (machineId == m_successor && next != 0) {
        if (const SClientRecord* record = FindClient(next)) AnnounceSuccessor(next, record->address);
    }
    SendControl(CONTROL_MACHINE_LEFT, static_cast<uint32_t>(machineId), -1);
}

void CHostTransport::HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) {
    SControlMessage message;
    if (!DecodeControlMessage(data, length, message)) {
        TRANSPORT_LOG() << "Control message of " << length << " bytes is too short" << std::endl;
        CountMalformed(peer);
        return;
    }
    switch (message.type) {
    case CONTROL_CONNECTION_REQUEST:
        HandleConnectionRequest(peer);
        break;
    case CONTROL_VERSION_REQUEST:
        AnswerVersionRequest(peer, nullptr, "Type request received.");
        break;
    case CONTROL_GAME_INFO_REQUEST: {
        TRANSPORT_LOG() << "Gameinfo request received." << std::endl;
        Answer(peer, CONTROL_SERVER_TYPE, static_cast<uint32_t>(m_session->GetSessionType()),
               "Failed to send game info to ");
        const CSessionConfiguration& configuration = m_session->GetConfiguration();
        SendControl(CONTROL_GAME_STATUS, static_cast<uint32_t>(configuration.GetStatus()), GetPeerIndex(peer));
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

void CHostTransport::RefuseBanned(ENetPeer& peer) {
    TRANSPORT_LOG() << "Banned client attempt" << std::endl;
    Answer(peer, CONTROL_BANNED, 0, "Failed to send ban to ");
}

void CHostTransport::Join(ENetPeer& peer) {
    TRANSPORT_LOG() << "Connection request received" << std::endl;
    const int32_t peerIndex = GetPeerIndex(peer);
    const int32_t machineId = AssignMachineId(peer, peerIndex);
    for (int32_t present : m_session->GetMachines())
        SendControl(CONTROL_MACHINE_PRESENT, static_cast<uint32_t>(present), peerIndex);
    AddClient(peer, machineId);
    SendControl(CONTROL_MACHINE_PRESENT, static_cast<uint32_t>(machineId), -1);
    if (m_successor == 0) AnnounceSuccessor(machineId, peer.address.host);
    else AnnounceSuccessor(m_successor, m_session->GetHostAddress());
    SendControl(CONTROL_TICK_RESET, static_cast<uint32_t>(m_session->GetTick()), peerIndex);
    FinishJoin(peerIndex);
}

void CHostTransport::AnnounceSuccessor(int32_t machineId, uint32_t address) {
    SendControl(CONTROL_SUCCESSOR, static_cast<uint32_t>(machineId), -1);
    m_successor = static_cast<uint16_t>(machineId);
    m_session->SetHostAddress(address);
    SendControl(CONTROL_SUCCESSOR_ADDRESS, address, -1);
}

void CHostTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    SClientRecord* client = FindSender(peer);
    if (!client) return;
    const int32_t machineId = client->machineId;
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
    if (command->GetIdentity() <= client->lastAcceptedIdentity) {
        TRANSPORT_LOG() << "Out of order message with id " << command->GetIdentity() << " Last id processed from client "
                        << machineId << " was " << client->lastAcceptedIdentity << std::endl;
        return;
    }
    const bool asynchronous = command->IsTargetAsynchronous();
    if (!asynchronous) client->lastAcceptedIdentity = command->GetIdentity();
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

uint16_t CHostTransport::GetMachinePort(int32_t machineId) {
    const SClientRecord* record = FindClient(machineId);
    return record ? static_cast<uint16_t>(record->port) : 0xFFFF;
}

uint32_t CHostTransport::GetLocalAddress() { return LookUpLocalAddress(); }
