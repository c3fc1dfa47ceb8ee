// The game state: speed, players and controllers, Init with the settings file of the game or the mod,
// Reset, the game-play settings' block and the graph statistics' saved form.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "ai/countryai.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "gamestatefixture.h"
#include "logrecorder.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "testsupport.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {
// The thirteen values a settings block needs, with zeros and repeats among them. The row does not
// read the same backwards, and index 8 holds 4, so a value dropped or put in another place shows
// when the lists are compared.
const std::vector<int32_t> SAMPLE_VALUES = {1, 0, 2, 0, 0, 0, 2, 3, 4, 2, 0, 4, 1};
}  // namespace

TEST_F(CGameStateTest, SpeedStaysWithinTheFiveSpeeds) {
    struct Case { int32_t asked; int32_t kept; };
    // The game state is shared by the cases, so each one starts from the speed the case before
    // left: 0 is asked for after 3, which shows that 0 is really stored. The two integer limits
    // would catch a clamp that does arithmetic on the asked value before comparing it.
    for (auto c : std::initializer_list<Case>{{7, 4}, {-2, 0}, {3, 3}, {0, 0}, {INT_MAX, 4}, {INT_MIN, 0}}) {
        GetCurrentGameState().SetSpeed(c.asked);
        EXPECT_EQ(GetCurrentGameState().GetSpeed(), c.kept) << c.asked;
    }
}

