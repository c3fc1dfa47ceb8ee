// The metaserver-side server transport: joins, leaves, type and version answers, and the clients'
// command packets kept for the metaserver's message handling.
#include "net/servertransport.h"

#include <algorithm>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

CServerTransport::CServerTransport(CSession& session, const std::string& addressText, int32_t port, int32_t peerLimit)
    : CPeerTransport(session) {
    m_port = port;
    ENetAddress address{};
    if (!ResolveBindAddress(addressText, port, address)) {
        TRANSPORT_LOG() << "META SERVER FAILED TO START: cannot resolve " << addressText << std::endl;
        return;
    }
    if (CreateHost(address, peerLimit, 0, 0, "META SERVER FAILED TO START on port "))
        TRANSPORT_LOG() << "META SERVER STARTED" << std::endl;
}

void CServerTransport::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    command->SetTickStamp(GetCurrentTickStamp());
    if (command->IsTargetAsynchronous()) {
        SendToTarget(*command);
        return;
    }
    m_queuedPackets.AddTail(EncodeCommand(*command));
    m_receivedCommands.AddTail(std::move(command));
}

void CServerTransport::Update(int32_t) {
    m_clientLeft = false;
    ServiceNetwork("Error while updating");
    SendQueuedCommands();
    if (m_networkHost) enet_host_flush(m_networkHost);
    if (m_clientLeft) m_session->NotifySessionEvent(SESSION_EVENT_MACHINE_LEFT);
}

void CServerTransport::HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) {
    SControlMessage message;
    if (!DecodeControlMessage(data, length, message)) return;
    if (message.type == CONTROL_CONNECTION_REQUEST) HandleConnectionRequest(peer);
    else if (message.type == CONTROL_VERSION_REQUEST && IsFirstRequest(peer, CONTROL_VERSION_REQUEST))
        AnswerVersionRequest(peer, "Sending Version...", "Sending Type...");
}

void CServerTransport::RefuseBanned(ENetPeer& peer) {
    const auto header = EncodeControlHeader(CONTROL_BANNED, 0);
    SendReliable(&peer, CHANNEL_CONTROL, header.data(), header.size());
}

void CServerTransport::Join(ENetPeer& peer) {
    const int32_t peerIndex = GetPeerIndex(peer);
    const int32_t machineId = AssignMachineId(peer, peerIndex);
    TRANSPORT_LOG() << "Assigning machine id " << machineId << std::endl;
    AddClient(peer, machineId);
    FinishJoin(peerIndex);
}

void CServerTransport::OnConnectionDetected(ENetEvent& event) {
    CPeerTransport::OnConnectionDetected(event);
    if (event.peer) m_connections[event.peer] = m_nextConnection++;
}

void CServerTransport::OnClientLeft(int32_t machineId, int32_t) {
    // The peer entry goes to the next connection; what this one left waiting is no longer counted.
    for (auto connection = m_connections.begin(); connection != m_connections.end(); ++connection) {
        if (GetPeerMachineId(*connection->first) != machineId) continue;
        m_waiting.erase(connection->second);
        m_connections.erase(connection);
        return;
    }
}

void CServerTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    if (!FindSender(peer)) return;
    const uint64_t connection = m_connections[&peer];
    SWaiting& waiting = m_waiting[connection];
    const bool overBytes = waiting.bytes > 0 && waiting.bytes + length > m_waitingByteLimit;
    if (waiting.messages >= INCOMING_MESSAGE_LIMIT || overBytes) {
        TRANSPORT_LOG() << "Client " << peer.address.host << " " << peer.address.port << " has " << waiting.messages
                        << " messages of " << waiting.bytes << " bytes waiting; disconnected" << std::endl;
        enet_peer_disconnect(&peer, 0);
        return;
    }
    TRANSPORT_LOG() << "COMMAND RECEIVED" << std::endl;
    ++waiting.messages;
    waiting.bytes += length;
    auto message = std::make_unique<SIncomingMessage>();
    message->address = peer.address.host;
    message->port = peer.address.port;
    message->bytes = CMemoryBuffer(data, length);
    message->sessionName = m_session->GetName();
    message->connection = connection;
    m_incomingMessages.AddTail(std::move(message));
}

std::unique_ptr<SIncomingMessage> CServerTransport::TakeIncomingMessage() {
    auto* head = m_incomingMessages.GetHead();
    if (!head) return nullptr;
    std::unique_ptr<SIncomingMessage> message = std::move(head->value);
    m_incomingMessages.RemoveHead();
    auto waiting = m_waiting.find(message->connection);
    if (waiting != m_waiting.end()) {
        --waiting->second.messages;
        waiting->second.bytes -= std::min(waiting->second.bytes, message->bytes.Size());
        if (waiting->second.messages <= 0) m_waiting.erase(waiting);
    }
    return message;
}
