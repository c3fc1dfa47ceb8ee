// The LAN game search, entirely inside the loopback range: the subnet prefix is "127.0.0." and every
// host of a test is bound to 127.0.0.5 on the port the search tries, so it is found exactly once.
#include "net/lansearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <enet/enet.h>

#include "loopback.h"
#include "net/session.h"
#include "net/transport.h"
#include "net/wireprotocol.h"
#include "platform/clock.h"

namespace {

constexpr const char* SUBNET = "127.0.0.";
constexpr const char* HOST_ADDRESS = "127.0.0.5";

uint32_t NetworkAddress(const char* text) {
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

// A clock whose time the test sets.
class CManualClock final : public CSteadyClock {
public:
    explicit CManualClock(double& now) : m_now(now) {}

protected:
    int64_t ReadCounter() const override { return static_cast<int64_t>(m_now * 1e9); }

private:
    double& m_now;
};

// The searching side: a transport with an ENet host of 255 peers bound to no address, as the client
// transport has, trying the given port; it services for 2 ms so that a pass of 255 steps is quick.
class CSearchingTransport final : public CTransport {
public:
    CSearchingTransport(CSession& session, int32_t port) : CTransport(session) {
        m_port = port;
        m_networkHost = CreateNetworkHost(nullptr, 255, 0, 0);  // as the client's
        m_serviceTimeout = 2;
    }
    ~CSearchingTransport() override {
        if (m_networkHost) enet_host_destroy(m_networkHost);
    }
    void PostCommand(std::unique_ptr<CCommand>) override {}
    void Update(int32_t) override {}
    int32_t GetServerType() override { return 0; }
    // The connections to the address, in any state but disconnected.
    int32_t CountPeers(uint32_t address) const {
        int32_t count = 0;
        for (size_t i = 0; i < m_networkHost->peerCount; ++i)
            count += m_networkHost->peers[i].address.host == address &&
                     m_networkHost->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
        return count;
    }
};

SSessionParameters SearcherParameters() {
    SSessionParameters parameters;
    parameters.name = "searcher";
    parameters.addressText = "NoAdress";
    parameters.basicType = SESSION_BASIC_LOCAL;
    return parameters;
}

// A bare host at 127.0.0.5 that answers a game-information request with whatever packets the test
// scripts; it can also be serviced from a thread of its own while a sweep blocks.
class CScriptedHost {
public:
    using SPackets = std::vector<std::vector<uint8_t>>;

    CScriptedHost() {
        ENetAddress address{};
        enet_address_set_host(&address, HOST_ADDRESS);
        address.port = 0;
        m_host = enet_host_create(&address, 4, NETWORK_CHANNEL_COUNT, 0, 0);
    }
    ~CScriptedHost() {
        StopThread();
        if (m_host) enet_host_destroy(m_host);
    }
    CScriptedHost(const CScriptedHost&) = delete;
    CScriptedHost& operator=(const CScriptedHost&) = delete;

    int32_t GetPort() const { return m_host ? m_host->address.port : 0; }
    // The packets sent in answer to a request (type 21).
    void SetAnswer(SPackets packets) { m_answer = std::move(packets); }
    // Sends a packet on the control channel to the connected searcher.
    void Send(const std::vector<uint8_t>& bytes) {
        if (!m_peer) return;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(m_peer, CHANNEL_CONTROL, packet) != 0) enet_packet_destroy(packet);
        enet_host_flush(m_host);
    }
    void Pump(uint32_t milliseconds = 0) {
        ENetEvent event;
        while (m_host && enet_host_service(m_host, &event, milliseconds) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) m_peer = event.peer;
            if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == m_peer) m_peer = nullptr;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                SControlMessage message;
                if (DecodeControlMessage(event.packet->data, event.packet->dataLength, message) &&
                    message.type == CONTROL_GAME_INFO_REQUEST) {
                    ++m_requests;
                    for (const auto& packet : m_answer) Send(packet);
                }
                enet_packet_destroy(event.packet);
            }
        }
    }
    void StartThread() {
        m_running = true;
        m_thread = std::thread([this] {
            while (m_running) Pump(1);
        });
    }
    void StopThread() {
        m_running = false;
        if (m_thread.joinable()) m_thread.join();
    }
    bool IsConnected() const { return m_peer != nullptr; }
    int32_t GetRequests() const { return m_requests; }

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    SPackets m_answer;
    std::atomic<bool> m_running{false};
    std::atomic<int32_t> m_requests{0};
    std::thread m_thread;
};