// A monthly step defers the rebuilds of changed country modifiers for its scope, however it is left:
// a step cut short by an exception leaves no deferral behind that would keep every later change of
// prestige, badboy or a loan from its country's modifier.
TEST_F(CGameStateTest, TheDeferralOfCountryRebuildsEndsWithItsScopeHoweverItIsLeft) {
    CCurrentGameState& game = GetCurrentGameState();
    EXPECT_FALSE(game.AreCountryRebuildsDeferred());
    try {
        const CDeferredCountryRebuilds pass(game);
        {
            // The deferral has to nest. This inner holder ends at its closing brace while the
            // outer one lives on, so a plain flag lowered by whichever destructor ran first would
            // fail the check that follows.
            const CDeferredCountryRebuilds step(game);
            EXPECT_TRUE(game.AreCountryRebuildsDeferred());
        }
        EXPECT_TRUE(game.AreCountryRebuildsDeferred()) << "the pass still holds the deferral after its step";
        // Two holders are alive when the exception is thrown. Stack unwinding destroys this one
        // and then the outer one before the handler is entered, so the check after the try block
        // sees the state with both gone.
        const CDeferredCountryRebuilds cutShort(game);
        throw std::runtime_error("a step cut short");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(game.AreCountryRebuildsDeferred());
}

TEST_F(CGameStateTest, RemovingAPlayerGoesByMachineAndAlwaysFlagsTheControllers) {
    CCurrentGameState& game = GetCurrentGameState();
    game.AddPlayer(SPlayerEntry("Anna", 2));
    game.AddPlayer(SPlayerEntry("Bert", 3));
    // Consuming gives the flag and lowers it: two additions give one true, and asking again gives
    // false. The later checks rely on this, since a flag still raised from here would make them
    // pass without the removal having done anything.
    EXPECT_TRUE(game.ConsumeControllersChanged());
    EXPECT_FALSE(game.ConsumeControllersChanged());

    // An unknown machine removes nothing, but the set-up screen is still told.
    game.RemovePlayer(SPlayerEntry("Anna", 9));
    EXPECT_EQ(game.GetPlayers().GetCount(), 2);
    EXPECT_TRUE(game.ConsumeControllersChanged());

    // The machine decides, not the name.
    game.RemovePlayer(SPlayerEntry("someone else", 2));
    // A machine without an entry is answered with the default entry, whose machine id is -1, so
    // this shows that Anna's entry is gone although the name passed was another.
    EXPECT_EQ(game.FindPlayer(2).machineId, -1);
    EXPECT_EQ(game.FindPlayer(3).name, "Bert");
    EXPECT_TRUE(game.ConsumeControllersChanged());

    // No entry, and no session: the default entry.
    for (const SPlayerEntry* player : {&game.FindPlayer(7), &game.GetLocalPlayer()}) {
        // Both lookups return a reference, so a missing player is told by the contents of the
        // entry and not by a null pointer.
        EXPECT_EQ(player->name, "");
        EXPECT_EQ(player->machineId, -1);
        EXPECT_EQ(player->country.GetCode(), "---");
        EXPECT_TRUE(player->shieldShown);
    }
    // Detaching keeps the entry and only takes its machine away, leaving -1. From then on a lookup
    // of -1 finds Bert instead of the default entry, so the id alone no longer tells a missing
    // player from a detached one.
    game.DetachMachine(3);
    EXPECT_EQ(game.FindPlayer(-1).name, "Bert");
}

TEST_F(CGameStateTest, ALocalHumanTakesThePlayerCountryARemoteOneDoesNot) {
    CCurrentGameState& game = GetCurrentGameState();
    struct Case { const char* code; int32_t value; const char* playerCountry; bool ai; };
    // The order of the cases matters, as they build on one another. Value 2 is a remote human and
    // leaves the player country at "---"; 1 is the local human and makes it AAA; another remote
    // one does not move it. Value 0 hands AAA to the computer, yet the player country stays AAA.
    for (auto c : std::initializer_list<Case>{{"BBB", 2, "---", false}, {"AAA", 1, "AAA", false},
                                              {"CCC", 2, "AAA", false}, {"AAA", 0, "AAA", true}}) {
        game.SetController(Tag(c.code), c.value);
        EXPECT_EQ(game.GetPlayerTag().GetCode(), c.playerCountry) << c.code << " " << c.value;
        EXPECT_EQ(game.IsAIControlled(Tag(c.code)), c.ai) << c.code << " " << c.value;
        EXPECT_TRUE(game.ConsumeControllersChanged());
    }
    // A tag beyond the registry changes nothing.
    CLogRecorder log;
    // The registry holds four entries, the null country and three others, so index 99 lies outside
    // it. The call is logged and leaves the controllers' flag down, which the loop above had
    // lowered by consuming it after each change.
    game.SetController(CCountryTag("ZZZ", 99), 1);
    EXPECT_EQ(game.GetPlayerTag().GetCode(), "AAA");
    EXPECT_TRUE(game.IsAIControlled(CCountryTag("ZZZ", 99)));
    EXPECT_FALSE(game.ConsumeControllersChanged());
    EXPECT_TRUE(log.Contains(LOG_ERROR, "ZZZ"));

    game.AddPlayer(SPlayerEntry("Anna", 2));
    // Clearing the players goes beyond the list: the player country returns to "---", and BBB and
    // CCC, still set to 2 by the loop above, go back to the computer.
    game.ClearPlayers();
    EXPECT_TRUE(game.GetPlayers().IsEmpty());
    EXPECT_EQ(game.GetPlayerTag().GetCode(), "---");
    for (const char* code : {"AAA", "BBB", "CCC"}) EXPECT_TRUE(game.IsAIControlled(Tag(code))) << code;
}

// Init reads the game's "gameplaysettings.txt", or under a mod only the mod's copy.
TEST_F(CGameStateTest, InitTakesTheSettingsOfTheGameOrOfTheMod) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    struct Case {
        const char* what;
        const char* mod;
        bool gameFile;
        bool modFile;
        int32_t difficulty;  // setting 8 afterwards; 4 is the value before Init
        bool errorLine;
    };
    for (auto c : std::initializer_list<Case>{
             {"game file", "", true, false, 2, false},
             {"no file at all", "", false, false, 4, false},
             {"mod without its file keeps the settings", "kestrel", true, false, 4, false},
             {"mod with its file", "kestrel", true, true, 3, false},
             {"mod name leaving the mod folder", "../kestrel", true, true, 4, true},
         }) {
        // Each case gets a folder of its own, so a settings file written for one case cannot be
        // found by the next.
        CTempFolder folder;
        folder.Enter();
        // Written in every case, so that its absence cannot be the reason for an error line or for
        // a difference between cases.
        WriteTestFile(folder.Join("common/cot_colors.txt"), "color = { 1 0 0 }\n");
        if (c.gameFile) {
            WriteTestFile(folder.Join("gameplaysettings.txt"),
                          "gameplaysettings = { setgameplayoptions = { 0 0 0 0 0 0 0 0 2 0 1 1 0 } }\n");
        }
        if (c.modFile) {
            WriteTestFile(folder.Join("mod/kestrel/gameplaysettings.txt"),
                          "gameplaysettings = { setgameplayoptions = { 0 0 0 0 0 0 0 0 3 0 1 1 0 } }\n");
        }
        CSettings::GetInstance().SetModName(c.mod);
        CCurrentGameState& game = GetCurrentGameState();
        // Three different values at index 8 tell where the result came from: 2 is the game's file,
        // 3 the mod's, and 4 means that Init read neither.
        game.GetGamePlaySettings().SetSetting(8, 4);
        CLogRecorder log;
        game.Init();
        EXPECT_EQ(game.GetGamePlaySettings().GetSetting(8), c.difficulty) << c.what;
        EXPECT_EQ(!log.Lines(LOG_ERROR).empty(), c.errorLine) << c.what;
        EXPECT_FALSE(game.IsLoadedGame()) << c.what;
        // The three countries and the null country. The game state lives on through the cases, so
        // this also shows that a repeated Init does not add the countries again.
        EXPECT_EQ(game.GetCountryCount(), 4) << c.what;
    }
    CSettings::GetInstance().SetModName("");
    // The system interface outlives the test, so the null one is put back for whatever runs next.
    // The checks above are EXPECT and not ASSERT, so a failed case still gets here.
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
}

