// The host as a bare ENet peer sees it on 127.0.0.1: the join exchange byte by byte, the tick
// messages, the queries, and a table of hostile packets that the host must refuse without a crash.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "file/memoryfile.h"
#include "gui/textbuffer.h"
#include "id/id.h"
#include "loopback.h"
#include "net/chat.h"
#include "net/largefile.h"
#include "persist/writer.h"
#include "testcommands.h"

using loopback::CRawPeer;

namespace {
constexpr int32_t TYPE_HOST_ONLY_ORDER = 1100;  // keyword "text3" borrowed as a type id
constexpr int32_t TYPE_BLOB_ORDER = 1101;       // "text4"
constexpr int32_t KEY_BLOB = 280;               // "data"
constexpr SObjectId CHAT_ID{22, 26};

// An order that only the host may issue (as the random seed or the daily tick).
class CHostOnlyOrder final : public CCommand {
public:
    CHostOnlyOrder() : CCommand(TYPE_HOST_ONLY_ORDER, 0, false, 0, 0) {}
    void Execute() override { GetExecutions().push_back({TYPE_HOST_ONLY_ORDER, 0, GetIdentity(), GetSourceName()}); }
    int32_t GetType() const override { return TYPE_HOST_ONLY_ORDER; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return true; }
    bool IsAllowedFrom(uint32_t senderMachineId) const override { return senderMachineId == HOST_MACHINE_ID; }
};

// An order that carries bytes, as a command of the game may.
class CBlobOrder final : public CCommand {
public:
    CBlobOrder() : CCommand(TYPE_BLOB_ORDER, 0, false, 0, 0) {}
    void WriteContents(CWriter& writer) const override {
        CCommand::WriteContents(writer);
        writer.WriteBlob(KEY_BLOB, m_data);
    }
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == KEY_BLOB) reader.ReadBlob(m_data);
        else CCommand::HandleToken(reader, kind);
    }
    void Execute() override {
        GetExecutions().push_back({TYPE_BLOB_ORDER, static_cast<int32_t>(m_data.Size()), GetIdentity(), GetSourceName()});
    }
    int32_t GetType() const override { return TYPE_BLOB_ORDER; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override {
        return CloneCommand(*this, sourceName);
    }
    bool IsValid() const override { return true; }

private:
    CMemoryBuffer m_data;
};

// Binary tokens written by hand: a command as a hostile peer could shape it.
std::vector<uint8_t> Tokens(const std::function<void(CWriter&)>& write) {
    CMemoryBuffer buffer;
    {
        CWriter writer(new CMemoryFile(&buffer, true, CFile::MODE_BINARY));
        write(writer);
    }
    return buffer.GetBytes();
}

// A command block with the base members: type, "{", tick stamp, flag, identity, the rest, "}".
std::vector<uint8_t> CommandTokens(int32_t type, uint32_t identity, const std::function<void(CWriter&)>& members) {
    return Tokens([&](CWriter& writer) {
        writer.WriteKey(type);
        writer.BeginBlock();
        writer.WriteInt(KEYWORD_TICKSTAMP, 0);
        writer.WriteBool(KEYWORD_ISTARGETASYNCHRONOUS, false);
        writer.WriteUnsigned(KEYWORD_IDENTITY, identity);
        members(writer);
        writer.EndBlock();
    });
}

// The hostile cases act on the fixture, so its parts are public.
class HostProtocol : public testing::Test {
public:
    void SetUp() override {
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
        RegisterTestCommandPrototypes();
        RegisterChatCommandPrototypes();
        RegisterLargeFileCommandPrototypes();
        RegisterCommandPrototype(std::make_unique<CHostOnlyOrder>());
        RegisterCommandPrototype(std::make_unique<CBlobOrder>());
        GetExecutions().clear();
        m_host = std::make_unique<CSession>(loopback::HostParameters("host"));
        loopback::MakeQuick(*m_host);
        m_peer = std::make_unique<CRawPeer>(m_host->GetPort());
    }
    void TearDown() override {
        SetTransportSleep(nullptr);
        m_honest.reset();
        m_peer.reset();
        m_host.reset();
        ClearCommandPrototypes();
        ShutdownIdRegistry();
    }

