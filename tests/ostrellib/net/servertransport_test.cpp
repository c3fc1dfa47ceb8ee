// The metaserver-side server transport on 127.0.0.1, talked to by bare ENet peers: joins and leaves,
// the type and version answers, the clients' command packets, and what the metaserver posts.
#include "net/servertransport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>

#include "loopback.h"
#include "net/session.h"
#include "persist/version.h"
#include "testcommands.h"

namespace {

class CEventRecorder final : public CSessionInfoObserver {
public:
    void OnSessionEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

SSessionParameters ServerParameters() {
    SSessionParameters parameters;
    parameters.name = "METASERVER";
    parameters.addressText = loopback::ADDRESS;
    parameters.basicType = SESSION_BASIC_SERVER;
    parameters.port = 0;
    parameters.peerLimit = 16;
    parameters.version = CVersion("Server");
    parameters.version.SetExecutable(12);
    parameters.version.SetData(345);
    return parameters;
}

// The session of the metaserver with its server transport, on a free port of 127.0.0.1; the tests
// update the transport directly unless they look at what the session executes.
class ServerTransportTest : public testing::Test {
protected:
    ServerTransportTest()
        : m_session(ServerParameters()), m_server(dynamic_cast<CServerTransport&>(*m_session.GetTransport())) {
        m_server.SetServiceTimeout(1);
        m_session.AddObserver(&m_events);
        RegisterTestCommandPrototypes();
        GetExecutions().clear();
    }
    ~ServerTransportTest() override { m_session.RemoveObserver(&m_events); }

    // Updates the server and pumps the peers until done holds, for at most the given time.
    bool RunUntil(const std::vector<loopback::CRawPeer*>& peers, const std::function<bool()>& done,
                  double seconds = 10.0) {
        return loopback::RunUntil(done, [&] {
            m_server.Update(0);
            for (auto* peer : peers) peer->Pump();
        }, seconds);
    }
    // Lets whatever is under way arrive.
    void Settle(const std::vector<loopback::CRawPeer*>& peers) { RunUntil(peers, [] { return false; }, 0.2); }
    // A peer that is connected to the server.
    std::unique_ptr<loopback::CRawPeer> Connect() {
        auto peer = std::make_unique<loopback::CRawPeer>(m_server.GetPort());
        EXPECT_TRUE(RunUntil({peer.get()}, [&] { return peer->IsConnected(); }));
        return peer;
    }
    // A peer that has joined and received its machine id and the game state.
    std::unique_ptr<loopback::CRawPeer> Join() {
        auto peer = Connect();
        peer->SendControl(CONTROL_CONNECTION_REQUEST, 0);
        EXPECT_TRUE(RunUntil({peer.get()}, [&] { return peer->FindControl(CONTROL_GAME_STATE) != nullptr; }));
        return peer;
    }

    CEventRecorder m_events;
    CSession m_session;
    CServerTransport& m_server;
};

}  // namespace

TEST_F(ServerTransportTest, AnswersTheVersionAndThenItsType) {
    ASSERT_TRUE(m_server.IsListening());
    EXPECT_EQ(m_server.GetServerType(), 4);
    EXPECT_TRUE(m_server.Connect(0, 0));
    auto peer = Connect();
    peer->SendControl(CONTROL_VERSION_REQUEST, 0);
    ASSERT_TRUE(RunUntil({peer.get()}, [&] { return peer->GetControlMessages().size() >= 2; }));
    const std::vector<SControlMessage> messages = peer->GetControlMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, CONTROL_VERSION);
    CVersion version;
    ASSERT_TRUE(DecodeVersionPayload(messages[0].payload, messages[0].payloadSize, version));
    EXPECT_EQ(version, m_session.GetVersion());
    EXPECT_EQ(messages[1].type, CONTROL_SERVER_TYPE);
    EXPECT_EQ(messages[1].value, 4u);
    EXPECT_EQ(m_server.GetClientCount(), 0);  // asking is not joining
}

// A connection asks once: repeats are not answered, and the third repeat ends the connection, so that
// no peer can make the server answer and log without end.
TEST_F(ServerTransportTest, RepeatedVersionRequestsEndTheConnection) {
    loopback::CLogRecorder log;
    auto peer = Connect();
    for (int32_t i = 0; i <= CPeerTransport::MALFORMED_PACKET_LIMIT; ++i) peer->SendControl(CONTROL_VERSION_REQUEST, 0);
    ASSERT_TRUE(RunUntil({peer.get()}, [&] { return peer->WasDisconnected(); }));
    EXPECT_EQ(log.Count("Sending Version..."), 1);  // the one answer
    EXPECT_EQ(log.Count("Sending Type..."), 1);
}

