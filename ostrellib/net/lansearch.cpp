// The LAN game search: candidates of the subnet, connection attempts, the hosts' answers.
#include "net/lansearch.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <enet/enet.h>

#include "net/session.h"
#include "net/transport.h"
#include "net/wireprotocol.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

namespace {

// Looks for games by connecting to the numbered addresses of the local subnet and asking whoever
// accepts for type, status and name. FindLanGames does this in one blocking call; Start, Update
// and Stop spread it out, with at most one new attempt per Update and a fresh round once the last
// attempt is old enough. Both ways meet in HandleEvent, which finds the candidate of a peer, sends
// the request on connection and passes the answers to HandleAnswer. A candidate's status holds its
// progress: negative while not connected, 0 once connected, then what the host tells. The search
// uses the transport's own ENet host and port.
bool IsLoopback(uint32_t networkAddress) { return (ntohl(networkAddress) >> 24) == 127; }

// The last number of the address is 255: the subnet's broadcast address, no host to connect to.
bool IsBroadcast(uint32_t networkAddress) { return (ntohl(networkAddress) & 0xFF) == 0xFF; }

// The first IPv4 address of the machine's host name, unless it is a loopback address.
std::string HostNameAddress() {
    char name[256] = {};
    if (gethostname(name, 255) != 0 || name[0] == '\0') return std::string();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    std::string text;
    if (getaddrinfo(name, nullptr, &hints, &found) == 0 && found) {
        const in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
        // Some systems map their own host name to a 127 address, which tells nothing about the
        // subnet. The text then stays empty and FindLanSubnetPrefix turns to the interfaces.
        if (!IsLoopback(address.s_addr)) text = NetworkAddressText(address.s_addr);
    }
    if (found) freeaddrinfo(found);
    return text;
}

// The address of the first IPv4 interface that is up and not loopback.
std::string InterfaceAddress() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return std::string();
    std::string text;
    for (const ifaddrs* entry = interfaces; entry && text.empty(); entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested first; the family
        // test makes the cast below valid.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        if ((entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP)) continue;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (!IsLoopback(address.s_addr)) text = NetworkAddressText(address.s_addr);
    }
    freeifaddrs(interfaces);
    return text;
}

}  // namespace

std::string SubnetPrefixOf(const std::string& addressText) {
    const size_t dot = addressText.rfind('.');
    return dot == std::string::npos ? std::string() : addressText.substr(0, dot + 1);
}

std::string FindLanSubnetPrefix() {
    std::string address = HostNameAddress();
    if (address.empty()) address = InterfaceAddress();
    return SubnetPrefixOf(address);
}

CLanSearch::CLanSearch(CTransport& transport, std::unique_ptr<CClock> clock)
    : m_transport(transport),
      m_clock(clock ? std::move(clock) : GetSystemInterface()->CreateClock()),
      m_answerLog(LOG_MESSAGING_DEBUG, "server.cpp", __LINE__, {1, 1.0, 1024}) {
    // The clock is left at rest here; it starts with the first connection attempt, in
    // RestartClock.
    m_clock->Reset();
}

CLanSearch::~CLanSearch() = default;

void CLanSearch::SetSubnetPrefix(std::string prefix) {
    m_subnetPrefix = std::move(prefix);
    // A prefix set by the caller counts as known even when it is empty, so no look-up replaces it;
    // an empty one yields no candidates.
    m_prefixKnown = true;
}

const std::string& CLanSearch::GetSubnetPrefix() {
    // A failed look-up is tried again the next time.
    if (!m_prefixKnown) {
        m_subnetPrefix = FindLanSubnetPrefix();
        m_prefixKnown = !m_subnetPrefix.empty();
    }
    return m_subnetPrefix;
}

std::vector<SLanCandidate> CLanSearch::MakeCandidates(int32_t count) {
    const std::string& prefix = GetSubnetPrefix();
    std::vector<SLanCandidate> candidates;
    // Used only to try the prefix once with "1" appended, which stands for the numbers made below.
    in_addr first{};
    // A prefix that gives no IPv4 address must not become the broadcast address 255.255.255.255.
    if (prefix.empty() || inet_pton(AF_INET, (prefix + "1").c_str(), &first) != 1) {
        TRANSPORT_LOG() << "Local games: no subnet to search (\"" << prefix << "\")" << std::endl;
        return candidates;
    }
    for (int32_t number = 1; number <= count; ++number) {
        SLanCandidate candidate;
        candidate.addressText = prefix + std::to_string(number);
        in_addr address{};
        // The result needs no test, because the prefix passed above and the number is the only
        // part that changes. That holds up to 255; a larger count would leave the address zero.
        inet_pton(AF_INET, candidate.addressText.c_str(), &address);
        candidate.address = address.s_addr;
        candidates.push_back(candidate);
    }
    return candidates;
}

