// A host and clients over ENet on 127.0.0.1, all in this process: joining, one identity stream for
// every machine, the tick, the history replay, leaving, dropping, banning and the server-type query.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "file/memoryfile.h"
#include "id/id.h"
#include "loopback.h"
#include "persist/writer.h"
#include "testcommands.h"

using loopback::CLoopbackGame;

namespace {
std::vector<int32_t> MachinesOf(const CSession& session) {
    std::vector<int32_t> machines;
    for (int32_t machine : session.GetMachines()) machines.push_back(machine);
    return machines;
}

bool HasMachine(const CSession& session, int32_t machine) { return session.GetMachines().Contains(machine); }

// What each machine executed, in order: (identity, value).
std::vector<std::pair<uint32_t, int32_t>> StreamOf(const std::string& machine) {
    std::vector<std::pair<uint32_t, int32_t>> stream;
    for (const SExecution& execution : GetExecutions())
        if (execution.sourceName == machine) stream.emplace_back(execution.identity, execution.value);
    return stream;
}

uint32_t Loopback() {
    in_addr address{};
    inet_pton(AF_INET, loopback::ADDRESS, &address);
    return address.s_addr;
}

// A session command that calls a test's function when it runs on the named machine: lets the host
// act while a joining client replays the history.
constexpr int32_t TYPE_TRIGGER = 1101;  // keyword "text4" borrowed as a type id

std::function<void()>& GetTriggerAction() {
    static std::function<void()> action;
    return action;
}

class CTrigger final : public CCommand {
public:
    CTrigger() : CCommand(TYPE_TRIGGER, 0, false, 0, 0) {}
    void Execute() override {
        if (GetSourceName() != "first" || !GetTriggerAction()) return;
        auto action = std::move(GetTriggerAction());
        GetTriggerAction() = nullptr;
        action();
    }
    int32_t GetType() const override { return TYPE_TRIGGER; }
    bool IsSessionCommand() const override { return true; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return true; }
};

class CEventRecorder final : public CSessionInfoObserver {
public:
    void OnSessionEvent(int32_t event) override { events.push_back(event); }
    bool Saw(int32_t event) const { return std::count(events.begin(), events.end(), event) > 0; }
    std::vector<int32_t> events;
};

class Multiplayer : public testing::Test {
protected:
    void SetUp() override {
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
        RegisterTestCommandPrototypes();
        RegisterCommandPrototype(std::make_unique<CTrigger>());
        GetExecutions().clear();
    }
    void TearDown() override {
        ClearCommandPrototypes();
        ShutdownIdRegistry();
    }

    loopback::CLogRecorder m_log;
};
}  // namespace