TEST_F(ServerTransportTest, AJoiningClientGetsAMachineIdAndTheGameStateOnly) {
    auto first = Join();
    auto second = Join();
    const std::vector<SControlMessage> messages = second->GetControlMessages();
    ASSERT_EQ(messages.size(), 2u);  // no machine list, tick or successor
    EXPECT_EQ(messages[0].type, CONTROL_MACHINE_ID);
    EXPECT_EQ(messages[0].value, 3u);
    EXPECT_EQ(messages[1].type, CONTROL_GAME_STATE);
    EXPECT_EQ(second->FindControl(CONTROL_GAME_STATE)->bytes.size(), CONTROL_HEADER_SIZE);
    EXPECT_EQ(m_server.GetClientCount(), 2);
    EXPECT_EQ(m_server.GetMachineAddress(2), static_cast<int32_t>(inet_addr(loopback::ADDRESS)));
    EXPECT_EQ(m_server.GetMachinePort(2), 0xFFFF);
    EXPECT_EQ(m_events.events, (std::vector<int32_t>{SESSION_EVENT_STATE_SENT, SESSION_EVENT_STATE_SENT}));

    // Asking again changes nothing.
    second->SendControl(CONTROL_CONNECTION_REQUEST, 0);
    Settle({first.get(), second.get()});
    EXPECT_EQ(second->GetControlMessages().size(), 2u);
    EXPECT_EQ(m_server.GetClientCount(), 2);
}

TEST_F(ServerTransportTest, ALeavingClientIsForgotten) {
    auto peer = Join();
    const uint16_t port = static_cast<uint16_t>(m_server.FindClient(2)->port);
    peer.reset();  // disconnects at once
    ASSERT_TRUE(RunUntil({}, [&] { return m_server.GetClientCount() == 0; }));
    EXPECT_EQ(m_server.GetMachineAddress(2), -1);
    ASSERT_EQ(m_session.GetDepartedPeers().size(), 1u);
    EXPECT_EQ(m_session.GetDepartedPeers()[0].machineId, 2);
    EXPECT_EQ(m_session.GetDepartedPeers()[0].port, port);
    EXPECT_EQ(m_events.events.back(), SESSION_EVENT_MACHINE_LEFT);
}

TEST_F(ServerTransportTest, KeepsCommandPacketsOfJoinedClientsOnly) {
    loopback::CLogRecorder log;
    auto stranger = Connect();
    auto member = Join();
    // Short and unknown control messages are ignored without an answer.
    for (const std::vector<uint8_t>& bytes : std::vector<std::vector<uint8_t>>{{}, {1, 2, 3}, {99, 0, 0, 0, 0, 0, 0, 0}})
        member->Send(CHANNEL_CONTROL, bytes);
    stranger->Send(CHANNEL_COMMANDS, std::vector<uint8_t>{1, 2, 3});
    member->Send(CHANNEL_COMMANDS, std::vector<uint8_t>{4, 5, 6, 7});
    member->SendCommand(CTestOrder(42));
    ASSERT_TRUE(RunUntil({stranger.get(), member.get()}, [&] { return m_server.GetIncomingMessages().GetCount() == 2; }));
    EXPECT_TRUE(log.Has("Command from a peer that has not joined"));

    const CServerTransport::SClientRecord* record = m_server.FindClient(2);
    std::unique_ptr<SIncomingMessage> raw = m_server.TakeIncomingMessage();
    EXPECT_EQ(raw->address, record->address);
    EXPECT_EQ(raw->port, record->port);
    EXPECT_EQ(raw->bytes.GetBytes(), (std::vector<uint8_t>{4, 5, 6, 7}));
    EXPECT_EQ(raw->sessionName, "METASERVER");
    std::unique_ptr<SIncomingMessage> command = m_server.TakeIncomingMessage();
    std::unique_ptr<CCommand> read = DecodeCommand(command->bytes, "METASERVER");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<CTestOrder&>(*read).GetValue(), 42);
    EXPECT_EQ(m_server.TakeIncomingMessage(), nullptr);
    EXPECT_EQ(member->GetControlMessages().size(), 2u);  // nothing answered the bad control messages
}

