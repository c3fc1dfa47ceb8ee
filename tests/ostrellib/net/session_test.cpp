// The session over the local transport: posting, stamping, numbering, execution strictly in identity
// order, the double check of the local list, the history of session commands, and Synch.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "id/id.h"
#include "log/logstream.h"
#include "net/localtransport.h"
#include "net/servertransport.h"
#include "net/session.h"
#include "persist/writer.h"
#include "random/random.h"
#include "testcommands.h"

namespace {
// One call to the log, kept with its category so that a test can tell two lines with the same
// words apart. The text is stored as it arrives, with the line break at its end.
struct SLogLine {
    uint32_t category;
    std::string text;
};

// Stores what the session logs in a vector it does not own. The fixture owns that vector and takes
// the recorder out of use in TearDown, before the vector is destroyed.
class CLineRecorder final : public CLogOutput {
public:
    explicit CLineRecorder(std::vector<SLogLine>& lines) : m_lines(lines) {}
    // The unnamed string and number are dropped, so no expectation depends on them.
    void Output(uint32_t category, const std::string&, int, const std::string& text) override {
        m_lines.push_back({category, text});
    }

private:
    std::vector<SLogLine>& m_lines;
};

// Keeps the event numbers in the order they were raised, repeats included, so that a test can
// compare the whole sequence. Tests that are interested in a later step clear it first.
class CEventRecorder final : public CSessionInfoObserver {
public:
    void OnSessionEvent(int32_t event) override { events.push_back(event); }
    std::vector<int32_t> events;
};

// The name matters beyond the registry: commands executed by the session report it as their
// source.
SSessionParameters LocalParameters(const std::string& name) {
    SSessionParameters parameters;
    parameters.name = name;
    parameters.addressText = "NoAdress";
    parameters.basicType = SESSION_BASIC_LOCAL;
    parameters.port = 666;
    parameters.peerLimit = 32;
    return parameters;
}

// A received command as the transport would hand it over.
std::unique_ptr<CCommand> Received(uint32_t identity, int32_t value, bool valid = true, bool asynchronous = false) {
    auto command = std::make_unique<CTestOrder>(value, valid, asynchronous);
    // The identity is set by hand instead of by posting, which lets a test make gaps, repeats and
    // zeros.
    command->SetIdentity(identity);
    return command;
}

// The commands of a session's history as the host sends them: "commandlist" = { ... }.
class CCommandListMessage final : public CPersistent {
public:
    std::vector<std::unique_ptr<CCommand>> commands;
    void WriteContents(CWriter& writer) const override {
        // Each command is written under its own type number, which is the key the replay uses to
        // tell commands from other entries.
        for (const auto& command : commands) writer.WriteObject(command->GetType(), *command);
    }
};

std::unique_ptr<CMemoryBuffer> GameStateOf(const CCommandListMessage& message) {
    auto buffer = std::make_unique<CMemoryBuffer>();
    // The file works on a plain pointer to the buffer. Returning the buffer hands over its
    // ownership without moving the object, so the pointer is still good when the writer is
    // destroyed on leaving the function.
    CWriter writer(new CMemoryFile(buffer.get(), true, CFile::MODE_BINARY));
    writer.WriteObject(200, message);  // "commandlist"
    return buffer;
}

// Reduces the shared record of executions to its values, in execution order. The record grows
// until it is cleared, so a test with several phases either clears it or expects the earlier
// values as well.
std::vector<int32_t> ExecutedValues() {
    std::vector<int32_t> values;
    for (const SExecution& execution : GetExecutions()) values.push_back(execution.value);
    return values;
}

// A running local session with recorded log lines and events. Much of what it relies on is shared
// by the whole process: the id registry, the command prototypes, the execution record, the log
// output and the random logging switch. SetUp and TearDown therefore put these into a known state
// around each test.
class Session : public testing::Test {
protected:
    void SetUp() override {
        ShutdownIdRegistry();
        InitIdRegistry(0, 1);
        RegisterTestCommandPrototypes();
        GetExecutions().clear();
        // Installed before the session is made, so that lines logged during construction are
        // recorded too.
        SetLogOutput(new CLineRecorder(m_log));
        m_session = std::make_unique<CSession>(LocalParameters("InitialSession"));
        m_session->AddObserver(&m_observer);
    }
    void TearDown() override {
        // The session goes first, while the log, the prototypes and the registry are still there:
        // its end is logged, and it takes its own name out of the registry.
        m_session.reset();
        SetLogOutput(nullptr);
        ClearCommandPrototypes();
        ShutdownIdRegistry();
        // One test switches this on; left on, it would add lines to the logs of later tests.
        SetRandomLogging(false);
    }