std::vector<uint8_t> Control(int32_t type, uint32_t value) {
    const auto header = EncodeControlHeader(type, value);
    return std::vector<uint8_t>(header.begin(), header.end());
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// One searcher with a manual search clock.
struct SSearcher {
    explicit SSearcher(int32_t port)
        : session(SearcherParameters()), transport(session, port), search(transport, std::make_unique<CManualClock>(now)) {
        search.SetSubnetPrefix(SUBNET);
    }
    double now = 100.0;
    CSession session;
    CSearchingTransport transport;
    CLanSearch search;
};

// A game host at 127.0.0.5 (or the given address) on a free port (or the given one): the host
// transport of a host session, updated through the session (or on its own while sessions make no
// network transports).
struct SHost {
    explicit SHost(const char* address = HOST_ADDRESS, int32_t port = 0) : session(Parameters(address, port)) {
        transport = dynamic_cast<CHostTransport*>(session.GetTransport());
        if (!transport) {
            own = std::make_unique<CHostTransport>(session, address, port, 8, 0, 0);
            transport = own.get();
        }
        transport->SetServiceTimeout(1);
        // The searcher never joins; the tests that are not about it keep its connection.
        transport->SetJoinTimeout(60.0);
    }
    static SSessionParameters Parameters(const char* address, int32_t port) {
        SSessionParameters parameters = loopback::HostParameters(std::string("host ") + address);
        parameters.addressText = address;
        parameters.port = port;
        return parameters;
    }
    void Update() {
        if (own) own->Update(0);
        else session.Update();
    }
    CSession session;
    std::unique_ptr<CHostTransport> own;
    CHostTransport* transport = nullptr;
};

// Steps the search (and the other side) until done holds; false after the time limit.
bool StepUntil(CLanSearch& search, const std::function<void()>& other, const std::function<bool()>& done) {
    return loopback::RunUntil(done, [&] {
        search.Update();
        other();
    });
}

// Steps the search (and the other side) for the given time.
void StepFor(CLanSearch& search, const std::function<void()>& other, double seconds) {
    loopback::RunUntil([] { return false; }, [&] {
        search.Update();
        other();
    }, seconds);
}

}  // namespace

TEST(LanSearch, SubnetPrefixIsTheAddressUpToItsLastDot) {
    struct Case { const char* address; const char* prefix; };
    for (const auto& c : std::initializer_list<Case>{{"192.168.1.7", "192.168.1."}, {"10.0.0.1", "10.0.0."}, {"", ""},
                                                    {"nodots", ""}}) {
        EXPECT_EQ(SubnetPrefixOf(c.address), c.prefix) << c.address;
    }
}