TEST_F(Multiplayer, ClientsJoinWithTheirMachineIdsAndTheSuccessor) {
    CLoopbackGame game;
    ASSERT_TRUE(game.HostTransport().IsListening());
    EXPECT_NE(game.GetPort(), 0);
    CSession& first = game.AddClient("first");
    ASSERT_TRUE(game.Join(first));
    EXPECT_EQ(first.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(first.GetMachineId(), 2);
    EXPECT_EQ(MachinesOf(first), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(first.IsSuccessor());
    EXPECT_EQ(first.GetHostAddress(), Loopback());

    CSession& second = game.AddClient("second");
    ASSERT_TRUE(game.Join(second));
    EXPECT_EQ(second.GetMachineId(), 3);
    EXPECT_EQ(MachinesOf(second), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(second.IsSuccessor());  // the successor announcement repeats machine 2
    ASSERT_TRUE(game.RunUntil([&] { return HasMachine(first, 3); }));

    EXPECT_EQ(MachinesOf(game.Host()), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(game.HostTransport().GetSuccessor(), 2);
    EXPECT_EQ(game.HostTransport().GetClientCount(), 2);
    EXPECT_EQ(static_cast<uint32_t>(game.Host().GetMachineAddress(2)), Loopback());
    EXPECT_NE(game.Host().GetMachinePort(3), -1);
    EXPECT_EQ(game.Host().GetMachineAddress(4), -1);
    EXPECT_TRUE(m_log.Has("New Client Connected"));
}

TEST_F(Multiplayer, EveryMachineExecutesOneIdentityStreamUnderConcurrentPosts) {
    CLoopbackGame game;
    ASSERT_TRUE(game.AddAndJoin("first") && game.AddAndJoin("second"));
    CSession& first = game.Client(0);
    CSession& second = game.Client(1);

    constexpr int32_t ROUNDS = 12;
    for (int32_t round = 0; round < ROUNDS; ++round) {
        game.Host().PostCommand(std::make_unique<CTestOrder>(1000 + round));
        first.PostCommand(std::make_unique<CTestOrder>(2000 + round));
        first.PostCommand(std::make_unique<CTestOrder>(2500 + round));
        second.PostCommand(std::make_unique<CTestOrder>(3000 + round));
        game.UpdateAll();
    }
    const size_t total = 4 * ROUNDS;
    ASSERT_TRUE(game.RunUntil([&] {
        return StreamOf("host").size() == total && StreamOf("first").size() == total &&
               StreamOf("second").size() == total;
    }));

    const auto stream = StreamOf("host");
    EXPECT_EQ(StreamOf("first"), stream);
    EXPECT_EQ(StreamOf("second"), stream);
    for (size_t i = 1; i < stream.size(); ++i) EXPECT_EQ(stream[i].first, stream[i - 1].first + 1) << i;
    std::vector<int32_t> sorted;
    for (const auto& executed : stream) sorted.push_back(executed.second);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a command ran twice";
    // Each machine's commands run in the order in which that machine posted them.
    std::map<int32_t, std::vector<int32_t>> posted;  // by the machine's value range
    for (int32_t round = 0; round < ROUNDS; ++round) {
        posted[1000].push_back(1000 + round);
        posted[2000].push_back(2000 + round);
        posted[2000].push_back(2500 + round);
        posted[3000].push_back(3000 + round);
    }
    std::map<int32_t, std::vector<int32_t>> executed;
    for (const auto& [identity, value] : stream) executed[value / 1000 * 1000].push_back(value);
    EXPECT_EQ(executed, posted);
}

TEST_F(Multiplayer, ACommandThatCannotBeReadBackLeavesNoGapOnAnyMachine) {
    using CUnregistered = TTestCommand<TYPE_UNREGISTERED_ORDER, false>;
    CLoopbackGame game;
    ASSERT_TRUE(game.AddAndJoin("first"));
    CSession& first = game.Client(0);
    for (CSession* poster : {&game.Host(), &first}) {
        GetExecutions().clear();
        poster->PostCommand(std::make_unique<CTestOrder>(1));
        poster->PostCommand(std::make_unique<CUnregistered>(99));
        poster->PostCommand(std::make_unique<CTestOrder>(2));
        game.UpdateAll();
        poster->PostCommand(std::make_unique<CTestOrder>(3));
        const auto values = [](const std::string& machine) {
            std::vector<int32_t> run;
            for (const auto& executed : StreamOf(machine)) run.push_back(executed.second);
            return run;
        };
        EXPECT_TRUE(game.RunUntil([&] { return values("host").size() == 3 && values("first").size() == 3; }))
            << poster->GetName();
        for (int32_t i = 0; i < 5; ++i) game.UpdateAll();
        EXPECT_EQ(values("host"), (std::vector<int32_t>{1, 2, 3})) << poster->GetName();
        EXPECT_EQ(values("first"), (std::vector<int32_t>{1, 2, 3})) << poster->GetName();
    }
    EXPECT_TRUE(m_log.Has("Command with token 1102 cannot be read back"));
    EXPECT_FALSE(m_log.Has("Out of order message"));
}

TEST_F(Multiplayer, ClientsTakeTheHostsTick) {
    CLoopbackGame game;
    ASSERT_TRUE(game.AddAndJoin("first") && game.AddAndJoin("second"));
    CSession& first = game.Client(0);
    CSession& second = game.Client(1);
    for (int32_t i = 0; i < 30; ++i) game.UpdateAll();

    // Run the host to the update that tells the tick, then let the clients read it.
    ASSERT_TRUE(loopback::RunUntil([&] { return game.HostTransport().GetSynchronisationCounter() == 0; },
                                   [&] { game.Host().Update(); }));
    const int32_t told = game.Host().GetTick() - 1;
    // The message goes out with the host's next service.
    ASSERT_TRUE(loopback::RunUntil([&] { return first.GetTick() == told && second.GetTick() == told; }, [&] {
        game.Host().Update();
        first.Update();
        second.Update();
    }));
    EXPECT_GE(told, 30);
    EXPECT_EQ(static_cast<CClientTransport*>(first.GetTransport())->GetLastSynchronisedTick(), told);
}

TEST_F(Multiplayer, AJoiningMachineReplaysTheSessionHistory) {
    CLoopbackGame game;
    game.Host().PostCommand(std::make_unique<CTestSessionCommand>(7));
    game.Host().PostCommand(std::make_unique<CTestOrder>(8));  // not a session command: not replayed
    game.Host().Update();
    game.Host().Update();
    ASSERT_EQ(game.Host().GetHistory().GetCount(), 1);

    CSession& first = game.AddClient("first");
    ASSERT_TRUE(game.Join(first));
    EXPECT_EQ(first.GetState(), SESSION_STATE_RUNNING);
    const auto replayed = StreamOf("first");
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0].second, 7);
}

// The history has no bound of its own (a long game's chat lines are session commands): a game state
// larger than the largest command packet still reaches a joining machine.
TEST_F(Multiplayer, AJoiningMachineGetsAGameStateLargerThanTheLargestPacket) {
    CLoopbackGame game;
    int32_t count = 0;
    while (EncodeGameStateMessage(game.Host().GetHistory()).Size() <= MAXIMUM_PACKET_SIZE) {
        for (int32_t i = 0; i < 500; ++i) game.Host().PostCommand(std::make_unique<CTestSessionCommand>(++count));
        game.Host().Update();
        game.Host().Update();
    }
    CSession& late = game.AddClient("late");
    ASSERT_TRUE(game.Join(late));
    EXPECT_EQ(late.GetState(), SESSION_STATE_RUNNING);
    const auto replayed = StreamOf("late");
    ASSERT_EQ(replayed.size(), static_cast<size_t>(count));
    EXPECT_EQ(replayed.back().second, count);
}

TEST_F(Multiplayer, ACommandThatArrivesDuringTheReplayRunsAfterIt) {
    CLoopbackGame game;
    game.Host().PostCommand(std::make_unique<CTrigger>());
    for (int32_t value = 1; value <= 5; ++value) game.Host().PostCommand(std::make_unique<CTestSessionCommand>(value));
    game.Host().Update();
    game.Host().Update();
    ASSERT_EQ(game.Host().GetHistory().GetCount(), 6);
    // Replayed on the client, the trigger makes the host send a command; the client's update after
    // the fifth replayed command receives it.
    GetTriggerAction() = [&game] {
        game.Host().PostCommand(std::make_unique<CTestOrder>(99));
        game.Host().Update();
        game.Host().Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    CSession& first = game.AddClient("first");
    ASSERT_TRUE(game.Join(first));
    std::vector<int32_t> values;
    for (const auto& executed : StreamOf("first")) values.push_back(executed.second);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, 99}));
}