TEST_F(ServerTransportTest, AClientWithTooManyWaitingMessagesIsDisconnected) {
    loopback::CLogRecorder log;
    auto member = Join();
    const std::vector<uint8_t> packet{1, 2, 3};
    for (int32_t i = 0; i < CServerTransport::INCOMING_MESSAGE_LIMIT; ++i) member->Send(CHANNEL_COMMANDS, packet);
    ASSERT_TRUE(RunUntil({member.get()}, [&] {
        return m_server.GetIncomingMessages().GetCount() == CServerTransport::INCOMING_MESSAGE_LIMIT;
    }));
    // Taking one makes room for one more; the next after that is one too many.
    m_server.TakeIncomingMessage();
    member->Send(CHANNEL_COMMANDS, packet);
    member->Send(CHANNEL_COMMANDS, packet);
    ASSERT_TRUE(RunUntil({member.get()}, [&] { return member->WasDisconnected() && m_server.GetClientCount() == 0; }));
    EXPECT_EQ(m_server.GetIncomingMessages().GetCount(), CServerTransport::INCOMING_MESSAGE_LIMIT);
    EXPECT_EQ(log.Count("Client "), 2);  // over the limit, then gone
    EXPECT_EQ(m_server.GetMachineAddress(2), -1);
}

// The waiting messages are counted per connection: a client that comes back from the same address and
// port starts afresh, and taking the messages of the old connection changes nothing for the new one.
TEST_F(ServerTransportTest, WhatAConnectionHasWaitingIsCountedForItAlone) {
    loopback::CLogRecorder log;
    auto member = Join();
    const uint16_t localPort = member->GetLocalPort();
    ASSERT_NE(localPort, 0);
    const std::vector<uint8_t> packet{1, 2, 3};
    for (int32_t i = 0; i < CServerTransport::INCOMING_MESSAGE_LIMIT; ++i) member->Send(CHANNEL_COMMANDS, packet);
    ASSERT_TRUE(RunUntil({member.get()}, [&] {
        return m_server.GetIncomingMessages().GetCount() == CServerTransport::INCOMING_MESSAGE_LIMIT;
    }));
    member.reset();  // disconnects at once
    ASSERT_TRUE(RunUntil({}, [&] { return m_server.GetClientCount() == 0; }));

    auto again = std::make_unique<loopback::CRawPeer>(m_server.GetPort(), localPort);
    ASSERT_TRUE(RunUntil({again.get()}, [&] { return again->IsConnected(); }));
    again->SendControl(CONTROL_CONNECTION_REQUEST, 0);
    ASSERT_TRUE(RunUntil({again.get()}, [&] { return m_server.GetClientCount() == 1; }));
    m_server.TakeIncomingMessage();  // one of the old connection's
    for (int32_t i = 0; i < 3; ++i) again->Send(CHANNEL_COMMANDS, packet);
    ASSERT_TRUE(RunUntil({again.get()}, [&] {
        return m_server.GetIncomingMessages().GetCount() == CServerTransport::INCOMING_MESSAGE_LIMIT + 2;
    }));
    Settle({again.get()});
    EXPECT_FALSE(again->WasDisconnected());
    EXPECT_FALSE(log.Has("Client 16777343"));
    EXPECT_EQ(m_server.GetIncomingMessages().GetTail()->value->port, localPort);
}

TEST_F(ServerTransportTest, AClientWithTooManyBytesWaitingIsDisconnected) {
    loopback::CLogRecorder log;
    EXPECT_EQ(m_server.GetWaitingByteLimit(), CServerTransport::DEFAULT_WAITING_BYTE_LIMIT);
    m_server.SetWaitingByteLimit(100);
    auto member = Join();
    const std::vector<uint8_t> packet(60, 7);
    member->Send(CHANNEL_COMMANDS, packet);
    ASSERT_TRUE(RunUntil({member.get()}, [&] { return m_server.GetIncomingMessages().GetCount() == 1; }));
    // Taken, its bytes no longer count; two waiting are too many.
    m_server.TakeIncomingMessage();
    member->Send(CHANNEL_COMMANDS, packet);
    member->Send(CHANNEL_COMMANDS, packet);
    ASSERT_TRUE(RunUntil({member.get()}, [&] { return member->WasDisconnected(); }));
    EXPECT_EQ(m_server.GetIncomingMessages().GetCount(), 1);
    EXPECT_TRUE(log.Has("Client "));

    // A single packet larger than the limit still gets in when nothing waits.
    auto other = Join();
    m_server.TakeIncomingMessage();
    other->Send(CHANNEL_COMMANDS, std::vector<uint8_t>(500, 1));
    ASSERT_TRUE(RunUntil({other.get()}, [&] { return m_server.GetIncomingMessages().GetCount() == 1; }));
    EXPECT_FALSE(other->WasDisconnected());
}

