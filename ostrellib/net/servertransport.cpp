// The metaserver-side server transport: joins, leaves, type and version answers, and the clients'
// command packets kept for the metaserver's message handling.
#include "net/servertransport.h"

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

namespace {
uint64_t SenderKey(uint32_t address, uint16_t port) { return (static_cast<uint64_t>(address) << 16) | port; }
}  // namespace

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
    else if (message.type == CONTROL_VERSION_REQUEST) AnswerVersionRequest(peer, "Sending Version...", "Sending Type...");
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

void CServerTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    if (!FindSender(peer)) return;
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

std::unique_ptr<SIncomingMessage> CServerTransport::TakeIncomingMessage() {
    auto* head = m_incomingMessages.GetHead();
    if (!head) return nullptr;
    std::unique_ptr<SIncomingMessage> message = std::move(head->value);
    m_incomingMessages.RemoveHead();
    auto waiting = m_waitingCounts.find(SenderKey(message->address, message->port));
    if (waiting != m_waitingCounts.end() && --waiting->second <= 0) m_waitingCounts.erase(waiting);
    return message;
}
