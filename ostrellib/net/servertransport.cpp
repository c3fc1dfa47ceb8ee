// The metaserver-side server transport: joins, leaves, type and version answers, and the clients'
// command packets kept for the metaserver's message handling.
#include "net/servertransport.h"

#include <algorithm>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

// Accepts client connections and turns their command packets into a list of undecoded messages,
// drained through TakeIncomingMessage. Update services the network first, then sends what
// PostCommand queued, then reports departures. Each connection gets its own number, and m_waiting
// counts the messages and bytes listed under it. HandleCommandPacket adds to these counts and
// Uncount takes off, so the two must stay in step with the list. When a client leaves, its counts
// also go into m_departed, which TrimDepartedMessages holds within a single allowance.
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
    // Encoded before the move on the next line, which leaves the pointer empty.
    m_queuedPackets.AddTail(EncodeCommand(*command));
    m_receivedCommands.AddTail(std::move(command));
}

void CServerTransport::Update(int32_t) {
    // HandleDisconnect sets this flag during ServiceNetwork, so it is cleared first and read last.
    // Several departures in one update give a single session event.
    m_clientLeft = false;
    ServiceNetwork("Error while updating");
    // Comes after the events, so that clients who joined in this update are among the receivers.
    SendQueuedCommands();
    if (m_networkHost) enet_host_flush(m_networkHost);
    if (m_clientLeft) m_session->NotifySessionEvent(SESSION_EVENT_MACHINE_LEFT);
}

void CServerTransport::HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) {
    SControlMessage message;
    const bool read = DecodeControlMessage(data, length, message);
    // The message type counts only when decoding succeeded, hence the test of read first. A joined
    // client's repeated connection request still goes this way and is counted there as malformed.
    if (read && message.type == CONTROL_CONNECTION_REQUEST) {
        HandleConnectionRequest(peer);
    } else if (read && message.type == CONTROL_VERSION_REQUEST) {
        if (IsFirstRequest(peer, CONTROL_VERSION_REQUEST))
            AnswerVersionRequest(peer, "Sending Version...", "Sending Type...");
    } else if (GetPeerMachineId(peer) == 0) {
        // A joined client's other messages are passed over; a peer that has not joined and sends what
        // makes no sense is counted, as on a host, so that it cannot stay and send on for ever.
        if (read) LogLimited(peer, "unknown control message", "Unknown message received");
        else LogLimited(peer, "short control message", "Control message of ", length, " bytes is too short");
        CountMalformed(peer);
    }
}

// Sends the answer but does not disconnect. A refused peer that has not joined is closed by the
// join time-out, or earlier if it keeps asking.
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
    // ENet hands the same peer entry to later connections, so messages are tied to this rising
    // number instead of the pointer. A newcomer therefore never inherits the counts of the client
    // before it.
    if (event.peer) m_connections[event.peer] = m_nextConnection++;
}

void CServerTransport::OnClientLeft(int32_t machineId, int32_t) {
    // The peer entry goes to the next connection; what this one left waiting counts with the others
    // that have left.
    for (auto connection = m_connections.begin(); connection != m_connections.end(); ++connection) {
        // Only the machine id is passed in, so the peer is searched for by it. This works because
        // HandleDisconnect clears the peer's id after this call.
        if (GetPeerMachineId(*connection->first) != machineId) continue;
        auto waiting = m_waiting.find(connection->second);
        if (waiting != m_waiting.end()) {
            // Marks the counts as departed, so that Uncount also lowers the shared total from now
            // on.
            waiting->second.departed = true;
            m_departed.messages += waiting->second.messages;
            m_departed.bytes += waiting->second.bytes;
        }
        m_connections.erase(connection);
        break;
    }
    TrimDepartedMessages();
}

// Walks from the oldest message and stops as soon as both totals fit; messages of connected
// clients are skipped. If 200 departed messages wait and a client leaves with 100 more, the oldest
// 44 go, bytes permitting, to get back to 256.
void CServerTransport::TrimDepartedMessages() {
    int32_t discarded = 0;
    for (auto* node = m_incomingMessages.GetHead(); node;) {
        if (m_departed.messages <= INCOMING_MESSAGE_LIMIT && m_departed.bytes <= m_waitingByteLimit) break;
        // Read before the node may be removed below.
        auto* next = node->next;
        auto waiting = m_waiting.find(node->value->connection);
        if (waiting != m_waiting.end() && waiting->second.departed) {
            // Must come before the removal, because it reads the message's connection and size. It
            // may erase the entry found above, which is not used again.
            Uncount(*node->value);
            m_incomingMessages.Remove(node);
            ++discarded;
        }
        node = next;
    }
    if (discarded > 0)
        TRANSPORT_LOG() << discarded << " messages of clients that have left discarded; " << m_departed.messages
                        << " of " << m_departed.bytes << " bytes kept" << std::endl;
}

void CServerTransport::Uncount(const SIncomingMessage& message) {
    auto waiting = m_waiting.find(message.connection);
    if (waiting == m_waiting.end()) return;
    SWaiting& counts = waiting->second;
    --counts.messages;
    // Sizes are unsigned, so the subtraction is capped to stop at 0 instead of wrapping round to a
    // huge count.
    counts.bytes -= std::min(counts.bytes, message.bytes.Size());
    if (counts.departed) {
        --m_departed.messages;
        m_departed.bytes -= std::min(m_departed.bytes, message.bytes.Size());
    }
    // An entry lives only while messages wait. HandleCommandPacket makes a new one when the
    // connection sends again.
    if (counts.messages <= 0) m_waiting.erase(waiting);
}

void CServerTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    if (!FindSender(peer)) return;
    const uint64_t connection = m_connections[&peer];
    SWaiting& waiting = m_waiting[connection];
    // With a limit of 1048576 bytes, 1000000 waiting and 50000 arriving is too much. With nothing
    // waiting, a packet of any size is let in, or one larger than the limit could never be
    // delivered.
    const bool overBytes = waiting.bytes > 0 && waiting.bytes + length > m_waitingByteLimit;
    if (waiting.messages >= INCOMING_MESSAGE_LIMIT || overBytes) {
        TRANSPORT_LOG() << "Client " << peer.address.host << " " << peer.address.port << " has " << waiting.messages
                        << " messages of " << waiting.bytes << " bytes waiting; disconnected" << std::endl;
        // The packet that broke the limit is not kept, but the messages already waiting stay in
        // the list. Later packets are ignored by HandleEvent, as the peer is no longer connected.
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
    // Taking a message frees its share of the allowance, so a client near its limit can send
    // again.
    Uncount(*message);
    return message;
}
