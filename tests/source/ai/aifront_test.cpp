// Fronts: their delayed orders, the armies they take and let go, merging, the king's queries, an
// update without provinces, the assaults of its besiegers, and the evaluation and offensive on the test
// map (AAA in 1 facing CCC in 4 across the east-west edge).
#include "ai/aifront.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "aiworld.h"
#include "definitions/definitiondatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/unitcommands.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "persist/keywordids.h"

namespace {

// Drives fronts through a small map world and checks them by the commands they post and the state
// they report. A test gets a king from a player, has MakeFront build a started front on some
// provinces, raises armies and hands them over with TakeArmy, then runs one step such as
// ProcessOrders, PlanOffensive or OrderAssaults. TakePosted empties the queue of posted commands,
// so it is called right before the step being measured. Posted moves are not carried out here, so
// a test that needs a marching army sets its path itself. Tests that loop over cases share one
// world and undo their setup at the end of each pass.
class AIFront : public CAIWorld {
protected:
    void TearDown() override {
        // A front clears itself from its provinces when it is destroyed, so the fronts must go
        // while the map and the players' kings still exist.
        m_fronts.clear();
        DestroyOwnerAreas();
        CAIWorld::TearDown();
    }
    // A started front of AAA's king (deleted with the test), holding the provinces.
    CFront& MakeFront(CAIKing& king, const std::vector<int32_t>& provinces) {
        // The vector holds pointers, so the returned reference stays valid when a later call adds
        // another front and the vector reallocates.
        auto& front = *m_fronts.emplace_back(std::make_unique<CFront>(king));
        front.SetParent(&king);
        front.Start();
        for (const int32_t id : provinces) front.AddProvince(Province(id));
        return front;
    }
    CArmy& Army(int32_t owner, int32_t province, int32_t regiments = 1) {
        // Builds one entry of 1000 per regiment: three regiments give {1000, 1000, 1000}.
        CArmy& army = Raise<CArmy>(owner, province, std::vector<int32_t>(static_cast<size_t>(regiments), 1000));
        army.SnapshotSubUnits();
        return army;
    }
    // The province owned and controlled by the country of the index.
    void Hold(int32_t province, int32_t index) {
        // Owner and controller are set separately, so a province moved with Own alone could keep
        // its former controller.
        Own(province, index);
        Province(province).SetController(Tag(index), GetCurrentGameState().GetCurrentDate(), false);
    }
    void NextDay() {
        CZAMDate date = GetCurrentGameState().GetCurrentDate();
        // 24 x 60 x 60 seconds of 1,000,000 microseconds each make 86,400,000,000, exactly one
        // day.
        date.SetMicroseconds(date.GetMicroseconds() + 86'400'000'000LL);
        GetCurrentGameState().SetCurrentDate(date);
    }

    std::vector<std::unique_ptr<CFront>> m_fronts;
};

TEST_F(AIFront, AnOrderDueTodaySendsTheUnitAndStaysUntilItMoves) {
    CAIKing& king = Player(1).GetKing();
    CFront& front = MakeFront(king, {1});
    CArmy& army = Army(1, 1);
    War(1, 3);
    front.TakeArmy(army);
    TakePosted();
    // Due in a day: only recorded, so nothing is posted until that day.
    EXPECT_EQ(front.MoveOrSchedule(army, 4, 1), 0);
    EXPECT_TRUE(TakePosted().empty());
    ASSERT_NE(front.FindOrder(army), nullptr);
    // The target is already answered from the recorded order, although the army has no path yet.
    EXPECT_EQ(front.GetUnitTarget(army), &Province(4));
    front.ProcessOrders();
    EXPECT_TRUE(TakePosted().empty());
    NextDay();
    front.ProcessOrders();
    EXPECT_EQ(TakePostedTypes(), std::vector<int32_t>{KEYWORD_MOVE_ORDER});
    // Posting the move is not enough to drop the order: the army still has no path, so the order
    // must survive until the march is seen.
    EXPECT_NE(front.FindOrder(army), nullptr);
    // Once under way, the order goes; the march answers the target.
    army.SetPath({4});
    // This pass finds the army marching to 4 and removes the order, so from here the answer to
    // GetUnitTarget can come only from the path.
    front.ProcessOrders();
    EXPECT_EQ(front.FindOrder(army), nullptr);
    EXPECT_EQ(front.GetUnitTarget(army), &Province(4));
}

TEST_F(AIFront, AnOrderPastItsDayIsDroppedAndReleasingWithoutOrderChangesNone) {
    CAIKing& king = Player(1).GetKing();
    CFront& front = MakeFront(king, {1});
    CArmy& late = Army(1, 1);
    CArmy& idle = Army(1, 1);
    front.TakeArmy(late);
    front.TakeArmy(idle);
    front.SetOrder(late, 4, 0);
    // Replacing the target keeps one order; releasing an army without one changes nothing.
    front.SetOrder(late, 1, 5);
    EXPECT_EQ(front.GetOrderCount(), 1);
    EXPECT_EQ(front.FindOrder(late)->GetTarget(), 1);
    front.ReleaseArmy(idle);
    EXPECT_EQ(front.GetOrderCount(), 1);
    TakePosted();
    NextDay();
    front.ProcessOrders();
    EXPECT_EQ(front.GetOrderCount(), 0);
    // The count fell to 0 without a command, which shows that the order was discarded and not
    // carried out late.
    EXPECT_TRUE(TakePosted().empty());
    // Province 0 removes an order; an order of an army that went is dropped.
    front.SetOrder(late, 4, 2);
    front.SetOrder(late, 0, 0);
    EXPECT_EQ(front.GetOrderCount(), 0);
    front.SetOrder(late, 4, 2);
    // The reference must not be used after this, so the check below goes by the number of orders
    // alone.
    GetCurrentGameState().DeleteUnit(late);
    front.ProcessOrders();
    EXPECT_EQ(front.GetOrderCount(), 0);
}

TEST_F(AIFront, AnArmyOfferedWhileMarchingIsHaltedUnlessItMarchesIntoTheFrontOrRetreats) {
    struct SCase {
        const char* what;
        int32_t destination;
        bool retreating;
        bool halted;
    };
    // The front holds only province 1 and the army starts in 4, so a path to 1 enters the front
    // and a path to 3 does not.
    const SCase cases[] = {
        {"into the front", 1, false, false},
        {"elsewhere", 3, false, true},
        {"retreating elsewhere", 3, true, false},
    };
    CAIKing& king = Player(1).GetKing();
    CFront& front = MakeFront(king, {1});
    for (const SCase& c : cases) {
        CArmy& army = Army(1, 4);
        army.SetPath({c.destination});
        army.SetRetreating(c.retreating);
        // Clears what the setup posted, so that only a halt posted by TakeArmy can be counted.
        TakePosted();
        EXPECT_TRUE(front.TakeArmy(army)) << c.what;
        // The front becomes the army's agent in all three cases; only the halt differs.
        EXPECT_EQ(army.GetAIAgent(), &front) << c.what;
        const std::vector<int32_t> expected =
            c.halted ? std::vector<int32_t>{KEYWORD_CANCEL_MOVEMENT} : std::vector<int32_t>{};
        EXPECT_EQ(TakePostedTypes(), expected) << c.what;
    }
}

TEST_F(AIFront, TheKingsQueriesOfAFrontWithoutRegimentsOrEnemies) {
    CAIKing& king = Player(1).GetKing();
    CFront& front = MakeFront(king, {1});
    // With no regiments on either side there is nothing to divide, and the ratio answers this
    // fixed high value.
    EXPECT_FLOAT_EQ(front.GetStrengthRatio(), 10000.0f);
    // At peace no neighbour is an enemy's.
    EXPECT_FALSE(front.GetMainEnemy().IsValid());
    EXPECT_FALSE(front.BordersEnemy(1));
    War(1, 3);
    EXPECT_EQ(front.GetMainEnemy(), Tag(3));
    EXPECT_TRUE(front.BordersEnemy(1));
    CArmy& enemy = Army(3, 4, 3);
    EXPECT_FALSE(front.HasEnemyArmy(1));
    EXPECT_TRUE(front.HasEnemyArmy(4));
    // Province 0 stands for no province and must answer false like an empty one.
    EXPECT_FALSE(front.HasEnemyArmy(0));
    front.CountEnemyRegiments();
    EXPECT_EQ(front.GetEnemyRegiments(), 3);
    CArmy& own = Army(1, 1, 2);
    front.TakeArmy(own);
    // The ratio is enemy over own: 3 regiments in province 4 against 2 in province 1 give 1.5, so
    // a higher value means a weaker front.
    EXPECT_FLOAT_EQ(front.GetStrengthRatio(), 1.5f);
    EXPECT_EQ(front.CountFreeRegimentsAt(1), 2);
    EXPECT_EQ(front.CountFreeArmiesAt(1), 1);
    EXPECT_EQ(front.GetDeployedRegiments(), 2);
    EXPECT_EQ(front.PickArmyToSpare(), &own);
    (void)enemy;
}

TEST_F(AIFront, MergingTakesAFrontOfTheSameCountryAndFailsIt) {
    CAIKing& king = Player(1).GetKing();
    CAIKing& other = Player(2).GetKing();
    CFront& front = MakeFront(king, {1});
    CFront& foreign = MakeFront(other, {3});
    // The other front belongs to another country's king, so the call must leave both fronts and
    // their provinces as they were.
    front.Merge(foreign);
    EXPECT_EQ(front.GetProvinceCount(), 1);
    EXPECT_FALSE(foreign.IsFailed());
    EXPECT_EQ(Province(3).GetAIFront(), &foreign);

    CFront& second = MakeFront(king, {2});
    CArmy& army = Army(1, 2);
    second.TakeArmy(army);
    // Put in reserve so that the merge can be seen to carry over the army's standing as well as
    // the army.
    second.AddToReserve(army);
    front.Merge(second);
    EXPECT_TRUE(second.IsFailed());
    EXPECT_EQ(second.GetProvinceCount(), 0);
    EXPECT_EQ(front.GetProvinceCount(), 2);
    EXPECT_EQ(Province(2).GetAIFront(), &front);
    EXPECT_EQ(army.GetAIAgent(), &front);
    EXPECT_TRUE(front.IsInReserve(army));
    EXPECT_EQ(front.GetName(), Province(1).GetName() + "-" + Province(2).GetName());
    // The failed front is the king's to delete.
    for (auto& owned : m_fronts)
        if (owned.get() == &second) (void)owned.release();
    // Thinking lets the king delete the failed front. The release above leaves a null entry in
    // m_fronts; without it the front would be deleted twice. The reference to it is dead after
    // this call.
    king.Think();
}

TEST_F(AIFront, AFrontWithoutProvincesProcessesOrdersClaimsPendingArmiesAndPlansNothing) {
    CAIKing& king = Player(1).GetKing();
    CFront& front = MakeFront(king, {});
    CArmy& army = Army(1, 1);
    front.AddPendingArmy(army.GetObjectId());
    // This id matches no unit, so claiming must pass over it and still take the real army.
    front.AddPendingArmy(SObjectId{4712, 999999});
    // One scripted number for each of the two updates: 0 goes with a result of 1, and 1 with a
    // result of 2.
    ScriptAIRandom({0, 1});
    EXPECT_EQ(front.Update(), 1);
    EXPECT_EQ(army.GetAIAgent(), &front);
    EXPECT_EQ(front.GetAge(), 0);
    EXPECT_FALSE(front.IsEvaluated());
    EXPECT_EQ(front.Update(), 2);
    EXPECT_EQ(front.GetAge(), 0);
}

TEST_F(AIFront, FrontsLetGoOfTheirProvincesWhenTheyStop) {
    CAIKing& king = Player(1).GetKing();
    {
        // Built on the stack instead of through MakeFront, so that its destructor runs at the
        // closing brace and the province can be checked right after.
        CFront front(king);
        front.SetParent(&king);
        front.Start();
        front.AddProvince(Province(1));
        EXPECT_EQ(Province(1).GetAIFront(), &front);
    }
    EXPECT_EQ(Province(1).GetAIFront(), nullptr);
    CFront& front = MakeFront(king, {1, 2});
    front.RemoveProvince(2);
    EXPECT_EQ(Province(2).GetAIFront(), nullptr);
    EXPECT_EQ(front.FindFrontProvince(2), nullptr);
    EXPECT_NE(front.FindFrontProvince(1), nullptr);
}

TEST_F(AIFront, ATargetWithoutDefendersIsAttackedByOneArmyDownToAFifthOfItsMorale) {
    struct SCase {
        int32_t moralePercent;
        bool attacks;
    };
    // The two percentages lie on either side of the limit of 20 percent.
    for (const SCase c : {SCase{25, true}, SCase{15, false}}) {
        CAIKing& king = Player(1).GetKing();
        CWar& war = War(1, 3);
        CFront& front = MakeFront(king, {1});
        CArmy& army = Army(1, 1, 2);
        CFixedPoint land;
        Country(1).GetLandMorale(land);
        // With a land morale of zero both cases would set the same morale and prove nothing.
        ASSERT_GT(land.GetRaw(), 0);
        for (const auto& regiment : army.GetSubUnits())
            regiment->SetMorale(CFixedPoint::FromRaw(land.GetRaw() * c.moralePercent / 100));
        front.TakeArmy(army);
        TakePosted();
        // Evaluate fills the targets that PlanOffensive chooses from, so it has to run first.
        front.Evaluate();
        ASSERT_EQ(front.GetTargets().size(), 1u);
        front.PlanOffensive();
        EXPECT_EQ(front.GetOffensivePasses(), 1);
        const std::vector<int32_t> expected = c.attacks ? std::vector<int32_t>{KEYWORD_MOVE_ORDER} : std::vector<int32_t>{};
        EXPECT_EQ(TakePostedTypes(), expected) << c.moralePercent;
        EXPECT_EQ(front.GetUnitTarget(army), c.attacks ? &Province(4) : nullptr) << c.moralePercent;
        // The fronts refer to the king, so they go before DropPlayers removes him; the next case
        // fetches a new king, war and army.
        m_fronts.clear();
        DropPlayers();
        Peace(war, 1);
        GetCurrentGameState().DeleteUnit(army);
    }
}

TEST_F(AIFront, TheOddsAnAttackNeedsFallWithEachPassDownToTheirFloor) {
    // The enemy stands in 4 with the regiments against ours in 1; the pass of the first attack, -1 for
    // none in seven. Beside another of our fronts (in 3, taken for the case) the floor is lower.
    struct SCase {
        int32_t own;
        int32_t enemy;
        bool besideAnotherFront;
        int32_t firstPass;
    };
    // In regiments the odds are 1.5, 1.4, 1.33, 1.25 and 1.2, then 1.5, 1.0, 0.8 and 0.67 beside
    // another front. The 1.25 attack on pass 2 and the 1.2 that never attacks place the normal
    // floor between those two; the lower one lies above 0.67 and no higher than 0.8.
    const SCase cases[] = {
        {3, 2, false, 0},  {7, 5, false, 1}, {4, 3, false, 2}, {5, 4, false, 2}, {6, 5, false, -1},
        {3, 2, true, 0},   {1, 1, true, 4},  {4, 5, true, 5},  {2, 3, true, -1},
    };
    for (const SCase& c : cases) {
        const std::string what = std::to_string(c.own) + " against " + std::to_string(c.enemy) +
                                 (c.besideAnotherFront ? " beside another front" : "");
        if (c.besideAnotherFront) Hold(3, 1);
        CAIKing& king = Player(1).GetKing();
        CWar& war = War(1, 3);
        CFront& front = MakeFront(king, {1});
        if (c.besideAnotherFront) MakeFront(king, {3});
        CArmy& army = Army(1, 1, c.own);
        CArmy& enemy = Army(3, 4, c.enemy);
        // Every regiment gets its country's full land morale, so worn morale does not blur the
        // comparison of regiment counts.
        for (CArmy* each : {&army, &enemy}) {
            CFixedPoint land;
            Country(each == &army ? 1 : 3).GetLandMorale(land);
            for (const auto& regiment : each->GetSubUnits()) regiment->SetMorale(land);
        }
        front.TakeArmy(army);
        front.Evaluate();
        ASSERT_EQ(front.GetTargets().size(), 1u) << what;
        int32_t first = -1;
        // The front counts its own passes, and each PlanOffensive call advances it by one; the
        // loop ends at the first pass that aims the army at 4.
        for (int32_t pass = 0; pass < 7 && first < 0; ++pass) {
            TakePosted();
            front.PlanOffensive();
            if (front.GetUnitTarget(army) == &Province(4)) first = pass;
        }
        EXPECT_EQ(first, c.firstPass) << what;
        m_fronts.clear();
        DropPlayers();
        Peace(war, 1);
        GetCurrentGameState().DeleteUnit(army);
        GetCurrentGameState().DeleteUnit(enemy);
        // Gives province 3 back to BBB, since the following cases run on the same map.
        if (c.besideAnotherFront) Hold(3, 2);
    }
}

TEST_F(AIFront, ABesiegingArmyAssaultsFromOddsOf1330) {
    // Foot at full technology besieging CCC's fort in 4: 19 regiments at morale 0.700 against 1000 men
    // weigh 1.330, 43 at 0.300 against 970 men 1.329.
    CTechnology level(0);
    level.Read(*database_test::ReaderOver("level.txt", "infantry_fire = 1.0 infantry_shock = 1.0 land_morale = 1.0"));
    for (int32_t index = 1; index <= 3; ++index) Country(index).GetTechnologyStatus().Merge(level);
    struct SCase {
        int32_t regiments;
        int32_t morale;
        int32_t garrison;
        int32_t odds;
        bool assaults;
    };
    CAIKing& king = Player(1).GetKing();
    War(1, 3);
    CFront& front = MakeFront(king, {1});
    // Without the common scale, 19 x 0.700 / 1.000 is 13.3, and 43 x 0.300 / 0.970 is 13.2989. The
    // second would reach 1.330 if rounded, so the expected raw value of 1329 also pins down that
    // the last digit is cut off.
    for (const SCase c : {SCase{19, 700, 1000, 1330, true}, SCase{43, 300, 970, 1329, false}}) {
        CArmy& army = Army(1, 4, c.regiments);
        for (const auto& regiment : army.GetSubUnits()) regiment->SetMorale(CFixedPoint::FromRaw(c.morale));
        front.TakeArmy(army);
        auto siege = std::make_shared<CSiegeCombat>();
        siege->AddAttacker(army);
        siege->SetLocation(Province(4));
        Province(4).SetSiege(siege);
        // Registering the siege rebuilds the province's modifier, so the fort comes after it.
        Province(4).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
        Province(4).SetGarrison(CFixedPoint(c.garrison));
        // Raw values count thousandths. Checking the odds first ensures that a failure below
        // concerns the front's decision and not the setup.
        ASSERT_EQ(siege->GetAssaultOdds().GetRaw(), c.odds) << c.regiments;
        TakePosted();
        front.OrderAssaults();
        const std::vector<int32_t> expected = c.assaults ? std::vector<int32_t>{KEYWORD_ASSAULT} : std::vector<int32_t>{};
        EXPECT_EQ(TakePostedTypes(), expected) << c.regiments;
        // The province lets go of the siege before it is released, and the army leaves the front
        // before it is deleted, because the same front and province serve the next case.
        Province(4).SetSiege(nullptr);
        siege->Release();
        front.ReleaseArmy(army);
        GetCurrentGameState().DeleteUnit(army);
    }
    // The fort level was written straight into the modifier, so it is set back to zero by hand.
    Province(4).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint());
}

}  // namespace
