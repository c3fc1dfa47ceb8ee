// The garrison minister on the test map (AAA in 1, its capital, beside CCC's 4; BBB in 3): the garrison
// score and its threat records, merging on even thinks, the armies it hands back and readiness for war.
#include "ai/aigarrisonminister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "aiworld.h"
#include "gamestate/reorganisecommands.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/unit.h"
#include "persist/keywordids.h"

namespace {

class AIGarrison : public CAIWorld {
protected:
    void TearDown() override {
        DestroyOwnerAreas();
        CAIWorld::TearDown();
    }
    CAIGarrisonMinister& Minister(int32_t index) {
        CAIGarrisonMinister* minister = Player(index).GetKing().GetGarrisonMinister();
        EXPECT_NE(minister, nullptr);
        return *minister;
    }
    CArmy& Army(int32_t owner, int32_t province, int32_t regiments = 1) {
        CArmy& army = Raise<CArmy>(owner, province, std::vector<int32_t>(static_cast<size_t>(regiments), 1000));
        army.SnapshotSubUnits();
        return army;
    }
};

TEST_F(AIGarrison, TheKingStartsItLastAndItScoresTheCapitalByValueAndThreats) {
    Province(1).SetBaseTax(CFixedPoint(4), false);
    Province(1).SetManpower(CFixedPoint(), false);
    ASSERT_EQ(Province(1).GetProvinceValue(), 5);
    CAIGarrisonMinister& minister = Minister(1);
    EXPECT_TRUE(minister.IsStarted());
    EXPECT_FLOAT_EQ(minister.GetPriority(), 100.0f);
    // Without threat records: 100 for the capital and its value; CCC's province beside it is foreign.
    EXPECT_FLOAT_EQ(minister.ComputeGarrisonScore(Province(1)), 105.0f);
    EXPECT_EQ(Province(1).GetAIGarrisonScore().GetRaw(), 105'000);
    EXPECT_EQ(Province(1).GetAIGarrisonFlags(),
              CAIGarrisonMinister::GARRISON_CAPITAL | CAIGarrisonMinister::GARRISON_FOREIGN_BORDER);
    // CCC has no computer player: a human neighbour threatens 200 even at peace, over one border.
    minister.BuildThreatRecords();
    ASSERT_EQ(minister.GetThreatRecords().size(), 1u);
    EXPECT_EQ(minister.GetThreatRecords()[0].tag, Tag(3));
    EXPECT_FLOAT_EQ(minister.GetThreatRecords()[0].value, 200.0f);
    EXPECT_EQ(minister.GetThreatRecords()[0].borders, 1);
    EXPECT_FLOAT_EQ(minister.ComputeGarrisonScore(Province(1)), 105.0f + 202.0f);
    // A computer-run neighbour at peace is no threat.
    Player(3);
    EXPECT_FLOAT_EQ(minister.GetThreat(Tag(3)), 0.0f);
    EXPECT_FLOAT_EQ(minister.GetThreat(Tag(1)), 0.0f);
}

TEST_F(AIGarrison, ACountryWithoutProvincesBuildsNoThreatRecords) {
    Own(3, 1);
    CAIGarrisonMinister& minister = Minister(2);
    minister.BuildThreatRecords();
    EXPECT_TRUE(minister.GetThreatRecords().empty());
}

TEST_F(AIGarrison, AMovingArmyMergesOnlyWithArmiesOfItsProvinceAndDestination) {
    CAIGarrisonMinister& minister = Minister(1);
    War(1, 3);
    CArmy& standing = Army(1, 1);
    CArmy& elsewhere = Army(1, 1);
    CArmy& along = Army(1, 1);
    CArmy& leader = Army(1, 1);
    CArmy& far = Army(1, 4);
    elsewhere.SetPath({2});
    along.SetPath({4});
    leader.SetPath({4});
    far.SetPath({1});
    // The minister lists the newest first: the leading march comes first.
    for (CArmy* army : {&far, &standing, &elsewhere, &along, &leader}) minister.TakeArmy(*army);
    TakePosted();
    ScriptAIRandom({0});
    minister.Think();
    std::vector<std::unique_ptr<CCommand>> posted = TakePosted();
    ASSERT_EQ(Types(posted), std::vector<int32_t>{KEYWORD_MERGE_UNITS});
    ASSERT_EQ(static_cast<CMergeCommand&>(*posted[0]).GetUnitCount(), 2u);
    // Carried out, the march with the same destination joins the leading one; the others stay apart.
    ASSERT_TRUE(posted[0]->IsValid());
    posted[0]->Execute();
    EXPECT_EQ(leader.GetSubUnitCount(), 2);
    for (const CArmy* apart : {&standing, &elsewhere, &far}) EXPECT_EQ(apart->GetSubUnitCount(), 1);
    EXPECT_EQ(minister.GetThinkCount(), 1);
}

TEST_F(AIGarrison, ItHandsBackItsArmiesButThoseOfTheCapital) {
    CAIKing& king = Player(1).GetKing();
    CAIGarrisonMinister& minister = *king.GetGarrisonMinister();
    War(1, 3);
    CArmy& home = Army(1, 1);
    CArmy& away = Army(1, 4);
    minister.TakeArmy(home);
    minister.TakeArmy(away);
    minister.HandBackArmies(true);
    EXPECT_EQ(home.GetAIAgent(), &minister);
    EXPECT_EQ(away.GetAIAgent(), &king);
    minister.HandBackArmies(false);
    EXPECT_EQ(home.GetAIAgent(), &king);
}

TEST_F(AIGarrison, ReadinessForWarNeedsArmiesOnTheBorder) {
    BuildOwnerAreas();
    CAIGarrisonMinister& minister = Minister(1);
    // BBB's province touches none of AAA's.
    EXPECT_TRUE(minister.IsReadyForWarWith(Tag(2)));
    // CCC's does, and no army stands on AAA's side of it.
    EXPECT_FALSE(minister.IsReadyForWarWith(Tag(3)));
    Army(1, 1);
    EXPECT_TRUE(minister.IsReadyForWarWith(Tag(3)));
    // Within its bankruptcy period it is ready for no war.
    Country(1).DeclareBankruptcy();
    ASSERT_TRUE(Country(1).IsBankrupt());
    EXPECT_FALSE(minister.IsReadyForWarWith(Tag(2)));
}

TEST_F(AIGarrison, TheCapitalsAreaAsksForAGarrisonAndASingleAreaReleasesNothing) {
    BuildOwnerAreas();
    RebuildAreaGroups();
    CAIGarrisonMinister& minister = Minister(1);
    for (int32_t i = 0; i < 3; ++i) minister.TakeArmy(Army(1, 1));
    TakePosted();
    minister.Plan();
    COwnerArea* area = Province(1).GetOwnerArea();
    ASSERT_NE(area, nullptr);
    // Wanted 1, present 3: a surplus of 2 that nowhere else could take.
    EXPECT_EQ(area->GetComputerPlayerWords(), (std::array<int32_t, 3>{-2, 1, 3}));
    EXPECT_EQ(Province(1).GetAIGarrisoned(), 3);
    EXPECT_TRUE(TakePosted().empty());
}


TEST_F(AIGarrison, AtWarWithACountryItCannotReachItPlansWithOneProvinceOrAnArmyInEveryProvince) {
    // AAA holds its capital alone; BBB, with an army in each of its provinces, is at war with it, and
    // neither reaches the other by land (1 and 2 part on an impassable border, CCC's 4 lies between).
    Own(2, 2);
    Province(2).SetController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
    BuildOwnerAreas();
    RebuildAreaGroups();
    CAIGarrisonMinister& alone = Minister(1);
    CAIGarrisonMinister& everywhere = Minister(2);
    CArmy& capital = Army(1, 1, 3);
    alone.TakeArmy(capital);
    std::vector<CArmy*> armies{&Army(2, 2, 2), &Army(2, 3, 2)};
    for (CArmy* army : armies) everywhere.TakeArmy(*army);
    CWar& war = War(1, 2);
    for (int32_t think = 0; think < 4; ++think)
        for (CAIGarrisonMinister* minister : {&alone, &everywhere}) {
            ScriptAIRandom({0});
            minister->Think();
        }
    EXPECT_TRUE(alone.IsReadyForWarWith(Tag(2)));
    EXPECT_TRUE(everywhere.IsReadyForWarWith(Tag(1)));
    // Asked for more than it has, it gives what lies within reach: its one army, whole.
    std::vector<CUnit*> gathered;
    alone.GatherRegiments(10, Province(1), &gathered);
    EXPECT_EQ(gathered, std::vector<CUnit*>{&capital});
    gathered.clear();
    everywhere.GatherRegiments(3, Province(3), &gathered);
    EXPECT_LE(gathered.size(), 2u);
    alone.HandBackArmies(true);
    EXPECT_EQ(capital.GetAIAgent(), &alone);
    everywhere.HandBackArmies(false);
    EXPECT_EQ(everywhere.GetArmies()->GetCount(), 0);
    Peace(war, 1);
}

}  // namespace