    void Step() {
        m_host->Update();
        m_peer->Pump();
        if (m_honest && m_honest->GetState() == SESSION_STATE_RUNNING) m_honest->Update();
    }
    bool RunUntil(const std::function<bool()>& done) { return loopback::RunUntil(done, [this] { Step(); }); }
    void Settle(int32_t updates = 10) {
        for (int32_t i = 0; i < updates; ++i) Step();
    }
    // Connects the raw peer and, when asked, lets it join as machine 2.
    void Connect(bool join) {
        ASSERT_TRUE(RunUntil([this] { return m_peer->IsConnected(); }));
        if (!join) return;
        m_peer->SendControl(CONTROL_CONNECTION_REQUEST, 0);
        ASSERT_TRUE(RunUntil([this] { return m_peer->FindControl(CONTROL_GAME_STATE) != nullptr; }));
    }

    // A real client joins beside the raw peer; while it waits for the host, the host and the peer go on.
    void JoinHonestClient() {
        m_honest = std::make_unique<CSession>(loopback::ClientParameters("honest", m_host->GetPort()));
        loopback::MakeQuick(*m_honest);
        SetTransportSleep([this](uint32_t) {
            m_host->Update();
            m_peer->Pump();
        });
        ASSERT_TRUE(m_honest->Connect(0));
        SetTransportSleep(nullptr);
        m_honest->Synch();
        ASSERT_EQ(m_honest->GetState(), SESSION_STATE_RUNNING);
    }
    // The honest client posts an order: it must run on the host and on the client, whatever the raw
    // peer did before.
    void ExpectHonestCommandRuns(int32_t value) {
        m_honest->PostCommand(std::make_unique<CTestOrder>(value));
        const auto ranOn = [value](const std::string& machine) {
            for (const SExecution& execution : GetExecutions())
                if (execution.value == value && execution.sourceName == machine) return true;
            return false;
        };
        EXPECT_TRUE(RunUntil([&] { return ranOn("host") && ranOn("honest"); }));
    }

    loopback::CLogRecorder m_log;
    std::unique_ptr<CSession> m_host;
    std::unique_ptr<CRawPeer> m_peer;
    std::unique_ptr<CSession> m_honest;
    std::unique_ptr<CLargeFileTransfer> m_keep;  // an object a case needs while it runs
};
}  // namespace

TEST_F(HostProtocol, AJoinGetsItsIdTheMachinesTheSuccessorTheTickAndAnEmptyGameState) {
    Connect(true);
    std::vector<std::pair<int32_t, uint32_t>> received;
    for (const SControlMessage& message : m_peer->GetControlMessages()) received.emplace_back(message.type, message.value);
    ASSERT_EQ(received.size(), 7u);
    EXPECT_EQ(received[0], (std::pair<int32_t, uint32_t>(CONTROL_MACHINE_ID, 2u)));
    EXPECT_EQ(received[1], (std::pair<int32_t, uint32_t>(CONTROL_MACHINE_PRESENT, 1u)));
    EXPECT_EQ(received[2], (std::pair<int32_t, uint32_t>(CONTROL_MACHINE_PRESENT, 2u)));
    EXPECT_EQ(received[3], (std::pair<int32_t, uint32_t>(CONTROL_SUCCESSOR, 2u)));
    EXPECT_EQ(received[4].first, CONTROL_SUCCESSOR_ADDRESS);
    EXPECT_EQ(received[5].first, CONTROL_TICK_RESET);
    EXPECT_EQ(received[6].first, CONTROL_GAME_STATE);
    EXPECT_EQ(m_peer->FindControl(CONTROL_GAME_STATE)->bytes.size(), CONTROL_HEADER_SIZE);
}

