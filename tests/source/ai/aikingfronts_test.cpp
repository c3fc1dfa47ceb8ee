// The king's front planning on the test map: BBB holds 2 and 3, CCC 4 beyond the strait from 3, AAA 1
// beside 4. Fronts form on the border provinces at war, take the armies there, leave provinces that no
// longer border the enemy or were lost, and give their armies back when they empty; the evaluation of
// a front with no enemy army beside it moves nothing.
#include <gtest/gtest.h>

#include <vector>

#include "ai/aifront.h"
#include "ai/aigarrisonminister.h"
#include "definitions/modifierdefinition.h"
#include "aiworld.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/unit.h"
#include "persist/keywordids.h"

namespace {

// Each test plays one computer king through the real game calls: armies are raised, a war starts,
// and the checks read which agent holds each army and what the front lists. War plans the fronts
// by itself once the king exists, so later UpdateFronts calls run on fronts already there. A front
// that empties leaves the king's list but stays readable until his next Think, which sets how long
// a test may use its pointer. The units, provinces and wars are shared game state, so looped tests
// end the war, drop the players and delete their units before the next case.
class AIKingFronts : public CAIWorld {
protected:
    // Province 2 changes hands before the owner areas and their groups are built, so that it falls
    // into one area with 3. Several tests rest on this: an army standing in 2 counts as behind the
    // front on 3 and is taken by it.
    void SetUp() override {
        CAIWorld::SetUp();
        Own(2, 2);
        Province(2).SetController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
        BuildOwnerAreas();
        RebuildAreaGroups();
    }
    // Undoes the set-up in reverse: the computer players, with their kings and fronts, go while
    // the owner areas still stand, then the areas, and the base world last.
    void TearDown() override {
        DestroyPlayers();
        DestroyOwnerAreas();
        CAIWorld::TearDown();
    }
    void DestroyPlayers() { DropPlayers(); }
    // Gives every regiment a strength of 1000, so Army(2, 3, 2) is two such regiments of BBB in
    // province 3. The snapshot follows the raise at once; the last test raises armies of other
    // strengths directly and takes it itself.
    CArmy& Army(int32_t owner, int32_t province, int32_t regiments = 1) {
        CArmy& army = Raise<CArmy>(owner, province, std::vector<int32_t>(static_cast<size_t>(regiments), 1000));
        army.SnapshotSubUnits();
        return army;
    }
    // Lists the ids in the front's own order, so a comparison with a one-element list also fails
    // on an extra or a repeated province.
    static std::vector<int32_t> Provinces(const CFront& front) {
        std::vector<int32_t> ids;
        for (const auto& record : front.GetProvinces()) ids.push_back(record->province);
        return ids;
    }
};

TEST_F(AIKingFronts, AFrontFormsOnTheBorderAtWarAndTakesTheArmiesThere) {
    CAIKing& king = Player(2).GetKing();
    CArmy& border = Army(2, 3, 2);
    CArmy& rear = Army(2, 2);
    king.UpdateFronts();
    // The baseline: the same border and the same armies give no front at peace, so the one found
    // below comes from the war.
    EXPECT_TRUE(king.GetFronts().IsEmpty());
    War(2, 3);
    king.UpdateFronts();
    // An assertion, not an expectation, because the next line reads through the head of the list.
    // It also shows that planning again on top of the war's own planning adds no second front.
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront& front = *king.GetFronts().GetHead()->value;
    // Only 3 touches CCC's land, across the strait to 4. Province 2 is not listed although the
    // army in it joins.
    EXPECT_EQ(Provinces(front), std::vector<int32_t>{3});
    EXPECT_EQ(Province(3).GetAIFront(), &front);
    EXPECT_TRUE(front.IsStarted());
    EXPECT_FLOAT_EQ(front.GetPriority(), CFront::Priority);
    // The armies on the border province and beside it go to the front.
    EXPECT_EQ(border.GetAIAgent(), &front);
    EXPECT_EQ(rear.GetAIAgent(), &front);
    EXPECT_TRUE(king.HasFrontInArea(Province(3).GetOwnerArea()));
    EXPECT_FALSE(king.HasFrontInArea(Province(4).GetOwnerArea()));
}

TEST_F(AIKingFronts, AtPeaceTheFrontEmptiesAndItsArmiesGoBackTheSameDay) {
    // (Peace itself is a war event: the king plans its fronts and hands its armies on at once.)
    CAIKing& king = Player(2).GetKing();
    CArmy& army = Army(2, 3, 2);
    CWar& war = War(2, 3);
    king.UpdateFronts();
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront* front = king.GetFronts().GetHead()->value;
    ASSERT_EQ(army.GetAIAgent(), front);
    Peace(war, 2);
    EXPECT_TRUE(king.GetFronts().IsEmpty());
    EXPECT_EQ(Province(3).GetAIFront(), nullptr);
    // The pointer is still good here because the emptied front waits among the dismissed ones.
    EXPECT_TRUE(front->IsFailed());
    EXPECT_EQ(army.GetAIAgent(), king.GetGarrisonMinister());
    // The king's next think deletes it.
    king.Think();
    // From here on the old pointer must not be read: the think has deleted the front behind it.
    EXPECT_TRUE(king.GetDismissed().IsEmpty());
}

TEST_F(AIKingFronts, AFrontProvinceLostToTheEnemyLeavesItsFront) {
    CAIKing& king = Player(2).GetKing();
    // The army stands in 2, not in 3, so the loss of 3 leaves it on BBB's land, where the second
    // front has to pick it up.
    CArmy& army = Army(2, 2);
    War(2, 3);
    king.UpdateFronts();
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront* front = king.GetFronts().GetHead()->value;
    // CCC takes 3: BBB's 2 now borders the enemy in its place.
    Province(3).SetController(Tag(3), GetCurrentGameState().GetCurrentDate(), false);
    // The area groups follow who controls what, so they are rebuilt after the change and before
    // the king plans on them.
    RebuildAreaGroups();
    king.UpdateFronts();
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront* now = king.GetFronts().GetHead()->value;
    EXPECT_EQ(Provinces(*now), std::vector<int32_t>{2});
    EXPECT_EQ(Province(3).GetAIFront(), nullptr);
    // The old front is dismissed but not yet deleted, so its address cannot have been used again
    // and the comparison does prove a second object.
    EXPECT_NE(now, front);
    EXPECT_TRUE(front->IsFailed());
    EXPECT_EQ(army.GetAIAgent(), now);
}

TEST_F(AIKingFronts, TheKingsArmiesGoToTheFrontOfTheirProvinceOrTheGarrison) {
    CAIKing& king = Player(2).GetKing();
    War(2, 3);
    king.UpdateFronts();
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront& front = *king.GetFronts().GetHead()->value;
    // Both armies are raised after the front formed, so no planning has placed them yet: TakeArmy
    // puts them in the king's hands and DistributeArmies has to find their agent.
    CArmy& border = Army(2, 3);
    CArmy& rear = Army(2, 2);
    king.TakeArmy(border);
    king.TakeArmy(rear);
    king.DistributeArmies();
    EXPECT_EQ(border.GetAIAgent(), &front);
    // Province 2 lies in the front's owner area.
    EXPECT_EQ(rear.GetAIAgent(), &front);
    // AAA is in no war and so has no front, which leaves the garrison minister as the taker.
    CArmy& alone = Army(1, 1);
    CAIKing& other = Player(1).GetKing();
    other.TakeArmy(alone);
    other.DistributeArmies();
    EXPECT_EQ(alone.GetAIAgent(), other.GetGarrisonMinister());
}

TEST_F(AIKingFronts, AFrontWithoutEnemyArmiesBesideItRedistributesNothing) {
    CAIKing& king = Player(2).GetKing();
    Army(2, 3, 3);
    War(2, 3);
    king.UpdateFronts();
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront& front = *king.GetFronts().GetHead()->value;
    // Throws away the commands posted while the war began, so that the check below sees those of
    // this evaluation alone.
    TakePosted();
    front.Evaluate();
    EXPECT_FLOAT_EQ(front.GetTotalEnemyStrength(), 0.0f);
    ASSERT_EQ(front.GetTargets().size(), 1u);
    // Province 4 is a target although no army stands there: being the enemy's land beside the
    // front is enough.
    EXPECT_EQ(front.GetTargets()[0]->province, 4);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(front.IsEvaluated());
}

TEST_F(AIKingFronts, EnteringAWarFormsTheFrontsAtOnceWithTheGarrisonsArmies) {
    CAIKing& king = Player(2).GetKing();
    CAIGarrisonMinister& minister = *king.GetGarrisonMinister();
    CArmy& capital = Army(2, 3);
    CArmy& rear = Army(2, 2);
    // The armies start with another agent, so the front must take them over from the minister. No
    // UpdateFronts follows the war, which shows that entering it does the planning.
    minister.TakeArmy(capital);
    minister.TakeArmy(rear);
    War(2, 3);
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront& front = *king.GetFronts().GetHead()->value;
    EXPECT_EQ(capital.GetAIAgent(), &front);
    EXPECT_EQ(rear.GetAIAgent(), &front);
}

TEST_F(AIKingFronts, TiredArmiesRestBehindTheFrontButNoneLeavesABorderAlone) {
    struct SCase {
        const char* what;
        int32_t armies;       // of 2 regiments each, in the border province 3 (10 regiments in all)
        int32_t tiredPercent; // the first army's morale, in percent of the land morale
        bool rested;
    };
    const SCase cases[] = {
        {"at 80% it may rest", 5, 80, true},
        {"at 85% it may not", 5, 85, false},
        {"alone on the border it stays", 1, 50, false},
    };
    for (const SCase& c : cases) {
        CAIKing& king = Player(2).GetKing();
        CFixedPoint land;
        Country(2).GetLandMorale(land);
        ASSERT_GT(land.GetRaw(), 0);
        std::vector<CArmy*> armies;
        // Keeps the total at 10 regiments whatever the number of armies: five armies get 10 / 5 =
        // 2 each, a single one gets all 10. The cases then differ in who else holds the border,
        // not in strength.
        for (int32_t i = 0; i < c.armies; ++i) armies.push_back(&Army(2, 3, 10 / c.armies));
        for (CArmy* army : armies)
            for (const auto& regiment : army->GetSubUnits()) regiment->SetMorale(land);
        // Only the first army is tired; the others keep full morale. Multiplying before dividing
        // keeps the fraction: a raw land morale of 2500 at 85% gives 2125. This is set before the
        // war, which already forms the front.
        for (const auto& regiment : armies[0]->GetSubUnits())
            regiment->SetMorale(CFixedPoint::FromRaw(land.GetRaw() * c.tiredPercent / 100));
        CWar& war = War(2, 3);
        ASSERT_EQ(king.GetFronts().GetCount(), 1) << c.what;
        CFront& front = *king.GetFronts().GetHead()->value;
        front.Evaluate();
        // Province 2, behind the front and away from the enemy, is where armies rest.
        EXPECT_EQ(front.GetStaging(), std::vector<int32_t>{2}) << c.what;
        EXPECT_EQ(front.IsInReserve(*armies[0]), c.rested) << c.what;
        Peace(war, 2);
        DropPlayers();
        for (CArmy* army : armies) GetCurrentGameState().DeleteUnit(*army);
    }
}

TEST_F(AIKingFronts, AnOutnumberedFrontAsksForReinforcementsOnItsSecondEvaluationOrAtOnceAgainstAHuman) {
    struct SCase {
        const char* what;
        bool computerEnemy;
        int32_t age;
        int32_t evaluationsUntilSent;  // 0: none of four
    };
    const SCase cases[] = {
        {"against a human, at once", false, 11, 1},
        {"against a computer, the second evaluation after the first", true, 11, 3},
        {"never before age 11", false, 6, 0},
    };
    for (const SCase& c : cases) {
        // Player(3) is what makes CCC a computer country. Without the call it has no computer
        // player and the front treats it as a human.
        if (c.computerEnemy) Player(3);
        CAIKing& king = Player(2).GetKing();
        CArmy& own = Army(2, 3, 1);
        CArmy& enemy = Army(3, 4, 3);
        CWar& war = War(2, 3);
        ASSERT_EQ(king.GetFronts().GetCount(), 1) << c.what;
        CFront& front = *king.GetFronts().GetHead()->value;
        ASSERT_EQ(own.GetAIAgent(), &front);
        CArmy& spare = Army(2, 2, 1);
        // The spare army is raised after the front formed and handed to the garrison, so it can
        // reach the front only as a reinforcement.
        king.GetGarrisonMinister()->TakeArmy(spare);
        front.SetAge(c.age);
        int32_t sentAt = 0;
        // Stops at the first evaluation that brings the spare army over. In the computer case
        // evaluations 1 and 2 leave it with the minister and the third moves it, so sentAt is 3;
        // if none of the four does, it stays 0.
        for (int32_t evaluation = 1; evaluation <= 4 && sentAt == 0; ++evaluation) {
            // A fixed draw for every evaluation, so that the count does not hang on chance.
            ScriptAIRandom({0});
            front.Evaluate();
            if (spare.GetAIAgent() == &front) sentAt = evaluation;
        }
        EXPECT_EQ(sentAt, c.evaluationsUntilSent) << c.what;
        Peace(war, 2);
        DropPlayers();
        for (CArmy* army : {&own, &enemy, &spare}) GetCurrentGameState().DeleteUnit(*army);
    }
}

TEST_F(AIKingFronts, AnOverStrongFrontSparesArmiesToTheGarrison) {
    Player(3);
    CAIKing& king = Player(2).GetKing();
    std::vector<CArmy*> armies;
    for (int32_t i = 0; i < 8; ++i) armies.push_back(&Army(2, 3, 2));
    // Entering the war forms the front and balances it at once: 16 regiments against a need of 3 (its
    // province and 2, no enemy regiments) at weight 3 leave it while 4.6 regiments a need are deployed.
    War(2, 3);
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront& front = *king.GetFronts().GetHead()->value;
    // Traced in armies of 2: 16 / 3 = 5.33 and 14 / 3 = 4.67 are both above 4.6, so two armies
    // leave; 12 / 3 = 4 is below it and the front stops there.
    EXPECT_EQ(front.GetRegiments(), 12);
    CAIGarrisonMinister& minister = *king.GetGarrisonMinister();
    EXPECT_EQ(minister.GetArmies()->GetCount(), 2);
    // The spared armies change their agent, not their place: they still stand in the front
    // province.
    for (CUnit* army : std::vector<CUnit*>(minister.GetArmies()->begin(), minister.GetArmies()->end()))
        EXPECT_EQ(army->GetLocation(), &Province(3));
    // Balanced, it keeps what it has.
    king.DistributeArmies();
    EXPECT_EQ(front.GetRegiments(), 12);
}


// --- Hostile turns of the game between the computer player's thinks ---

TEST_F(AIKingFronts, ArmiesDeletedWhileOrderedRestingOrPendingLeaveTheFrontWhole) {
    Player(3);
    CAIKing& king = Player(2).GetKing();
    CArmy& ordered = Army(2, 3, 2);
    CArmy& resting = Army(2, 3, 2);
    CArmy& kept = Army(2, 3, 2);
    CArmy& enemy = Army(3, 4, 2);
    CWar& war = War(2, 3);
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront& front = *king.GetFronts().GetHead()->value;
    ASSERT_EQ(ordered.GetAIAgent(), &front);
    front.Evaluate();
    // Each army now sits in a different list of the front: one under orders, one in reserve, and
    // below one pending. Deleting them tests every list.
    front.SetOrder(ordered, 4, 5);
    front.AddToReserve(resting);
    // An army being split off that the game never makes, and one it made and then lost.
    CArmy& split = Army(2, 3, 1);
    // The ids are copied while the armies exist, since the references are dead after the deletion
    // below.
    const SObjectId lost = split.GetObjectId();
    front.AddPendingArmy(lost);
    front.AddPendingArmy(SObjectId{});
    const SObjectId orderedId = ordered.GetObjectId();
    for (CArmy* army : {&ordered, &resting, &split, &enemy}) GetCurrentGameState().DeleteUnit(*army);
    // Checked before any think: the deletion itself has to remove the order, not a later tidying.
    EXPECT_EQ(front.GetOrderCount(), 0);
    // The front may be used after each king's think because the war goes on and 3 stays on the
    // border, so it is not dismissed.
    for (int32_t day = 0; day < 3; ++day) {
        ScriptAIRandom({0, 0, 0, 0});
        front.Think();
        king.Think();
    }
    EXPECT_EQ(AIFindUnit(orderedId), nullptr);
    EXPECT_TRUE(front.GetReserve().empty());
    // BBB has one army left, so any other pointer in a record would be to a deleted unit.
    for (const auto& record : front.GetProvinces())
        for (const CUnit* unit : record->units) EXPECT_EQ(unit, &kept);
    EXPECT_EQ(kept.GetAIAgent(), &front);
    Peace(war, 2);
}

TEST_F(AIKingFronts, AFrontWhoseProvincesChangeHandsBetweenThinksKeepsGoing) {
    Player(3);
    CAIKing& king = Player(2).GetKing();
    CArmy& own = Army(2, 3, 3);
    Army(3, 4, 2);
    CWar& war = War(2, 3);
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront* front = king.GetFronts().GetHead()->value;
    ASSERT_EQ(own.GetAIAgent(), front);
    // The enemy takes the front province, then gives it back, then its owner changes, each without the
    // king planning his fronts in between.
    const auto date = GetCurrentGameState().GetCurrentDate();
    for (int32_t step = 0; step < 3; ++step) {
        if (step == 0) Province(3).SetController(Tag(3), date, false);
        if (step == 1) Province(3).SetController(Tag(2), date, false);
        if (step == 2) Own(3, 3);
        RebuildAreaGroups();
        ScriptAIRandom({0, 0, 0, 0});
        // The front thinks, evaluates and plans before the king does, so it works with provinces
        // that may no longer be its own.
        front->Think();
        front->Evaluate();
        front->PlanOffensive();
        king.UpdateFronts();
        king.DistributeArmies();
        if (king.GetFronts().IsEmpty()) break;
        // Fetched anew each step: UpdateFronts may have replaced the front, and the old one must
        // not be used for the next step. The break above covers an empty list, which has no head.
        front = king.GetFronts().GetHead()->value;
    }
    EXPECT_NE(own.GetAIAgent(), nullptr);
    Peace(war, 2);
}

TEST_F(AIKingFronts, ACountryWithoutProvincesOrCapitalPlansItsWarWithoutFault) {
    Player(3);
    CAIKing& king = Player(2).GetKing();
    CArmy& army = Army(2, 4, 2);
    Army(3, 4, 1);
    // BBB loses 2 and 3 to CCC: no province, no owner area, no capital.
    for (const int32_t id : {2, 3}) {
        Own(id, 3);
        Province(id).SetController(Tag(3), GetCurrentGameState().GetCurrentDate(), false);
    }
    Country(2).SetCapitalId(0);
    // Owners changed here, not just controllers, so the owner areas are rebuilt as well as the
    // groups, and before the war, which plans at once.
    BuildOwnerAreas();
    RebuildAreaGroups();
    CWar& war = War(2, 3);
    for (int32_t day = 0; day < 3; ++day) {
        ScriptAIRandom({0, 0, 0, 0});
        king.Think();
        king.GetGarrisonMinister()->Plan();
        king.Tick();
    }
    EXPECT_TRUE(king.GetFronts().IsEmpty());
    // Any agent will do: the point is that an army on foreign soil is not left without one when
    // its country has no land.
    EXPECT_NE(army.GetAIAgent(), nullptr);
    Peace(war, 2);
}

TEST_F(AIKingFronts, PeaceMidOffensiveDropsTheFrontsOrdersAndReturnsItsArmies) {
    Player(3);
    CAIKing& king = Player(2).GetKing();
    std::vector<CArmy*> armies;
    for (int32_t i = 0; i < 3; ++i) armies.push_back(&Army(2, 3, 3));
    CWar& war = War(2, 3);
    ASSERT_EQ(king.GetFronts().GetCount(), 1);
    CFront* front = king.GetFronts().GetHead()->value;
    front->Evaluate();
    front->PlanOffensive();
    // Ordered by hand, so that there is an order to drop whatever the offensive plan chose to do.
    front->SetOrder(*armies[0], 4, 3);
    ASSERT_GT(front->GetOrderCount(), 0);
    Peace(war, 2);
    EXPECT_TRUE(king.GetFronts().IsEmpty());
    EXPECT_EQ(front->GetOrderCount(), 0);
    for (CArmy* army : armies) EXPECT_NE(army->GetAIAgent(), front);
    // The front is compared with for the last time above, as this think deletes it; the check
    // after it asks only that some agent holds each army.
    king.Think();
    for (CArmy* army : armies) EXPECT_NE(army->GetAIAgent(), nullptr);
}


TEST_F(AIKingFronts, SuppliesAndStrengthsAtTheLimitsOfTheirNumbersReachNoIntegerOutOfRange) {
    struct SCase {
        const char* what;
        int32_t supplyRaw;   // the front province's supply-limit modifier
        int32_t strength;    // of each regiment, both sides
    };
    const SCase cases[] = {
        {"the largest supply limit", INT32_MAX, 1000},
        {"the lowest supply limit", INT32_MIN, 1000},
        {"regiments at the largest strength", 0, INT32_MAX},
    };
    for (const SCase& c : cases) {
        Player(3);
        CAIKing& king = Player(2).GetKing();
        // Set before the war, so the planning that the war starts already meets the extreme value.
        Province(3).GetModifier().SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint::FromRaw(c.supplyRaw));
        std::vector<CArmy*> armies;
        // Two armies go to 3 and two to 2, so both the front and the land behind it hold troops.
        // At the largest strength CCC's five regiments alone sum to 10737418235, far past a 32-bit
        // integer.
        for (int32_t i = 0; i < 4; ++i)
            armies.push_back(&Raise<CArmy>(2, i < 2 ? 3 : 2, std::vector<int32_t>(3, c.strength)));
        armies.push_back(&Raise<CArmy>(3, 4, std::vector<int32_t>(5, c.strength)));
        for (CArmy* army : armies) army->SnapshotSubUnits();
        CWar& war = War(2, 3);
        ASSERT_EQ(king.GetFronts().GetCount(), 1) << c.what;
        CFront& front = *king.GetFronts().GetHead()->value;
        // The result is dropped on purpose: running the calculation on the extreme modifier is the
        // check.
        for (const auto& record : front.GetProvinces()) (void)record->GetSupplyCapacity(Tag(2));
        for (int32_t pass = 0; pass < 3; ++pass) {
            ScriptAIRandom({0, 0, 0, 0});
            front.SetOffensivePasses(pass);
            front.Evaluate();
            front.PlanOffensive();
            king.DistributeArmies();
            king.GetGarrisonMinister()->Plan();
        }
        // A strength sum that wrapped round could come out negative, which this would show.
        EXPECT_GE(front.GetTotalEnemyStrength(), 0.0f) << c.what;
        Peace(war, 2);
        DropPlayers();
        // The modifier belongs to the province and outlives the case, so it goes back to 0 before
        // the next one.
        Province(3).GetModifier().SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint::FromRaw(0));
        for (CArmy* army : armies) GetCurrentGameState().DeleteUnit(*army);
        TakePosted();
    }
}

}  // namespace