TEST_F(Multiplayer, AnAsynchronousCommandOfTheHostReachesOnlyItsTarget) {
    CLoopbackGame game;
    ASSERT_TRUE(game.AddAndJoin("first") && game.AddAndJoin("second"));

    auto command = std::make_unique<CTestOrder>(5, true, true);
    command->SetTargetAddress(static_cast<uint32_t>(game.Host().GetMachineAddress(3)));
    command->SetTargetPort(static_cast<uint16_t>(game.Host().GetMachinePort(3)));
    game.Host().PostCommand(std::move(command));
    ASSERT_TRUE(game.RunUntil([&] { return !StreamOf("second").empty(); }));
    for (int32_t i = 0; i < 5; ++i) game.UpdateAll();
    EXPECT_EQ(StreamOf("second"), (std::vector<std::pair<uint32_t, int32_t>>{{0, 5}}));
    EXPECT_TRUE(StreamOf("first").empty());
    EXPECT_TRUE(StreamOf("host").empty());
}

TEST_F(Multiplayer, AMachineThatLeavesIsRemovedEverywhere) {
    CLoopbackGame game;
    CEventRecorder hostEvents;
    game.Host().AddObserver(&hostEvents);
    ASSERT_TRUE(game.AddAndJoin("first") && game.AddAndJoin("second"));
    CSession& first = game.Client(0);
    CSession& second = game.Client(1);

    game.SetBlocked(&first);
    first.Disconnect(1000);
    game.SetBlocked(nullptr);
    EXPECT_EQ(first.GetState(), SESSION_STATE_IDLE);
    ASSERT_TRUE(game.RunUntil([&] { return !HasMachine(game.Host(), 2) && !HasMachine(second, 2); }));
    EXPECT_EQ(game.Host().GetMachineAddress(2), -1);
    EXPECT_TRUE(hostEvents.Saw(SESSION_EVENT_MACHINE_LEFT));
    ASSERT_EQ(game.Host().GetDepartedPeers().size(), 1u);
    EXPECT_EQ(game.Host().GetDepartedPeers()[0].machineId, 2);
    EXPECT_TRUE(m_log.Has("Client Dissconnneced"));
    game.Host().RemoveObserver(&hostEvents);
}