void CLanSearch::Connect(const SLanCandidate& candidate) {
    ENetHost* host = m_transport.GetNetworkHost();
    if (!host) return;
    ENetAddress address{};
    // This only starts an attempt; its outcome arrives later as an event. The game must be hosted
    // on the same port number as this transport uses, and HandleEvent relies on that to recognise
    // the peer.
    address.host = candidate.address;
    address.port = m_transport.GetPort();
    ApplyPeerTimeouts(enet_host_connect(host, &address, NETWORK_CHANNEL_COUNT, 0));
}

std::vector<CSessionConfiguration> CLanSearch::FindLanGames() {
    std::vector<CSessionConfiguration> games;
    // Filled before the host is tested, so HandleNetworkEvent does not meet the candidates of an
    // earlier sweep.
    m_sweepCandidates = MakeCandidates(SWEEP_CANDIDATE_COUNT);
    if (!m_transport.GetNetworkHost()) return games;
    // Events are serviced after each attempt, so early hosts can answer while later ones are still
    // being tried. On a silent subnet each servicing lasts one timeout: 50 candidates at 10 ms
    // take about half a second. Answers later than the last servicing are lost.
    for (const SLanCandidate& candidate : m_sweepCandidates) {
        Connect(candidate);
        ServiceEvents(m_sweepCandidates, EForm::SWEEP, &games);
    }
    CloseAllConnections();
    return games;
}

void CLanSearch::Start() {
    m_candidates.clear();
    m_found.RemoveAll();
    // No connection is opened here; Update makes the first one. The games and the progress of an
    // earlier search are forgotten.
    m_candidateIndex = 0;
    m_searching = true;
    m_candidates = MakeCandidates(SEARCH_CANDIDATE_COUNT);
}

const CSessionConfigurationList& CLanSearch::Update() {
    ENetHost* host = m_transport.GetNetworkHost();
    if (!m_candidates.empty() && host) {
        if (m_candidateIndex >= static_cast<int32_t>(m_candidates.size())) {
            // The round is over. The clock was last restarted by the latest attempt, so that one
            // gets the full waiting time before a new round begins; until then Update only
            // listens.
            if (m_clock->GetTime() > RETRY_SECONDS) {
                TRANSPORT_LOG() << "Local games: Retry..." << std::endl;
                // Must come before the index is set back, as it judges the round just finished by
                // marks that the next round's attempts change.
                DropUnconfirmedGames();
                // Attempts that found nobody are dropped; the connected hosts stay.
                for (size_t i = 0; i < host->peerCount; ++i) {
                    ENetPeer& peer = host->peers[i];
                    // The reset raises no event and tells the other side nothing. It frees the
                    // slot for the next round, and the candidate, whose status is still negative,
                    // is tried again.
                    if (peer.state != ENET_PEER_STATE_CONNECTED && peer.state != ENET_PEER_STATE_DISCONNECTED)
                        enet_peer_reset(&peer);
                }
                m_candidateIndex = 0;
            }
        } else {
            // The index moves on even when the candidate is then skipped, so a connected host or a
            // broadcast address costs one update but does not restart the clock.
            SLanCandidate& candidate = m_candidates[static_cast<size_t>(m_candidateIndex++)];
            if (candidate.status < 0 && !IsBroadcast(candidate.address)) {
                // Marked before connecting: a candidate still marked as tried when the round ends
                // did not answer this attempt.
                if (candidate.confirming == CONFIRM_WAITING) candidate.confirming = CONFIRM_TRIED;
                Connect(candidate);
                RestartClock();
            }
        }
    }
    // Done after the attempt above, so its connection request leaves in the same update.
    if (m_searching && host) ServiceEvents(m_candidates, EForm::SEARCH, nullptr);
    m_answerLog.FlushDue();
    return m_found;
}

