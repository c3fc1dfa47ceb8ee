// The computer players' turn: a military power and a count of loose allies kept through a turn are the
// ones worked out in full, read afresh in the next turn after each change that feeds them; the kings
// thinking in one turn weigh their threats as they do alone.
#include "ai/aiturn.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "aiworld.h"
#include "definitions/monarch.h"
#include "diplomacy/allianceaction.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "military/subunit.h"

namespace {

// Checks the values that AIMilitaryPower and AILooseAllies give against those of GetMilitaryPower
// and CountLooseAllies, which serve as the reference. Two tests walk a table of steps that build
// on one another: each step changes the world with no turn open, then a CAITurn is opened and
// every country is read twice. Two more change the world inside nested turns, where the old value
// must stay until the outer one closes. The last lets three kings think without a turn and then
// within one, and compares their lists.
class AITurn : public CAIWorld {
protected:
    // The reference value, asked of the country itself and not through AIMilitaryPower.
    static CFixedPoint Whole(const CCountry& country) {
        CFixedPoint power;
        country.GetMilitaryPower(power);
        return power;
    }
};

TEST_F(AITurn, APowerKeptThroughATurnIsTheWholeOneAfterEveryChangeThatFeedsIt) {
    // Null until the mercenary step sets it; the weakening and deleting steps dereference it, so
    // they must come later in the list.
    CArmy* second = nullptr;
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"start", [] {}},
        {"an army raised", [&] { Raise<CArmy>(2, 3, {1000, 1000}); }},
        {"a mercenary army raised", [&] { second = &Raise<CArmy>(2, 3, {500}, true); }},
        {"a regiment weakened", [&] { second->GetSubUnits().GetHead()->value->SetStrength(CFixedPoint(250)); }},
        {"a martial ruler", [&] {
             auto ruler = std::make_unique<CMonarch>();
             ruler->SetMIL(7);
             Country(2).SetMonarch(std::move(ruler));
         }},
        {"the manpower", [&] {
             Province(3).SetManpower(CFixedPoint(500), false);
             Country(2).UpdateMaxManpower();
         }},
        {"an army deleted", [&] { GetCurrentGameState().DeleteUnit(*second); }},
    };
    CFixedPoint before = Whole(Country(2));
    for (const auto& [name, step] : steps) {
        // The turn of the previous pass closed at the end of the loop body, so the change falls
        // between turns.
        step();
        // Outside a turn, read afresh.
        EXPECT_EQ(AIMilitaryPower(Country(2)), Whole(Country(2))) << name;
        const CAITurn turn;
        // The second read of a country can be answered from what the first one left; going through
        // all three shows that one country's value is not handed to another.
        for (int32_t index = 1; index <= 3; ++index)
            for (int32_t read = 0; read < 2; ++read)
                EXPECT_EQ(AIMilitaryPower(Country(index)), Whole(Country(index))) << name << ", " << index;
        // (Every step but the first moves the power.)
        if (name != "start") EXPECT_NE(Whole(Country(2)), before) << name;
        // Moved on after the check, so each step is compared with the one before it and not with
        // the start.
        before = Whole(Country(2));
    }
}

TEST_F(AITurn, APowerIsKeptUntilTheOutermostTurnCloses) {
    const CFixedPoint start = Whole(Country(1));
    {
        const CAITurn outer;
        // This first read fixes the value that the later reads in the outer turn must repeat.
        EXPECT_EQ(AIMilitaryPower(Country(1)), start);
        // (No change is made during a real turn; this one shows what is kept.)
        CArmy& army = Raise<CArmy>(1, 1, {1000});
        {
            const CAITurn inner;
            EXPECT_EQ(AIMilitaryPower(Country(1)), start);
        }
        EXPECT_TRUE(AIIsTurnOpen());
        EXPECT_EQ(AIMilitaryPower(Country(1)), start);
        GetCurrentGameState().DeleteUnit(army);
        Raise<CArmy>(1, 1, {3000});
    }
    EXPECT_FALSE(AIIsTurnOpen());
    // Without this difference the next check would also pass on a value left over from the closed
    // turn.
    EXPECT_NE(Whole(Country(1)), start);
    EXPECT_EQ(AIMilitaryPower(Country(1)), Whole(Country(1)));
}