TEST(LanSearch, CandidatesOfTheSearchAndTheSweep) {
    SSearcher searcher(1);
    searcher.search.Start();
    const auto& candidates = searcher.search.GetCandidates();
    ASSERT_EQ(candidates.size(), 255u);
    EXPECT_EQ(candidates.front().addressText, "127.0.0.1");
    EXPECT_EQ(candidates.back().addressText, "127.0.0.255");
    EXPECT_EQ(candidates[4].address, NetworkAddress(HOST_ADDRESS));
    for (const SLanCandidate& candidate : candidates) EXPECT_EQ(candidate.status, -1);
    searcher.search.Stop();

    // The sweep tries .1 to .254 and finds nobody on port 1.
    EXPECT_TRUE(searcher.search.FindLanGames().empty());
    const auto& swept = searcher.search.GetSweepCandidates();
    ASSERT_EQ(swept.size(), 254u);
    EXPECT_EQ(swept.front().addressText, "127.0.0.1");
    EXPECT_EQ(swept.back().addressText, "127.0.0.254");
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress("127.0.0.9")), 0);  // every connection closed

    // A prefix that gives no address searches nothing (and never the broadcast address).
    for (const char* prefix : {"", "not.an.address.", "300.1.1."}) {
        searcher.search.SetSubnetPrefix(prefix);
        searcher.search.Start();
        EXPECT_TRUE(searcher.search.GetCandidates().empty()) << prefix;
        searcher.search.Update();
        searcher.search.Stop();
    }
}

TEST(LanSearch, OneCandidatePerStepAndNeverTheBroadcastAddress) {
    SSearcher searcher(1);
    loopback::CLogRecorder log;
    searcher.search.Start();
    for (int step = 0; step < 255; ++step) {
        EXPECT_EQ(searcher.search.GetCandidateIndex(), step);
        searcher.search.Update();
    }
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress("127.0.0.254")), 1);
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress("127.0.0.255")), 0);

    // All tried: a new pass waits until 5 seconds after the last attempt.
    searcher.now += 4.0;
    searcher.search.Update();
    EXPECT_EQ(searcher.search.GetCandidateIndex(), 255);
    EXPECT_FALSE(log.Has("Local games: Retry..."));
    searcher.now += 2.0;
    searcher.search.Update();
    EXPECT_TRUE(log.Has("Local games: Retry..."));
    EXPECT_EQ(searcher.search.GetCandidateIndex(), 0);
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress("127.0.0.254")), 0);  // unanswered attempts dropped

    // Stop closes every connection and keeps the candidates; later steps still move the pacing on.
    searcher.search.Update();
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress("127.0.0.1")), 1);
    searcher.search.Stop();
    EXPECT_FALSE(searcher.search.IsSearching());
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress("127.0.0.1")), 0);
    EXPECT_EQ(searcher.search.GetCandidates().size(), 255u);
    EXPECT_EQ(searcher.search.GetCandidateIndex(), 1);
    searcher.search.Update();
    EXPECT_EQ(searcher.search.GetCandidateIndex(), 2);
}

TEST(LanSearch, AHostIsFoundOnceLostOnDisconnectAndFoundAgain) {
    SHost host;
    ASSERT_TRUE(host.transport->IsListening());
    SSearcher searcher(host.transport->GetPort());
    const auto updateHost = [&] { host.Update(); };

    searcher.search.Start();
    ASSERT_TRUE(StepUntil(searcher.search, updateHost, [&] { return searcher.search.GetFoundSessions().GetCount() == 1; }));
    const CSessionConfiguration found = searcher.search.GetFoundSessions().GetHead()->value;
    EXPECT_EQ(found.GetAddressText(), HOST_ADDRESS);
    EXPECT_EQ(found.GetAddress(), NetworkAddress(HOST_ADDRESS));
    EXPECT_EQ(found.GetPort(), host.transport->GetPort());
    EXPECT_EQ(found.GetGameName(), "Default Game");
    EXPECT_EQ(found.GetSessionType(), SESSION_TYPE_HOST);
    EXPECT_EQ(found.GetStatus(), 1);
    EXPECT_EQ(found.GetSessionName(), "searcher");
    EXPECT_EQ(found.GetBasicType(), SESSION_BASIC_CLIENT);
    EXPECT_EQ(searcher.search.GetCandidates()[4].status, CLanSearch::STATUS_LISTED);

    // Through the rest of the pass and a whole second one the game is listed once, over one connection.
    ASSERT_TRUE(StepUntil(searcher.search, updateHost, [&] { return searcher.search.GetCandidateIndex() == 255; }));
    searcher.now += 6.0;
    searcher.search.Update();
    ASSERT_EQ(searcher.search.GetCandidateIndex(), 0);
    ASSERT_TRUE(StepUntil(searcher.search, updateHost, [&] { return searcher.search.GetCandidateIndex() == 255; }));
    EXPECT_EQ(searcher.search.GetFoundSessions().GetCount(), 1);
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress(HOST_ADDRESS)), 1);

    // The host drops its connections: the game leaves the list and its address is tried again.
    host.transport->Disconnect(0);
    ASSERT_TRUE(StepUntil(searcher.search, updateHost, [&] { return searcher.search.GetFoundSessions().IsEmpty(); }));
    EXPECT_EQ(searcher.search.GetCandidates()[4].status, -1);
    searcher.now += 6.0;
    ASSERT_TRUE(StepUntil(searcher.search, updateHost, [&] { return searcher.search.GetFoundSessions().GetCount() == 1; }));
    EXPECT_EQ(searcher.search.GetFoundSessions().GetHead()->value.GetAddressText(), HOST_ADDRESS);
}

