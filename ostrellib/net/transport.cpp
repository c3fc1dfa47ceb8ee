// The transport base: ENet set-up, control messages, queued command packets and peer look-up.
#include "net/transport.h"

#include <cstdlib>
#include <string>

#include <enet/enet.h>

#include "net/session.h"
#include "net/wireprotocol.h"

namespace {
// Does the work that transports can share: it brings ENet up, sends control packets, flushes
// queued command packets and looks peers up by address. Construction runs the ENet set-up behind a
// process-wide flag, which destruction clears again. Packets wait in m_queuedPackets until
// SendQueuedCommands passes them to BroadcastToMachines and empties the list. Control sends and
// look-ups work on m_networkHost and do nothing, or give -1, while it is null.
bool g_networkInitialised = false;
int32_t g_networkInitialisations = 0;

void ShutdownNetwork() { enet_deinitialize(); }
}  // namespace

// The virtual call runs this class's InitNetwork even while a derived object is being built.
CTransport::CTransport(CSession& session) : m_session(&session) { InitNetwork(); }

CTransport::~CTransport() {
    // Clearing the flag makes the next transport initialise ENet again.
    g_networkInitialised = false;
}

void CTransport::InitNetwork() {
    if (g_networkInitialised) return;
    g_networkInitialised = true;
    ++g_networkInitialisations;
    if (enet_initialize() != 0) TRANSPORT_LOG() << "Failed to initialise the network library" << std::endl;
    std::atexit(ShutdownNetwork);
}

bool CTransport::IsNetworkInitialised() { return g_networkInitialised; }

int32_t CTransport::GetNetworkInitialisationCount() { return g_networkInitialisations; }

void CTransport::SendControlMessage(const void* data, int32_t length, int32_t peerIndex, bool reliable) {
    if (!m_networkHost || length < 0) return;
    ENetPacket* packet = enet_packet_create(data, static_cast<size_t>(length), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet) return;
    if (peerIndex == -1) {
        // The broadcast takes the packet over, so it is not destroyed here. Unlike
        // BroadcastToMachines, it also reaches connected peers that carry no machine id.
        enet_host_broadcast(m_networkHost, CHANNEL_CONTROL, packet);
        return;
    }
    // With 8 peers the indices 0 to 7 pass. Nothing has taken the packet yet, so this path must
    // free it.
    if (peerIndex < 0 || static_cast<size_t>(peerIndex) >= m_networkHost->peerCount) {
        enet_packet_destroy(packet);
        return;
    }
    ENetPeer& peer = m_networkHost->peers[peerIndex];
    if (enet_peer_send(&peer, CHANNEL_CONTROL, packet) < 0) {
        enet_packet_destroy(packet);  // a refused packet stays with the sender
        TRANSPORT_LOG() << "Failed to send message to " << peer.address.host << " " << peer.address.port << std::endl;
    }
}

void CTransport::OnConnectionDetected(ENetEvent& event) {
    // ENet reuses its peer entries; a machine id left by the previous holder would make the
    // newcomer count as joined.
    if (event.peer) ClearPeerData(*event.peer);
    TRANSPORT_LOG() << "CONNECTION DETECTED" << std::endl;
}

void CTransport::SendQueuedCommands() {
    if (m_queuedPackets.IsEmpty()) return;
    TRANSPORT_LOG() << "Sending " << m_queuedPackets.GetCount() << " commands" << std::endl;
    for (const CMemoryBuffer& buffer : m_queuedPackets)
        BroadcastToMachines(m_networkHost, CHANNEL_COMMANDS, buffer.Data(), buffer.Size());
    // SendReliable copies the bytes, so the buffers can go now; a packet that failed is not kept
    // for another try.
    m_queuedPackets.RemoveAll();
}

void CTransport::AppendCopy(CCommandList& list, const CCommand& command) const {
    std::unique_ptr<CCommand> copy = command.Clone(m_session->GetName());
    if (!copy) return;
    copy->SetIdentity(command.GetIdentity());
    list.AddTail(std::move(copy));
}

bool CTransport::CanReadBack(const CMemoryBuffer& wireForm, const CCommand& command, std::string* failure) const {
    std::string problem;
    if (wireForm.Size() > MAXIMUM_PACKET_SIZE) {
        problem = "Packet of " + std::to_string(wireForm.Size()) + " bytes is larger than the largest packet (" +
                  std::to_string(MAXIMUM_PACKET_SIZE) + " bytes)";
    } else if (ReadCommandPacket(wireForm.Data(), wireForm.Size(), m_session->GetName(), &problem)) {
        // The command just read is discarded at once; only the fact that it could be read counts.
        return true;
    }
    if (failure) *failure = problem;
    else TRANSPORT_LOG() << "Command with token " << command.GetType() << " cannot be read back (" << problem
                         << "); not posted" << std::endl;
    return false;
}

uint16_t CTransport::GetCurrentTickStamp() const {
    const int32_t tick = m_session->GetTick();
    // The stamp stays within 15 bits: 32767 is kept, while 32768 and -1 both give 0.
    return (tick > 0x7FFF || tick < 0) ? 0 : static_cast<uint16_t>(tick);
}

int32_t CTransport::FindPeer(uint32_t address, uint16_t port) const { return FindPeerIndex(address, port, false); }

int32_t CTransport::FindConnectedPeer(uint32_t address, uint16_t port) const {
    return FindPeerIndex(address, port, true);
}

int32_t CTransport::FindPeerIndex(uint32_t address, uint16_t port, bool connectedOnly) const {
    if (!m_networkHost) return -1;
    for (size_t i = 0; i < m_networkHost->peerCount; ++i) {
        const ENetPeer& peer = m_networkHost->peers[i];
        if (peer.address.host != address || peer.address.port != port) continue;
        // A matching entry that is not connected is passed over, so it cannot hide a connected one
        // at a higher index.
        if (!connectedOnly || peer.state == ENET_PEER_STATE_CONNECTED) return static_cast<int32_t>(i);
    }
    return -1;
}
