// Battle results: the written form, "win" as a victory, losses as a percentage while a new game's
// history is read, loss ratios, exchanging the sides and unknown keys.
#include "diplomacy/battleresult.h"

#include <gtest/gtest.h>

#include <climits>

#include "../history/historytestsupport.h"
#include "definitions/definitionloader.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"

namespace {

using history_test::ReadFromText;
using history_test::WriteMembers;

// Each test builds its state on demand through GetCurrentGameState, which is global; dropping it
// and the definitions here keeps a loaded-game mark or a read value from reaching the next test.
class BattleResult : public testing::Test {
protected:
    void TearDown() override {
        DestroyCurrentGameState();
        ReleaseDefinitionDatabases();
    }
};

// A count of zero leaves no line in the text, while losses are written even at 0, so a side with
// only infantry and transports gives exactly three lines.
TEST_F(BattleResult, WritesYesOrNoCountsAboveZeroAndLossesAlways) {
    CBattleResult battle;
    battle.SetName("Marsh");
    battle.GetAttacker().infantry = 3000;
    battle.GetAttacker().transport = 2;
    battle.GetDefender().cavalry = 1000;
    battle.SetResult(true);
    EXPECT_EQ(WriteMembers(battle),
              "name=\"Marsh\"\nlocation=0\nresult=yes\nattacker={\ninfantry=3000\ntransport=2\nlosses=0\n}\n"
              "defender={\ncavalry=1000\nlosses=0\n}\n");
    // Exchanging the sides also turns the result round, because it is told from the attacker's
    // view: the old attacker's win is the new attacker's defeat.
    battle.SwapSides();
    EXPECT_FALSE(battle.GetResult());
    EXPECT_EQ(battle.GetAttacker().cavalry, 1000);
    EXPECT_EQ(battle.GetDefender().infantry, 3000);
    EXPECT_NE(WriteMembers(battle).find("result=no"), std::string::npos);
}

TEST_F(BattleResult, ReadsWinAsAVictory) {
    for (const char* word : {"win", "yes"}) {
        CBattleResult battle;
        ReadFromText(battle, std::string("result = ") + word);
        EXPECT_TRUE(battle.GetResult()) << word;
    }
    CBattleResult lost;
    ReadFromText(lost, "result = no");
    EXPECT_FALSE(lost.GetResult());
}

TEST_F(BattleResult, LossesArePercentagesOfTheUnitsReadSoFarInANewGame) {
    struct Case {
        bool loaded;
        const char* text;
        int32_t losses;
    };
    // In a new game 10 percent of 8000 + 2000 gives 1000. With losses first, the units are still
    // 0, so the result is 0 and later counts do not change it. A loaded game keeps the 10 as it
    // stands. One percent of 2147483647 is cut down to 21474836.
    for (const Case& c : {Case{false, "infantry = 8000 cavalry = 2000 losses = 10", 1000},
                          Case{false, "losses = 10 infantry = 8000 cavalry = 2000", 0},
                          Case{true, "infantry = 8000 cavalry = 2000 losses = 10", 10},
                          // The largest counts and percentage: held to the int range, no overflow on the way.
                          Case{false, "infantry = 2147483647 cavalry = 2147483647 losses = 2147483647", INT32_MAX},
                          Case{false, "infantry = 2147483647 losses = 1", 21474836}}) {
        // The loaded mark belongs to the game state, so each case needs a new one, marked or not
        // before the side is read.
        DestroyCurrentGameState();
        if (c.loaded) GetCurrentGameState().MarkLoadedGame();
        else (void)GetCurrentGameState();
        CBattleSide side;
        ReadFromText(side, c.text);
        EXPECT_EQ(side.losses, c.losses) << c.text;
    }
}

TEST_F(BattleResult, TheLossRatioIsTheLossesOverTheUnits) {
    struct Case {
        int32_t infantry;
        int32_t galley;
        int32_t losses;
        int32_t ratio;
    };
    // The ratio is in thousandths: 100 losses over 1000 units give 100. Without units it is 0 even
    // with 50 losses, which avoids a division by zero.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 0, 50, 0}, Case{800, 200, 1000, 1000}, Case{1000, 0, 100, 100},
                          // A loaded save's losses far above the units: held to the int range, never wrapped.
                          Case{1, 0, INT32_MAX, INT32_MAX}}) {
        CBattleSide side;
        side.infantry = c.infantry;
        side.galley = c.galley;
        side.losses = c.losses;
        EXPECT_EQ(side.GetLossRatio(), c.ratio) << c.infantry << " " << c.losses;
    }
}

TEST_F(BattleResult, AnUnknownKeyIsLoggedAndSkipped) {
    CLogRecorder log;
    CBattleResult battle;
    // The first foo holds a block and is skipped whole, so its inner key a is not reported. The
    // second sits inside the attacker, and a side logs under the same name as the battle, hence
    // two equal lines.
    ReadFromText(battle, "foo = { a = b } name = \"Ford\" attacker = { foo = 1 infantry = 5 }");
    EXPECT_EQ(battle.GetName(), "Ford");
    EXPECT_EQ(battle.GetAttacker().infantry, 5);
    EXPECT_EQ(log.Lines(LOG_ERROR),
              (std::vector<std::string>{"Unknown statement foo in battleresult.\n", "Unknown statement foo in battleresult.\n"}));
}

}  // namespace