    // Filling this list directly goes around the validity check, stamping and numbering that a
    // posted command passes through.
    CCommandList& ReceivedList() { return m_session->GetTransport()->GetReceivedCommands(); }
    // Compares the whole line, with the line break added here, and not just a part of it.
    // "REQUESTING SYNCH" is therefore not found in a line that says "REQUESTING SYNCHED".
    bool Logged(const std::string& text, uint32_t category) const {
        for (const SLogLine& line : m_log)
            if (line.text == text + "\n" && line.category == category) return true;
        return false;
    }
    int32_t CountLogged(const std::string& text) const {
        int32_t count = 0;
        for (const SLogLine& line : m_log) count += line.text == text + "\n";
        return count;
    }

    // Declared before the session, as is the observer, so both outlive it even if TearDown has not
    // destroyed it.
    std::vector<SLogLine> m_log;
    CEventRecorder m_observer;
    std::unique_ptr<CSession> m_session;
};
}  // namespace

TEST_F(Session, ALocalSessionRunsAtOnce) {
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_TRUE(m_session->IsAuthoritative());
    EXPECT_EQ(m_session->GetSessionType(), SESSION_TYPE_LOCAL);
    EXPECT_EQ(m_session->GetMachineId(), 1);
    EXPECT_EQ(m_session->GetServerType(), 3);
    // The session reports port 0, while its configuration keeps the 666 it was given.
    EXPECT_EQ(m_session->GetPort(), 0);
    EXPECT_EQ(m_session->GetConfiguration().GetGameName(), "Default Game");
    EXPECT_EQ(m_session->GetConfiguration().GetStatus(), 1);
    EXPECT_EQ(m_session->GetConfiguration().GetPort(), 666);
    EXPECT_EQ(FindNamed("InitialSession"), m_session.get());
    EXPECT_TRUE(CTransport::IsNetworkInitialised());
}

TEST_F(Session, PostedCommandsRunInTheNextUpdateNumberedFromOne) {
    m_session->PostCommand(std::make_unique<CTestOrder>(10));
    m_session->PostCommand(std::make_unique<CTestOrder>(20, true, true));  // asynchronous: no number
    m_session->PostCommand(std::make_unique<CTestOrder>(30));
    // Posting just queues; nothing runs before the update.
    EXPECT_TRUE(GetExecutions().empty());
    m_session->Update();
    ASSERT_EQ(GetExecutions().size(), 3u);
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(GetExecutions()[0].identity, 1u);
    // The asynchronous command takes no number, so the one after it gets 2 and the last executed
    // identity ends at 2, not 3.
    EXPECT_EQ(GetExecutions()[1].identity, 0u);
    EXPECT_EQ(GetExecutions()[2].identity, 2u);
    EXPECT_EQ(GetExecutions()[0].sourceName, "InitialSession");
    EXPECT_EQ(m_session->GetLastExecutedIdentity(), 2u);
}

TEST_F(Session, AnInvalidPostIsDroppedBeforeItIsStamped) {
    auto* transport = static_cast<CLocalTransport*>(m_session->GetTransport());
    m_session->PostCommand(std::make_unique<CTestOrder>(1, false));
    // An invalid command is refused before it takes a number. The counter stays at 1, and the
    // valid command posted next gets that 1.
    EXPECT_EQ(transport->GetNextIdentity(), 1u);
    EXPECT_TRUE(transport->GetPostedCommands().IsEmpty());
    m_session->PostCommand(std::make_unique<CTestOrder>(2));
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{2}));
    EXPECT_EQ(GetExecutions()[0].identity, 1u);
}

