// Fuzzes the LAN game search's reader of the hosts' answers: what a hostile game host sends back when a
// search asks it for its game (its server type, its game status, the game's name, or anything else),
// with its connections made and closed, fed to the search and to the blocking sweep without sockets.
// The input is a series of packets as for the receive-path targets (a byte, a 16-bit little-endian
// length and that many bytes); the byte chooses the event and its sender:
//   bits 0-2  0 connection made, 1 answer on the control channel, 2 packet on the command channel,
//             3 connection closed as unjoined, 4 connection closed otherwise; 5, 6, 7: 0, 1 and 4 for
//             the sweep instead of the search
//   bits 3-4  the sender: 127.0.0.1, 127.0.0.2, the broadcast address 127.0.0.255, or 127.0.1.1
//             (no candidate)
//   bit 5     the sender answers from another port than the searched one
//   bit 6     the bytes are repeated until the packet is one byte larger than the largest packet
// Afterwards every listed game is a candidate's on the searched port, listed once, with a name no
// larger than the largest packet; the sweep lists only its candidates' games.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <enet/enet.h>

#include "fuzzpackets.h"
#include "net/lansearch.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/wireprotocol.h"
#include "platform/clock.h"

namespace {

constexpr uint16_t SEARCHED_PORT = 1633;
constexpr const char* SENDERS[] = {"127.0.0.1", "127.0.0.2", "127.0.0.255", "127.0.1.1"};

// A transport on the searched port, with an ENet host bound to no address (as a client's) or none.
// Nothing here services the host, so no datagram leaves it.
class CFuzzTransport final : public CTransport {
public:
    CFuzzTransport(CSession& session, bool withHost) : CTransport(session) {
        m_port = SEARCHED_PORT;
        if (withHost) m_networkHost = CreateNetworkHost(nullptr, 4, 0, 0);
        m_serviceTimeout = 0;
    }
    ~CFuzzTransport() override {
        if (m_networkHost) enet_host_destroy(m_networkHost);
    }
    void PostCommand(std::unique_ptr<CCommand>) override {}
    void Update(int32_t) override {}
    int32_t GetServerType() override { return 0; }
};

// Whether every game comes from a candidate on the searched port, once, with a name a packet can hold.
template <class TGames>
bool AreSound(const TGames& games, const std::vector<SLanCandidate>& candidates) {
    std::vector<const CSessionConfiguration*> seen;
    for (const CSessionConfiguration& game : games) {
        bool candidate = false;
        for (const SLanCandidate& each : candidates) candidate |= each.address == game.GetAddress();
        if (!candidate || game.GetPort() != SEARCHED_PORT || game.GetGameName().size() > MAXIMUM_PACKET_SIZE) return false;
        for (const CSessionConfiguration* other : seen)
            if (other->IsSameServer(game)) return false;
        seen.push_back(&game);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpReceiveFuzzing(2);
    SSessionParameters parameters;
    parameters.name = "searcher";
    parameters.addressText = "NoAdress";
    parameters.basicType = SESSION_BASIC_LOCAL;
    CSession session(parameters);
    CFuzzTransport searching(session, true);
    CFuzzTransport sweeping(session, false);
    ENetHost* host = searching.GetNetworkHost();
    if (!host) return 0;
    CLanSearch search(searching, std::make_unique<CSteadyClock>());
    CLanSearch sweep(sweeping, std::make_unique<CSteadyClock>());
    search.SetSubnetPrefix("127.0.0.");
    sweep.SetSubnetPrefix("127.0.0.");
    search.Start();
    // Without a network host the sweep only makes its candidates.
    sweep.FindLanGames();

    // One entry of the host's peer table per sender, marked connected so that a request can be queued.
    for (size_t i = 0; i < 4; ++i) {
        ENetPeer& peer = host->peers[i];
        enet_address_set_host(&peer.address, SENDERS[i]);
        peer.state = ENET_PEER_STATE_CONNECTED;
        ++host->connectedPeers;
    }
    std::vector<CSessionConfiguration> swept;
    std::vector<uint8_t> inflated;
    const auto handle = [&](uint8_t choice, const uint8_t* bytes, size_t length) {
        const int kind = choice & 7;
        const bool forSweep = kind >= 5;
        ENetPeer& peer = host->peers[(choice >> 3) & 3];
        peer.address.port = (choice & 0x20) ? SEARCHED_PORT + 1 : SEARCHED_PORT;
        if ((choice & 0x40) && length > 0) {
            inflated.resize(MAXIMUM_PACKET_SIZE + 1);
            for (size_t at = 0; at < inflated.size(); ++at) inflated[at] = bytes[at % length];
            bytes = inflated.data();
            length = inflated.size();
        }
        ENetEvent event{};
        event.peer = &peer;
        switch (kind) {
        case 0:
        case 5: event.type = ENET_EVENT_TYPE_CONNECT; break;
        case 1:
        case 2:
        case 6:
            event.type = ENET_EVENT_TYPE_RECEIVE;
            event.channelID = kind == 2 ? CHANNEL_COMMANDS : CHANNEL_CONTROL;
            event.packet = enet_packet_create(bytes, length, 0);
            if (!event.packet) return;
            break;
        default:
            event.type = ENET_EVENT_TYPE_DISCONNECT;
            event.data = kind == 3 ? DISCONNECT_NOT_JOINED : 0;
            break;
        }
        (forSweep ? sweep : search).HandleNetworkEvent(event, forSweep, swept);
    };
    ForEachFuzzPacket(data, size, handle, [] { return true; });

    if (!AreSound(search.GetFoundSessions(), search.GetCandidates())) std::abort();
    for (const CSessionConfiguration& game : swept) {
        bool candidate = false;
        for (const SLanCandidate& each : sweep.GetSweepCandidates()) candidate |= each.address == game.GetAddress();
        if (!candidate || game.GetGameName().size() > MAXIMUM_PACKET_SIZE) std::abort();
    }
    // The entries leave the table before the host is destroyed, as the search's own connections would.
    for (size_t i = 0; i < 4; ++i) enet_peer_reset(&host->peers[i]);
    return 0;
}
