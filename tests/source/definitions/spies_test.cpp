// Spy actions: the database in file order without a null entry, the keys of an action (an unknown key
// passes over its whole block), the cost with spies_cost and the free-spies setting, the chances of
// success and discovery with their clamps, and the tooltip with its numbers as plain text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../map/provinceworld.h"
#include "definitions/modifierdefinition.h"
#include "definitions/spies.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"

namespace {

// The raw value counts thousandths, so Fixed(-50) is -0.05 and Fixed(1000) would be 1.0. Modifier
// shares work the same way: Fixed(-250) stands for -25 %.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

class SpyActions : public CProvinceWorld {
protected:
    // The action database is a singleton that outlives the fixture, so it is released here;
    // otherwise the actions of one test would still be there when the next one starts.
    void TearDown() override {
        CSpyActionDatabase::Release();
        CProvinceWorld::TearDown();
    }

    // Returns the first action of the text, so the text must define at least one. Each call puts
    // its own first action at index 0 in place of the one before, which is why the tests can call
    // it in a loop. Take a new reference after each call rather than keep an old one.
    static const CSpyAction& Load(const std::string& text) {
        CSpyActionDatabase& database = CSpyActionDatabase::GetInstance();
        database.Load(*database_test::ReaderOver("spies.txt", text));
        return database.GetSpyAction(0);
    }
};

}  // namespace

TEST_F(SpyActions, ReadsEveryActionInFileOrderFromIndexZero) {
    CLogRecorder log;
    CSpyActionDatabase& database = CSpyActionDatabase::GetInstance();
    database.Load(*database_test::ReaderOver(
        "spies.txt", "first = { cost = 100 difficulty = 5 prestige = -0.05 badboy = 2 capital = yes port = no }\n"
                     "second = { port = yes effect = { revolt_risk = 5 } trigger = { tag = AAA } ai_will_do = { } }\n"));
    // Stops the test here if an action is missing, since the lookups by index below need both
    // entries.
    ASSERT_EQ(database.GetCount(), 2);
    const CSpyAction& first = database.GetSpyAction(0);
    EXPECT_EQ(first.GetTag(), "first");
    EXPECT_EQ(database.FindSpyAction("first"), &first);
    // The lookup by tag is case sensitive and answers an unknown tag with null.
    EXPECT_EQ(database.FindSpyAction("First"), nullptr);
    EXPECT_EQ(first.GetBaseCost(), 100);
    EXPECT_EQ(first.GetDifficulty(), 5);
    EXPECT_EQ(first.GetPrestige(), Fixed(-50));
    EXPECT_EQ(first.GetBadboy(), 2);
    EXPECT_TRUE(first.IsCapitalOnly());
    EXPECT_FALSE(first.IsPortOnly());
    const CSpyAction& second = database.GetSpyAction(1);
    EXPECT_TRUE(second.IsPortOnly());
    EXPECT_EQ(second.GetEffect().GetChildCount(), 1);
    EXPECT_EQ(second.GetTrigger().GetChildCount(), 1);
    // An empty block is accepted and gives a node without children, not an error.
    EXPECT_EQ(second.GetAIWillDo().GetChildCount(), 0);
    EXPECT_TRUE(log.Contains(LOG_SETUP, "SpyAction #0 tag = first name = "));
    EXPECT_TRUE(log.Contains(LOG_SETUP, "SpyAction #1 tag = second name = "));
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR), std::vector<std::string>());
}

TEST_F(SpyActions, AnUnknownKeyPassesOverItsWholeValueAndBadBlocksSpoilOnlyThemselves) {
    CLogRecorder log;
    // The cost of 999 lies inside the unknown key's block, so it must not replace the 40 read
    // before it. The difficulty after both unknown keys shows that reading resumes at the right
    // place, after a block as well as after a single word.
    const CSpyAction& action = Load(
        "plot = { cost = 40 secret = { cost = 999 difficulty = 9 } whisper = loud difficulty = 2 }\n"
        "broken = { difficulty = { 3 } cost = 7 trigger = { tag = { AAA } } }\n"
        "last = { cost = 5 }\n");
    EXPECT_EQ(action.GetBaseCost(), 40);
    EXPECT_EQ(action.GetDifficulty(), 2);
    ASSERT_EQ(CSpyActionDatabase::GetInstance().GetCount(), 3);
    const CSpyAction& broken = CSpyActionDatabase::GetInstance().GetSpyAction(1);
    // A block where a number belongs leaves the field at 0, and the cost that follows it is still
    // read.
    EXPECT_EQ(broken.GetDifficulty(), 0);
    EXPECT_EQ(broken.GetBaseCost(), 7);
    EXPECT_EQ(CSpyActionDatabase::GetInstance().GetSpyAction(2).GetBaseCost(), 5) << "the rest of the file is read";
    EXPECT_FALSE(log.Lines(LOG_OSTREL_ERROR).empty()) << "the malformed values are logged";
}

TEST_F(SpyActions, CostScalesBySpiesCostAndIsFreeUnderTheSpiesSetting) {
    const CSpyAction& action = Load("bribe = { cost = 100 }\n");
    EXPECT_EQ(action.GetCost(Tag(1)), 100);
    Country(1).GetModifier().SetValue(MODIFIER_SPIES_COST, Fixed(-250));
    // 100 * (1 - 0.25) = 75.
    EXPECT_EQ(action.GetCost(Tag(1)), 75);
    // A modifier below -100 % makes the spy free, never a gain.
    Country(1).GetModifier().SetValue(MODIFIER_SPIES_COST, Fixed(-1500));
    // The factor 1 - 1.5 would be negative and give -50, so the result is held at 0.
    EXPECT_EQ(action.GetCost(Tag(1)), 0);
    GetCurrentGameState().GetGamePlaySettings().SetSetting(12, 1);
    EXPECT_EQ(action.GetCost(Tag(1)), 0);
}