TEST_F(Multiplayer, ADroppedMachineFailsAndLeaves) {
    CLoopbackGame game;
    CSession& first = game.AddClient("first");
    ASSERT_TRUE(game.Join(first));
    game.Host().DropMachine(2);
    EXPECT_FALSE(HasMachine(game.Host(), 2));
    ASSERT_TRUE(game.RunUntil([&] { return first.GetState() == SESSION_STATE_FAILED; }));
    ASSERT_TRUE(game.RunUntil([&] { return game.HostTransport().GetClientCount() == 0; }));
}

TEST_F(Multiplayer, ABannedClientIsToldSoAndItsCommandsAreIgnored) {
    CLoopbackGame game;
    CSession& first = game.AddClient("first");
    ASSERT_TRUE(game.Join(first));
    game.Host().BanMachine(2);  // every machine of these tests has the address 127.0.0.1
    ASSERT_TRUE(game.Host().IsBanned(Loopback()));

    CSession& banned = game.AddClient("banned");
    EXPECT_TRUE(game.Join(banned));  // Connect succeeds; the state tells the ban
    EXPECT_EQ(banned.GetState(), SESSION_STATE_BANNED);
    EXPECT_TRUE(m_log.Has("Banned client attempt"));
    EXPECT_EQ(MachinesOf(game.Host()), (std::vector<int32_t>{1, 2}));

    first.PostCommand(std::make_unique<CTestOrder>(9));
    ASSERT_TRUE(game.RunUntil([&] { return m_log.Has("Command from banned machine 2 ignored"); }));
    EXPECT_TRUE(GetExecutions().empty());
}

TEST_F(Multiplayer, TheServerTypeQueryTellsTheKindAndAVersionMismatch) {
    CVersion version("ZAM 1.0");
    version.SetExecutable(3);
    CLoopbackGame game(version);
    CSession& same = game.AddClient("same", version);
    EXPECT_EQ(same.GetServerType(), SESSION_TYPE_HOST);
    EXPECT_EQ(same.GetState(), SESSION_STATE_IDLE);

    CVersion other("ZAM 1.1");
    other.SetExecutable(4);
    CSession& older = game.AddClient("older", other);
    EXPECT_EQ(older.GetServerType(), SESSION_TYPE_HOST);
    EXPECT_EQ(older.GetState(), SESSION_STATE_VERSION_MISMATCH);
    EXPECT_TRUE(older.GetRemoteVersion() == version);
    EXPECT_TRUE(m_log.Has("Bad bad version"));
}

TEST_F(Multiplayer, ConnectGivesUpWhenNoHostAnswers) {
    // A socket that takes the packets and never answers keeps the port from other tests.
    const int silent = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = Loopback();
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

    CSession client(loopback::ClientParameters("alone", ntohs(address.sin_port)));
    loopback::MakeQuick(client);
    EXPECT_FALSE(client.Connect(0));  // about 3 seconds
    EXPECT_TRUE(m_log.Has("Connection Failed"));
    EXPECT_EQ(client.GetState(), SESSION_STATE_IDLE);
    close(silent);
}

