// The metaserver-side server transport: joins, leaves, type and version answers, and the clients'
// command packets kept for the metaserver's message handling.
#include "net/servertransport.h"

#include <algorithm>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

namespace {
uint64_t SenderKey(uint32_t address, uint16_t port) { return (static_cast<uint64_t>(address) << 16) | port; }
}  // namespace

CServerTransport::CServerTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit)
    : CTransport(session) {
    m_port = port;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<uint16_t>(port);
    if (addressText != "localhost" && !ResolveHostName(addressText, address.host)) {
        TRANSPORT_LOG() << "META SERVER FAILED TO START: cannot resolve " << addressText << std::endl;
        return;
    }
    // ENet numbers its peers in 12 bits: a larger limit (the session asks for 10000) would make it
    // refuse the whole host.
    const size_t peers = static_cast<size_t>(std::clamp<int32_t>(peerLimit, 1, ENET_PROTOCOL_MAXIMUM_PEER_ID));
    m_networkHost = CreateNetworkHost(&address, peers, 0, 0);
    if (!m_networkHost) {
        TRANSPORT_LOG() << "META SERVER FAILED TO START on port " << port << std::endl;
        return;
    }
    m_port = m_networkHost->address.port;  // the port ENet bound, also when 0 asked for a free one
    TRANSPORT_LOG() << "META SERVER STARTED" << std::endl;
}

CServerTransport::~CServerTransport() { DestroyNetworkHost(m_networkHost); }

void CServerTransport::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    command->SetTickStamp(GetCurrentTickStamp());
    CMemoryBuffer wireForm = EncodeCommand(*command);
    if (command->IsTargetAsynchronous()) {
        const int32_t peerIndex = FindPeer(command->GetTargetAddress(), command->GetTargetPort());
        if (peerIndex >= 0 &&
            !SendReliable(&m_networkHost->peers[peerIndex], CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size())) {
            TRANSPORT_LOG() << "Failed to send message to " << command->GetTargetAddress() << " "
                            << command->GetTargetPort() << std::endl;
        }
        return;
    }
    m_receivedCommands.AddTail(std::move(command));
    m_queuedPackets.AddTail(std::move(wireForm));
}

void CServerTransport::Update(int32_t) {
    m_clientLeft = false;
    if (m_networkHost) {
        ENetEvent event;
        int32_t result = enet_host_service(m_networkHost, &event, static_cast<uint32_t>(m_serviceTimeout));
        while (result > 0) {
            HandleEvent(event);
            result = enet_host_service(m_networkHost, &event, 0);
        }
        if (result < 0) TRANSPORT_LOG() << "Error while updating" << std::endl;
    }
    SendQueuedCommands();
    if (m_networkHost) enet_host_flush(m_networkHost);
    if (m_clientLeft) m_session->NotifySessionEvent(SESSION_EVENT_MACHINE_LEFT);
}

void CServerTransport::HandleEvent(ENetEvent& event) {
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT:
        OnConnectionDetected(event);
        ApplyPeerTimeouts(event.peer);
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
        break;
    }
}

void CServerTransport::HandleDisconnect(ENetPeer& peer) {
    const int32_t machineId = GetPeerMachineId(peer);
    if (machineId != 0) {
        m_clientLeft = true;
        m_session->RemoveMachine(machineId);
        auto record = m_clients.find(machineId);
        if (record != m_clients.end()) {
            m_session->AddDepartedPeer(machineId, record->second.address, static_cast<uint16_t>(record->second.port));
            m_clients.erase(record);
        }
        TRANSPORT_LOG() << "Client Dissconnneced" << std::endl;
    }
    ClearPeerData(peer);
}

void CServerTransport::HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) {
    SControlMessage message;
    // Packets without a header and types the server does not handle are ignored.
    if (!DecodeControlMessage(data, length, message)) return;
    if (message.type == CONTROL_CONNECTION_REQUEST) {
        if (m_session->IsBanned(peer.address.host)) {
            const auto header = EncodeControlHeader(CONTROL_BANNED, 0);
            SendReliable(&peer, CHANNEL_CONTROL, header.data(), header.size());
        } else if (GetPeerMachineId(peer) != 0) {
            // A second join would give the same peer another machine id and record.
            TRANSPORT_LOG() << "Connection request from joined machine " << GetPeerMachineId(peer) << " ignored"
                            << std::endl;
        } else {
            Join(peer);
        }
    } else if (message.type == CONTROL_VERSION_REQUEST) {
        AnswerVersionRequest(peer);
    }
}