TEST_F(AITurn, LooseAlliesKeptThroughATurnAreTheWholeCountAfterEveryChangeThatFeedsIt) {
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    // Run after every change of relations and before any count is read.
    const auto restate = [this] {
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    };
    // The relations are held here so that later steps can remove the very objects that earlier
    // ones added.
    const auto alliance = std::make_shared<CAlliance>(Tag(1), Tag(2), DEFAULT_START_DATE);
    const auto second = std::make_shared<CAlliance>(Tag(1), Tag(3), DEFAULT_START_DATE);
    const auto vassal = std::make_shared<CVassal>(Tag(1), Tag(2), DEFAULT_START_DATE);
    const auto personalUnion = std::make_shared<CUnion>(Tag(1), Tag(2), DEFAULT_START_DATE);
    // Each step with AAA's count after it.
    const std::vector<std::tuple<std::string, std::function<void()>, int32_t>> steps{
        {"no alliance", [] {}, 0},
        {"allied with BBB", [&] { diplomacy.AddRelation(alliance); }, 1},
        {"allied with CCC too", [&] { diplomacy.AddRelation(second); }, 2},
        {"BBB made a vassal", [&] { diplomacy.AddRelation(vassal); }, 1},
        {"BBB freed", [&] { diplomacy.RemoveRelation(*vassal); }, 2},
        {"BBB in a union under AAA", [&] { diplomacy.AddRelation(personalUnion); }, 1},
        {"the union ended", [&] { diplomacy.RemoveRelation(*personalUnion); }, 2},
        {"the alliance with CCC ended", [&] { diplomacy.RemoveRelation(*second); }, 1},
    };
    for (const auto& [name, step, count] : steps) {
        step();
        restate();
        // Ties the full count to the table's number first, so the comparisons below cannot pass on
        // two equally wrong counts.
        ASSERT_EQ(CAllianceAction::CountLooseAllies(Country(1)), count) << name;
        // Outside a turn, counted afresh.
        EXPECT_EQ(AILooseAllies(Country(1)), count) << name;
        const CAITurn turn;
        // All three countries are read once before any is read again, so a kept count must outlast
        // the reads of the others.
        for (int32_t read = 0; read < 2; ++read)
            for (int32_t index = 1; index <= 3; ++index)
                EXPECT_EQ(AILooseAllies(Country(index)), CAllianceAction::CountLooseAllies(Country(index)))
                    << name << ", " << index;
    }
    diplomacy.RemoveRelation(*alliance);
    restate();
}

TEST_F(AITurn, LooseAlliesAreKeptUntilTheOutermostTurnCloses) {
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    const auto alliance = std::make_shared<CAlliance>(Tag(1), Tag(2), DEFAULT_START_DATE);
    {
        const CAITurn outer;
        // A count of 0 has to be kept like any other: if it were taken for "not yet counted", the
        // reads below would give 1.
        EXPECT_EQ(AILooseAllies(Country(1)), 0);
        // (No change is made during a real turn; this one shows what is kept.)
        diplomacy.AddRelation(alliance);
        Country(1).UpdateProvinceStatistics();
        Country(2).UpdateProvinceStatistics();
        {
            const CAITurn inner;
            EXPECT_EQ(AILooseAllies(Country(1)), 0);
        }
        EXPECT_EQ(AILooseAllies(Country(1)), 0);
    }
    EXPECT_EQ(AILooseAllies(Country(1)), 1);
    {
        // A new turn starts from the present world, for both sides of the alliance.
        const CAITurn next;
        EXPECT_EQ(AILooseAllies(Country(1)), 1);
        EXPECT_EQ(AILooseAllies(Country(2)), 1);
    }
    diplomacy.RemoveRelation(*alliance);
    Country(1).UpdateProvinceStatistics();
    Country(2).UpdateProvinceStatistics();
}

TEST_F(AITurn, KingsThinkingInOneTurnSeeTheThreatsTheySeeAlone) {
    // CCC, on AAA's continent, strong and hostile to its neighbours; BBB too.
    Own(2, 3);
    Country(3).SetCapitalId(2);
    Raise<CArmy>(3, 4, {1000, 1000, 1000});
    Raise<CArmy>(2, 3, {1000, 1000});
    for (int32_t index = 1; index <= 3; ++index) {
        Country(index).UpdateProvinceStatistics();
        // Both directions are set, six values in all, as each country holds its own view of the
        // others.
        for (int32_t other = 1; other <= 3; ++other)
            if (other != index) Country(index).GetRelation(Tag(other)).SetValue(CFixedPoint(-60));
    }
    for (int32_t index = 1; index <= 3; ++index) Player(index);
    // Gives one list per king, enemies before threats, in the order the king holds them; comparing
    // two results thus compares order too.
    const auto think = [this](bool inTurn) {
        std::vector<std::vector<std::string>> seen;
        const auto weigh = [&] {
            for (int32_t index = 1; index <= 3; ++index) {
                CAIKing& king = Country(index).GetAI()->GetKing();
                king.Think();
                std::vector<std::string>& lists = seen.emplace_back();
                for (const CCountryTag& tag : king.GetEnemies()) lists.push_back("enemy " + tag.GetCode());
                for (const CCountryTag& tag : king.GetThreats()) lists.push_back("threat " + tag.GetCode());
            }
        };
        // The turn lasts only as long as its block, so the weighing is called inside each branch.
        if (inTurn) {
            const CAITurn turn;
            weigh();
        } else {
            weigh();
        }
        return seen;
    };
    const auto alone = think(false);
    // The same kings think a second time over the same world, now with one turn shared by all
    // three.
    EXPECT_EQ(think(true), alone);
    // Equal lists prove little if they are empty: at least one entry must start with "threat", as
    // "threat CCC" would.
    bool threat = false;
    for (const auto& lists : alone)
        for (const std::string& entry : lists) threat = threat || entry.rfind("threat", 0) == 0;
    EXPECT_TRUE(threat);
    TakePosted();
}

}  // namespace