TEST_F(ServerTransportTest, PostedCommandsGoToAllOrToTheirTarget) {
    loopback::CLogRecorder log;
    auto first = Join();
    auto second = Join();
    auto stranger = Connect();  // connected, not joined: gets nothing
    m_session.SetState(SESSION_STATE_RUNNING);  // as the metaserver runs its session
    m_session.SetTick(40000);
    m_session.PostCommand(std::make_unique<CTestOrder>(7));
    ASSERT_EQ(m_server.GetReceivedCommands().GetCount(), 1);
    EXPECT_EQ(m_server.GetReceivedCommands().GetHead()->value->GetTickStamp(), 0);
    m_session.Update();  // executes it here and sends it to every client
    ASSERT_EQ(GetExecutions().size(), 1u);
    EXPECT_EQ(GetExecutions()[0].value, 7);
    EXPECT_EQ(m_session.GetTick(), 40000);  // the server leaves the tick alone
    ASSERT_TRUE(RunUntil({first.get(), second.get(), stranger.get()}, [&] {
        return first->GetReceived().size() == 3 && second->GetReceived().size() == 3;
    }));
    for (auto* peer : {first.get(), second.get()}) {
        const auto& packet = peer->GetReceived().back();
        EXPECT_EQ(packet.channel, CHANNEL_COMMANDS);
        std::unique_ptr<CCommand> read = ReadCommandPacket(packet.bytes.data(), packet.bytes.size(), "client");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(static_cast<CTestOrder&>(*read).GetValue(), 7);
    }

    // An asynchronous command goes to its target only, and to nobody when no peer has that address.
    const CServerTransport::SClientRecord* target = m_server.FindClient(3);
    auto toSecond = std::make_unique<CTestOrder>(8, true, true);
    toSecond->SetTargetAddress(target->address);
    toSecond->SetTargetPort(static_cast<uint16_t>(target->port));
    m_server.PostCommand(std::move(toSecond));
    auto toNobody = std::make_unique<CTestOrder>(9, true, true);
    toNobody->SetTargetAddress(target->address);
    toNobody->SetTargetPort(1);
    log.Clear();
    m_server.PostCommand(std::move(toNobody));
    EXPECT_FALSE(log.Has("Failed"));
    ASSERT_TRUE(RunUntil({first.get(), second.get()}, [&] { return second->GetReceived().size() == 4; }));
    Settle({first.get(), second.get()});
    EXPECT_EQ(first->GetReceived().size(), 3u);
    EXPECT_TRUE(m_server.GetReceivedCommands().IsEmpty());  // neither is executed here
    stranger->Pump();
    EXPECT_TRUE(stranger->GetReceived().empty());
}

TEST_F(ServerTransportTest, ABannedAddressIsToldSoAndStaysConnected) {
    auto member = Join();
    m_session.BanMachine(2);
    auto banned = Connect();
    banned->SendControl(CONTROL_CONNECTION_REQUEST, 0);
    ASSERT_TRUE(RunUntil({member.get(), banned.get()}, [&] { return banned->FindControl(CONTROL_BANNED) != nullptr; }));
    Settle({member.get(), banned.get()});
    EXPECT_EQ(banned->GetControlMessages().size(), 1u);
    EXPECT_TRUE(banned->IsConnected());
    EXPECT_EQ(m_server.GetClientCount(), 1);
}

TEST_F(ServerTransportTest, ATransportWhosePortIsTakenLogsAndStaysUnusable) {
    loopback::CLogRecorder log;
    const int32_t taken = m_server.GetPort();
    struct Case {
        std::function<std::unique_ptr<CPeerTransport>()> make;
        std::string line;
    };
    for (const Case& c : {Case{[&] { return std::make_unique<CServerTransport>(m_session, loopback::ADDRESS, taken, 4); },
                               "META SERVER FAILED TO START on port "},
                          Case{[&] {
                                   return std::make_unique<CHostTransport>(m_session, loopback::ADDRESS, taken, 4, 0, 0);
                               },
                               "Could not create the network host on port "}}) {
        log.Clear();
        std::unique_ptr<CPeerTransport> transport = c.make();
        EXPECT_FALSE(transport->IsListening()) << c.line;
        EXPECT_EQ(transport->GetPort(), taken) << c.line;
        EXPECT_TRUE(log.Has(c.line + std::to_string(taken))) << c.line;
        EXPECT_FALSE(log.Has("META SERVER STARTED")) << c.line;
    }
    EXPECT_TRUE(m_server.IsListening());  // the first one keeps its port
}