TEST_F(Session, ACommandThatCannotBeReadBackLeavesNoGapInTheOrder) {
    using CUnregistered = TTestCommand<TYPE_UNREGISTERED_ORDER, false>;
    auto* transport = static_cast<CLocalTransport*>(m_session->GetTransport());
    m_session->PostCommand(std::make_unique<CTestOrder>(1));
    m_session->PostCommand(std::make_unique<CUnregistered>(99));
    // The first post took 1, and the unregistered one must leave the counter at 2. Had it used up
    // 2, the next order would carry 3 and be dropped as a gap after 1.
    EXPECT_EQ(transport->GetNextIdentity(), 2u);
    m_session->PostCommand(std::make_unique<CTestOrder>(2));
    m_session->Update();
    m_session->PostCommand(std::make_unique<CTestOrder>(3));
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(m_session->GetLastExecutedIdentity(), 3u);
    EXPECT_EQ(CountLogged("Out of order message with id 3 Last id processed was 2"), 0);
}

TEST_F(Session, TheTickStampIsZeroBeyond32767) {
    struct Case { int32_t tick; uint16_t stamp; };
    // The stamp is a 16-bit field, but just 0 to 32767 pass into it unchanged. A tick of -3 gives
    // 0 and not the 65533 that a plain cast would make of it.
    for (auto c : std::initializer_list<Case>{{0, 0}, {5, 5}, {32767, 32767}, {32768, 0}, {40000, 0}, {-3, 0}}) {
        m_session->SetTick(c.tick);
        m_session->PostCommand(std::make_unique<CTestOrder>(c.tick));
        auto* transport = static_cast<CLocalTransport*>(m_session->GetTransport());
        ASSERT_FALSE(transport->GetPostedCommands().IsEmpty());
        // No update runs between the rows, so the commands pile up and the tail is the one posted
        // in this row.
        EXPECT_EQ(transport->GetPostedCommands().GetTail()->value->GetTickStamp(), c.stamp) << c.tick;
    }
}

TEST_F(Session, EveryUpdateAdvancesTheTick) {
    m_session->Update();
    m_session->Update();
    EXPECT_EQ(m_session->GetTick(), 2);
}

TEST_F(Session, TwoLocalSessionsBothExecuteWhatEitherPosts) {
    CSession second(LocalParameters("Second"));
    m_session->PostCommand(std::make_unique<CTestOrder>(7));
    // The second session is updated first, so its execution is recorded first. The one post runs
    // once in each session, under the name of the session that executes it and not of the one that
    // posted it.
    second.Update();
    m_session->Update();
    ASSERT_EQ(GetExecutions().size(), 2u);
    EXPECT_EQ(GetExecutions()[0].sourceName, "Second");
    EXPECT_EQ(GetExecutions()[1].sourceName, "InitialSession");
    EXPECT_EQ(GetExecutions()[0].identity, 1u);
    EXPECT_EQ(GetExecutions()[1].identity, 1u);
}

TEST_F(Session, ReceivedCommandsRunStrictlyInIdentityOrder) {
    // Each row is one update's received identities and what runs of them.
    struct Case { std::vector<uint32_t> received; std::vector<int32_t> run; uint32_t last; };
    // The rows share one session, so the last identity carries over from row to row. After 5 and 6
    // the next must be 7, which is why 8 alone is dropped; once 7 and 8 have run, a repeated 8 is
    // dropped and 9 still follows.
    for (const Case& c : std::vector<Case>{{{5, 6, 8}, {5, 6}, 6},   // the first may carry any identity
                                           {{8}, {}, 6},             // a gap drops what follows
                                           {{7, 8}, {7, 8}, 8},
                                           {{8, 9}, {9}, 9},         // 8 again: out of order
                                           {{0}, {}, 9}}) {          // identity 0 is no successor
        GetExecutions().clear();
        // The value equals the identity, so the executed values show which identities ran.
        for (uint32_t identity : c.received) ReceivedList().AddTail(Received(identity, static_cast<int32_t>(identity)));
        m_session->Update();
        EXPECT_EQ(ExecutedValues(), c.run);
        EXPECT_EQ(m_session->GetLastExecutedIdentity(), c.last);
        // Commands that were passed over are gone as well; they are not kept until the gap closes.
        EXPECT_TRUE(ReceivedList().IsEmpty());
    }
    EXPECT_TRUE(Logged("Out of order message with id 8 Last id processed was 6", LOG_MESSAGING_DEBUG));
    EXPECT_TRUE(Logged("Order token was 1098", LOG_MESSAGING_DEBUG));
    EXPECT_TRUE(Logged("Out of order message with id 0 Last id processed was 9", LOG_MESSAGING_DEBUG));
}