// The sample game's file: difficulty normal and both spread periods 50 years, the rest at 0.
TEST_F(CGameStateTest, TheSampleGameStartsWithItsSettingsFile) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    {
        definitions_test::CWorkingFolder sample(OSTREL_DATA);
        CSettings::GetInstance().SetModName("");
        CLogRecorder log;
        GetCurrentGameState().Init();
        EXPECT_EQ(GetCurrentGameState().GetGamePlaySettings().GetValues(),
                  (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 1, 0}));
        EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
        EXPECT_TRUE(log.Lines(LOG_OSTREL_ERROR).empty());
    }
    SetSystemInterface(std::make_unique<CNullSystemInterface>());
}

TEST_F(CGameStateTest, ResetEmptiesTheGameButKeepsPlayersAndSettings) {
    CCurrentGameState& game = GetCurrentGameState();
    game.AddPlayer(SPlayerEntry("Anna", 2));
    game.SetController(Tag("BBB"), 2);
    game.GetGamePlaySettings().SetValues(SAMPLE_VALUES);
    game.SetSpeed(3);
    game.AdvanceClock(0.25f);
    // The list takes ownership of the computer player, so the queue below is given the object from
    // the list. Reset has to empty both, or the queue would be left naming a player that no longer
    // exists.
    game.AddComputerPlayer(std::make_unique<CCountryAI>(Tag("AAA")));
    game.QueueForThink(*game.GetComputerPlayers().front());
    game.GetIncomeStatistics().AddPoint("AAA", 5, 1453);
    game.DailyTick(77, 1);  // out of step: the flag goes up

    game.Reset();
    EXPECT_EQ(game.GetSpeed(), 0);
    EXPECT_EQ(game.GetClockAccumulator(), 0.0f);
    EXPECT_FALSE(game.IsOutOfSyncReported());
    EXPECT_TRUE(game.GetComputerPlayers().empty());
    EXPECT_TRUE(game.GetAIThinkQueue().IsEmpty());
    EXPECT_TRUE(game.GetIncomeStatistics().GetItems().empty());
    EXPECT_TRUE(game.GetActiveWars().IsEmpty());
    EXPECT_EQ(game.GetRevolutionTarget().GetCode(), "---");
    // From here on the checks are for what survives: Anna's entry, the remote human on BBB and the
    // settings.
    EXPECT_EQ(game.GetPlayers().GetCount(), 1);
    EXPECT_FALSE(game.IsAIControlled(Tag("BBB")));
    EXPECT_EQ(game.GetGamePlaySettings().GetValues(), SAMPLE_VALUES);
}

TEST_F(CGameStateTest, GamePlaySettingsAreWrittenAndReadBack) {
    CCurrentGameState& game = GetCurrentGameState();
    game.GetGamePlaySettings().SetValues(SAMPLE_VALUES);
    const std::string text = WriteMembers(game.GetGamePlaySettings());
    // Every number is followed by a space, the last one too. The text holds only the members,
    // without the enclosing "gameplaysettings" key, which is why it can be read straight into a
    // settings object below.
    EXPECT_EQ(text, "setgameplayoptions={\n1 0 2 0 0 0 2 3 4 2 0 4 1 \n}\n");

    CGamePlaySettings back;
    ReadFromText(back, text);
    EXPECT_EQ(back.GetValues(), SAMPLE_VALUES);
}