// A host that sends what no host should: the client logs it, drops it and goes on.
TEST_F(Multiplayer, AClientSurvivesAHostileHost) {
    ENetAddress bind{};
    enet_address_set_host(&bind, loopback::ADDRESS);
    ENetHost* hostile = enet_host_create(&bind, 2, NETWORK_CHANNEL_COUNT, 0, 0);
    ASSERT_TRUE(hostile);
    const auto send = [](ENetPeer* peer, uint8_t channel, std::vector<uint8_t> bytes) {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
    };
    const auto header = [](int32_t type, uint32_t value, std::vector<uint8_t> payload = {}) {
        const auto bytes = EncodeControlHeader(type, value);
        std::vector<uint8_t> message(bytes.begin(), bytes.end());
        message.insert(message.end(), payload.begin(), payload.end());
        return message;
    };
    // Answers the join request with garbage around the messages a client needs.
    SetTransportSleep([&](uint32_t) {
        ENetEvent event;
        while (enet_host_service(hostile, &event, 1) > 0) {
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            ENetPeer* peer = event.peer;
            enet_packet_destroy(event.packet);
            send(peer, CHANNEL_COMMANDS, {0xFF, 0xEE, 0xDD});
            send(peer, CHANNEL_CONTROL, {1, 2});
            send(peer, CHANNEL_CONTROL, header(CONTROL_MACHINE_ID, 2));
            send(peer, CHANNEL_COMMANDS, {0x44, 0x04, 0x01, 0x00, 0x03, 0x00, 0xFF, 0xFF});
            send(peer, CHANNEL_CONTROL, header(77, 1));
            send(peer, CHANNEL_CONTROL, header(CONTROL_GAME_STATE, 0, {0xC8, 0x00, 0x01, 0x00, 0x03, 0x00, 0x99, 0x99}));
            enet_host_flush(hostile);
        }
    });
    CSession client(loopback::ClientParameters("first", hostile->address.port));
    loopback::MakeQuick(client);
    EXPECT_TRUE(client.Connect(0));
    EXPECT_EQ(client.GetState(), SESSION_STATE_AWAITING_SYNCH);
    client.Synch();
    EXPECT_EQ(client.GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(client.GetMachineId(), 2);
    EXPECT_TRUE(m_log.Has("Control message of 2 bytes is too short"));
    EXPECT_TRUE(m_log.Has("Packet of 8 bytes holds no known command"));
    EXPECT_TRUE(GetExecutions().empty());
    SetTransportSleep(nullptr);
    client.Disconnect(0);
    enet_host_destroy(hostile);
}

namespace {
// A bare ENet host on 127.0.0.1 that plays the host of one client: it answers the join request with
// machine id 2 and an empty game state, and otherwise sends what the test gives it.
class CScriptedHost : public loopback::CPacketSender {
public:
    CScriptedHost() {
        ENetAddress bind{};
        enet_address_set_host(&bind, loopback::ADDRESS);
        m_host = enet_host_create(&bind, 2, NETWORK_CHANNEL_COUNT, 0, 0);
    }
    ~CScriptedHost() {
        if (m_host) enet_host_destroy(m_host);
    }
    CScriptedHost(const CScriptedHost&) = delete;
    CScriptedHost& operator=(const CScriptedHost&) = delete;

    int32_t GetPort() const { return m_host ? m_host->address.port : 0; }
    void Pump() {
        ENetEvent event;
        while (m_host && enet_host_service(m_host, &event, 0) > 0) {
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            SControlMessage message;
            const bool join = event.channelID == CHANNEL_CONTROL &&
                              DecodeControlMessage(event.packet->data, event.packet->dataLength, message) &&
                              message.type == CONTROL_CONNECTION_REQUEST;
            m_peer = event.peer;
            enet_packet_destroy(event.packet);
            if (!join) continue;
            SendControl(CONTROL_MACHINE_ID, 2);
            SendControl(CONTROL_GAME_STATE, 0);
        }
    }
};

// A client that has joined a scripted host and runs.
struct SScriptedGame {
    SScriptedGame() : client(loopback::ClientParameters("first", host.GetPort())) {
        loopback::MakeQuick(client);
        SetTransportSleep([this](uint32_t) { host.Pump(); });
        connected = client.Connect(0);
        SetTransportSleep(nullptr);
        client.Synch();
    }
    ~SScriptedGame() { client.Disconnect(0); }
    // Sends a control message and waits until the client has taken it: control messages arrive in
    // order, so a successor address sent after it tells when.
    bool Control(int32_t type, uint32_t value) {
        host.SendControl(type, value);
        host.SendControl(CONTROL_SUCCESSOR_ADDRESS, ++marker);
        return Run([this] { return client.GetHostAddress() == marker; });
    }
    bool Run(const std::function<bool()>& done) {
        return loopback::RunUntil(done, [this] {
            host.Pump();
            client.Update();
        });
    }
    // Sends the host's order with the identity and waits until the client has executed it.
    bool Order(uint32_t identity, int32_t value) {
        CTestOrder order(value);
        order.SetIdentity(identity);
        host.SendCommand(order);
        return Run([value] {
            for (const SExecution& execution : GetExecutions())
                if (execution.value == value) return true;
            return false;
        });
    }

    CScriptedHost host;
    CSession client;
    bool connected = false;
    uint32_t marker = 0x10000;
};
}  // namespace

// A hostile host's values from the wire are checked before any arithmetic: an impossible machine id or
// tick is logged and dropped, and the client goes on executing the stream.
TEST_F(Multiplayer, AClientDropsImpossibleValuesOfAHostileHost) {
    SScriptedGame game;
    ASSERT_TRUE(game.connected);
    ASSERT_EQ(game.client.GetState(), SESSION_STATE_RUNNING);
    ASSERT_EQ(game.client.GetMachineId(), 2);
    struct Case { int32_t type; uint32_t value; bool possible; };
    for (const Case& c : std::initializer_list<Case>{
             {CONTROL_MACHINE_ID, 0, false}, {CONTROL_MACHINE_ID, 0xFFFFFFFF, false},
             {CONTROL_MACHINE_ID, 0x7FFFFFFF, false}, {CONTROL_MACHINE_ID, 0x80000000, false},
             {CONTROL_MACHINE_ID, 1, false},  // the host's own id
             {CONTROL_MACHINE_PRESENT, 0, false}, {CONTROL_MACHINE_PRESENT, 0xFFFFFFFF, false},
             {CONTROL_MACHINE_PRESENT, 0x7FFFFFFF, false}, {CONTROL_MACHINE_PRESENT, 0x80000000, false},
             {CONTROL_MACHINE_PRESENT, 0x7FFFFFFE, true},
             {CONTROL_TICK_RESET, 0, true}, {CONTROL_TICK_RESET, 0xFFFFFFFF, false},
             {CONTROL_TICK_RESET, 0x7FFFFFFF, false}, {CONTROL_TICK_RESET, 0x80000000, false},
             {CONTROL_TICK_SYNCH, 0, true}, {CONTROL_TICK_SYNCH, 0xFFFFFFFF, false},
             {CONTROL_TICK_SYNCH, 0x7FFFFFFF, false}, {CONTROL_TICK_SYNCH, 0x80000000, false}}) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        m_log.Clear();
        const int32_t tick = game.client.GetTick();
        ASSERT_TRUE(game.Control(c.type, c.value));
        const std::string dropped =
            "Control message " + std::to_string(c.type) + " with impossible value " + std::to_string(c.value) + " dropped";
        EXPECT_EQ(m_log.Has(dropped), !c.possible);
        EXPECT_EQ(game.client.GetMachineId(), 2);
        EXPECT_EQ(game.client.GetState(), SESSION_STATE_RUNNING);
        if (!c.possible) EXPECT_EQ(game.client.GetTick(), tick);
    }
    EXPECT_TRUE(game.client.GetMachines().Contains(0x7FFFFFFE));
    EXPECT_EQ(game.client.GetTick(), 1);  // type 5 with the value that type 4 set: one tick on

    // The largest tick there is: the same value again moves it on by one, never beyond.
    ASSERT_TRUE(game.Control(CONTROL_TICK_RESET, 0x7FFFFFFE));
    ASSERT_TRUE(game.Control(CONTROL_TICK_SYNCH, 0x7FFFFFFE));
    EXPECT_EQ(game.client.GetTick(), 0x7FFFFFFF);
    ASSERT_TRUE(game.Control(CONTROL_TICK_SYNCH, 0x7FFFFFFF));
    EXPECT_EQ(game.client.GetTick(), 0x7FFFFFFF);

    // The stream goes on.
    EXPECT_TRUE(game.Order(1, 5));
    EXPECT_TRUE(game.Order(2, 6));
}

