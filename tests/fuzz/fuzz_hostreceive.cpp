// Fuzzes the host's receive path: a host session with one joined hostile peer and one joined honest
// peer, both entries of the host's peer table marked connected, so that packets reach the host's
// packet handler without sockets. The input is a series of packets of the hostile peer, each a
// channel byte, a 16-bit little-endian length and that many bytes (a shorter rest is the last
// packet). Afterwards the honest peer's order must still be executed by the host.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <enet/enet.h>

#include "fuzzpackets.h"
#include "net/hosttransport.h"
#include "net/session.h"
#include "net/wireprotocol.h"

namespace {
// Marks a free entry of the host's peer table as a connected peer at 127.0.0.1 and lets it join.
ENetPeer& JoinPeer(CHostTransport& host, size_t index, uint16_t port) {
    ENetPeer& peer = host.GetNetworkHost()->peers[index];
    enet_address_set_host(&peer.address, "127.0.0.1");
    peer.address.port = port;
    peer.state = ENET_PEER_STATE_CONNECTED;
    ++host.GetNetworkHost()->connectedPeers;  // as ENet counts a peer that connects
    const auto join = EncodeControlHeader(CONTROL_CONNECTION_REQUEST, 0);
    host.HandlePacket(peer, CHANNEL_CONTROL, join.data(), join.size());
    return peer;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpReceiveFuzzing(1);
    SSessionParameters parameters;
    parameters.name = "host";
    parameters.addressText = "127.0.0.1";
    parameters.basicType = SESSION_BASIC_HOST;
    parameters.peerLimit = 4;
    CSession session(parameters);
    auto* host = dynamic_cast<CHostTransport*>(session.GetTransport());
    if (!host || !host->IsListening()) return 0;
    host->SetServiceTimeout(0);
    ENetPeer& hostile = JoinPeer(*host, 0, 9);
    ENetPeer& honest = JoinPeer(*host, 1, 10);

    // A peer that the host disconnects is no longer listened to, as in the host's event loop.
    const auto handle = [&](uint8_t channel, const uint8_t* bytes, size_t length) {
        host->HandlePacket(hostile, channel, bytes, length);
    };
    ForEachFuzzPacket(data, size, handle, [&] { return hostile.state == ENET_PEER_STATE_CONNECTED; });

    CFuzzOrder order(FUZZ_HONEST_VALUE);
    order.SetIdentity(1);
    const CMemoryBuffer wireForm = EncodeCommand(order);
    host->HandlePacket(honest, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    const auto* accepted = host->GetReceivedCommands().GetTail();
    if (!accepted) std::abort();
    const uint32_t honestIdentity = accepted->value->GetIdentity();
    // The fake peers leave the table before the host looks at the network.
    for (ENetPeer* peer : {&hostile, &honest}) {
        if (peer->state == ENET_PEER_STATE_CONNECTED) --host->GetNetworkHost()->connectedPeers;
        peer->state = ENET_PEER_STATE_DISCONNECTED;
    }
    CFuzzOrder::HonestExecutions() = 0;
    session.Update();
    if (CFuzzOrder::HonestExecutions() < 1 || session.GetLastExecutedIdentity() != honestIdentity) std::abort();
    return 0;
}