// Success is 100 less 10 for each point of difficulty and less the local spy defence in percent,
// held between 1 and 99. A target that the action does not allow gives a plain 0, outside that
// clamp. Discovery starts at 50 and moves with the difference between the two countries' spy
// efficiencies.
TEST_F(SpyActions, ChancesOfSuccessAndDiscovery) {
    // BBB owns and holds 4 with its capital at 3; AAA acts.
    CProvince& target = Province(4);
    target.SetOwnerAndController(Tag(2), CZAMDate(), false);
    Country(2).SetCapitalId(3);
    struct Case {
        const char* action;
        int32_t localDefence;
        int32_t success;
    };
    // Difficulty 5 gives 100 - 50 = 50, and 12 gives -20, raised to 1. With difficulty 3 and a
    // defence of 0.2 it is 100 - 30 - 20 = 50. The two limits of int32_t must end at the clamps
    // too, so the arithmetic may not overflow. The last case is 0 because the target, 4, is not
    // the capital, 3.
    for (const Case& c : std::vector<Case>{
             {"a = { difficulty = 5 }", 0, 50},
             {"a = { difficulty = 0 }", 0, 99},
             {"a = { difficulty = 12 }", 0, 1},
             {"a = { difficulty = 3 }", 200, 50},
             {"a = { difficulty = 2147483647 }", 0, 1},
             {"a = { difficulty = -2147483648 }", 0, 99},
             {"a = { capital = yes }", 0, 0},
         }) {
        target.GetModifier().SetValue(MODIFIER_LOCAL_SPY_DEFENCE, Fixed(c.localDefence));
        const CSpyAction& action = Load(c.action);
        EXPECT_EQ(action.GetSuccessChance(Tag(1), target), c.success) << c.action;
        // Neither difficulty nor local defence enters the chance of discovery, so it stays the
        // same through all these cases.
        EXPECT_EQ(action.GetDiscoveryChance(Tag(1), target), 50) << c.action << ": equal efficiency";
    }
    Country(2).SetCapitalId(4);
    EXPECT_EQ(Load("a = { capital = yes }").GetSuccessChance(Tag(1), target), 99) << "the capital itself";
    // Every land province of the test map lies at the coast; one without owner has no port.
    EXPECT_EQ(Load("a = { port = yes difficulty = 1 }").GetSuccessChance(Tag(1), Province(2)), 0);
    // The same action against the owned coastal province passes the port condition, which leaves
    // 100 - 10 = 90.
    EXPECT_EQ(Load("a = { port = yes difficulty = 1 }").GetSuccessChance(Tag(1), target), 90);

    struct Efficiency {
        int32_t actor;
        int32_t defender;
        int32_t discovery;
    };
    // The discovery chance is 50 + 100 * (defender - actor): 0.2 for the actor gives 30 and 0.3
    // for the defender gives 80. A whole 1.0 either way would give 150 or -50, which the clamp
    // turns into 99 and 1.
    for (const Efficiency& e : std::vector<Efficiency>{{200, 0, 30}, {0, 300, 80}, {-1'000, 0, 99}, {1'000, 0, 1}}) {
        Country(1).GetModifier().SetValue(MODIFIER_SPY_EFFICIENCY, Fixed(e.actor));
        Country(2).GetModifier().SetValue(MODIFIER_SPY_EFFICIENCY, Fixed(e.defender));
        EXPECT_EQ(Load("a = { }").GetDiscoveryChance(Tag(1), target), e.discovery) << e.actor << " " << e.defender;
    }
}

TEST_F(SpyActions, TooltipShowsTheNumbersAsPlainText) {
    CProvince& target = Province(4);
    target.SetOwnerAndController(Tag(2), CZAMDate(), false);
    CLogRecorder log;
    const CSpyAction& action = Load("incite_unrest = { cost = 100 difficulty = 5 capital = yes }\n");
    const std::string tooltip = action.GetTooltip(Tag(1), target);
    // The chance of success is 0 % although difficulty 5 alone would give 50, because the action
    // is for capitals only and the target is not one. The line break right after \xA4 also ends
    // the hex escape; a letter such as C in its place would be read as another hex digit.
    EXPECT_EQ(tooltip, LocalizeKey(OSTREL_TEXT_SOURCE, "incite_unrest_desc") +
                           "\n\nCost: 100\xA4\nChance of success: 0%\nChance of discovery: 50%");
    EXPECT_EQ(log.Lines(LOG_TEXT_WARNINGS), std::vector<std::string>()) << "no number became a text key";
    EXPECT_FALSE(GetTextDatabase().HasKey("100"));
    EXPECT_FALSE(GetTextDatabase().HasKey("50"));
}

TEST_F(SpyActions, DescriptionListsTheTriggerWithItsColourThenTheText) {
    CProvince& target = Province(4);
    target.SetOwnerAndController(Tag(2), CZAMDate(), false);
    const CSpyAction& action = Load("guild_intrigue = { trigger = { tag = AAA } }\n");
    const std::string desc = LocalizeKey(OSTREL_TEXT_SOURCE, "guild_intrigue_desc");
    const std::string line = LocalizeKey(OSTREL_TEXT_SOURCE, "IS") + Tag(1).GetName() + "\n";
    // The tag trigger holds for AAA, so its star is green; for the other country the same line
    // gets a red star. The W code after the star ends the colour, so that the trigger's text and
    // the description stay uncoloured.
    EXPECT_EQ(action.GetDescription(Tag(1), target), "(\xA7G*\xA7W)" + line + desc);
    EXPECT_EQ(action.GetDescription(Tag(2), target), "(\xA7R*\xA7W)" + line + desc);
}