TEST_F(Multiplayer, TheSameTickMessageTwiceMovesTheTickOnByOne) {
    SScriptedGame game;
    ASSERT_TRUE(game.connected);
    struct Case { int32_t type; uint32_t value; int32_t tick; };
    for (const Case& c : std::initializer_list<Case>{{CONTROL_TICK_RESET, 10, 10},
                                                    {CONTROL_TICK_SYNCH, 20, 20},   // another value is taken
                                                    {CONTROL_TICK_SYNCH, 20, 21},   // the same again: tick + 1
                                                    {CONTROL_TICK_SYNCH, 21, 22},   // the last synchronised tick
                                                    {CONTROL_TICK_SYNCH, 15, 15}}) {
        ASSERT_TRUE(game.Control(c.type, c.value));
        EXPECT_EQ(game.client.GetTick(), c.tick) << c.type << " " << c.value;
        EXPECT_EQ(static_cast<CClientTransport*>(game.client.GetTransport())->GetLastSynchronisedTick(), c.tick);
    }
}

// A command of the host's stream that this machine cannot read still takes its identity: the client
// steps over it instead of dropping every later command.
TEST_F(Multiplayer, AClientStepsOverACommandItCannotRead) {
    SScriptedGame game;
    ASSERT_TRUE(game.connected);
    ASSERT_TRUE(game.Order(1, 1));
    TTestCommand<TYPE_UNREGISTERED_ORDER, false> unknown(99);
    unknown.SetIdentity(2);
    game.host.SendCommand(unknown);
    ASSERT_TRUE(game.Order(3, 3));
    // A block that breaks after the identity.
    const std::vector<uint8_t> broken = [] {
        CMemoryBuffer buffer;
        {
            CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_BINARY));
            writer.WriteKey(TYPE_TEST_ORDER);
            writer.BeginBlock();
            writer.WriteUnsigned(KEYWORD_IDENTITY, 4);
            writer.WriteString(KEY_TEST_VALUE, "not a number");
            writer.EndBlock();
        }
        return buffer.GetBytes();
    }();
    game.host.Send(CHANNEL_COMMANDS, broken.data(), broken.size());
    ASSERT_TRUE(game.Order(5, 5));
    std::vector<int32_t> values;
    for (const SExecution& execution : GetExecutions()) values.push_back(execution.value);
    EXPECT_EQ(values, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(game.client.GetLastExecutedIdentity(), 5u);
    EXPECT_FALSE(m_log.Has("Out of order message"));
}