TEST_F(Session, AnAsynchronousCommandRunsWhateverItsIdentity) {
    ReceivedList().AddTail(Received(3, 3));
    // Placed between 3 and 4 on purpose: if 42 were recorded as the last identity, 4 would be out
    // of order.
    ReceivedList().AddTail(Received(42, 42, true, true));
    ReceivedList().AddTail(Received(4, 4));
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{3, 42, 4}));
    EXPECT_EQ(m_session->GetLastExecutedIdentity(), 4u);
}

TEST_F(Session, AnInvalidReceivedCommandIsSkippedAndTheStreamGoesOn) {
    ReceivedList().AddTail(Received(1, 1));
    // The command does not run, but its identity still counts. Otherwise 3 would look like a gap
    // after 1 and be dropped.
    ReceivedList().AddTail(Received(2, 2, false));
    ReceivedList().AddTail(Received(3, 3));
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(m_session->GetLastExecutedIdentity(), 3u);
    EXPECT_TRUE(Logged("Atempted to execute invalid order with token 1098", LOG_RANDOM));
    EXPECT_FALSE(m_session->IsExecuting());
}

TEST_F(Session, TheLocalListSkipsIdentitiesAmongTheLast100) {
    // One more identity than the record of 100 can hold: 1 falls out, and 2 to 101 remain.
    for (uint32_t identity = 1; identity <= 101; ++identity) ReceivedList().AddTail(Received(identity, 0));
    m_session->Update();
    EXPECT_EQ(m_session->GetExecutedIdentities().size(), SESSION_HISTORY_LIMIT);
    GetExecutions().clear();
    CCommandList& local = m_session->GetTransport()->GetLocalCommands();
    for (uint32_t identity : {101u, 2u, 1u, 0u, 0u, 555u, 555u}) local.AddTail(Received(identity, static_cast<int32_t>(identity)));
    m_session->Update();
    // 101 and 2 are doubles; 1 has fallen out of the last 100; 0 never counts; 555 runs once.
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 0, 0, 555}));
    // The three are 101, 2 and the second 555, which is a double because the first one was
    // recorded earlier in the same update.
    EXPECT_EQ(CountLogged("Command double! Skipping."), 3);
    EXPECT_TRUE(local.IsEmpty());
}

// The two lists report an invalid command differently: the received list names its token in the
// random category, the local list its tick stamp in the messaging category.
TEST_F(Session, AnInvalidLocalCommandIsLoggedByItsStamp) {
    auto command = Received(0, 1, false);
    command->SetTickStamp(12);
    m_session->GetTransport()->GetLocalCommands().AddTail(std::move(command));
    m_session->Update();
    EXPECT_TRUE(GetExecutions().empty());
    EXPECT_TRUE(Logged("Atempted to execute invalid order with stamp 12", LOG_MESSAGING_DEBUG));
}

TEST_F(Session, ExecutedSessionCommandsAreKeptInTheHistory) {
    m_session->PostCommand(std::make_unique<CTestSessionCommand>(1));
    m_session->PostCommand(std::make_unique<CTestOrder>(2));
    m_session->PostCommand(std::make_unique<CTestSessionCommand>(3, false));
    m_session->PostCommand(std::make_unique<CTestSessionCommand>(4));
    m_session->Update();
    CCommandList& history = m_session->GetHistory();
    // Four posts leave two entries: the plain order runs but is no session command, and the
    // invalid one never runs.
    ASSERT_EQ(history.GetCount(), 2);
    EXPECT_EQ(static_cast<CTestSessionCommand&>(*history.GetHead()->value).GetValue(), 1);
    EXPECT_EQ(static_cast<CTestSessionCommand&>(*history.GetTail()->value).GetValue(), 4);
    EXPECT_EQ(history.GetTail()->value->GetSourceName(), "InitialSession");
    EXPECT_EQ(history.GetTail()->value->GetIdentity(), 3u);  // the invalid post used no identity
}

TEST_F(Session, RandomLoggingNamesEachExecutedCommand) {
    SetRandomLogging(true);
    m_session->PostCommand(std::make_unique<CTestOrder>(1));
    m_session->Update();
    EXPECT_TRUE(Logged("Executing command 1098", LOG_RANDOM));
}

