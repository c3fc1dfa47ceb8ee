// The admiral: fleet sizes at peace, a country without a port, the home port, repairs, a port exit
// under enemy guns, the busy sea zones of battle seeking, the blockade targets and the blockade plan's
// hold, the answer to an enemy navy beside the coast, and navies lost from its lists.
#include <gtest/gtest.h>

#include "ai/aiadmiral.h"
#include "ai/aimilitaryplans.h"
#include "ainavalworld.h"
#include "gamestate/unitcommands.h"

namespace {

class AIAdmiral : public CAINavalWorld {
protected:
    // Every unit's planned list taken, as the daily think does.
    void Snapshot() {
        for (int32_t index = 1; index <= 3; ++index)
            for (const auto& unit : Country(index).GetUnits()) unit->SnapshotSubUnits();
    }
    // A blockade of province 6 started under the admiral, after the snapshot, with the squadron.
    CAINavalBlockadePlan& StartBlockade(CAIAdmiral& admiral, CNavy& squadron) {
        Snapshot();
        auto* plan = new CAINavalBlockadePlan(*admiral.GetKing());
        plan->SetParent(&admiral);
        plan->Setup(&Province(6), 0);
        plan->Start();
        admiral.AddChild(plan);
        plan->TakeNavy(squadron);
        return *plan;
    }
};

TEST_F(AIAdmiral, AtPeaceOneFleetIsWantedAndTheFleetsAtTheDepotHandTheirShipsToIt) {
    CNavy& depot = Fleet(1, 1, {});
    CNavy& fleet = Fleet(1, 1, {1000, 1000, 1000});
    CAIAdmiral& admiral = Admiral();
    Snapshot();
    ASSERT_EQ(admiral.GetHomePort(), 1);
    ASSERT_EQ(admiral.GetDepotNavies(), std::vector<CNavy*>{&depot});
    ASSERT_EQ(admiral.GetMainFleets(), std::vector<CNavy*>{&fleet});
    admiral.PlanFleetSizes();
    EXPECT_EQ(admiral.GetMaximumFleetSize(), 0);
    EXPECT_EQ(admiral.GetWantedFleets(), 1);
    TakePosted();
    admiral.ManageMainFleets();
    int32_t toDepot = 0;
    for (const auto& command : TakePosted())
        if (command->GetType() == KEYWORD_TRANSFER_SUBUNIT) ++toDepot;
    EXPECT_EQ(toDepot, 3);
    EXPECT_EQ(depot.GetPlannedSubUnits().GetCount(), 3);
    EXPECT_TRUE(fleet.GetPlannedSubUnits().IsEmpty());
    // No war, no blockade target.
    admiral.FindBlockadeTargets();
    EXPECT_TRUE(admiral.GetBlockadeTargets().empty());
}

TEST_F(AIAdmiral, WithoutAPortProvinceItWaitsThirtyDaysAndDisbandsItsNavies) {
    Fleet(1, 5, {1000});
    Fleet(1, 5, {1000, 1000});
    CAIAdmiral& admiral = Admiral();
    ASSERT_EQ(admiral.GetNavies()->GetCount(), 2);
    for (int32_t id : {1, 2}) Own(id, 3, 3000);
    for (int32_t index : {1, 3}) Country(index).UpdateProvinceStatistics();
    ASSERT_EQ(Country(1).GetNumPorts(), 0);
    TakePosted();
    admiral.Think();
    EXPECT_EQ(admiral.GetCountdown(), 30);
    EXPECT_EQ(TakePostedTypes(), (std::vector<int32_t>{KEYWORD_DISBAND_UNIT, KEYWORD_DISBAND_UNIT}));
}

TEST_F(AIAdmiral, TheHomePortIsTheCapitalAreasPortOfTheHighestWholeBaseTax) {
    struct Case {
        int32_t tax1, tax2, home;
    };
    // Whole numbers compared (5.9 ties 5.0, the first found wins); below 1 never.
    for (const Case& c : {Case{5000, 3000, 1}, Case{3000, 5900, 2}, Case{5900, 5000, 1}, Case{900, 500, 0},
                          Case{900, 1000, 2}}) {
        Province(1).SetBaseTax(CFixedPoint::FromRaw(c.tax1), false);
        Province(2).SetBaseTax(CFixedPoint::FromRaw(c.tax2), false);
        CAIAdmiral& admiral = Admiral();
        admiral.FindHomePorts();
        EXPECT_EQ(admiral.GetHomePort(), c.home) << c.tax1 << " " << c.tax2;
        DropPlayers();
    }
}

TEST_F(AIAdmiral, AFleetOfFewerThanEightShipsNeedsRepairAndGoesHome) {
    struct Case {
        std::vector<int32_t> strengths;
        bool repair;
    };
    const std::vector<int32_t> eight(8, 1000);
    std::vector<int32_t> eightOneWorn = eight;
    eightOneWorn.back() = 749;
    for (const Case& c : {Case{std::vector<int32_t>(7, 1000), true}, Case{eight, false}, Case{eightOneWorn, true}}) {
        CNavy& fleet = Fleet(1, 5, c.strengths);
        EXPECT_EQ(CAIAdmiral::NeedsRepair(fleet), c.repair) << c.strengths.size();
        GetCurrentGameState().DeleteUnit(fleet);
    }
    // A fleet of seven at sea sails for its home port rather than seek the enemy beside it.
    CWar& war = War(1, 2);
    CNavy& fleet = Fleet(1, 5, std::vector<int32_t>(7, 1000));
    Fleet(2, 6, {1000});
    CAIAdmiral& admiral = Admiral();
    Snapshot();
    admiral.PlanFleetSizes();
    TakePosted();
    admiral.OperateMainFleets();
    const std::vector<int32_t> moves = MovesOf(TakePosted(), fleet);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), 1);
    Peace(war, 1);
}

