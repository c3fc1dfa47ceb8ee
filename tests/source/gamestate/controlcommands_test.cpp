// The session-control commands: every class read back from the wire, set_controller for this machine,
// another one and none, the shared generator's restart, the set-up steps reaching the idler, the
// speeds, players, the empire's dismantling, and what the host refuses from a client.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/fixedpoint.h"
#include "file/memorybuffer.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/controlcommands.h"
#include "gamestatefixture.h"
#include "id/id.h"
#include "logrecorder.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "net/wireprotocol.h"
#include "random/random.h"
#include "sessionparameters.h"

namespace {

// An idler that records the set-up hooks it hears.
class CHookIdler final : public CInGameIdler {
public:
    // Hooks append to one shared list, so the order of calls is recorded along with their
    // arguments and a test can compare the whole sequence at once.
    void OnStartGame() override { heard.push_back("start"); }
    void OnSelectBookmark(const CBookmark& bookmark) override { heard.push_back("bookmark " + bookmark.nameKey); }
    void OnClearBookmark() override { heard.push_back("clear bookmark"); }
    // The buffer arrives with its ownership and is freed when the hook returns, so its bytes are
    // copied into the list here. The explicit size means the text needs no terminating zero.
    void OnLoadGame(std::unique_ptr<CMemoryBuffer> game) override {
        heard.push_back("load " + std::string(reinterpret_cast<const char*>(game->Data()), game->Size()));
    }
    void OnLoadGameStart() override { heard.push_back("load start"); }
    // The answer is a flag that the test sets by hand. OnPauseCommand below records the call but
    // leaves the flag alone, so a pause command does not pause this idler.
    bool IsPaused() const override { return paused; }
    void OnPauseCommand(bool hold, const std::string& name) override {
        // For the name "Bert" this gives "pause Bert hold" with a hold and "pause Bert" without
        // one.
        heard.push_back("pause " + name + (hold ? " hold" : ""));
    }
    void SetAutosaveRequest(bool start) override { heard.push_back(start ? "autosave due" : "autosave done"); }

    std::vector<std::string> heard;
    bool paused = false;
};

// A lobby that records arrivals and departures.
class CRecordingLobby final : public CIngameLobby {
public:
    // The name and the machine id go into one string, for example "arrived Anna 3", so a single
    // comparison covers the event, both arguments and the order.
    void PlayerArrived(const std::string& name, int32_t machineId) override {
        heard.push_back("arrived " + name + " " + std::to_string(machineId));
    }
    void PlayerLeft(const std::string& name, int32_t machineId) override {
        heard.push_back("left " + name + " " + std::to_string(machineId));
    }
    std::vector<std::string> heard;
};

// The fixture for the control commands. Attach links three things by raw pointer: the game state
// points to m_idler, and m_idler points to the session. Tests that need a local machine id or want
// to hear the hooks call Attach first; the others work on the game state alone.
class ControlCommands : public CGameCommandTest {
protected:
    // Destroys the session that Attach made. In a test that did not attach, the pointer is empty
    // and reset does nothing.
    void ReleaseSession() override { m_session.reset(); }
    // A local session (this machine's id) on the recording idler of the game state.
    int32_t Attach() {
        // The session must exist before the idler is given its address. A second call would
        // destroy the earlier session, so the id returned by an earlier call belongs to a session
        // that is gone.
        m_session = std::make_unique<CSession>(TestSessionParameters(SESSION_BASIC_LOCAL));
        m_idler.SetSession(m_session.get());
        GetCurrentGameState().SetIdler(&m_idler);
        return m_session->GetMachineId();
    }
    // The command's wire form read back as a new command.
    static std::unique_ptr<CCommand> RoundTrip(const CCommand& command) {
        // The second argument becomes the source name of the command that is read, which the wire
        // test compares. The result is null when the bytes do not decode, so callers check it
        // before they use members.
        return DecodeCommand(EncodeCommand(command), "UNNAMED_SESSION");
    }

    // Members are destroyed in reverse order of declaration, so a session still present at the end
    // goes before the idler does.
    CHookIdler m_idler;
    std::unique_ptr<CSession> m_session;
};

// Builds the bookmark anew on each call, which lets a test call it a second time for the expected
// values. The two tags are looked up in the country database, so it has to be filled before the
// call.
CBookmark SampleBookmark() {
    CBookmark bookmark;
    bookmark.nameKey = "BM_FALL";
    bookmark.descriptionKey = "BM_FALL_DESC";
    bookmark.date = CZAMDate(std::string("1453.5.30"));
    bookmark.countries = {CCountryDatabase::GetInstance().FindTag("AAA"), CCountryDatabase::GetInstance().FindTag("CCC")};
    return bookmark;
}

}  // namespace