namespace {
// Posts a follow-up command and updates the session from inside its execution.
class CReentrantOrder final : public CCommand {
public:
    static constexpr int32_t Type = 1100;  // "text3"
    CReentrantOrder() : CCommand(Type, 0, false, 0, 0) {}
    // The session is held in a static and not in a member, because a posted command is read back
    // through its registered prototype, and a member set on the posted object would not survive
    // that.
    static CSession*& Session() {
        static CSession* session = nullptr;
        return session;
    }
    void Execute() override {
        Session()->PostCommand(std::make_unique<CTestOrder>(99));
        Session()->Update();
        // The session is running at this point, so this call should do no more than log.
        Session()->Synch();
    }
    int32_t GetType() const override { return Type; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& name) const override { return CloneCommand(*this, name); }
    bool IsValid() const override { return true; }
};
}  // namespace

TEST_F(Session, AnUpdateFromInsideAnExecutionOnlyServicesTheTransport) {
    // Without a registered prototype the post could not be read back and would be dropped, and the
    // nested calls would never happen.
    RegisterCommandPrototype(std::make_unique<CReentrantOrder>());
    CReentrantOrder::Session() = m_session.get();
    m_session->PostCommand(std::make_unique<CReentrantOrder>());
    m_session->Update();
    EXPECT_TRUE(Logged("Update within execution. Skipping.", LOG_MESSAGING_DEBUG));
    // The nested update must not run the order with value 99, and the reentrant command leaves no
    // entry of its own, so the record is still empty.
    EXPECT_TRUE(GetExecutions().empty());
    EXPECT_FALSE(m_session->IsExecuting());
    // The command that arrived during the execution is not lost: it runs in the next update.
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{99}));
    EXPECT_EQ(GetExecutions()[0].identity, 2u);
}

TEST_F(Session, StateChangesTellTheObservers) {
    m_session->SetState(SESSION_STATE_RUNNING);
    m_session->SetState(SESSION_STATE_FAILED);
    m_session->SetState(SESSION_STATE_FAILED);
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
    m_session->SetState(SESSION_STATE_JOINED);
    m_session->SetState(SESSION_STATE_RUNNING);
    // Seven calls raise four events. The first sets the state the session already has and adds
    // nothing; the closing 0 comes from the last call, which returns to the running state.
    EXPECT_EQ(m_observer.events, (std::vector<int32_t>{9, 9, 8, 0}));
    m_session->GetTransport()->Disconnect(0);
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_IDLE);
    // A local session has no peer to wait for, so connecting brings it straight from idle to
    // running.
    EXPECT_TRUE(m_session->Connect(0));
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
}

TEST_F(Session, ALostHostIsReportedTwice) {
    m_session->SetServerLost(true);
    m_session->Update();
    // A single update raises both events and then clears the flag, so the loss is not reported
    // again by the next update.
    EXPECT_EQ(m_observer.events, (std::vector<int32_t>{3, 11}));
    EXPECT_FALSE(m_session->IsServerLost());
}

TEST_F(Session, OnlyTheRunningStateExecutesReceivedCommands) {
    m_session->SetState(SESSION_STATE_JOINED);
    ReceivedList().AddTail(Received(1, 1));
    m_session->GetTransport()->GetLocalCommands().AddTail(Received(0, 2));
    m_session->Update();
    EXPECT_TRUE(GetExecutions().empty());
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);  // runs only the local list
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{2}));
    // The received command was held back, not dropped, so it is still in the list for when the
    // session runs.
    EXPECT_EQ(ReceivedList().GetCount(), 1);
}

TEST_F(Session, SynchOutsideState6OnlyLogs) {
    m_session->Synch();
    EXPECT_TRUE(Logged("REQUESTING SYNCH", LOG_MESSAGING_DEBUG));
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_FALSE(Logged("REQUESTING SYNCHED", LOG_MESSAGING_DEBUG));
}

TEST_F(Session, SynchWithoutAGameStateRunsAtOnce) {
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
    // Entering the state raised an event of its own; clearing leaves what Synch raises.
    m_observer.events.clear();
    // A host without history sends no game state; what reached this machine while it joined (before
    // the game state, and after it) still runs, in that order, once.
    CCommandList& waiting = m_session->GetTransport()->GetWaitingCommands();
    m_session->GetHistory().AddTail(Received(7, 7));
    waiting.AddTail(Received(8, 8));
    m_session->Synch();
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(m_observer.events, (std::vector<int32_t>{0}));
    EXPECT_TRUE(Logged("Connected with previously empty gamestate", LOG_MESSAGING_DEBUG));
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{7, 8}));
    EXPECT_TRUE(waiting.IsEmpty());
    m_session->Update();
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{7, 8}));
}