// Blocks that cannot set all thirteen values leave the settings as they were.
TEST_F(CGameStateTest, ASettingsBlockSetsAllThirteenValuesOrNone) {
    struct Case {
        const char* what;
        const char* text;
        std::vector<int32_t> values;
        bool errorLine;
    };
    // Seven occurs in none of the blocks, so a block that was applied in part before being refused
    // would show at once.
    const std::vector<int32_t> before(13, 7);
    for (const Case& c : std::initializer_list<Case>{
             {"thirteen", "gameplaysettings = { setgameplayoptions = { 1 0 2 0 0 0 2 3 4 2 0 4 1 } }", SAMPLE_VALUES,
              false},
             {"fifteen: the first thirteen", "gameplaysettings = { setgameplayoptions = { 1 0 2 0 0 0 2 3 4 2 0 4 1 9 9 } }",
              SAMPLE_VALUES, false},
             {"twelve", "gameplaysettings = { setgameplayoptions = { 1 0 2 0 0 0 2 3 4 2 0 4 } }", before, true},
             {"empty", "gameplaysettings = { setgameplayoptions = { } }", before, true},
             {"a number for the block", "gameplaysettings = { setgameplayoptions = 5 }", before, true},
             {"another key", "gameplaysettings = { difficulty = 2 }", before, false},
         }) {
        CCurrentGameState& game = GetCurrentGameState();
        game.GetGamePlaySettings().SetValues(before);
        CLogRecorder log;
        ReadFromText(game, c.text);
        EXPECT_EQ(game.GetGamePlaySettings().GetValues(), c.values) << c.what;
        // An error in either log counts. A block with an unknown key is passed over silently,
        // while one that is too short or is no block at all is reported.
        EXPECT_EQ(!log.Lines(LOG_ERROR).empty() || !log.Lines(LOG_OSTREL_ERROR).empty(), c.errorLine) << c.what;
    }
}

TEST_F(CGameStateTest, GraphStatisticsHaveTheirSavedForm) {
    CGraphStatistics statistics;
    statistics.AddPoint("AAA", 12, 1453);
    statistics.AddPoint("BBB", -3, 1453);
    // This point joins the series AAA already has, so the saved form holds two series in the order
    // their names first came, and not three.
    statistics.AddPoint("AAA", 15, 1454);
    const std::string text = WriteMembers(statistics);
    EXPECT_EQ(text,
              "ledger_data={\n"
              "ledger_data_y={\n    12 15 \n}\n"
              "ledger_data_x={\n    1453 1454 \n}\n"
              "name=\"AAA\"\n"
              "}\n"
              "ledger_data={\n"
              "ledger_data_y={\n    -3 \n}\n"
              "ledger_data_x={\n    1453 \n}\n"
              "name=\"BBB\"\n"
              "}\n");
    CGraphStatistics back;
    ReadFromText(back, text);
    EXPECT_EQ(WriteMembers(back), text);
    // The next line reads through this pointer, so a missing series has to end the test here.
    ASSERT_NE(back.FindItem("BBB"), nullptr);
    EXPECT_EQ(back.FindItem("BBB")->values, std::vector<int32_t>{-3});
}

TEST_F(CGameStateTest, AStatisticsSeriesThatDoesNotAddUpIsCutOrDropped) {
    struct Case { const char* what; const char* text; std::vector<std::string> names; };
    for (const Case& c : std::initializer_list<Case>{
             {"more years than values: cut to the values",
              "ledger_data = { ledger_data_y = { 1 } ledger_data_x = { 1453 1454 } name = \"AAA\" }"
              " ledger_data = { ledger_data_y = { 2 } ledger_data_x = { 1453 } name = \"BBB\" }",
              {"AAA", "BBB"}},
             {"a name twice",
              "ledger_data = { ledger_data_y = { 1 } ledger_data_x = { 1453 } name = \"AAA\" }"
              " ledger_data = { ledger_data_y = { 2 } ledger_data_x = { 1453 } name = \"AAA\" }",
              {"AAA"}},
         }) {
        CLogRecorder log;
        CGraphStatistics statistics;
        ReadFromText(statistics, c.text);
        std::vector<std::string> names;
        for (const SGraphStatisticsItem& item : statistics.GetItems()) names.push_back(item.name);
        EXPECT_EQ(names, c.names) << c.what;
        // Exactly one error for each text: the faulty series is reported once, and in the first
        // text the sound series after it is still read.
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << c.what;
    }
    CGraphStatistics statistics;
    ReadFromText(statistics, "ledger_data = { ledger_data_y = { 1 } ledger_data_x = { 1453 } name = \"AAA\" }");
    EXPECT_EQ(statistics.FindItem("AAA")->values, std::vector<int32_t>{1});
}