// Each host's game is kept with its own address and port: when the host listed first leaves, the other
// stays, and when that one leaves too, the list is empty (a game found by its position in the list
// would be looked for at a position that no longer exists).
TEST(LanSearch, TwoHostsAreListedAndLostEachByItsOwnAddress) {
    SHost alpha;
    ASSERT_TRUE(alpha.transport->IsListening());
    SHost beta("127.0.0.6", alpha.transport->GetPort());
    ASSERT_TRUE(beta.transport->IsListening());
    alpha.session.GetConfiguration().SetGameName("Alpha");
    beta.session.GetConfiguration().SetGameName("Beta");
    SSearcher searcher(alpha.transport->GetPort());
    const auto updateHosts = [&] {
        alpha.Update();
        beta.Update();
    };
    const auto names = [&] {
        std::vector<std::string> found;
        for (const CSessionConfiguration& game : searcher.search.GetFoundSessions())
            found.push_back(game.GetAddressText() + " " + game.GetGameName());
        return found;
    };

    searcher.search.Start();
    ASSERT_TRUE(StepUntil(searcher.search, updateHosts, [&] { return names().size() == 2; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"127.0.0.5 Alpha", "127.0.0.6 Beta"}));
    for (const CSessionConfiguration& game : searcher.search.GetFoundSessions()) {
        EXPECT_EQ(game.GetSessionType(), SESSION_TYPE_HOST);
        EXPECT_EQ(game.GetPort(), alpha.transport->GetPort());
    }

    alpha.transport->Disconnect(0);
    ASSERT_TRUE(StepUntil(searcher.search, updateHosts, [&] { return names().size() == 1; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"127.0.0.6 Beta"}));
    beta.transport->Disconnect(0);
    EXPECT_TRUE(StepUntil(searcher.search, updateHosts, [&] { return names().empty(); }));

    // Both are found again in the next pass; Stop keeps what was found, Start begins afresh.
    ASSERT_TRUE(StepUntil(searcher.search, updateHosts, [&] { return searcher.search.GetCandidateIndex() == 255; }));
    searcher.now += 6.0;
    ASSERT_TRUE(StepUntil(searcher.search, updateHosts, [&] { return names().size() == 2; }));
    searcher.search.Stop();
    EXPECT_EQ(names().size(), 2u);
    searcher.search.Start();
    EXPECT_TRUE(names().empty());
}