TEST_F(HostProtocol, TheTickGoesOutInEvery11thUpdate) {
    Connect(true);
    for (int32_t i = 0; i < 40; ++i) Step();
    Settle();
    std::vector<uint32_t> ticks;
    for (const SControlMessage& message : m_peer->GetControlMessages())
        if (message.type == CONTROL_TICK_SYNCH) ticks.push_back(message.value);
    ASSERT_GE(ticks.size(), 3u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], ticks[i - 1] + 11);
}

TEST_F(HostProtocol, AGameInformationRequestGetsTypeStatusAndName) {
    Connect(false);
    m_host->GetConfiguration().SetGameName("Europe 1453");
    // The answer, leaving out the tick messages that every connected peer gets.
    const auto answer = [this] {
        std::vector<std::string> packets;
        for (const auto& packet : m_peer->GetReceived()) {
            SControlMessage message;
            const bool tick = DecodeControlMessage(packet.bytes.data(), packet.bytes.size(), message) &&
                              message.type == CONTROL_TICK_SYNCH && message.payloadSize == 0;
            if (!tick) packets.emplace_back(packet.bytes.begin(), packet.bytes.end());
        }
        return packets;
    };
    m_peer->SendControl(CONTROL_GAME_INFO_REQUEST, 0);
    ASSERT_TRUE(RunUntil([&] { return answer().size() >= 3; }));
    Settle();
    const auto packets = answer();
    ASSERT_EQ(packets.size(), 3u);
    const auto header = [](int32_t type, uint32_t value) {
        const auto bytes = EncodeControlHeader(type, value);
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(packets[0], header(CONTROL_SERVER_TYPE, 3));
    EXPECT_EQ(packets[1], header(CONTROL_GAME_STATUS, 1));
    EXPECT_EQ(packets[2], "Europe 1453");
}

TEST_F(HostProtocol, ARepeatedIdentityOfAClientIsDropped) {
    Connect(true);
    CTestOrder order(41);
    order.SetIdentity(5);
    m_peer->SendCommand(order);
    m_peer->SendCommand(order);
    ASSERT_TRUE(RunUntil([this] { return m_log.Has("Out of order message with id 5"); }));
    Settle();
    ASSERT_EQ(GetExecutions().size(), 1u);
    EXPECT_EQ(GetExecutions()[0].value, 41);
    EXPECT_EQ(GetExecutions()[0].identity, 2u);  // renumbered by the host
    // The accepted command came back to its sender with the host's identity.
    int32_t commandsBack = 0;
    for (const auto& packet : m_peer->GetReceived()) commandsBack += packet.channel == CHANNEL_COMMANDS;
    EXPECT_EQ(commandsBack, 1);
}

// A command that the sender check refuses is logged once, with the machine and the command's name,
// and leaves the host as it was: it takes no identity, goes to no machine, and the client's next
// command may reuse its identity.
TEST_F(HostProtocol, ARefusedCommandIsLoggedOnceAndChangesNothing) {
    Connect(true);
    CHostOnlyOrder refused;
    refused.SetIdentity(5);
    m_peer->SendCommand(refused);
    ASSERT_TRUE(RunUntil([this] { return m_log.Has("Command with token 1100 refused from machine 2: text3"); }));
    CTestOrder order(41);
    order.SetIdentity(5);
    m_peer->SendCommand(order);
    ASSERT_TRUE(RunUntil([] { return !GetExecutions().empty(); }));
    Settle();
    EXPECT_EQ(m_log.Count("Command with token 1100 refused"), 1);
    ASSERT_EQ(GetExecutions().size(), 1u);
    EXPECT_EQ(GetExecutions()[0].value, 41);
    EXPECT_EQ(GetExecutions()[0].identity, 2u);  // the host's first identity for a client
    int32_t commandsBack = 0;
    for (const auto& packet : m_peer->GetReceived()) commandsBack += packet.channel == CHANNEL_COMMANDS;
    EXPECT_EQ(commandsBack, 1);
}

// A peer that sends faster than the host reads cannot hold the host in one update: an update takes
// a limited number of network events, the others wait for the next update, and none is lost.
TEST_F(HostProtocol, ABurstOfCommandsIsSpreadOverUpdates) {
    Connect(true);
    const int32_t count = 2 * MAXIMUM_EVENTS_PER_UPDATE + 10;
    for (int32_t i = 1; i <= count; ++i) {
        CTestOrder order(i);
        order.SetIdentity(static_cast<uint32_t>(i));
        const CMemoryBuffer wireForm = EncodeCommand(order);
        m_peer->Queue(CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    }
    m_peer->Flush();
    m_host->Update();
    EXPECT_LE(GetExecutions().size(), static_cast<size_t>(MAXIMUM_EVENTS_PER_UPDATE));
    ASSERT_TRUE(RunUntil([&] { return GetExecutions().size() == static_cast<size_t>(count); }));
    for (int32_t i = 0; i < count; ++i) EXPECT_EQ(GetExecutions()[static_cast<size_t>(i)].value, i + 1);
}

// A peer cannot flood the log: what is dropped from one peer is logged once a second at most, and
// packets that make no sense (here commands before joining) end the connection after the third.
TEST_F(HostProtocol, DroppedPacketsOfAPeerAreLoggedOnceASecondAtMost) {
    Connect(true);
    CTestOrder order(1);
    order.SetIdentity(9);
    m_peer->SendCommand(order);
    ASSERT_TRUE(RunUntil([] { return !GetExecutions().empty(); }));
    m_log.Clear();
    for (int32_t i = 0; i < 20; ++i) m_peer->SendCommand(order);  // replays: dropped, not counted
    CTestOrder next(2);
    next.SetIdentity(10);
    m_peer->SendCommand(next);  // arrives after every replay
    ASSERT_TRUE(RunUntil([] { return GetExecutions().size() == 2; }));
    EXPECT_EQ(m_log.Count("Out of order message with id 9"), 1);
    EXPECT_EQ(m_log.Count("COMMAND RECEIVED"), 1);  // the command that was kept
    EXPECT_FALSE(m_peer->WasDisconnected());

    CRawPeer stranger(m_host->GetPort());
    ASSERT_TRUE(loopback::RunUntil([&] { return stranger.IsConnected(); }, [&] {
        Step();
        stranger.Pump();
    }));
    m_log.Clear();
    for (int32_t i = 0; i < CPeerTransport::MALFORMED_PACKET_LIMIT; ++i) stranger.SendCommand(order);
    EXPECT_TRUE(loopback::RunUntil([&] { return stranger.WasDisconnected(); }, [&] {
        Step();
        stranger.Pump();
    }));
    EXPECT_EQ(m_log.Count("Command from a peer that has not joined"), 1);
    EXPECT_EQ(m_log.Count("Peer "), 1);  // " keeps sending malformed packets; disconnected"
}

// Every hostile case: what the peer does, what the host logs, and whether the peer ends up
// disconnected. Nothing of the peer's may run anywhere, the host keeps serving newcomers, and the next
// command of an honest client in the same game runs on every machine (unless the case banned the
// address that every machine of the test shares).
TEST_F(HostProtocol, HostilePacketsAreRefusedWithoutACrash) {
    using CAct = std::function<void(HostProtocol&)>;
    struct Case {
        const char* name;
        bool join;
        CAct act;
        const char* logged;  // none: nothing to wait for
        bool disconnected;
        bool honestGoesOn = true;
    };
    const std::vector<uint8_t> garbage{0xFF, 0x13, 0x37, 0x00, 0x42};
    const auto repeat = [](int32_t times, const CAct& act) {
        return [times, act](HostProtocol& test) {
            for (int32_t i = 0; i < times; ++i) act(test);
        };
    };
    const auto sendOn = [](uint8_t channel, std::vector<uint8_t> bytes) {
        return [channel, bytes](HostProtocol& test) { test.m_peer->Send(channel, bytes); };
    };
    const auto asynchronousOrder = [](uint32_t identity) {
        return [identity](HostProtocol& test) {
            CTestOrder order(1, true, true);
            order.SetIdentity(identity);
            test.m_peer->SendCommand(order);
        };
    };
    const auto transferTo = [](SObjectId id, int32_t count) {
        return CommandTokens(TYPE_START_TRANSFER, 5, [id, count](CWriter& writer) {
            writer.WriteInt(46, count);  // "size"
            writer.WriteObjectIdField(221, id);  // "handler"
            writer.WriteString(26, "file");
        });
    };
    // A string is read from any token: a keyword token of 2 bytes comes back as its text. Written
    // again by the host, these base64 pieces take more than five times the bytes the peer sent.
    const std::vector<uint8_t> growingOrder = Tokens([](CWriter& writer) {
        writer.WriteKey(TYPE_BLOB_ORDER);
        writer.BeginBlock();
        writer.WriteUnsigned(KEYWORD_IDENTITY, 5);
        writer.WriteKey(KEY_BLOB);
        writer.BeginBlock();
        for (int32_t i = 0; i < 28000; ++i) writer.WriteKeyword(KEYWORD_COMMANDLIST);  // "commandlist"
        writer.EndBlock();
        writer.EndBlock();
    });
    const std::vector<Case> cases{
        {"a command from a peer that has not joined", false, sendOn(CHANNEL_COMMANDS, garbage),
         "Command from a peer that has not joined", false},
        {"garbage commands from a peer that has not joined", false, repeat(3, sendOn(CHANNEL_COMMANDS, garbage)),
         "Command from a peer that has not joined", true},
        {"an asynchronous command from a client", true, asynchronousOrder(5),
         "Asynchronous command with token 1098 refused from machine 2", false},
        {"an asynchronous command replayed", true, repeat(3, asynchronousOrder(7)),
         "Asynchronous command with token 1098 refused from machine 2", true},
        {"an asynchronous command with identity 0", true, asynchronousOrder(0),
         "Asynchronous command with token 1098 refused from machine 2", false},
        {"a dropped machine that does not leave", true,
         [](HostProtocol& test) {
             test.m_host->DropMachine(2);
             CTestOrder order(1);
             order.SetIdentity(5);
             test.m_peer->SendCommand(order);
         },
         "Client Dissconnneced", true},
        // ENet discards it unread; the sender's connection would time out much later.
        {"a command that grows past the largest packet when the host writes it", true,
         sendOn(CHANNEL_COMMANDS, growingOrder), "Command with token 1101 from machine 2 cannot go to every machine",
         false},
        {"a packet larger than the largest packet", true,
         sendOn(CHANNEL_COMMANDS, std::vector<uint8_t>(MAXIMUM_PACKET_SIZE + 1, 0x44)), nullptr, false},
        {"a control message shorter than its header", false, repeat(3, sendOn(CHANNEL_CONTROL, {1, 2, 3})),
         "Control message of 3 bytes is too short", true},
        {"an empty control message", false, sendOn(CHANNEL_CONTROL, {}), "Control message of 0 bytes", false},
        {"garbage commands from a joined peer", true, repeat(3, sendOn(CHANNEL_COMMANDS, garbage)),
         "Packet of 5 bytes holds no known command", true},
        {"a packet that holds no command", true,
         sendOn(CHANNEL_COMMANDS, Tokens([](CWriter& writer) { writer.WriteObjectIdField(11, {1, 2}); })),
         "Packet of", false},
        {"a command whose block is broken", true,
         sendOn(CHANNEL_COMMANDS, CommandTokens(TYPE_TEST_ORDER, 5, [](CWriter& writer) {
                    writer.WriteString(KEY_TEST_VALUE, "not a number");
                })),
         "Broken command with token 1098", false},
        {"an unknown control type", false,
         repeat(3, [](HostProtocol& test) { test.m_peer->SendControl(99, 0); }), "Unknown message received", true},
        {"repeated version requests", false, repeat(4, [](HostProtocol& test) {
             test.m_peer->SendControl(CONTROL_VERSION_REQUEST, 0);
         }),
         "Repeated request for message 13", true},
        {"repeated game information requests", false, repeat(4, [](HostProtocol& test) {
             test.m_peer->SendControl(CONTROL_GAME_INFO_REQUEST, 0);
         }),
         "Repeated request for message 21", true},
        {"a joined peer asking to join again and again", true, repeat(3, [](HostProtocol& test) {
             test.m_peer->SendControl(CONTROL_CONNECTION_REQUEST, 0);
         }),
         "Connection request from joined machine 2 ignored", true},
        {"a banned peer asking to join again and again", true,
         [](HostProtocol& test) {
             test.m_host->BanMachine(2);
             for (int32_t i = 0; i < 4; ++i) test.m_peer->SendControl(CONTROL_CONNECTION_REQUEST, 0);
         },
         "Repeated request for message 17", true, false},
        {"a joined peer asking to join again", true,
         [](HostProtocol& test) { test.m_peer->SendControl(CONTROL_CONNECTION_REQUEST, 0); },
         "Connection request from joined machine 2 ignored", false},
        {"a banned peer", true,
         [](HostProtocol& test) {
             test.m_host->BanMachine(2);
             test.m_peer->SendControl(CONTROL_CONNECTION_REQUEST, 0);
             CTestOrder order(1);
             order.SetIdentity(5);
             test.m_peer->SendCommand(order);
         },
         "Command from banned machine 2 ignored", false, false},
        {"a client posting a host-only command", true,
         [](HostProtocol& test) {
             CHostOnlyOrder order;
             order.SetIdentity(5);
             test.m_peer->SendCommand(order);
         },
         "Command with token 1100 refused from machine 2: text3", false},
        {"a huge chunk count", true, sendOn(CHANNEL_COMMANDS, transferTo({4713, 9}, 0x7FFFFFFF)),
         "Asynchronous command with token 345 refused from machine 2", false},
        {"a chunk larger than the chunk size", true,
         [](HostProtocol& test) {
             CLargeFileTransfer transfer({4713, 77}, 1);
             CSendChunkCommand chunk(CMemoryBuffer(std::vector<uint8_t>(2000, 7).data(), 2000), transfer, 0, 0);
             test.m_peer->Send(CHANNEL_COMMANDS, CommandTokens(TYPE_SEND_CHUNK, 5, [&](CWriter& writer) {
                                   writer.WriteBlob(280, chunk.GetChunk());
                               }));
         },
         "Asynchronous command with token 346 refused from machine 2", false},
        {"a transfer id naming the chat buffer", true, sendOn(CHANNEL_COMMANDS, transferTo(CHAT_ID, 1)),
         "Asynchronous command with token 345 refused from machine 2", false},
        {"a chunk for the chat buffer", true,
         sendOn(CHANNEL_COMMANDS, CommandTokens(TYPE_SEND_CHUNK, 5, [](CWriter& writer) {
                    writer.WriteBlob(280, CMemoryBuffer("abc", 3));
                    writer.WriteObjectIdField(221, CHAT_ID);
                })),
         "Asynchronous command with token 346 refused from machine 2", false},
        {"a chat line for a transfer", true,
         [](HostProtocol& test) {
             test.m_keep = std::make_unique<CLargeFileTransfer>(SObjectId{4713, 78}, 1);
             test.m_peer->Send(CHANNEL_COMMANDS, CommandTokens(TYPE_CHAT_MESSAGE, 5, [](CWriter& writer) {
                                   writer.WriteObjectIdField(331, {4713, 78});  // "chatbuffer"
                                   writer.WriteObject(302, CSystemChatLine("hi"));
                               }));
         },
         "COMMAND LOST! 332", false},
        {"a progress report for another machine", true,
         [](HostProtocol& test) {
             CChunkReceivedCommand report(3, 0.5f, false);
             report.SetIdentity(5);
             test.m_peer->SendCommand(report);
         },
         "Command with token 347 refused from machine 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        CChatBuffer chat(std::make_unique<CTextBuffer>(), "chat", CHAT_ID);
        Connect(c.join);
        JoinHonestClient();
        // Every machine has executed a command: a machine that has executed none takes any identity
        // next, so that a gap in the order would pass unseen.
        ExpectHonestCommandRuns(76);
        GetExecutions().clear();
        m_log.Clear();
        c.act(*this);
        if (c.logged) EXPECT_TRUE(RunUntil([&] { return m_log.Has(c.logged); })) << c.logged;
        if (c.disconnected) {
            EXPECT_TRUE(RunUntil([this] { return m_peer->WasDisconnected(); }));
        }
        Settle();
        EXPECT_EQ(m_peer->WasDisconnected(), c.disconnected);
        EXPECT_TRUE(GetExecutions().empty());
        EXPECT_EQ(CChatBuffer::Find(CHAT_ID), &chat);
        EXPECT_TRUE(chat.GetChatLines().IsEmpty());
        if (c.honestGoesOn) ExpectHonestCommandRuns(77);
        // The host still serves a newcomer.
        CRawPeer newcomer(m_host->GetPort());
        EXPECT_TRUE(loopback::RunUntil([&] { return newcomer.IsConnected(); }, [&] {
            Step();
            newcomer.Pump();
        }));
        m_keep.reset();
    }
}

// Peers that connect and never join cannot keep the host's slots: each is closed once the join time
// (here shortened) is over, a peer that joined keeps its slot, and a client that comes after them
// joins.
TEST_F(HostProtocol, ConnectionsThatNeverJoinAreClosedSoAClientCanJoin) {
    auto& host = static_cast<CHostTransport&>(*m_host->GetTransport());
    EXPECT_EQ(host.GetJoinTimeout(), CPeerTransport::DEFAULT_JOIN_SECONDS);
    host.SetPeersPerAddress(16);  // every peer of the test comes from 127.0.0.1
    Connect(true);
    host.SetJoinTimeout(0.3);
    // The joined peer and seven idle ones take the eight slots.
    std::vector<std::unique_ptr<CRawPeer>> idle;
    for (int32_t i = 0; i < 7; ++i) idle.push_back(std::make_unique<CRawPeer>(m_host->GetPort()));
    const auto step = [&] {
        Step();
        for (auto& peer : idle) peer->Pump();
    };
    const auto all = [&](bool (CRawPeer::*state)() const) {
        for (auto& peer : idle)
            if (!((*peer).*state)()) return false;
        return true;
    };
    ASSERT_TRUE(loopback::RunUntil([&] { return all(&CRawPeer::IsConnected); }, step));
    ASSERT_TRUE(loopback::RunUntil([&] { return all(&CRawPeer::WasDisconnected); }, step));
    EXPECT_FALSE(m_peer->WasDisconnected());
    EXPECT_TRUE(m_log.Has("Peer 127.0.0.1 "));  // "... did not join within 0.3 seconds; disconnected"
    JoinHonestClient();
    ExpectHonestCommandRuns(5);
}

// One address holds a few connections at a time: ENet refuses the others, so that one machine cannot
// take every slot.
TEST_F(HostProtocol, OneAddressHoldsAFewConnectionsAtATime) {
    auto& host = static_cast<CHostTransport&>(*m_host->GetTransport());
    ASSERT_EQ(host.GetPeersPerAddress(), CPeerTransport::DEFAULT_PEERS_PER_ADDRESS);
    std::vector<std::unique_ptr<CRawPeer>> peers;
    for (size_t i = 0; i < CPeerTransport::DEFAULT_PEERS_PER_ADDRESS + 2; ++i)
        peers.push_back(std::make_unique<CRawPeer>(m_host->GetPort()));
    const auto connected = [&] {
        size_t count = m_peer->IsConnected();
        for (auto& peer : peers) count += peer->IsConnected();
        return count;
    };
    const auto step = [&] {
        Step();
        for (auto& peer : peers) peer->Pump();
    };
    ASSERT_TRUE(loopback::RunUntil([&] { return connected() == CPeerTransport::DEFAULT_PEERS_PER_ADDRESS; }, step));
    loopback::RunUntil([] { return false; }, step, 0.3);
    EXPECT_EQ(connected(), CPeerTransport::DEFAULT_PEERS_PER_ADDRESS);
}

// Connecting again and again gains nothing against the log limit: it holds for the address, whatever
// the connection, and what it held back is summed up.
TEST_F(HostProtocol, ReconnectingGetsNoMoreLogLines) {
    const auto start = std::chrono::steady_clock::now();
    CTestOrder order(1);
    order.SetIdentity(9);
    constexpr int32_t rounds = 12;
    for (int32_t round = 0; round < rounds; ++round) {
        CRawPeer stranger(m_host->GetPort());
        const auto step = [&] {
            Step();
            stranger.Pump();
        };
        ASSERT_TRUE(loopback::RunUntil([&] { return stranger.IsConnected(); }, step));
        for (int32_t i = 0; i < CPeerTransport::MALFORMED_PACKET_LIMIT; ++i) stranger.SendCommand(order);
        ASSERT_TRUE(loopback::RunUntil([&] { return stranger.WasDisconnected(); }, step));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto bound = static_cast<int32_t>(seconds / CPeerTransport::DROP_LOG_INTERVAL_SECONDS) + 1;
    ASSERT_LT(bound, rounds) << "too slow to tell";
    EXPECT_LE(m_log.Count("Command from a peer that has not joined"), bound);
    EXPECT_LE(m_log.Count("CONNECTION DETECTED"), bound);
    EXPECT_LE(m_log.Count("Peer "), bound);  // " keeps sending malformed packets; disconnected"
    // The held-back lines of the kind are summed up once their interval is over.
    const auto summed = [this] {
        for (int32_t extra = 1; extra < 3 * rounds; ++extra)
            if (m_log.Has("... " + std::to_string(extra) + " more suppressed: command before joining from 127.0.0.1"))
                return true;
        return false;
    };
    EXPECT_TRUE(RunUntil(summed));
}

// A machine that the host dropped and that has not left yet is no longer obeyed: a command it still
// sends is refused (the network no longer hands over what a disconnecting peer sends; this is the
// check behind that).
TEST_F(HostProtocol, ADroppedMachineThatHasNotLeftIsNotObeyed) {
    Connect(true);
    auto& host = static_cast<CHostTransport&>(*m_host->GetTransport());
    ENetHost* network = host.GetNetworkHost();
    ENetPeer* dropped = nullptr;
    for (size_t i = 0; i < network->peerCount; ++i)
        if (GetPeerMachineId(network->peers[i]) == 2) dropped = &network->peers[i];
    ASSERT_NE(dropped, nullptr);
    m_host->DropMachine(2);
    CTestOrder order(7);
    order.SetIdentity(5);
    const CMemoryBuffer wireForm = EncodeCommand(order);
    host.HandlePacket(*dropped, CHANNEL_COMMANDS, wireForm.Data(), wireForm.Size());
    Settle();
    EXPECT_TRUE(m_log.Has("Command from dropped machine 2 refused"));
    EXPECT_TRUE(GetExecutions().empty());
    EXPECT_FALSE(m_host->GetMachines().Contains(2));
}