void CLanSearch::Stop() {
    m_searching = false;
    m_answerLog.FlushAll();
    m_clock->Reset();
    // Closing from this side raises no disconnect event, so the games found stay in m_found until
    // Start empties it.
    CloseAllConnections();
}

void CLanSearch::ServiceEvents(std::vector<SLanCandidate>& candidates, EForm form,
                               std::vector<CSessionConfiguration>* swept) {
    ENetHost* host = m_transport.GetNetworkHost();
    // A negative timeout cast directly would become a huge one: -1 would be 4294967295 ms, about
    // 49 days.
    const uint32_t timeout = static_cast<uint32_t>(std::max(0, m_transport.GetServiceTimeout()));
    ENetEvent event;
    // The limit is tested before the next event is fetched, so none is taken and then dropped; the
    // rest wait for the next call. The timeout applies to each call to enet_host_service, not to
    // the loop as a whole.
    for (int32_t handled = 0; handled < MAXIMUM_EVENTS_PER_UPDATE && enet_host_service(host, &event, timeout) > 0;
         ++handled)
        HandleEvent(event, candidates, form, swept);
}

void CLanSearch::HandleNetworkEvent(ENetEvent& event, bool sweep, std::vector<CSessionConfiguration>& swept) {
    // For events fetched elsewhere; the flag picks the candidate list that belongs to the form.
    // Only a sweep writes to swept, which is why Update can pass a null pointer.
    if (sweep) HandleEvent(event, m_sweepCandidates, EForm::SWEEP, &swept);
    else HandleEvent(event, m_candidates, EForm::SEARCH, &swept);
}

void CLanSearch::HandleEvent(ENetEvent& event, std::vector<SLanCandidate>& candidates, EForm form,
                             std::vector<CSessionConfiguration>* swept) {
    // Every connection of the search goes to the transport's port of a candidate address.
    SLanCandidate* candidate = nullptr;
    // A peer that is no candidate leaves the pointer null, and its event is then ignored apart
    // from freeing its packet.
    if (event.peer && event.peer->address.port == m_transport.GetPort()) {
        for (SLanCandidate& each : candidates)
            if (each.address == event.peer->address.host) candidate = &each;
    }
    switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        if (!candidate) break;
        LogAnswer(*candidate, form == EForm::SEARCH ? "Local games: Found server..." : "Found server...");
        const auto request = EncodeControlHeader(CONTROL_GAME_INFO_REQUEST, 0);
        SendReliable(event.peer, CHANNEL_CONTROL, request.data(), request.size());
        // 0 means connected with no status told yet. It keeps Update from connecting again, and a
        // name that arrives now is not listed.
        candidate->status = 0;
        candidate->gameType = 0;
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        if (candidate && event.channelID == CHANNEL_CONTROL)
            HandleAnswer(event.packet->data, event.packet->dataLength, *candidate, event.peer->address.host, form,
                         swept);
        // ENet leaves a received packet to the receiver, so it is freed on every path, also when
        // nobody reads it. HandleAnswer has copied the name by then.
        enet_packet_destroy(event.packet);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (!candidate) break;
        // A host that closed the connection because it did not join is still there: its game stays
        // listed until the next attempt tells otherwise.
        if (form == EForm::SEARCH && event.data == DISCONNECT_NOT_JOINED && candidate->status == STATUS_LISTED) {
            // The game now has one more attempt to prove itself: Update turns waiting into tried
            // when it connects, the name arriving again sets 0, and without an answer
            // DropUnconfirmedGames removes the game at the end of the round.
            candidate->confirming = CONFIRM_WAITING;
        } else if (form == EForm::SEARCH) {
            HandleLostHost(*candidate, event.peer->address.port);
            candidate->confirming = 0;
        }
        candidate->status = -1;
        candidate->gameType = 0;
        break;
    default:
        break;
    }
}

