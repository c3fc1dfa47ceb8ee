// The host transport: joins, leaves, queries, the ordering of every command and the tick messages.
#include "net/hosttransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>

#include "net/commandregistry.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "persist/keywords.h"

namespace {
// Two paths feed one ordered command stream. PostCommand numbers the host's own commands and
// queues their bytes for the next Update; HandleCommandPacket checks a client's command, gives it
// a new number and broadcasts it at once. Both take the number from m_nextIdentity and raise it
// only after CanReadBack has accepted the encoded bytes, so a dropped command leaves no gap. What
// this machine must execute gathers in m_receivedCommands in the same order. Joins and leaves also
// keep m_successor, the client named to the others as next in line, where 0 means none has been
// named yet.
constexpr const char* HOST_FAILURE = "Could not create the network host on port ";

// This machine's dotted address, found once from its host name (an empty text is looked up again).
uint32_t LookUpLocalAddress() {
    // Both texts are static, so they are shared by all transports of the process, and an address
    // once found is kept even if the machine's address changes later.
    static std::string hostName;
    static std::string addressText;
    if (hostName.empty()) {
        // The buffer is zeroed and one byte longer than the limit given to gethostname, so a name
        // that is cut off still ends in a zero.
        char name[256] = {};
        if (gethostname(name, 255) == 0) hostName = name;
    }
    if (addressText.empty() && !hostName.empty()) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* found = nullptr;
        // The AF_INET hint is what makes the cast to sockaddr_in valid; of several addresses the
        // first is taken.
        if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) == 0 && found) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text)) addressText = text;
        }
        if (found) freeaddrinfo(found);
    }
    in_addr address{};
    // On failure the result is INADDR_NONE, the same bits as 255.255.255.255. Otherwise it is in
    // network byte order, as ENet's address field is.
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
        // The port is kept for callers that ask, but no ENet host is made, which is why the other
        // methods test m_networkHost.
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
    // ENet wants the host in network byte order, so the number is stored unchanged, but the port
    // in the machine's own order. The port is cut to 16 bits: 65536 would become 0, a free port.
    address.host = networkAddress;
    address.port = static_cast<uint16_t>(port);
    CreateHost(address, peerLimit, static_cast<uint32_t>(incomingBandwidth), static_cast<uint32_t>(outgoingBandwidth),
               HOST_FAILURE);
}

void CHostTransport::Disconnect(int32_t) {
    if (!m_networkHost) return;
    // disconnect_now tells the peer and resets it at once.
    for (size_t i = 0; i < m_networkHost->peerCount; ++i) {
        // The peers are a fixed array in which unused slots count as disconnected. A peer closed
        // this way raises no disconnect event on this side, so the leave handling does not run for
        // it.
        ENetPeer& peer = m_networkHost->peers[i];
        if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_disconnect_now(&peer, 0);
    }
    enet_host_flush(m_networkHost);
}

void CHostTransport::PostCommand(std::unique_ptr<CCommand> command) {
    if (!command) return;
    // The stamp is set before the branch, so a command sent straight to its target carries it too,
    // although it gets no identity and is not executed here.
    command->SetTickStamp(GetCurrentTickStamp());
    if (command->IsTargetAsynchronous()) {
        SendToTarget(*command);
        return;
    }
    // The identity counts as used only once every machine can read the command back; otherwise the
    // next command would be out of order everywhere.
    command->SetIdentity(m_nextIdentity + 1);
    CMemoryBuffer wireForm = EncodeCommand(*command);
    if (!CanReadBack(wireForm, *command)) return;
    ++m_nextIdentity;
    // The bytes are for the clients, the copy below for this machine. Both lists grow together
    // here and must be emptied in the same Update, or the host would execute a different stream
    // from its clients.
    m_queuedPackets.AddTail(std::move(wireForm));
    AppendCopy(m_ownCommands, *command);
}

void CHostTransport::Update(int32_t) {
    // The own commands must go out before the network is serviced, because they already have their
    // numbers. If an own command holds 5, a client's command read below gets 6; sent the other way
    // round, 6 would reach the machines before 5.
    if (!m_queuedPackets.IsEmpty()) {
        for (const auto& own : m_ownCommands) AppendCopy(m_receivedCommands, *own);
        m_ownCommands.RemoveAll();
        SendQueuedCommands();
    }
    // Cleared before the servicing and tested after it, so several clients leaving in one update
    // raise a single session event, and that only once the tick has advanced.
    m_clientLeft = false;
    ServiceNetwork("Network service call failed");
    if (m_networkHost) enet_host_flush(m_networkHost);
    if (m_synchronisationCounter == m_synchronisationPeriod)
        SendControl(CONTROL_TICK_SYNCH, static_cast<uint32_t>(m_session->GetTick()), -1);
    // The tick message above carries the value before this step: at tick 10 the clients hear 10
    // and the host goes on to 11. The sum is done unsigned because signed overflow is undefined;
    // 2147483647 wraps to the lowest negative tick.
    m_session->SetTick(static_cast<int32_t>(static_cast<uint32_t>(m_session->GetTick()) + 1u));
    m_synchronisationCounter = m_synchronisationCounter == m_synchronisationPeriod ? 0 : m_synchronisationCounter + 1;
    if (m_clientLeft) m_session->NotifySessionEvent(SESSION_EVENT_MACHINE_LEFT);
}