TEST_F(AIAdmiral, AFleetInPortStaysWhenTheEnemyAtSeaInItsZoneIsTooStrong) {
    struct Case {
        int32_t enemyShips;
        int32_t answer;
    };
    CWar& war = War(1, 2);
    // Own 5 against 10 (0.5) stays; against 5 (1.0) sails.
    for (const Case& c : {Case{2, 3}, Case{1, 0}}) {
        CNavy& fleet = Fleet(1, 1, {1000});
        CNavy& enemy = Fleet(2, 5, std::vector<int32_t>(static_cast<size_t>(c.enemyShips), 1000));
        CAIAdmiral& admiral = Admiral();
        Snapshot();
        EXPECT_EQ(admiral.MoveNavy(fleet, Province(6)), c.answer) << c.enemyShips;
        DropPlayers();
        GetCurrentGameState().DeleteUnit(fleet);
        GetCurrentGameState().DeleteUnit(enemy);
    }
    Peace(war, 1);
}

TEST_F(AIAdmiral, AZoneTwiceAmongTheBusyZonesIsNeverSoughtAndOnceHalvesTheOwnPower) {
    struct Case {
        int32_t ownShips;
        int32_t busy;
        bool sought;
    };
    CWar& war = War(1, 2);
    // The enemy's 5 x 0.76 = 3.8 against own 5 or 10, halved once.
    for (const Case& c : {Case{1, 0, true}, Case{1, 1, false}, Case{2, 1, true}, Case{2, 2, false}}) {
        CNavy& fleet = Fleet(1, 5, std::vector<int32_t>(static_cast<size_t>(c.ownShips), 1000));
        CNavy& enemy = Fleet(2, 6, {1000});
        CAIAdmiral& admiral = Admiral();
        Snapshot();
        for (int32_t entry = 0; entry < c.busy; ++entry) admiral.AddBusySeaZone(6);
        TakePosted();
        EXPECT_EQ(admiral.SeekBattle(fleet), c.sought) << c.ownShips << " " << c.busy;
        EXPECT_EQ(MovesOf(TakePosted(), fleet).empty(), !c.sought) << c.ownShips << " " << c.busy;
        DropPlayers();
        GetCurrentGameState().DeleteUnit(fleet);
        GetCurrentGameState().DeleteUnit(enemy);
    }
    Peace(war, 1);
}

TEST_F(AIAdmiral, BlockadeTargetsAreTheCoastalSeaZonesByValueAndEqualValuesKeepTheirOrder) {
    // At war with BBB alone: the strait 6 counts BBB's 3 as a crossing (4 + 10) and as a port (4);
    // the open sea 5 the port alone; the lake 7 never.
    CWar& war = War(1, 2);
    CAIAdmiral& admiral = Admiral();
    admiral.FindBlockadeTargets();
    ASSERT_EQ(admiral.GetBlockadeTargets().size(), 2u);
    EXPECT_EQ(admiral.GetBlockadeTargets()[0].seaZone, 6);
    EXPECT_FLOAT_EQ(admiral.GetBlockadeTargets()[0].value, 18.0f);
    EXPECT_EQ(admiral.GetBlockadeTargets()[1].seaZone, 5);
    EXPECT_FLOAT_EQ(admiral.GetBlockadeTargets()[1].value, 4.0f);
    admiral.AddBlockadeTarget(6);
    EXPECT_EQ(admiral.GetBlockadeTargets().size(), 2u);
    Peace(war, 1);
    DropPlayers();
    // BBB's 3 and 4, held by CCC at war: no crossing counts, both ports count in both zones (8 each),
    // which stay in the order they were walked.
    Own(4, 2, 4000);
    Province(3).SetController(Tag(3), GetCurrentGameState().GetCurrentDate(), false);
    Province(4).SetController(Tag(3), GetCurrentGameState().GetCurrentDate(), false);
    CWar& second = War(1, 3);
    CAIAdmiral& again = Admiral();
    again.FindBlockadeTargets();
    ASSERT_EQ(again.GetBlockadeTargets().size(), 2u);
    EXPECT_EQ(again.GetBlockadeTargets()[0].seaZone, 5);
    EXPECT_EQ(again.GetBlockadeTargets()[1].seaZone, 6);
    EXPECT_FLOAT_EQ(again.GetBlockadeTargets()[0].value, again.GetBlockadeTargets()[1].value);
    Peace(second, 1);
}