void CLanSearch::HandleAnswer(const uint8_t* data, size_t length, SLanCandidate& candidate, uint32_t peerAddress,
                              EForm form, std::vector<CSessionConfiguration>* swept) {
    SControlMessage message;
    // A payload too short for a header is not an error here, because the game name comes without
    // one: a name of two letters fails to decode and is handled as a name below.
    const bool hasHeader = DecodeControlMessage(data, length, message);
    if (hasHeader && message.type == CONTROL_SERVER_TYPE) {
        LogAnswer(candidate, "Got gametype...");
        candidate.gameType = static_cast<int32_t>(message.value);
        return;
    }
    if (hasHeader && message.type == CONTROL_GAME_STATUS) {
        LogAnswer(candidate, "Got gamestatus...");
        // A negative status would read as "not connected" and make the search connect again.
        candidate.status = std::max(0, static_cast<int32_t>(message.value));
        // A listed game whose host now tells a status that is not listed has gone.
        if (candidate.confirming != 0 && candidate.status != 1 && candidate.status != 2) {
            // The transport's port can stand for the peer's, since HandleEvent lets only peers
            // with that port get this far.
            HandleLostHost(candidate, m_transport.GetPort());
            candidate.confirming = 0;
        }
        return;
    }
    // Anything else is the game name, when the host has told its status. The search runs on the client's
    // ENet host, which takes a game state of any size; no name is kept that is larger than a packet of
    // the session may be.
    if (length > MAXIMUM_PACKET_SIZE) {
        LogAnswer(candidate, "Local games: answer too large; dropped");
        return;
    }
    // A sweep takes a game of any status but 0, a search only 1 and 2, so a game with status 3
    // appears in the sweep alone. A name that comes before its status finds 0 and is dropped in
    // both forms.
    const bool listable = form == EForm::SWEEP ? candidate.status != 0 : candidate.status == 1 || candidate.status == 2;
    if (!listable) return;
    LogAnswer(candidate, "Added game...");
    // Built before the status is changed below, so the entry carries the status the host told. The
    // length is passed because the packet's text need not end in a zero.
    const CSessionConfiguration game =
        MakeConfiguration(candidate, peerAddress, std::string(reinterpret_cast<const char*>(data), length));
    if (form == EForm::SWEEP) {
        swept->push_back(game);
        // A second name from the same host is ignored until it tells a status again, so it does
        // not add the game twice.
        candidate.status = 0;
        return;
    }
    // A host that was asked again may still have its game in the list, so an entry for the same
    // server is not added twice.
    if (!m_found.FindNodeIf([&game](const CSessionConfiguration& found) { return found.IsSameServer(game); }))
        m_found.AddTail(game);
    candidate.status = STATUS_LISTED;
    candidate.confirming = 0;
}

void CLanSearch::DropUnconfirmedGames() {
    for (SLanCandidate& candidate : m_candidates) {
        // A candidate that has connected again has a status of 0 or more and is spared, as its
        // answers may still be on the way.
        if (candidate.confirming != CONFIRM_TRIED || candidate.status >= 0) continue;
        HandleLostHost(candidate, m_transport.GetPort());
        candidate.confirming = 0;
    }
}

void CLanSearch::LogAnswer(const SLanCandidate& candidate, const char* line) {
    if (m_answerLog.Allow(candidate.addressText, line)) TRANSPORT_LOG() << line << std::endl;
}

void CLanSearch::HandleLostHost(SLanCandidate& candidate, uint16_t peerPort) {
    for (auto* node = m_found.GetHead(); node;) {
        // The successor is read first because Remove takes the node out of the list. The loop goes
        // on after a match, so no second entry of that host is left behind.
        auto* next = node->next;
        if (node->value.GetAddress() == candidate.address && node->value.GetPort() == peerPort) m_found.Remove(node);
        node = next;
    }
}

CSessionConfiguration CLanSearch::MakeConfiguration(const SLanCandidate& candidate, uint32_t peerAddress,
                                                    const std::string& gameName) const {
    // The address goes in both as the candidate's text and as the peer's number; HandleEvent has
    // already found the two to be the same.
    return CSessionConfiguration(m_transport.GetSession().GetName(), candidate.addressText, m_transport.GetPort(),
                                 gameName, peerAddress, candidate.gameType, SESSION_BASIC_CLIENT, candidate.status,
                                 CVersion());
}

void CLanSearch::RestartClock() {
    m_clock->Reset();
    m_clock->Start();
}

void CLanSearch::CloseAllConnections() {
    ENetHost* host = m_transport.GetNetworkHost();
    if (!host) return;
    for (size_t i = 0; i < host->peerCount; ++i) {
        ENetPeer& peer = host->peers[i];
        // Connected hosts are told of the end, while unfinished attempts are just forgotten. The
        // loop covers every peer of the transport's host, not just those of the search, so it must
        // not run while a connection is still needed.
        if (peer.state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&peer, 0);
        else if (peer.state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(&peer);
    }
    enet_host_flush(host);
}