TEST_F(Session, SynchReplaysTheHistoryThenWhatArrivedMeanwhile) {
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
    m_observer.events.clear();
    // Put there by the client transport while awaiting synch.
    m_session->GetHistory().AddTail(std::make_unique<CTestSessionCommand>(1));
    // The host's history: twelve commands, the third invalid.
    CCommandListMessage message;
    // Values 2 to 13 make twelve commands, and 4 is the invalid one.
    for (int32_t value = 2; value <= 13; ++value)
        message.commands.push_back(std::make_unique<CTestSessionCommand>(value, value != 4));
    m_session->SetGameStateBuffer(GameStateOf(message));
    CCommandList& waiting = m_session->GetTransport()->GetWaitingCommands();
    waiting.AddTail(Received(50, 50));
    waiting.AddTail(Received(51, 51, false));
    waiting.AddTail(Received(52, 52));

    // The replay covers 13 commands, the one already in the history and the twelve from the
    // buffer, so the updates within it fall after the fifth and the tenth.
    m_session->Synch();

    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 50, 52}));
    // The two are values 4 and 51. Neither was given a stamp, and 65535 is what the log shows for
    // that.
    EXPECT_EQ(CountLogged("Atempted to execute invalid order with stamp 65535"), 2);
    EXPECT_TRUE(Logged("Executing 13 commands.", LOG_MESSAGING_DEBUG));
    EXPECT_TRUE(Logged("REQUESTING SYNCHED", LOG_MESSAGING_DEBUG));
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    EXPECT_EQ(m_observer.events, (std::vector<int32_t>{0}));
    // The sum is 1 already there, 12 from the buffer and 3 that were waiting. Invalid commands are
    // counted too.
    EXPECT_EQ(m_session->GetHistory().GetCount(), 16);
    EXPECT_TRUE(waiting.IsEmpty());
    // One update before the replay, one after every fifth of the 13 commands, one at the end.
    EXPECT_EQ(m_session->GetTick(), 4);
    // Replayed commands carry the session's name as their source.
    EXPECT_EQ(GetExecutions()[1].sourceName, "InitialSession");
    // Identities of the replay are not recorded: the next received command may carry any identity.
    EXPECT_EQ(m_session->GetLastExecutedIdentity(), 0u);
}

TEST_F(Session, SynchPassesOverKeysThatAreNoCommands) {
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
    const std::vector<uint8_t> bytes = {
        0xC8, 0x00, 0x01, 0x00, 0x03, 0x00,              // commandlist = {
        0x1A, 0x00, 0x01, 0x00, 0x0C, 0x00, 1, 0, 0, 0,  // name = 1: no command type
        0x4B, 0x04, 0x01, 0x00, 0x03, 0x00,              // text2 = {
        0x6E, 0x02, 0x01, 0x00, 0x0C, 0x00, 8, 0, 0, 0,  //   value = 8
        0x04, 0x00,                                      // }
        0x04, 0x00};                                     // }
    m_session->SetGameStateBuffer(std::make_unique<CMemoryBuffer>(bytes.data(), bytes.size()));
    m_session->Synch();
    // The entry with the unusable key is passed over and reading goes on behind it, so the command
    // that follows still runs.
    EXPECT_EQ(ExecutedValues(), (std::vector<int32_t>{8}));
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
}

TEST_F(Session, TruncatedGameStateIsReadAsFarAsItGoes) {
    m_session->SetState(SESSION_STATE_AWAITING_SYNCH);
    CCommandListMessage message;
    message.commands.push_back(std::make_unique<CTestSessionCommand>(1));
    message.commands.push_back(std::make_unique<CTestSessionCommand>(2));
    std::unique_ptr<CMemoryBuffer> buffer = GameStateOf(message);
    buffer->Resize(buffer->Size() - 9);
    m_session->SetGameStateBuffer(std::move(buffer));
    m_session->Synch();
    EXPECT_EQ(m_session->GetState(), SESSION_STATE_RUNNING);
    // Looks at the first value alone: the intact command must have run, while what becomes of the
    // one at the cut end is left open.
    EXPECT_EQ(ExecutedValues().front(), 1);
}