TEST(LanSearch, ShortAndMalformedAnswers) {
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> answer;  // sent in one go on the request
        std::vector<std::vector<uint8_t>> later;   // sent after the searcher has taken the answer
        bool listed;
        int32_t sessionType;
        std::string gameName;
    };
    const std::vector<uint8_t> nameOfEightBytesStartingWith14 = {14, 0, 0, 0, 'a', 'b', 'c', 'd'};
    for (const auto& c : std::initializer_list<Case>{
             {"whole answer", {Control(14, 3), Control(20, 1), Bytes("Alpha game")}, {}, true, 3, "Alpha game"},
             {"short name", {Control(14, 3), Control(20, 2), Bytes("Bob")}, {}, true, 3, "Bob"},
             {"empty name", {Control(14, 3), Control(20, 1), {}}, {}, true, 3, ""},
             {"short packet before the status is dropped", {Bytes("abc"), Control(14, 3)}, {Control(20, 1), Bytes("Late")},
              true, 3, "Late"},
             {"type in one step, name in a later one", {Control(14, 3), Control(20, 1)}, {Bytes("Later")}, true, 3, "Later"},
             {"a name that reads as a type message", {Control(20, 1), nameOfEightBytesStartingWith14}, {}, false, 0, ""},
             {"status 0 is never listed", {Control(14, 3), Control(20, 0), Bytes("Closed")}, {}, false, 0, ""},
             {"status 3 is never listed", {Control(14, 3), Control(20, 3), Bytes("Full")}, {}, false, 0, ""},
             {"negative status", {Control(14, 3), Control(20, 0xFFFFFFFF), Bytes("Odd")}, {}, false, 0, ""},
             {"a type of its own", {Control(99, 1), Control(20, 1), Bytes("Own")}, {}, true, 0, "Own"},
             {"a name larger than the largest packet",
              {Control(14, 3), Control(20, 1), std::vector<uint8_t>(MAXIMUM_PACKET_SIZE + 1, 'x')}, {}, false, 0, ""}}) {
        CScriptedHost host;
        ASSERT_NE(host.GetPort(), 0);
        host.SetAnswer(c.answer);
        SSearcher searcher(host.GetPort());
        searcher.search.Start();
        ASSERT_TRUE(StepUntil(searcher.search, [&] { host.Pump(); }, [&] { return host.GetRequests() == 1; })) << c.name;
        // Let the answer arrive completely, then send the rest.
        StepFor(searcher.search, [&] { host.Pump(); }, 0.1);
        for (const auto& packet : c.later) host.Send(packet);
        if (c.listed) {
            EXPECT_TRUE(StepUntil(searcher.search, [&] { host.Pump(); },
                                  [&] { return !searcher.search.GetFoundSessions().IsEmpty(); })) << c.name;
        }
        StepFor(searcher.search, [&] { host.Pump(); }, 0.1);
        const CSessionConfigurationList& found = searcher.search.GetFoundSessions();
        ASSERT_EQ(found.GetCount(), c.listed ? 1 : 0) << c.name;
        if (!c.listed) continue;
        EXPECT_EQ(found.GetHead()->value.GetSessionType(), c.sessionType) << c.name;
        EXPECT_EQ(found.GetHead()->value.GetGameName(), c.gameName) << c.name;
        EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress(HOST_ADDRESS)), 1) << c.name;
    }
}

TEST(LanSearch, TheSweepFindsTheHostOnce) {
    CScriptedHost host;
    ASSERT_NE(host.GetPort(), 0);
    host.SetAnswer({Control(14, 3), Control(20, 1), Bytes("Swept")});
    SSearcher searcher(host.GetPort());
    loopback::CLogRecorder log;
    host.StartThread();
    const std::vector<CSessionConfiguration> games = searcher.search.FindLanGames();
    host.StopThread();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].GetAddressText(), HOST_ADDRESS);
    EXPECT_EQ(games[0].GetGameName(), "Swept");
    EXPECT_EQ(games[0].GetSessionType(), 3);
    EXPECT_EQ(games[0].GetStatus(), 1);
    EXPECT_EQ(log.Count("Found server..."), 1);
    EXPECT_EQ(log.Count("Added game..."), 1);
    EXPECT_EQ(searcher.transport.CountPeers(NetworkAddress(HOST_ADDRESS)), 0);  // closed after the sweep
}