namespace {
// A bare ENet host on 127.0.0.1 that a client dials (as its LAN search or a server query does) and
// that then sends whatever the test gives it.
class CDialledStranger : public loopback::CPacketSender {
public:
    CDialledStranger() {
        ENetAddress bind{};
        enet_address_set_host(&bind, loopback::ADDRESS);
        m_host = enet_host_create(&bind, 2, NETWORK_CHANNEL_COUNT, 0, 0);
    }
    ~CDialledStranger() {
        if (m_host) enet_host_destroy(m_host);
    }
    CDialledStranger(const CDialledStranger&) = delete;
    CDialledStranger& operator=(const CDialledStranger&) = delete;

    ENetAddress GetAddress() const { return m_host->address; }
    void Pump() {
        ENetEvent event;
        while (m_host && enet_host_service(m_host, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) m_peer = event.peer;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }
    bool IsConnected() const { return m_peer != nullptr; }
    void Close() {
        if (m_peer) enet_peer_disconnect_now(m_peer, 0);
        Flush();
    }
};

// The port the client's ENet host sends from (it is bound to no fixed address).
uint16_t LocalPortOf(CSession& client) {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (getsockname(client.GetTransport()->GetNetworkHost()->socket, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}
}  // namespace

// A client listens to its host alone. A stranger that it dialled itself (a LAN search's host, a
// queried server) is not listened to, whatever it sends; one that dials the client never gets in; and
// its packets are no larger than a host's.
TEST_F(Multiplayer, AClientListensToItsHostAlone) {
    using CAct = std::function<void(CDialledStranger&)>;
    struct Case {
        const char* name;
        CAct act;
    };
    const auto control = [](int32_t type, uint32_t value) {
        return [type, value](CDialledStranger& stranger) { stranger.SendControl(type, value); };
    };
    const std::vector<Case> cases{
        {"a command", [](CDialledStranger& stranger) {
             CTestOrder order(99);
             order.SetIdentity(1);
             stranger.SendCommand(order);
         }},
        {"a drop of the client", control(CONTROL_MACHINE_DROPPED, 2)},
        {"a ban", control(CONTROL_BANNED, 0)},
        {"a tick", control(CONTROL_TICK_RESET, 5000)},
        {"a machine id", control(CONTROL_MACHINE_ID, 7)},
        {"the host leaving", control(CONTROL_MACHINE_LEFT, 1)},
        {"a game state", control(CONTROL_GAME_STATE, 0)},
        {"a close", [](CDialledStranger& stranger) { stranger.Close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetExecutions().clear();
        SScriptedGame game;
        ASSERT_TRUE(game.connected);
        ASSERT_EQ(game.client.GetState(), SESSION_STATE_RUNNING);
        ASSERT_TRUE(game.Control(CONTROL_MACHINE_PRESENT, 1));  // the host, as a real one tells
        ENetHost* network = game.client.GetTransport()->GetNetworkHost();
        EXPECT_EQ(network->maximumPacketSize, MAXIMUM_PACKET_SIZE);

        CDialledStranger stranger;
        const ENetAddress address = stranger.GetAddress();
        ASSERT_NE(enet_host_connect(network, &address, NETWORK_CHANNEL_COUNT, 0), nullptr);
        ASSERT_TRUE(game.Run([&] {
            stranger.Pump();
            return stranger.IsConnected();
        }));
        const int32_t tick = game.client.GetTick();
        c.act(stranger);
        // The host's control message, sent after the stranger's, tells when that one has arrived.
        ASSERT_TRUE(game.Control(CONTROL_TICK_SYNCH, static_cast<uint32_t>(tick)));
        for (int32_t i = 0; i < 10; ++i) {
            stranger.Pump();
            game.host.Pump();
            game.client.Update();
        }
        EXPECT_EQ(game.client.GetState(), SESSION_STATE_RUNNING);
        EXPECT_EQ(game.client.GetMachineId(), 2);
        EXPECT_FALSE(game.client.IsServerLost());
        EXPECT_TRUE(game.client.GetMachines().Contains(1));
        EXPECT_LT(game.client.GetTick(), 5000);
        EXPECT_TRUE(GetExecutions().empty());
        // The host's stream goes on.
        EXPECT_TRUE(game.Order(1, 5));
    }

    // A stranger that dials the client is never answered: no peer of the client's ENet host is its.
    SScriptedGame game;
    ASSERT_TRUE(game.connected);
    const uint16_t clientPort = LocalPortOf(game.client);
    ASSERT_NE(clientPort, 0);
    loopback::CRawPeer dialler(clientPort);
    loopback::RunUntil([] { return false; }, [&] {
        dialler.Pump();
        game.host.Pump();
        game.client.Update();
    }, 0.5);
    EXPECT_FALSE(dialler.IsConnected());
    ENetHost* network = game.client.GetTransport()->GetNetworkHost();
    for (size_t i = 0; i < network->peerCount; ++i)
        EXPECT_FALSE(network->peers[i].state != ENET_PEER_STATE_DISCONNECTED &&
                     network->peers[i].address.port == dialler.GetLocalPort());
    EXPECT_TRUE(game.Order(1, 6));
}
