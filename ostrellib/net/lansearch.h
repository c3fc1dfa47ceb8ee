// The LAN game search of the client transport. It tries every address of the machine's /24 subnet on
// the transport's own port, asks each host that answers for its game (control message 21: the host
// answers its server type, 14, its game status, 20, and the bare game name) and turns the answers
// into session configurations. Two forms share the answer handling: a blocking sweep over .1 to .254
// (FindLanGames), and a search spread over frames (Start, then Update once per frame, Stop) that
// opens one connection per frame and starts a new pass 5 seconds after the last attempt of the
// previous one; a listed game leaves the list when its host disconnects and is looked for again.
//
// What a host has answered is kept with its candidate address (the port is always the transport's),
// so answers that arrive late, or between other hosts' answers, stay with their host, and a lost host
// is found in the list by its address and port. A control packet shorter than its 8-byte header is
// never read as a header: it is a game name when the host's status is known, otherwise it is dropped.
// The broadcast address .255 is a candidate of the search but is never connected to.
//
// A host closes a connection that does not join within a few seconds (DISCONNECT_NOT_JOINED): the game
// it answered stays listed and its address is tried again in the pass that follows; when that attempt
// finds nobody (by the start of the next pass) or the host no longer tells a status that lists it, the
// game leaves the list. Every line the search logs about a host's answers is limited per address and
// kind (log/loglimiter.h), so that a hostile host cannot flood the log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "log/loglimiter.h"
#include "net/sessionconfiguration.h"

class CClock;
class CTransport;
typedef struct _ENetEvent ENetEvent;

// One address of the subnet.
struct SLanCandidate {
    uint32_t address = 0;     // network address of the text
    std::string addressText;  // dotted
    // -1 not connected; 0 connected, no game status yet; otherwise the game status the host reported
    // (games are listed for 1 and 2); 3 once listed.
    int32_t status = -1;
    int32_t gameType = 0;     // the server type the host reported; 0 until it has
    // Its game is listed while the host closed the connection as unjoined: CONFIRM_WAITING until the
    // address is tried again, CONFIRM_TRIED once it was; an answer that lists it ends it.
    int32_t confirming = 0;
};

class CLanSearch {
public:
    static constexpr int32_t SEARCH_CANDIDATE_COUNT = 255;  // .1 to .255
    static constexpr int32_t SWEEP_CANDIDATE_COUNT = 254;   // .1 to .254
    static constexpr double RETRY_SECONDS = 5.0;
    static constexpr int32_t STATUS_LISTED = 3;
    static constexpr int32_t CONFIRM_WAITING = 1;
    static constexpr int32_t CONFIRM_TRIED = 2;

    // The search of a transport: its ENet host, its port, its session's name and its service
    // time-out. The search clock comes from the platform object unless one is given.
    explicit CLanSearch(CTransport& transport, std::unique_ptr<CClock> clock = nullptr);
    ~CLanSearch();
    CLanSearch(const CLanSearch&) = delete;
    CLanSearch& operator=(const CLanSearch&) = delete;

    // The subnet to search, such as "192.168.1." (a test gives "127.0.0."); by default the machine's
    // own (FindLanSubnetPrefix), looked up when first needed.
    void SetSubnetPrefix(std::string prefix);
    const std::string& GetSubnetPrefix();

    // The blocking sweep: one connection attempt per address, each followed by servicing the network
    // for the service time-out and again as long as events come; then every connection is closed.
    std::vector<CSessionConfiguration> FindLanGames();

    // Empties the candidates and the found games and starts the search at the first candidate.
    void Start();
    // One step of the search: the pacing (one connection attempt, or a new pass when all were tried
    // and 5 seconds have passed), then, while the search runs, every waiting network event. Returns
    // the games found.
    const CSessionConfigurationList& Update();
    // Ends the search: closes every connection. The candidates, the games found and the pacing stay:
    // a later Update still tries the next candidate but takes no answer (the client transport
    // listens to its host alone), and Start begins afresh.
    void Stop();
    bool IsSearching() const { return m_searching; }

    const CSessionConfigurationList& GetFoundSessions() const { return m_found; }
    const std::vector<SLanCandidate>& GetCandidates() const { return m_candidates; }
    // The candidates of the last sweep.
    const std::vector<SLanCandidate>& GetSweepCandidates() const { return m_sweepCandidates; }
    int32_t GetCandidateIndex() const { return m_candidateIndex; }

    // One network event as the services of the search (sweep false: the candidates of Start) and of
    // the sweep (the candidates of the last sweep; the games it lists are appended to swept) hand
    // it on: a connection made, a host's answer, a connection closed. Public so that a fuzz target
    // can feed hosts' answers without sockets.
    void HandleNetworkEvent(ENetEvent& event, bool sweep, std::vector<CSessionConfiguration>& swept);

private:
    enum class EForm { SWEEP, SEARCH };

    // The candidates prefix + 1 to prefix + count; none without a prefix.
    std::vector<SLanCandidate> MakeCandidates(int32_t count);
    void Connect(const SLanCandidate& candidate);
    // Takes every event that comes within the service time-out, at most MAXIMUM_EVENTS_PER_UPDATE,
    // handling each for the form.
    void ServiceEvents(std::vector<SLanCandidate>& candidates, EForm form, std::vector<CSessionConfiguration>* swept);
    void HandleEvent(ENetEvent& event, std::vector<SLanCandidate>& candidates, EForm form,
                     std::vector<CSessionConfiguration>* swept);
    // A channel-1 packet from a candidate: its type, its status or its game name.
    void HandleAnswer(const uint8_t* data, size_t length, SLanCandidate& candidate, uint32_t peerAddress, EForm form,
                      std::vector<CSessionConfiguration>* swept);
    // A host of the search is gone: its game leaves the list and its address is tried again.
    void HandleLostHost(SLanCandidate& candidate, uint16_t peerPort);
    // A pass begins: the games whose hosts closed the connection and were not found again leave the
    // list.
    void DropUnconfirmedGames();
    // Logs the line unless the limit for the candidate's address and this kind holds it back.
    void LogAnswer(const SLanCandidate& candidate, const char* line);
    CSessionConfiguration MakeConfiguration(const SLanCandidate& candidate, uint32_t peerAddress,
                                            const std::string& gameName) const;
    void RestartClock();
    // Disconnects every peer of the transport's ENet host at once and flushes.
    void CloseAllConnections();

    CTransport& m_transport;
    std::unique_ptr<CClock> m_clock;
    std::string m_subnetPrefix;
    bool m_prefixKnown = false;
    std::vector<SLanCandidate> m_candidates;
    std::vector<SLanCandidate> m_sweepCandidates;
    CSessionConfigurationList m_found;
    bool m_searching = false;
    int32_t m_candidateIndex = 0;
    CLogLimiter m_answerLog;
};

// The prefix of the machine's /24 subnet: its own address text up to and including the last ".".
// The own address is the first IPv4 address of the host name; when that is a loopback address (as on
// a default Debian install) or there is none, the first IPv4 interface that is not loopback is
// taken. Empty when neither gives an address.
std::string FindLanSubnetPrefix();
// The prefix part of a dotted address, up to and including its last "."; empty without one.
std::string SubnetPrefixOf(const std::string& addressText);