// A host closes a searcher's connection that does not join: the game stays listed, its address is
// tried again in the next pass and the game is found again, listed once. When the host has gone by
// then, the attempt finds nobody and the game leaves the list as the pass after it begins.
TEST(LanSearch, AGameStaysListedWhileItsHostClosesTheUnjoinedConnection) {
    auto host = std::make_unique<SHost>();
    ASSERT_TRUE(host->transport->IsListening());
    host->transport->SetJoinTimeout(0.2);
    SSearcher searcher(host->transport->GetPort());
    CLanSearch& search = searcher.search;
    const auto updateHost = [&] {
        if (host) host->Update();
    };
    const auto candidate = [&]() -> const SLanCandidate& { return search.GetCandidates()[4]; };
    const auto nextPass = [&] {
        EXPECT_TRUE(StepUntil(search, updateHost, [&] { return search.GetCandidateIndex() == 255; }));
        searcher.now += 6.0;
        search.Update();
        EXPECT_EQ(search.GetCandidateIndex(), 0);
    };
    search.Start();
    ASSERT_TRUE(StepUntil(search, updateHost, [&] { return search.GetFoundSessions().GetCount() == 1; }));
    ASSERT_TRUE(StepUntil(search, updateHost, [&] { return candidate().confirming == CLanSearch::CONFIRM_WAITING; }));
    EXPECT_EQ(candidate().status, -1);
    EXPECT_EQ(search.GetFoundSessions().GetCount(), 1);

    nextPass();
    ASSERT_TRUE(StepUntil(search, updateHost, [&] { return candidate().status == CLanSearch::STATUS_LISTED; }));
    EXPECT_EQ(candidate().confirming, 0);
    EXPECT_EQ(search.GetFoundSessions().GetCount(), 1);

    ASSERT_TRUE(StepUntil(search, updateHost, [&] { return candidate().confirming == CLanSearch::CONFIRM_WAITING; }));
    host.reset();
    nextPass();  // the address was passed before the host closed: not tried yet, still listed
    EXPECT_EQ(search.GetFoundSessions().GetCount(), 1);
    nextPass();  // tried in vain
    EXPECT_TRUE(search.GetFoundSessions().IsEmpty());
    EXPECT_EQ(candidate().confirming, 0);
}

// A hostile host that answers without end cannot flood the log: each kind of line about its address is
// written about once a second, and the rest is summed up (here when the search stops).
TEST(LanSearch, AFloodOfAnswersIsLoggedOnceASecondAndSummedUp) {
    loopback::CLogRecorder log;
    CScriptedHost host;
    ASSERT_NE(host.GetPort(), 0);
    const int32_t flood = 2000;
    CScriptedHost::SPackets answer(flood, Control(14, 3));
    answer.push_back(Control(20, 1));
    answer.push_back(Bytes("Flood"));
    host.SetAnswer(answer);
    SSearcher searcher(host.GetPort());
    const auto start = std::chrono::steady_clock::now();
    searcher.search.Start();
    ASSERT_TRUE(StepUntil(searcher.search, [&] { host.Pump(); },
                          [&] { return !searcher.search.GetFoundSessions().IsEmpty(); }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    searcher.search.Stop();
    const int32_t logged = log.Count("Got gametype...");
    EXPECT_LE(logged, static_cast<int32_t>(seconds) + 1);
    // Every answer is either a line or counted in a summary.
    const std::string summary = "... ";
    const std::string kind = " more suppressed: Got gametype... from " + std::string(HOST_ADDRESS);
    int32_t suppressed = 0;
    for (int32_t n = 1; n <= flood; ++n)
        suppressed += n * log.Count(summary + std::to_string(n) + kind);
    EXPECT_EQ(logged + suppressed, flood);
}
