// The plain plans: a building's priority and its wars, the money a building takes (savings first), a
// colonist that waits for the whole-number cost in the treasury, a merchant the country may not send.
#include "ai/aiplans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aieconomyworld.h"
#include "gamestate/courtcommands.h"
#include "map/trademanagement.h"
#include "persist/keywordids.h"

using definitions_test::ReadFromText;

namespace {

// Puts single plans under a computer player's king and checks when they have priority, wait, pay,
// post a command or fail. Adopt hands each plan to the king before starting it and returns a
// reference, so a test must finish with the plan before it drops the player. Commands already
// posted are emptied with TakePosted before an attempt, so that what is counted afterwards comes
// from that attempt alone.
class AIPlans : public CAIEconomyWorld {
protected:
    // A plan made, set up and started as its minister makes it, under the king.
    template <class Plan, class... Targets>
    Plan& Adopt(CAIKing& king, Targets&&... targets) {
        auto* plan = new Plan(king);
        plan->Setup(&king, std::forward<Targets>(targets)...);
        king.AddChild(plan);
        plan->Start();
        return *plan;
    }
};

TEST_F(AIPlans, ABuildingComesFirstUnlessItIsAFortOrAManufactoryAndNotAtAllAtWar) {
    struct Case {
        const char* building;
        bool war;
        float priority;
    };
    for (const Case& c : std::initializer_list<Case>{{"fort", false, 100.0f},
                                                     {"weavery", false, 100.0f},
                                                     {"palace", false, 55555.0f},
                                                     {"fort", true, 0.0f},
                                                     {"palace", true, 0.0f}}) {
        SCOPED_TRACE(std::string(c.building) + (c.war ? " at war" : ""));
        // The war begins before the player and its plan are made, so these rows test a plan set up
        // in wartime; a war that breaks out later is the next test's matter.
        CWar* war = c.war ? &War(1, 2) : nullptr;
        CCountryAI& player = Player(1);
        auto& plan = Adopt<CAIBuildBuildingPlan>(player.GetKing(), Province(1), Building(c.building));
        EXPECT_FLOAT_EQ(plan.GetPriority(), c.priority);
        if (war) Peace(*war, 1);
        DropPlayers();
    }
}

TEST_F(AIPlans, AWarItsCountryJoinsEndsABuildingPlan) {
    CCountryAI& player = Player(1);
    auto& plan = Adopt<CAIBuildBuildingPlan>(player.GetKing(), Province(1), Building("fort"));
    // A war between two other countries must leave the plan alone. The second war has country 1 as
    // the other side, and the plan fails as soon as it is declared, with no TryBuild in between.
    CWar& elsewhere = War(2, 3);
    EXPECT_FALSE(plan.IsFailed());
    CWar& war = War(2, 1);
    EXPECT_TRUE(plan.IsFailed());
    Peace(war, 2);
    Peace(elsewhere, 2);
}

TEST_F(AIPlans, ABuildingWaitsForMoreThanItsCostAndTakesTheSavingsFirst) {
    ReadFromText(EditBuilding("palace"), "cost = 50.000\n");
    struct Case {
        float money, savings;
        bool built;
        float moneyAfter, savingsAfter;
    };
    // With a cost of 50, 20 + 30 only equals it and nothing is spent. 25 + 30 = 55 is enough: the
    // savings give all 30 and the money the other 20, leaving 5. With 60 saved the money is not
    // needed, and 10 stays in savings.
    for (const Case& c : std::initializer_list<Case>{{20.0f, 30.0f, false, 20.0f, 30.0f},
                                                     {25.0f, 30.0f, true, 5.0f, 0.0f},
                                                     {0.0f, 60.0f, true, 0.0f, 10.0f}}) {
        SCOPED_TRACE(std::to_string(c.money) + " and " + std::to_string(c.savings));
        CAIKing& king = BuilderPlayer().GetKing();
        auto& plan = Adopt<CAIBuildBuildingPlan>(king, Province(2), Building("palace"));
        TakePosted();
        king.SetMoney(c.money);
        king.SetSavings(c.savings);
        EXPECT_EQ(plan.TryBuild(), c.built);
        // Too little money is no failure: the plan stays alive and can try again.
        EXPECT_FALSE(plan.IsFailed());
        EXPECT_FLOAT_EQ(king.GetMoney(), c.moneyAfter);
        EXPECT_FLOAT_EQ(king.GetSavings(), c.savingsAfter);
        const auto posted = TakePosted();
        ASSERT_EQ(posted.size(), c.built ? 1u : 0u);
        if (c.built) {
            const auto* build = dynamic_cast<const CConstructBuildingCommand*>(posted.front().get());
            ASSERT_NE(build, nullptr);
            EXPECT_EQ(build->GetActingCountry(), m_builderTag);
        }
        // Each row needs a new king without the last row's plan or funds, so the player is
        // destroyed and the country's link to it cleared.
        m_builderPlayer.reset();
        Builder().SetAI(nullptr);
    }
}

TEST_F(AIPlans, ABuildingTheCountryMayNotBuildThereFails) {
    CAIKing& king = BuilderPlayer().GetKing();
    // The weavery is no level's of its technology.
    auto& plan = Adopt<CAIBuildBuildingPlan>(king, Province(2), Building("weavery"));
    // Ample money, so that the refusal cannot come from the price; the failed attempt must leave
    // it untouched.
    king.SetMoney(1000.0f);
    EXPECT_FALSE(plan.TryBuild());
    EXPECT_TRUE(plan.IsFailed());
    EXPECT_FLOAT_EQ(king.GetMoney(), 1000.0f);
}

TEST_F(AIPlans, AMerchantWaitsForOneInThePoolAndFailsWhereTheCountryMayNotSendOne) {
    GetCurrentGameState().GetTradeManagement().CreateCenterOfTrade(Province(3), false);
    CCountryAI& player = Player(1);
    CAIKing& king = player.GetKing();
    auto& plan = Adopt<CAISendMerchantPlan>(king, 3);
    TakePosted();
    king.SetMoney(100.0f);
    // With no merchant in the pool the plan waits. Once one is there, the missing right to trade
    // ends it.
    plan.TrySend();
    EXPECT_FALSE(plan.IsFailed());
    // A merchant at hand, but a country whose technology allows no trade.
    ReadFromText(Country(1), "merchants = 1.000\n");
    // Guards the premise: if the country could send a merchant, the failure expected below would
    // prove nothing.
    ASSERT_FALSE(Country(1).CanSendMerchant(*Province(3).GetCenterOfTrade()));
    plan.TrySend();
    EXPECT_TRUE(plan.IsFailed());
    EXPECT_FLOAT_EQ(king.GetMoney(), 100.0f);
    EXPECT_TRUE(TakePostedTypes().empty());
}

class AIColonistPlan : public CAIColonyWorld {};

TEST_F(AIColonistPlan, AColonistWaitsForItsWholeNumberCostInTheTreasury) {
    OpenToColonists(2);
    CFixedPoint cost;
    Country(1).GetColonistCost(cost, Province(2));
    // The raw value counts thousandths, and the cost goes to the next whole number even when it is
    // already whole: 23.500 and 23.000 both give 24.
    const int32_t whole = cost.GetRaw() / 1000 + 1;
    ReadFromText(Country(1), "colonists = 1.000\n");
    CCountryAI& player = Player(1);
    // The steps of Adopt are written out because that helper belongs to the other fixture.
    auto* adopted = new CAISendColonistPlan(player.GetKing());
    adopted->Setup(&player.GetKing(), 2);
    player.GetKing().AddChild(adopted);
    adopted->Start();
    CAISendColonistPlan& plan = *adopted;
    EXPECT_FLOAT_EQ(plan.GetPriority(), 85.0f);
    EXPECT_FLOAT_EQ(plan.GetCost(), static_cast<float>(whole));
    TakePosted();
    // One thousandth short of the cost, for example 23.999 against 24.
    Country(1).SetTreasury(CFixedPoint::FromRaw(whole * 1000 - 1));
    // The plan's own funds do not count.
    plan.AddFunds(1000.0f);
    EXPECT_TRUE(TakePostedTypes().empty());
    EXPECT_FALSE(plan.IsSucceeded());
    // Exactly the cost is enough here, while a building needs more than its cost.
    Country(1).SetTreasury(CFixedPoint(whole));
    ASSERT_TRUE(Country(1).CanSendColonist(Province(2)));
    plan.TrySend();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_SEND_COLONIST});
    // The plan counts as done once the command is posted; the test never executes it.
    EXPECT_TRUE(plan.IsSucceeded());
}

}  // namespace