TEST_F(Session, MachinesAreListedRemovedAndBanned) {
    m_session->AddMachine(3);
    m_session->AddMachine(4);
    // The same machine is listed twice on purpose; a single removal of 3 takes out both entries.
    m_session->AddMachine(3);
    // Machine 7 is not listed, so nothing changes. The results match the machine at the head of
    // the list after each call: 3, then 4, then 0 for an empty list.
    EXPECT_EQ(m_session->RemoveMachine(7), 3);
    EXPECT_EQ(m_session->RemoveMachine(3), 4);
    EXPECT_EQ(m_session->GetMachines().GetCount(), 1);
    EXPECT_EQ(m_session->RemoveMachine(4), 0);
    CList<int32_t> dropped;
    m_session->TakeDroppedMachines(dropped);
    EXPECT_EQ(dropped.GetCount(), 3);
    EXPECT_EQ(dropped.GetTail()->value, 4);
    CList<int32_t> again;
    // Taking the dropped machines also empties the session's record, so a second call gets none.
    m_session->TakeDroppedMachines(again);
    EXPECT_TRUE(again.IsEmpty());
    m_session->BanMachine(3);  // the local transport knows no addresses
    // An unknown machine has address -1. Banning must not store that value, or each peer with an
    // unknown address would count as banned.
    EXPECT_FALSE(m_session->IsBanned(static_cast<uint32_t>(-1)));
    EXPECT_EQ(m_session->GetMachineAddress(3), -1);
    EXPECT_EQ(m_session->GetMachinePort(3), -1);
    // The session itself is machine 1, so the first id handed out is 2.
    EXPECT_EQ(m_session->AllocateMachineId(), 2);
    EXPECT_EQ(m_session->AllocateMachineId(), 3);
}

TEST_F(Session, TheFoundSessionsOfALocalSessionAreNone) {
    m_session->StartLanSearch(SESSION_TYPE_HOST);
    CSessionConfigurationList found;
    // The list starts with an entry to show that the call empties it and does not merely add
    // nothing.
    found.AddTail(CSessionConfiguration());
    m_session->GetFoundSessions(found);
    EXPECT_TRUE(found.IsEmpty());
    EXPECT_FALSE(m_session->IsLanSearching());
}

TEST_F(Session, DestroyingASessionRemovesOnlyItsOwnName) {
    auto first = std::make_unique<CSession>(LocalParameters("Game"));
    auto second = std::make_unique<CSession>(LocalParameters("Game"));
    EXPECT_EQ(FindNamed("Game"), first.get());
    first.reset();
    // With two sessions of one name, the lookup finds the earlier one. Removal has to go by
    // object: removing by name could take the survivor out of the registry too.
    EXPECT_EQ(FindNamed("Game"), second.get());
    second.reset();
    EXPECT_EQ(FindNamed("Game"), nullptr);
    EXPECT_TRUE(Logged("Terminated session Game after 0 executed commands", LOG_MESSAGING_DEBUG));
}

TEST_F(Session, ASessionMadeFromAConfigurationTakesItsNameAndType) {
    CSessionConfiguration configuration("FromConfig", "", 0, "g", 0, 7, SESSION_BASIC_LOCAL, 1, CVersion("v"));
    CSession session(configuration);
    EXPECT_EQ(session.GetName(), "FromConfig");
    // A configuration passes its session type on as it stands, even 7, whereas parameters have it
    // derived from the basic type.
    EXPECT_EQ(session.GetSessionType(), 7);
    EXPECT_EQ(session.GetVersion().GetName(), "v");
    EXPECT_EQ(session.GetState(), SESSION_STATE_RUNNING);
    EXPECT_NE(session.GetTransport(), nullptr);
}