void CServerTransport::AnswerVersionRequest(ENetPeer& peer) {
    TRANSPORT_LOG() << "Sending Version..." << std::endl;
    const CMemoryBuffer reply = EncodeVersionMessage(m_session->GetVersion());
    if (!SendReliable(&peer, CHANNEL_CONTROL, reply.Data(), reply.Size()))
        TRANSPORT_LOG() << "Failed to send version" << std::endl;
    TRANSPORT_LOG() << "Sending Type..." << std::endl;
    const auto typeHeader = EncodeControlHeader(CONTROL_SERVER_TYPE, static_cast<uint32_t>(m_session->GetSessionType()));
    if (!SendReliable(&peer, CHANNEL_CONTROL, typeHeader.data(), typeHeader.size()))
        TRANSPORT_LOG() << "Failed to send type to " << peer.address.host << " " << peer.address.port << std::endl;
}

void CServerTransport::Join(ENetPeer& peer) {
    const int32_t machineId = m_session->AllocateMachineId();
    const int32_t peerIndex = FindPeer(peer.address.host, peer.address.port);
    const auto header = EncodeControlHeader(CONTROL_MACHINE_ID, static_cast<uint32_t>(machineId));
    SendControlMessage(header.data(), static_cast<int32_t>(header.size()), peerIndex, true);
    TRANSPORT_LOG() << "Assigning machine id " << machineId << std::endl;
    m_clients[machineId] = SClientRecord{peer.address.host, peer.address.port, 0, machineId};
    m_session->AddMachine(machineId);
    SetPeerMachineId(peer, machineId);
    enet_host_flush(m_networkHost);
    SendGameState(peerIndex);
    m_session->NotifySessionEvent(SESSION_EVENT_STATE_SENT);
    enet_host_flush(m_networkHost);
    TRANSPORT_LOG() << "New Client Connected" << std::endl;
}

void CServerTransport::SendGameState(int32_t peerIndex) {
    if (!m_networkHost || peerIndex < 0 || static_cast<size_t>(peerIndex) >= m_networkHost->peerCount) return;
    const CMemoryBuffer message = EncodeGameStateMessage(m_session->GetHistory());
    ENetPeer& peer = m_networkHost->peers[peerIndex];
    if (!SendReliable(&peer, CHANNEL_CONTROL, message.Data(), message.Size()))
        TRANSPORT_LOG() << "Failed to send gamestate to " << peer.address.host << " " << peer.address.port << std::endl;
}

void CServerTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    TRANSPORT_LOG() << "COMMAND RECEIVED" << std::endl;
    if (GetPeerMachineId(peer) == 0) {
        TRANSPORT_LOG() << "Command from a peer that has not joined (" << peer.address.host << " " << peer.address.port
                        << "). Dropped." << std::endl;
        return;
    }
    int32_t& waiting = m_waitingCounts[SenderKey(peer.address.host, peer.address.port)];
    if (waiting >= INCOMING_MESSAGE_LIMIT) {
        TRANSPORT_LOG() << "Client " << peer.address.host << " " << peer.address.port << " has "
                        << INCOMING_MESSAGE_LIMIT << " messages waiting; disconnected" << std::endl;
        enet_peer_disconnect(&peer, 0);
        return;
    }
    ++waiting;
    auto message = std::make_unique<SIncomingMessage>();
    message->address = peer.address.host;
    message->port = peer.address.port;
    message->bytes = CMemoryBuffer(data, length);
    message->sessionName = m_session->GetName();
    m_incomingMessages.AddTail(std::move(message));
}

void CServerTransport::SendQueuedCommands() {
    if (m_queuedPackets.IsEmpty()) return;
    TRANSPORT_LOG() << "Sending " << m_queuedPackets.GetCount() << " commands" << std::endl;
    for (const CMemoryBuffer& buffer : m_queuedPackets)
        BroadcastToMachines(m_networkHost, CHANNEL_COMMANDS, buffer.Data(), buffer.Size());
    m_queuedPackets.RemoveAll();
}

std::unique_ptr<SIncomingMessage> CServerTransport::TakeIncomingMessage() {
    auto* head = m_incomingMessages.GetHead();
    if (!head) return nullptr;
    std::unique_ptr<SIncomingMessage> message = std::move(head->value);
    m_incomingMessages.RemoveHead();
    auto waiting = m_waitingCounts.find(SenderKey(message->address, message->port));
    if (waiting != m_waitingCounts.end() && --waiting->second <= 0) m_waitingCounts.erase(waiting);
    return message;
}

const CServerTransport::SClientRecord* CServerTransport::FindClient(int32_t machineId) const {
    auto record = m_clients.find(machineId);
    return record == m_clients.end() ? nullptr : &record->second;
}

int32_t CServerTransport::GetMachineAddress(int32_t machineId) {
    const SClientRecord* record = FindClient(machineId);
    return record ? static_cast<int32_t>(record->address) : -1;
}