TEST_F(AIAdmiral, ABlockadeOfThreeShipsHoldsAtAThirdOfTheirStrengthAndOnlyAtWar) {
    struct Case {
        int32_t lastStrength;
        bool war;
        bool holds;
    };
    for (const Case& c : {Case{330, true, true}, Case{329, true, false}, Case{330, false, false}}) {
        CWar* war = c.war ? &War(1, 2) : nullptr;
        CNavy& squadron = Fleet(1, 6, {330, 330, c.lastStrength});
        CAIAdmiral& admiral = Admiral();
        CAINavalBlockadePlan* plan = &StartBlockade(admiral, squadron);
        plan->Think();
        EXPECT_EQ(plan->IsStarted(), c.holds) << c.lastStrength << " " << c.war;
        EXPECT_EQ(plan->IsFailed(), !c.holds) << c.lastStrength << " " << c.war;
        // A failed plan hands its squadron back to the admiral.
        if (!c.holds) {
            EXPECT_EQ(squadron.GetAIAgent(), &admiral);
        }
        DropPlayers();
        GetCurrentGameState().DeleteUnit(squadron);
        if (war) Peace(*war, 1);
    }
}

TEST_F(AIAdmiral, AnEnemyNavyBesideTheCoastDrawsOwnNaviesUntilTheyOutnumberItByOne) {
    CWar& war = War(1, 2);
    CNavy& first = Fleet(1, 1, {1000});
    CNavy& second = Fleet(1, 1, {1000, 1000});
    CNavy& third = Fleet(1, 1, {1000});
    CNavy& enemy = Fleet(2, 5, {1000, 1000}, &m_lightShip);
    CAIAdmiral& admiral = Admiral();
    Snapshot();
    TakePosted();
    admiral.OnNavyArrived(enemy);
    const auto posted = TakePosted();
    EXPECT_EQ(MovesOf(posted, first), std::vector<int32_t>{5});
    EXPECT_EQ(MovesOf(posted, second), std::vector<int32_t>{5});
    EXPECT_TRUE(MovesOf(posted, third).empty());
    // An own navy arriving is none of its business.
    admiral.OnNavyArrived(first);
    EXPECT_TRUE(TakePosted().empty());
    Peace(war, 1);
}

// A navy the admiral files (the depot, a main fleet, a transport navy, a blockade plan's squadron) is
// sunk or disbanded between its thinks: the next think and every step after it work on with what is
// left, and a blockade whose squadron is gone fails.
TEST_F(AIAdmiral, ANavyDeletedFromEachOfItsListsLeavesTheAdmiralWorkingOnWhatIsLeft) {
    enum Victim { Depot, MainFleet, Transports, Blockade };
    for (const Victim victim : {Depot, MainFleet, Transports, Blockade}) {
        CWar& war = War(1, 2);
        CNavy& depot = Fleet(1, 1, {});
        CNavy& fleet = Fleet(1, 1, {1000, 1000, 1000});
        CNavy& transports = Fleet(1, 1, {1000, 1000}, &m_transport);
        CNavy& squadron = Fleet(1, 6, {1000, 1000});
        Fleet(2, 6, {1000});
        CAIAdmiral& admiral = Admiral();
        CAINavalBlockadePlan* plan = &StartBlockade(admiral, squadron);
        CNavy* const victims[] = {&depot, &fleet, &transports, &squadron};
        // (By id: a unit made since may live where the lost one did.)
        const SObjectId gone = victims[victim]->GetObjectId();
        GetCurrentGameState().DeleteUnit(*victims[victim]);
        for (const auto& list : {admiral.GetDepotNavies(), admiral.GetMainFleets(), admiral.GetTransportNavies()})
            for (const CNavy* navy : list) EXPECT_NE(navy->GetObjectId(), gone) << victim;
        Snapshot();
        admiral.Think();
        admiral.SendFleetsTo(6, true);
        if (const CNavy* nearest = admiral.GetNearestNavy(6)) {
            EXPECT_NE(nearest->GetObjectId(), gone) << victim;
        }
        plan->Think();
        if (victim == Blockade) {
            EXPECT_TRUE(plan->IsFailed());
        }
        for (CNavy* navy : std::vector<CNavy*>{Country(2).GetUnits().front()->AsNavy()}) admiral.OnNavyArrived(*navy);
        DropPlayers();
        while (!Country(1).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(1).GetUnits().front());
        while (!Country(2).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(2).GetUnits().front());
        Peace(war, 1);
    }
}

}  // namespace