// Each class comes back from the wire as itself with the members it was made with; written again it
// gives the same bytes.
TEST_F(ControlCommands, EveryClassIsReadBackFromTheWire) {
    const CCountryTag aaa = Tag("AAA"), bbb = Tag("BBB");
    CRecordingLobby lobby;
    // The command carries the lobby's object id over the wire, not its address, so the lobby needs
    // an id before a command is made for it.
    lobby.AssignNewId();
    // The text has quotes, line breaks and a closing brace in it, characters that would show if
    // the saved game were parsed or trimmed on its way instead of being carried as plain bytes.
    const std::string saved = "date=\"1453.5.30\"\n}\n";
    struct Case {
        const char* what;
        std::unique_ptr<CCommand> command;
        std::function<void(const CCommand&)> check;
    };
    // The cases are pushed one at a time because Case holds a unique_ptr: a vector's initializer
    // list would have to copy its elements, and these can only be moved.
    std::vector<Case> cases;
    // The checks capture the locals above by reference, which holds because they run inside this
    // test. A dynamic_cast to a reference throws when the class is wrong, so a check cannot pass
    // on another class.
    cases.push_back({"set_controller", std::make_unique<CSetCountryControllerCommand>(aaa, bbb, 7), [&](const CCommand& c) {
                         const auto& read = dynamic_cast<const CSetCountryControllerCommand&>(c);
                         EXPECT_EQ(read.GetCountry(), aaa);
                         EXPECT_EQ(read.GetPrevious(), bbb);
                         EXPECT_EQ(read.GetMachineId(), 7);
                     }});
    cases.push_back({"set_controller without a previous country",
                     std::make_unique<CSetCountryControllerCommand>(aaa, CCountryTag(), 3), [&](const CCommand& c) {
                         // A country that was not set comes back as the null tag, index 0, and not
                         // as some real country.
                         EXPECT_EQ(dynamic_cast<const CSetCountryControllerCommand&>(c).GetPrevious().GetIndex(), 0);
                     }});
    // A null check leaves the std::function empty and the loop skips it. The comparisons of type,
    // class, source name and bytes still run for such a command.
    cases.push_back({"clear_all_controllers", std::make_unique<CClearAllControllersCommand>(), nullptr});
    cases.push_back({"startgame", std::make_unique<CStartGame>(), nullptr});
    cases.push_back({"quit", std::make_unique<CQuit>(), nullptr});
    cases.push_back({"selectbookmark", std::make_unique<CSelectBookmark>(SampleBookmark()), [&](const CCommand& c) {
                         const CBookmark& read = dynamic_cast<const CSelectBookmark&>(c).GetBookmark();
                         EXPECT_EQ(read.nameKey, "BM_FALL");
                         EXPECT_EQ(read.descriptionKey, "BM_FALL_DESC");
                         EXPECT_EQ(read.date.ToString(), "1453.5.30");
                         EXPECT_EQ(read.countries, SampleBookmark().countries);
                     }});
    cases.push_back({"clearbookmark", std::make_unique<CClearBookmark>(), nullptr});
    cases.push_back({"loadgame", std::make_unique<CLoadGame>(CMemoryBuffer(saved.data(), saved.size())),
                     [&](const CCommand& c) {
                         const CMemoryBuffer* game = dynamic_cast<const CLoadGame&>(c).GetGame();
                         // A failed ASSERT inside a lambda leaves the lambda alone, not the test.
                         // Here it keeps the next line from reading through a null pointer, and
                         // the loop goes on with the following cases.
                         ASSERT_NE(game, nullptr);
                         EXPECT_EQ(std::string(reinterpret_cast<const char*>(game->Data()), game->Size()), saved);
                     }});
    cases.push_back({"loadgamestart", std::make_unique<CLoadGameStart>(), nullptr});
    cases.push_back({"resetgame", std::make_unique<CResetGame>(true),
                     [](const CCommand& c) { EXPECT_TRUE(dynamic_cast<const CResetGame&>(c).GetClear()); }});
    // Thirteen values is the count that CSetGamePlayOptions accepts as valid; twelve are refused
    // in ValidityOfTheCheckedClasses. Unequal neighbours such as 2, 3, 4 would show a shifted or
    // reordered list.
    const std::vector<int32_t> options = {1, 0, 2, 0, 0, 0, 2, 3, 4, 2, 0, 4, 1};
    cases.push_back({"setgameplayoptions", std::make_unique<CSetGamePlayOptions>(options), [&](const CCommand& c) {
                         EXPECT_EQ(dynamic_cast<const CSetGamePlayOptions&>(c).GetOptions(), options);
                     }});
    cases.push_back({"sethistoricaldate", std::make_unique<CSetHistoryDate>(CZAMDate(std::string("1400.1.1"))),
                     [](const CCommand& c) {
                         EXPECT_EQ(dynamic_cast<const CSetHistoryDate&>(c).GetDate().ToString(), "1400.1.1");
                     }});
    // The flag is false here while a default CAddPlayer has it true, so a flag lost on the wire
    // would come back as true and fail the check.
    cases.push_back({"addplayer", std::make_unique<CAddPlayer>("Anna", 4, false), [](const CCommand& c) {
                         const auto& read = dynamic_cast<const CAddPlayer&>(c);
                         EXPECT_EQ(read.GetName(), "Anna");
                         EXPECT_EQ(read.GetMachineId(), 4);
                         EXPECT_FALSE(read.IsAdd());
                     }});
    cases.push_back({"ai_will_do", std::make_unique<CStartAICommand>(bbb),
                     [&](const CCommand& c) { EXPECT_EQ(dynamic_cast<const CStartAICommand&>(c).GetCountry(), bbb); }});
    cases.push_back({"dismantleHRE", std::make_unique<CDismantleHRECommand>(aaa), [&](const CCommand& c) {
                         EXPECT_EQ(dynamic_cast<const CDismantleHRECommand&>(c).GetCountry(), aaa);
                     }});
    // IsValid holds for the command read back because its id still leads to the registered lobby,
    // which lives until the end of the test.
    cases.push_back({"playerconnected", std::make_unique<CPlayerConnected>("Bert", 5, false, &lobby),
                     [&](const CCommand& c) {
                         const auto& read = dynamic_cast<const CPlayerConnected&>(c);
                         EXPECT_EQ(read.GetName(), "Bert");
                         EXPECT_EQ(read.GetMachineId(), 5);
                         EXPECT_FALSE(read.IsConnected());
                         EXPECT_EQ(read.GetLobbyId(), lobby.GetObjectId());
                         EXPECT_TRUE(read.IsValid());
                     }});
    // The two ends of the int range show that neither the sign nor the high bits are lost on the
    // wire.
    cases.push_back({"setrandom", std::make_unique<CSetRandomSeed>(INT_MIN, INT_MAX), [](const CCommand& c) {
                         const auto& read = dynamic_cast<const CSetRandomSeed&>(c);
                         EXPECT_EQ(read.GetSeed(), INT_MIN);
                         EXPECT_EQ(read.GetCount(), INT_MAX);
                     }});
    cases.push_back({"pausegame", std::make_unique<CPauseGame>("Anna", true, true), [](const CCommand& c) {
                         const auto& read = dynamic_cast<const CPauseGame&>(c);
                         EXPECT_EQ(read.GetName(), "Anna");
                         EXPECT_TRUE(read.IsHold());
                         EXPECT_TRUE(read.IsOnlyIfRunning());
                     }});
    cases.push_back({"doautosave", std::make_unique<CAutosave>(true),
                     [](const CCommand& c) { EXPECT_TRUE(dynamic_cast<const CAutosave&>(c).IsStart()); }});
    // Both values differ from the default of -1, so a member that was not read would be noticed;
    // the negative seed covers the sign as well.
    cases.push_back({"daily_tick", std::make_unique<CDailyTickCommand>(-5, 9), [](const CCommand& c) {
                         EXPECT_EQ(dynamic_cast<const CDailyTickCommand&>(c).GetSeed(), -5);
                         EXPECT_EQ(dynamic_cast<const CDailyTickCommand&>(c).GetCount(), 9);
                     }});
    cases.push_back({"increase_game_speed", std::make_unique<CIncreaseGameSpeedCommand>(), nullptr});
    cases.push_back({"decrease_game_speed", std::make_unique<CDecreaseGameSpeedCommand>(), nullptr});
    for (const Case& c : cases) {
        std::unique_ptr<CCommand> read = RoundTrip(*c.command);
        // This has to be an ASSERT, since the lines below dereference the result. One command that
        // cannot be read therefore ends the test, and the name of the case tells which.
        ASSERT_NE(read, nullptr) << c.what;
        EXPECT_EQ(read->GetType(), c.command->GetType()) << c.what;
        // typeid on a reference to a polymorphic object gives its real class. Together with the
        // type comparison above, this catches a prototype of the wrong class that answers with the
        // right type.
        const CCommand& readCommand = *read;
        const CCommand& writtenCommand = *c.command;
        EXPECT_EQ(typeid(readCommand), typeid(writtenCommand)) << c.what;
        EXPECT_EQ(read->GetSourceName(), "UNNAMED_SESSION") << c.what;
        // Encoding both commands finds a member that is written but not restored, even where the
        // case has no check. A member left out of writing as well would give equal bytes, and only
        // the case's own check can find that.
        const CMemoryBuffer first = EncodeCommand(*c.command), second = EncodeCommand(*read);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.Data()), first.Size()),
                  std::string(reinterpret_cast<const char*>(second.Data()), second.Size()))
            << c.what;
        if (c.check) c.check(*read);
        // A clone has the members too and no source name until it reads.
        std::unique_ptr<CCommand> clone = c.command->Clone("ignored");
        EXPECT_EQ(clone->GetSourceName(), "") << c.what;
        // The same check on the clone compares members that were copied directly, with no wire
        // form in between.
        if (c.check) c.check(*clone);
    }
}