// As on a host, connections that never join are closed once the join time (here shortened) is over,
// a joined client keeps its connection, and one address never holds more than a few connections at
// once.
TEST_F(ServerTransportTest, IdleConnectionsAreClosedAndOneAddressHoldsAFew) {
    EXPECT_EQ(m_server.GetJoinTimeout(), CPeerTransport::DEFAULT_JOIN_SECONDS);
    auto joined = Join();
    m_server.SetJoinTimeout(0.3);
    std::vector<std::unique_ptr<loopback::CRawPeer>> idle;
    for (size_t i = 0; i < CPeerTransport::DEFAULT_PEERS_PER_ADDRESS + 2; ++i)
        idle.push_back(std::make_unique<loopback::CRawPeer>(m_server.GetPort()));
    std::vector<loopback::CRawPeer*> peers = {joined.get()};
    for (auto& peer : idle) peers.push_back(peer.get());
    size_t mostAtOnce = 0;
    size_t closed = 0;
    RunUntil(peers, [&] {
        size_t connected = 0;
        closed = 0;
        for (auto* peer : peers) {
            connected += peer->IsConnected();
            closed += peer->WasDisconnected();
        }
        mostAtOnce = std::max(mostAtOnce, connected);
        return false;
    }, 1.5);
    EXPECT_LE(mostAtOnce, CPeerTransport::DEFAULT_PEERS_PER_ADDRESS);
    EXPECT_GE(closed, CPeerTransport::DEFAULT_PEERS_PER_ADDRESS - 1);  // every idle one that got a slot
    EXPECT_FALSE(joined->WasDisconnected());
    EXPECT_EQ(m_server.GetClientCount(), 1);
}

// A peer that has not joined and sends control messages that make no sense is disconnected after a
// few, as on a host; a joined client's are passed over (see above).
TEST_F(ServerTransportTest, ControlGarbageOfAPeerThatHasNotJoinedEndsItsConnection) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const auto header = [](int32_t type) {
        const auto bytes = EncodeControlHeader(type, 0);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    loopback::CLogRecorder m_log;
    for (const Case& c : {Case{"shorter than a header", {1, 2, 3}, "Control message of 3 bytes is too short"},
                          Case{"empty", {}, "Control message of "},
                          Case{"an unknown type", header(99), "Unknown message received"},
                          Case{"a game information request", header(CONTROL_GAME_INFO_REQUEST),
                               "Unknown message received"}}) {
        SCOPED_TRACE(c.name);
        auto peer = Connect();
        for (int32_t i = 0; i < CPeerTransport::MALFORMED_PACKET_LIMIT; ++i) peer->Send(CHANNEL_CONTROL, c.bytes);
        EXPECT_TRUE(RunUntil({peer.get()}, [&] { return peer->WasDisconnected(); }));
        EXPECT_TRUE(peer->GetReceived().empty());
        EXPECT_EQ(m_server.GetClientCount(), 0);
        EXPECT_TRUE(m_log.Has(c.logged));
    }
}

// Clients that fill their allowance and leave, again and again, cannot grow the list: the connections
// that have left share one allowance, beyond which their oldest messages are discarded.
TEST_F(ServerTransportTest, MessagesOfClientsThatHaveLeftShareOneAllowance) {
    loopback::CLogRecorder log;
    const int32_t limit = CServerTransport::INCOMING_MESSAGE_LIMIT;
    for (int32_t round = 0; round < 3; ++round) {
        auto member = Join();
        for (int32_t i = 0; i < limit; ++i)
            member->Send(CHANNEL_COMMANDS, std::vector<uint8_t>{static_cast<uint8_t>(round), 1, 2});
        ASSERT_TRUE(RunUntil({member.get()}, [&] {
            return m_server.GetIncomingMessages().GetCount() == std::min(round + 1, 2) * limit;
        }));
        member.reset();  // disconnects at once
        ASSERT_TRUE(RunUntil({}, [&] { return m_server.GetClientCount() == 0; }));
        EXPECT_EQ(m_server.GetIncomingMessages().GetCount(), limit);
    }
    EXPECT_EQ(log.Count(std::to_string(limit) + " messages of clients that have left discarded"), 2);
    // The newest are kept: those of the last client.
    EXPECT_EQ(m_server.GetIncomingMessages().GetHead()->value->bytes.GetBytes()[0], 2);
    while (m_server.TakeIncomingMessage()) {
    }
    // With nothing waiting, a new client has its whole allowance again.
    auto member = Join();
    for (int32_t i = 0; i < limit; ++i) member->Send(CHANNEL_COMMANDS, std::vector<uint8_t>{9});
    ASSERT_TRUE(RunUntil({member.get()}, [&] { return m_server.GetIncomingMessages().GetCount() == limit; }));
    Settle({member.get()});
    EXPECT_FALSE(member->WasDisconnected());
}