void CHostTransport::OnClientLeft(int32_t machineId, int32_t next) {
    // A next of 0 means that nobody can take over, so nothing is announced. Otherwise the new
    // successor is sent out before the news that the old one has left.
    if (machineId == m_successor && next != 0) {
        if (const SClientRecord* record = FindClient(next)) AnnounceSuccessor(next, record->address);
    }
    SendControl(CONTROL_MACHINE_LEFT, static_cast<uint32_t>(machineId), -1);
}

void CHostTransport::HandleControlMessage(ENetPeer& peer, const uint8_t* data, size_t length) {
    SControlMessage message;
    if (!DecodeControlMessage(data, length, message)) {
        LogLimited(peer, "short control message", "Control message of ", length, " bytes is too short");
        CountMalformed(peer);
        return;
    }
    switch (message.type) {
    case CONTROL_CONNECTION_REQUEST:
        HandleConnectionRequest(peer);
        break;
    case CONTROL_VERSION_REQUEST:
        // A repeated request is passed over without an answer, but it does not count as malformed.
        if (IsFirstRequest(peer, CONTROL_VERSION_REQUEST)) AnswerVersionRequest(peer, nullptr, "Type request received.");
        break;
    case CONTROL_GAME_INFO_REQUEST: {
        if (!IsFirstRequest(peer, CONTROL_GAME_INFO_REQUEST)) break;
        TRANSPORT_LOG() << "Gameinfo request received." << std::endl;
        // The order of the three answers matters. The name goes out as bare bytes without a
        // header, and CLanSearch::HandleAnswer takes it for a game's name only after a status has
        // arrived; sent first, it would be ignored.
        Answer(peer, CONTROL_SERVER_TYPE, static_cast<uint32_t>(m_session->GetSessionType()),
               "Failed to send game info to ");
        const CSessionConfiguration& configuration = m_session->GetConfiguration();
        // The asking peer need not have joined, so the status goes to its own index; -1 would
        // address the joined machines.
        SendControl(CONTROL_GAME_STATUS, static_cast<uint32_t>(configuration.GetStatus()), GetPeerIndex(peer));
        const std::string& gameName = configuration.GetGameName();
        if (!SendReliable(&peer, CHANNEL_CONTROL, gameName.data(), gameName.size()))
            TRANSPORT_LOG() << "Failed to send game info to " << peer.address.host << " " << peer.address.port
                            << std::endl;
        break;
    }
    default:
        LogLimited(peer, "unknown control message", "Unknown message received");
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
    // The newcomer hears of the machines already present before AddClient, and of itself through
    // the broadcast after it, which reaches joined machines only. If 3 joins 1 and 2, it is told
    // 1, 2 and 3, while the others are told just 3.
    for (int32_t present : m_session->GetMachines())
        SendControl(CONTROL_MACHINE_PRESENT, static_cast<uint32_t>(present), peerIndex);
    AddClient(peer, machineId);
    SendControl(CONTROL_MACHINE_PRESENT, static_cast<uint32_t>(machineId), -1);
    // The first client to join becomes the successor. Later joins repeat the standing one, since
    // the newcomer has not heard of it.
    if (m_successor == 0) AnnounceSuccessor(machineId, peer.address.host);
    else AnnounceSuccessor(m_successor, m_session->GetHostAddress());
    // Sent to the newcomer alone, as the others already run on the host's tick.
    SendControl(CONTROL_TICK_RESET, static_cast<uint32_t>(m_session->GetTick()), peerIndex);
    FinishJoin(peerIndex);
}

void CHostTransport::AnnounceSuccessor(int32_t machineId, uint32_t address) {
    SendControl(CONTROL_SUCCESSOR, static_cast<uint32_t>(machineId), -1);
    // Machine ids must fit 16 bits and not be 0: an id of 65536 would be stored as 0, which Join
    // reads as no successor. The address is kept in the session so that Join can send it again.
    m_successor = static_cast<uint16_t>(machineId);
    m_session->SetHostAddress(address);
    SendControl(CONTROL_SUCCESSOR_ADDRESS, address, -1);
}

void CHostTransport::HandleCommandPacket(ENetPeer& peer, const uint8_t* data, size_t length) {
    SClientRecord* client = FindSender(peer);
    if (!client) return;
    const int32_t machineId = client->machineId;
    if (m_session->IsBanned(peer.address.host)) {
        LogLimited(peer, "command of a banned machine", "Command from banned machine ", machineId, " ignored");
        return;
    }
    std::string failure;
    std::unique_ptr<CCommand> command = ReadCommandPacket(data, length, m_session->GetName(), &failure);
    if (!command) {
        LogLimited(peer, "unreadable command", failure);
        CountMalformed(peer);
        return;
    }
    // Commands outside the ordered stream (the file transfer's among them) go from the host to one
    // machine; honest clients never send one here, and numbering one would break everybody's order.
    if (command->IsTargetAsynchronous() || IsTargetAsynchronousType(command->GetType())) {
        LogLimited(peer, "asynchronous command", "Asynchronous command with token ", command->GetType(),
                   " refused from machine ", machineId);
        CountMalformed(peer);
        return;
    }
    // Invalid, refused and out-of-order commands are logged but not counted as malformed, so they
    // do not bring the peer closer to being disconnected.
    if (!command->IsValid()) {
        LogLimited(peer, "invalid command", "COMMAND LOST! ", command->GetType(), "; Sent: ", command->GetTickStamp(),
                   "; Received: ", m_session->GetTick());
        return;
    }
    // A refused command leaves everything as it was: no identity, no last identity of the client, no
    // execution anywhere.
    if (!command->IsAllowedFrom(static_cast<uint32_t>(machineId))) {
        LogLimited(peer, "refused command", "Command with token ", command->GetType(), " refused from machine ",
                   machineId, ": ", GetKeywordText(command->GetType()));
        return;
    }
    // Gaps are allowed, repeats are not: after 7, an 8 or a 12 is accepted, a 7 or a 5 is not.
    // These are the client's own numbers, unrelated to m_nextIdentity.
    if (command->GetIdentity() <= client->lastAcceptedIdentity) {
        LogLimited(peer, "out of order", "Out of order message with id ", command->GetIdentity(),
                   " Last id processed from client ", machineId, " was ", client->lastAcceptedIdentity);
        return;
    }
    // The host's wire form is what every machine receives; it may be larger than what the client
    // sent (a string is read from a token of any kind). An identity that could not reach every
    // machine would stop everybody's stream at it.
    const uint32_t sentIdentity = command->GetIdentity();
    command->SetIdentity(m_nextIdentity + 1);
    const CMemoryBuffer wireForm = EncodeCommand(*command);
    std::string undeliverable;
    if (!CanReadBack(wireForm, *command, &undeliverable)) {
        LogLimited(peer, "undeliverable command", "Command with token ", command->GetType(), " from machine ",
                   machineId, " cannot go to every machine: ", undeliverable);
        CountMalformed(peer);
        return;
    }
    client->lastAcceptedIdentity = sentIdentity;
    ++m_nextIdentity;
    TRANSPORT_LOG() << "COMMAND RECEIVED" << std::endl;
    TRANSPORT_LOG() << "New Command to all" << std::endl;
    BroadcastToMachines(m_networkHost, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    // The broadcast does not come back to the host, so it keeps the command itself. This must be
    // the last step, since the move leaves the pointer empty.
    m_receivedCommands.AddTail(std::move(command));
}

CCommandList& CHostTransport::GetReceivedCommands() {
    // The name is set on handing out rather than on arrival, so commands received before the
    // session was renamed carry the new name too. The caller gets the live list, to which later
    // updates append.
    for (auto& command : m_receivedCommands)
        if (command->GetSourceName() != m_session->GetName()) command->SetSourceName(m_session->GetName());
    return m_receivedCommands;
}

void CHostTransport::DropMachine(int32_t machineId) {
    // Sent and flushed while the machine still belongs to the session; the removal follows.
    SendControl(CONTROL_MACHINE_DROPPED, static_cast<uint32_t>(machineId), -1);
    if (m_networkHost) enet_host_flush(m_networkHost);
    m_session->RemoveMachine(machineId);
    // The dropped client is meant to leave by itself; the host does not wait for it: the peer is
    // disconnected once the message has gone, and from now on nothing it sends is read. Its
    // disconnect event runs the leave handling.
    if (!m_networkHost || machineId == 0) return;
    for (size_t i = 0; i < m_networkHost->peerCount; ++i) {
        ENetPeer& peer = m_networkHost->peers[i];
        if (GetPeerMachineId(peer) == machineId && peer.state == ENET_PEER_STATE_CONNECTED)
            enet_peer_disconnect_later(&peer, 0);
    }
}

uint16_t CHostTransport::GetMachinePort(int32_t machineId) {
    const SClientRecord* record = FindClient(machineId);
    // 0xFFFF, that is 65535, stands for an unknown machine; callers must test for it before using
    // the port.
    return record ? static_cast<uint16_t>(record->port) : 0xFFFF;
}

uint32_t CHostTransport::GetLocalAddress() { return LookUpLocalAddress(); }