TEST_F(ControlCommands, ThePrototypesHaveTheirDefaults) {
    EXPECT_EQ(CSetCountryControllerCommand().GetMachineId(), -1);
    EXPECT_EQ(CDailyTickCommand().GetSeed(), -1);
    EXPECT_EQ(CDailyTickCommand().GetCount(), -1);
    // With no buffer the command is not valid, so a default CLoadGame has to be filled before it
    // can be used.
    EXPECT_EQ(CLoadGame().GetGame(), nullptr);
    EXPECT_EQ(CAddPlayer().GetMachineId(), -1);
    EXPECT_TRUE(CAddPlayer().IsAdd());
    // A received set_controller without "machineid" keeps the prototype's -1 and names no human.
    std::unique_ptr<CCommand> read = RoundTrip(CSetCountryControllerCommand(Tag("AAA"), CCountryTag(), -1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(dynamic_cast<CSetCountryControllerCommand&>(*read).GetMachineId(), -1);
}

TEST_F(ControlCommands, SetControllerGivesTheCountryToThisMachineAnotherOrNone) {
    // The players' machine ids are derived from the session's own id: here is local, here + 1 is
    // remote, and here + 5 has no entry.
    const int32_t here = Attach();
    CCurrentGameState& game = GetCurrentGameState();
    game.AddPlayer(SPlayerEntry("Anna", here));
    game.AddPlayer(SPlayerEntry("Bert", here + 1));
    struct Case {
        const char* what;
        const char* country;
        int32_t machineId;
        int32_t controller;
        const char* logged;  // a part of the line logged
        uint32_t category;
    };
    for (const Case& c : {
             Case{"this machine", "AAA", here, CONTROLLER_LOCAL_HUMAN, "Local player will control ", LOG_AI},
             Case{"another machine", "BBB", here + 1, CONTROLLER_REMOTE_HUMAN, "Remote player will control ", LOG_AI},
             Case{"no player of the machine", "CCC", here + 5, CONTROLLER_COMPUTER, "to nonextistant human ", LOG_ERROR},
         }) {
        // A new recorder for each case keeps a line logged by an earlier case from satisfying the
        // search below.
        CLogRecorder log;
        CSetCountryControllerCommand command(Tag(c.country), CCountryTag(), c.machineId);
        ASSERT_TRUE(command.IsValid()) << c.what;
        command.Execute();
        EXPECT_EQ(game.GetController(Tag(c.country)), c.controller) << c.what;
        bool found = false;
        // The search is for a part of the line within one category, so the expected text under
        // another category would not count.
        for (const std::string& line : log.Lines(c.category)) found |= line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found) << c.what;
    }
    // The player's own tag follows the local machine alone: it is still AAA although the cases for
    // BBB and CCC ran later.
    EXPECT_EQ(game.GetPlayerTag(), Tag("AAA"));
    EXPECT_EQ(game.FindPlayer(here).country, Tag("AAA"));
    EXPECT_EQ(game.FindPlayer(here + 1).country, Tag("BBB"));
    // Anna moves on: AAA goes to the computer; a previous country that Bert still plays does not.
    CSetCountryControllerCommand(Tag("CCC"), Tag("AAA"), here).Execute();
    // After Anna's claim of CCC no entry names AAA any more, so the previous country falls to the
    // computer.
    EXPECT_EQ(game.GetController(Tag("AAA")), CONTROLLER_COMPUTER);
    // The previous country named here is BBB, which Anna does not hold. Bert's entry still names
    // it, so a wrong previous country in a command cannot take it away from him.
    CSetCountryControllerCommand(Tag("AAA"), Tag("BBB"), here).Execute();
    EXPECT_EQ(game.GetController(Tag("AAA")), CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(game.GetController(Tag("BBB")), CONTROLLER_REMOTE_HUMAN);
    // No country, or "---", is valid only to give a real country up.
    EXPECT_FALSE(CSetCountryControllerCommand(CCountryTag(), CCountryTag(), here).IsValid());
    // The machine is the same as in the line above; the previous country alone makes the
    // difference.
    EXPECT_TRUE(CSetCountryControllerCommand(CCountryTag(), Tag("AAA"), here).IsValid());
}

// A player gives a country up with the null country: it goes to the computer unless a player of a
// machine still present holds it; the player keeps no country. Bert (another machine) plays BBB, unless
// his entry is gone before the command runs, as after a machine's leave.
TEST_F(ControlCommands, GivingACountryUpLeavesItToTheComputerUnlessAnotherMachinePlaysIt) {
    const int32_t here = Attach();
    CCurrentGameState& game = GetCurrentGameState();
    const int32_t bert = here + 1;
    struct Case {
        const char* what;
        int32_t otherMachine;  // another entry on BBB; 0: none
        int32_t giver;         // the machine of the command
        int32_t controller;    // of BBB afterwards
    };
    // The second and third cases differ only in the machine of the other entry: here + 2 keeps the
    // country human, while -1 marks a machine that has gone and does not count as a holder.
    for (const Case& c : {Case{"nobody else plays it", 0, bert, CONTROLLER_COMPUTER},
                          Case{"a player of a present machine plays it too", here + 2, bert, CONTROLLER_REMOTE_HUMAN},
                          Case{"only an entry whose machine has gone plays it too", -1, bert, CONTROLLER_COMPUTER},
                          Case{"the giver's entry is gone already", 0, here + 5, CONTROLLER_COMPUTER}}) {
        // The cases share one game state, so entries from the case before must go first or they
        // would count as holders of BBB.
        game.ClearPlayers();
        SPlayerEntry entry("Bert", bert);
        entry.country = Tag("BBB");
        // Set to true so that the check for false after the command shows that giving up clears
        // it.
        entry.primaryLocal = true;
        if (c.giver == bert) game.AddPlayer(entry);
        if (c.otherMachine != 0) {
            SPlayerEntry other("Other", c.otherMachine);
            other.country = Tag("BBB");
            game.AddPlayer(other);
        }
        // Starting from a remote human makes both outcomes meaningful: the computer must have been
        // put in by the command, and a remote human must have been left in place.
        game.SetController(Tag("BBB"), CONTROLLER_REMOTE_HUMAN);
        CLogRecorder log;
        const CSetCountryControllerCommand giveUp(CCountryTag(), Tag("BBB"), c.giver);
        ASSERT_TRUE(giveUp.IsValid()) << c.what;
        CSetCountryControllerCommand(giveUp).Execute();
        EXPECT_EQ(game.GetController(Tag("BBB")), c.controller) << c.what;
        // For the giver at here + 5 there is no entry. FindPlayer still returns one that can be
        // read, with no country and primaryLocal false, so the same checks fit all four cases.
        const SPlayerEntry& after = game.FindPlayer(c.giver);
        EXPECT_EQ(after.country, CCountryTag()) << c.what;
        EXPECT_FALSE(after.primaryLocal) << c.what;
        // Giving up for a machine without an entry logs no error, unlike taking a country for such
        // a machine, which does.
        EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << c.what;
    }
}

TEST_F(ControlCommands, ClearingTheControllersLeavesEveryCountryToTheComputer) {
    const int32_t here = Attach();
    CCurrentGameState& game = GetCurrentGameState();
    game.AddPlayer(SPlayerEntry("Anna", here));
    // One country is given to a human first, so that clearing has something to undo in both the
    // controller and the player's entry.
    CSetCountryControllerCommand(Tag("BBB"), CCountryTag(), here).Execute();
    CClearAllControllersCommand().Execute();
    for (const char* code : {"AAA", "BBB", "CCC"}) EXPECT_EQ(game.GetController(Tag(code)), CONTROLLER_COMPUTER);
    EXPECT_EQ(game.FindPlayer(here).country.GetIndex(), 0);
    // Clearing resets the controllers and the country in the entry but leaves the game state's own
    // player tag. Code that asks GetPlayerTag afterwards still gets BBB, although nobody controls
    // it as a human.
    EXPECT_EQ(game.GetPlayerTag(), Tag("BBB"));
}

// The generator restarts from the seed and steps count times: value x 214013 + 2531011 mod 2^32.
TEST_F(ControlCommands, SetRandomRestartsTheSharedGenerator) {
    struct Case {
        int32_t seed, count;
        uint32_t current;
    };
    // With count 0 the seed itself is the current value. From seed 1 the first step gives 214013 +
    // 2531011 = 2745024, and the second gives 587473352323, which is 3357800067 mod 2^32. From
    // seed 0 one step leaves just the addend, 2531011.
    for (const Case& c : {Case{1, 0, 1u}, Case{1, 2, 3357800067u}, Case{0, 1, 2531011u}}) {
        CSetRandomSeed(c.seed, c.count).Execute();
        // Compared as unsigned because 3357800067 lies above INT_MAX and would be negative as a
        // signed value.
        EXPECT_EQ(static_cast<uint32_t>(GetRandomCurrentSeed()), c.current) << c.seed << " " << c.count;
        EXPECT_EQ(GetRandomCallCount(), c.count);
        EXPECT_EQ(GetCurrentGameState().GetRandomCallCount(), c.count);
        // The game state keeps the seed the generator started from, not the value reached after
        // the steps. With the call count, that is enough to bring a generator to the same point
        // again.
        EXPECT_EQ(GetCurrentGameState().GetRandomStartSeed(), c.seed);
    }
}

TEST_F(ControlCommands, TheSetUpStepsReachTheIdler) {
    // Without an idler nothing happens (and nothing breaks).
    CStartGame().Execute();
    CPauseGame("Anna", false, false).Execute();
    // The idler is heard from here on. The two commands above leave no line in the expected list
    // at the end.
    Attach();
    const std::string saved = "date=\"1400.1.1\"\n}\n";
    CStartGame().Execute();
    CSelectBookmark(SampleBookmark()).Execute();
    CClearBookmark().Execute();
    CLoadGame(CMemoryBuffer(saved.data(), saved.size())).Execute();
    CLoadGameStart().Execute();
    CPauseGame("Anna", false, false).Execute();
    // The recording idler does not pause itself on the earlier pause command, so the test sets the
    // state that the next command asks for.
    m_idler.paused = true;
    CPauseGame("Bert", false, true).Execute();  // only if running: the game is paused
    // Without the only-if-running flag the command reaches the idler even though the game is
    // paused.
    CPauseGame("Bert", true, false).Execute();
    CAutosave(true).Execute();
    CAutosave(false).Execute();
    CQuit().Execute();
    // The whole list is compared, so an extra call fails as well as a missing one. The pause held
    // back by its flag must not appear, and CQuit adds no line, as this idler records no hook for
    // it.
    EXPECT_EQ(m_idler.heard, (std::vector<std::string>{"start", "bookmark BM_FALL", "clear bookmark", "load " + saved,
                                                       "load start", "pause Anna", "pause Bert hold", "autosave due",
                                                       "autosave done"}));
}

TEST_F(ControlCommands, ValidityOfTheCheckedClasses) {
    CRecordingLobby lobby;
    lobby.AssignNewId();
    struct Case {
        const char* what;
        std::unique_ptr<CCommand> command;
        bool valid;
    };
    // The pairs mark the limits: adding a player needs both a name and a machine, while removing
    // one passes with machine -1. Gameplay options pass with thirteen values and fail with twelve
    // or none.
    Case cases[] = {
        {"load without a saved game", std::make_unique<CLoadGame>(), false},
        {"load with one", std::make_unique<CLoadGame>(CMemoryBuffer("x", 1)), true},
        {"add a player", std::make_unique<CAddPlayer>("Anna", 3, true), true},
        {"add without a name", std::make_unique<CAddPlayer>("", 3, true), false},
        {"add without a machine", std::make_unique<CAddPlayer>("Anna", -1, true), false},
        {"remove a player without a machine", std::make_unique<CAddPlayer>("Anna", -1, false), true},
        {"set_controller for a country", std::make_unique<CSetCountryControllerCommand>(Tag("AAA"), CCountryTag(), 3), true},
        {"set_controller giving a country up", std::make_unique<CSetCountryControllerCommand>(CCountryTag(), Tag("AAA"), 3),
         true},
        {"set_controller for no country", std::make_unique<CSetCountryControllerCommand>(CCountryTag(), CCountryTag(), 3),
         false},
        {"thirteen options", std::make_unique<CSetGamePlayOptions>(std::vector<int32_t>(13, 0)), true},
        {"twelve options", std::make_unique<CSetGamePlayOptions>(std::vector<int32_t>(12, 0)), false},
        {"no options", std::make_unique<CSetGamePlayOptions>(), false},
        {"a registered lobby", std::make_unique<CPlayerConnected>("Anna", 3, true, &lobby), true},
        {"no lobby", std::make_unique<CPlayerConnected>("Anna", 3, true, nullptr), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.command->IsValid(), c.valid) << c.what;
    // An id that names an object of another class is no lobby.
    CRecordingLobby other;
    other.AssignNewId();
    CPlayerConnected gone("Anna", 3, true, &other);
    // The lobby object is still alive, but its id no longer leads to it. The command was made
    // while the lobby was registered, so the result shows that validity is looked up when asked
    // and not fixed at construction.
    other.Unregister();
    EXPECT_FALSE(gone.IsValid());
}

TEST_F(ControlCommands, PlayersSpeedsAndTheEmpire) {
    CCurrentGameState& game = GetCurrentGameState();
    CAddPlayer("Anna", 3, true).Execute();
    EXPECT_EQ(game.FindPlayer(3).name, "Anna");
    // Removing goes by the machine id, whatever the name.
    CAddPlayer("Somebody", 3, false).Execute();
    // Looking up a machine without a player does not fail; it gives an entry whose machine id is
    // -1, which is how the test sees that the player has gone.
    EXPECT_EQ(game.FindPlayer(3).machineId, -1);

    // The speed stays within 0 to 4: a step up from 4 remains 4 and a step down from 0 remains 0,
    // while 2 moves to 3 or 1.
    for (auto [from, command, to] : {std::tuple{4, +1, 4}, std::tuple{0, -1, 0}, std::tuple{2, +1, 3}, std::tuple{2, -1, 1}}) {
        game.SetSpeed(from);
        if (command > 0) CIncreaseGameSpeedCommand().Execute();
        else CDecreaseGameSpeedCommand().Execute();
        EXPECT_EQ(game.GetSpeed(), to) << from << " " << command;
    }

    CCountry& country = *game.GetCountry(Tag("AAA"));
    // FromRaw takes the stored integer as it is, so the 500 given here and the 1'000 compared
    // below are in the same unit.
    country.ChangePrestige(CFixedPoint::FromRaw(500));
    CDismantleHRECommand(Tag("AAA")).Execute();
    EXPECT_EQ(country.GetPrestige().GetRaw(), 1'000);

    // The country is put under a remote human first, so that AI control afterwards comes from the
    // command and not from the starting state.
    game.SetController(Tag("BBB"), CONTROLLER_REMOTE_HUMAN);
    CStartAICommand(Tag("BBB")).Execute();
    EXPECT_TRUE(game.IsAIControlled(Tag("BBB")));

    CSetGamePlayOptions(std::vector<int32_t>{1, 0, 2, 0, 0, 0, 2, 3, 4, 2, 0, 4, 1}).Execute();
    // Settings are counted from 0, so index 8 is the ninth value, 4. Its neighbours are 3 and 2,
    // so an index off by one would fail.
    EXPECT_EQ(game.GetGamePlaySettings().GetSetting(8), 4);
}

TEST_F(ControlCommands, PlayerConnectedReachesTheLobby) {
    CRecordingLobby lobby;
    lobby.AssignNewId();
    for (bool connected : {true, false}) {
        // The address of the lobby stays behind; the command read back has to find this same
        // object by its id before it can call it.
        std::unique_ptr<CCommand> read = RoundTrip(CPlayerConnected("Anna", 3, connected, &lobby));
        ASSERT_TRUE(read->IsValid());
        read->Execute();
    }
    EXPECT_EQ(lobby.heard, (std::vector<std::string>{"arrived Anna 3", "left Anna 3"}));
}

// What the host accepts from a client machine (2, which plays BBB as "Anna") before relaying it.
TEST_F(ControlCommands, TheHostRefusesSessionCommandsAClientMayNotSend) {
    CCurrentGameState& game = GetCurrentGameState();
    // This entry is what the sender's commands are measured against: the machine 2, the name
    // "Anna" and the country BBB.
    SPlayerEntry anna("Anna", 2);
    anna.country = Tag("BBB");
    game.AddPlayer(anna);
    CRecordingLobby lobby;
    lobby.AssignNewId();
    struct Case {
        const char* what;
        std::unique_ptr<CGameCommand> command;
        bool fromClient;
    };
    // The four rows that pass from the client speak for the client itself, by its machine, its
    // name or its country. Their counterparts for somebody else are refused, as are the rows that
    // would change the game for everybody, such as the speed, the seed or the start.
    Case cases[] = {
        {"set_controller for the client's machine", std::make_unique<CSetCountryControllerCommand>(Tag("CCC"), Tag("BBB"), 2), true},
        {"set_controller for another machine", std::make_unique<CSetCountryControllerCommand>(Tag("CCC"), CCountryTag(), 3), false},
        {"playerconnected for the client's machine", std::make_unique<CPlayerConnected>("Anna", 2, true, &lobby), true},
        {"playerconnected for another machine", std::make_unique<CPlayerConnected>("Bert", 3, true, &lobby), false},
        {"pausegame in the client's name", std::make_unique<CPauseGame>("Anna", false, false), true},
        {"pausegame in another's name", std::make_unique<CPauseGame>("Host", false, false), false},
        {"ai_will_do for the client's country", std::make_unique<CStartAICommand>(Tag("BBB")), true},
        {"ai_will_do for another country", std::make_unique<CStartAICommand>(Tag("AAA")), false},
        {"dismantleHRE for another country", std::make_unique<CDismantleHRECommand>(Tag("CCC")), false},
        {"dismantleHRE for no country", std::make_unique<CDismantleHRECommand>(CCountryTag()), false},
        {"a daily tick", std::make_unique<CDailyTickCommand>(1, 2), false},
        {"setrandom", std::make_unique<CSetRandomSeed>(1, 2), false},
        {"startgame", std::make_unique<CStartGame>(), false},
        {"clear_all_controllers", std::make_unique<CClearAllControllersCommand>(), false},
        {"addplayer", std::make_unique<CAddPlayer>("Mallory", 9, true), false},
        {"loadgame", std::make_unique<CLoadGame>(CMemoryBuffer("x", 1)), false},
        {"setgameplayoptions", std::make_unique<CSetGamePlayOptions>(std::vector<int32_t>(13, 0)), false},
        {"a faster game", std::make_unique<CIncreaseGameSpeedCommand>(), false},
        {"doautosave", std::make_unique<CAutosave>(true), false},
    };
    for (const Case& c : cases) {
        // Permission is a matter of the sender and separate from validity: even dismantleHRE for
        // no country is allowed from the host.
        EXPECT_TRUE(c.command->IsAllowedFrom(HOST_MACHINE_ID)) << c.what;
        EXPECT_EQ(c.command->IsAllowedFrom(2), c.fromClient) << c.what;
        // A machine id beyond the players' int range is nobody's.
        EXPECT_FALSE(c.command->IsAllowedFrom(UINT32_MAX)) << c.what;
    }
}

// Two claims of one free country may both pass the host's check before either runs: the one that runs
// second changes nothing on any machine, and says so. An entry whose machine has gone holds nothing.
TEST_F(ControlCommands, ASecondClaimOfACountryChangesNothing) {
    const int32_t here = Attach();
    CCurrentGameState& game = GetCurrentGameState();
    struct Case {
        const char* what;
        int32_t firstMachine;  // the entry that claims AAA first
        bool secondTakes;      // whether the claim of machine `here` that runs next takes AAA
    };
    // The first two cases differ in whether the first claimant is still present. In the third the
    // holder is the claiming machine itself, which is no obstacle to claiming again.
    for (const Case& c : {Case{"another machine's player runs first", here + 1, false},
                          Case{"the first claimant's machine has gone", -1, true},
                          Case{"the same machine claims twice", here, true}}) {
        CLogRecorder log;
        game.ClearPlayers();
        SPlayerEntry first("First", c.firstMachine);
        game.AddPlayer(first);
        SPlayerEntry second("Second", here);
        second.country = Tag("CCC");
        // When the first claimant is this machine, its entry is already there, and a second one
        // would make the lookup by machine id ambiguous.
        if (c.firstMachine != here) game.AddPlayer(second);
        const CSetCountryControllerCommand firstClaim(Tag("AAA"), CCountryTag(), c.firstMachine);
        const CSetCountryControllerCommand secondClaim(Tag("AAA"), Tag("CCC"), here);
        // Both pass the check on arrival, while neither has run.
        ASSERT_TRUE(secondClaim.IsAllowedFrom(static_cast<uint32_t>(here))) << c.what;
        // No command runs for machine -1; its country is written straight into the entry. The
        // later claim then meets an entry that names AAA but has no machine behind it.
        if (c.firstMachine == -1) game.FindPlayer(-1).country = Tag("AAA");  // held before its machine went
        else CSetCountryControllerCommand(firstClaim).Execute();
        CSetCountryControllerCommand(secondClaim).Execute();
        // A refused claim must not run by halves: the claimant keeps CCC, the previous country of
        // its command, instead of ending with neither.
        EXPECT_EQ(game.FindPlayer(here).country, c.secondTakes ? Tag("AAA") : Tag("CCC")) << c.what;
        EXPECT_EQ(game.GetController(Tag("AAA")), c.secondTakes ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_REMOTE_HUMAN)
            << c.what;
        bool logged = false;
        for (const std::string& line : log.Lines(LOG_GAME))
            logged |= line.find("AAA is played on another machine; set_controller of machine") != std::string::npos;
        // The comparison works both ways: the line must be there when the claim is refused and
        // must be missing when it succeeds.
        EXPECT_EQ(logged, !c.secondTakes) << c.what;
    }
}

// A client may take a country with set_controller only when no human of another machine plays it;
// the host may give any country to anybody. Anna (machine 2) plays BBB; one other entry holds the
// country of the case.
TEST_F(ControlCommands, AClientTakesOnlyACountryNoOtherHumanPlays) {
    // Attach is not called here. The sender is passed to IsAllowedFrom as a machine id, and the
    // players' entries supply the rest.
    CCurrentGameState& game = GetCurrentGameState();
    SPlayerEntry anna("Anna", 2);
    anna.country = Tag("BBB");
    game.AddPlayer(anna);
    struct Case {
        const char* what;
        CCountryTag country;
        int32_t holderMachine;  // the machine of the other entry; 0: no other entry
        bool fromClient;
    };
    // Another present machine is what blocks a claim. BBB passes while Anna alone holds it but is
    // refused once machine 3 holds it too, and a holder with machine -1 does not block AAA.
    const Case cases[] = {
        {"a country nobody plays", Tag("AAA"), 0, true},
        {"the client's own country again", Tag("BBB"), 0, true},
        {"the country of the host's human", Tag("AAA"), static_cast<int32_t>(HOST_MACHINE_ID), false},
        {"the country of another client's human", Tag("CCC"), 3, false},
        {"the client's own country, also held on another machine", Tag("BBB"), 3, false},
        {"the country of a human whose machine has gone", Tag("AAA"), -1, true},
        // Giving up control: a player without a country elsewhere "holds" the null country too.
        {"no country", CCountryTag(), 3, true},
    };
    for (const Case& c : cases) {
        SPlayerEntry other("Other", c.holderMachine);
        other.country = c.country;
        if (c.holderMachine != 0) game.AddPlayer(other);
        // The previous country is Anna's own in all cases. With the null country this becomes
        // giving BBB up, and with BBB it names the same country twice.
        const CSetCountryControllerCommand take(c.country, Tag("BBB"), 2);
        EXPECT_EQ(take.IsAllowedFrom(2), c.fromClient) << c.what;
        EXPECT_TRUE(take.IsAllowedFrom(HOST_MACHINE_ID)) << c.what;
        // What the host refuses it refuses on the wire as well.
        EXPECT_EQ(RoundTrip(take)->IsAllowedFrom(2), c.fromClient) << c.what;
        // The other entry has to go before the next case, or its country would still count as held
        // there.
        if (c.holderMachine != 0) game.RemovePlayer(other);
    }
}