TEST_F(Session, EveryOtherBasicTypeMakesAMetaserverSideServer) {
    struct Case { int32_t basicType; int32_t sessionType; };
    for (auto c : std::initializer_list<Case>{{SESSION_BASIC_SERVER, SESSION_TYPE_SERVER}, {4, SESSION_TYPE_LOCAL},
                                              {-1, SESSION_TYPE_LOCAL}, {0x7FFFFFFF, SESSION_TYPE_LOCAL}}) {
        SSessionParameters parameters = LocalParameters("Other");
        parameters.addressText = "127.0.0.1";
        // Each row opens a real server, so it needs an address of this machine, and port 0 lets
        // the system choose a free port.
        parameters.port = 0;
        parameters.basicType = c.basicType;
        CSession session(parameters);
        EXPECT_NE(dynamic_cast<CServerTransport*>(session.GetTransport()), nullptr) << c.basicType;
        EXPECT_EQ(session.GetServerType(), SESSION_TYPE_SERVER) << c.basicType;
        // The session type and the server type part ways here: the unknown basic types 4, -1 and
        // 0x7FFFFFFF give a local session type on top of a server transport.
        EXPECT_EQ(session.GetSessionType(), c.sessionType) << c.basicType;
        EXPECT_FALSE(session.IsAuthoritative()) << c.basicType;
    }
}

TEST_F(Session, ASessionWithoutATransportIsHarmless) {
    // Basic type 9 in a configuration leaves the session without a transport, unlike unknown types
    // in parameters, which get a server.
    CSessionConfiguration configuration("Broken", "", 0, "g", 0, 0, 9, 1, CVersion());
    CSession session(configuration);
    EXPECT_EQ(session.GetTransport(), nullptr);
    session.PostCommand(std::make_unique<CTestOrder>(1));
    // Update still returns true with no transport, while Connect below returns false.
    EXPECT_TRUE(session.Update());
    session.SetState(SESSION_STATE_AWAITING_SYNCH);
    session.Synch();
    EXPECT_FALSE(session.Connect(0));
    EXPECT_EQ(session.GetServerType(), 0);
    EXPECT_TRUE(GetExecutions().empty());
}

TEST_F(Session, TheAttachmentIsReplacedAndDeleted) {
    // Counts its own destruction through a reference, so the test sees when the session lets go of
    // an attachment.
    struct CCounted final : CSessionAttachment {
        explicit CCounted(int& deleted) : deleted(deleted) {}
        ~CCounted() override { ++deleted; }
        int& deleted;
    };
    int deleted = 0;
    m_session->SetAttachment(std::make_unique<CCounted>(deleted));
    m_session->SetAttachment(std::make_unique<CCounted>(deleted));
    EXPECT_EQ(deleted, 1);
    // The session must end inside this test, because the attachment's destructor writes to the
    // local counter. TearDown then resets a pointer that is already empty.
    m_session.reset();
    EXPECT_EQ(deleted, 2);
}

// Does not use the fixture, whose own session would keep a transport alive and the network
// initialised throughout.
TEST(Transport, EveryNewTransportAfterADestroyedOneInitialisesTheNetworkAgain) {
    SetLogOutput(new CNullLogOutput);
    ASSERT_FALSE(CTransport::IsNetworkInitialised());  // no transport is alive
    // The count covers the whole process and includes earlier tests, so the difference is what
    // gets compared.
    const int32_t before = CTransport::GetNetworkInitialisationCount();
    {
        CSession first(LocalParameters("a"));
        EXPECT_TRUE(CTransport::IsNetworkInitialised());
    }
    EXPECT_FALSE(CTransport::IsNetworkInitialised());
    CSession second(LocalParameters("b"));
    EXPECT_TRUE(CTransport::IsNetworkInitialised());
    // The two sessions never overlap, so each one's transport initialises the network anew.
    EXPECT_EQ(CTransport::GetNetworkInitialisationCount() - before, 2);
    SetLogOutput(nullptr);
}

// Machines that join and leave again and again cannot grow the record of departed peers: the latest
// are kept.
TEST_F(Session, TheRecordOfDepartedPeersKeepsTheLatest) {
    const int32_t count = static_cast<int32_t>(CSession::MAXIMUM_DEPARTED_PEERS) + 10;
    // Ids run from 2 to 1 + count, ten more than the record holds. The ten oldest, 2 to 11, are
    // pushed out, which leaves 12 at the front.
    for (int32_t machine = 2; machine < 2 + count; ++machine)
        m_session->AddDepartedPeer(machine, 0x0100007F, static_cast<uint16_t>(machine));
    const std::vector<SDepartedPeer>& departed = m_session->GetDepartedPeers();
    ASSERT_EQ(departed.size(), CSession::MAXIMUM_DEPARTED_PEERS);
    EXPECT_EQ(departed.front().machineId, 12);
    EXPECT_EQ(departed.back().machineId, 1 + count);
}
