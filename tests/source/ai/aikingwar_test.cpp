// The king's war planning: invasions allowed by transport capacity, the defence a landing meets, an
// invasion without a capital area (logged once a spell), exploration without a zone in range and its
// value, a land attack without armies or target, the attack plan's odds, armies brought home from
// foreign land, an army that cannot be shipped, and a war across the strait played day by day.
#include <algorithm>

#include <gtest/gtest.h>

#include "../definitions/definitionstestsupport.h"
#include "ai/aiking.h"
#include "ai/aimilitaryplans.h"
#include "ai/aitransportminister.h"
#include "ainavalworld.h"
#include "military/combat.h"
#include "military/combatmanager.h"

namespace {

using definitions_test::CLogLines;

class AIKingWar : public CAINavalWorld {
protected:
    void SetUp() override {
        CAINavalWorld::SetUp();
        m_enemyArea.AddProvince(Province(3));
        Province(3).SetOwnerArea(&m_enemyArea);
        Country(2).AddOwnerArea(&m_enemyArea);
    }
    void TearDown() override {
        DropPlayers();
        Province(3).SetOwnerArea(nullptr);
        Country(2).ClearOwnerAreas();
        CAINavalWorld::TearDown();
    }
    CAIKing& King() { return (Country(1).GetAI() ? *Country(1).GetAI() : Player(1)).GetKing(); }

    COwnerArea m_enemyArea;
};

TEST_F(AIKingWar, TheTransportCapacityAllowsUpToFourInvasionsAtOnce) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0}, {1, 1}, {10, 1}, {11, 2}, {20, 2}, {21, 3}, {40, 3}, {41, 4}, {-5, 0}};
    for (const auto& [capacity, invasions] : cases) EXPECT_EQ(CAIKing::AllowedInvasions(capacity), invasions) << capacity;
}

TEST_F(AIKingWar, ALandingNeedsAtLeastThreeRegimentsAgainstAnyDefenceAndOneAgainstNone) {
    struct Case {
        std::vector<int32_t> defenders;
        int32_t need;
    };
    CWar& war = War(1, 2);
    // The defenders count twice in the target: 0.5 and 1.0 make 1 and 2, three whole ones 6.
    for (const Case& c : {Case{{}, 1}, Case{{500}, 3}, Case{{1000}, 3}, Case{{1000, 1000, 1000}, 6}}) {
        CArmy* defenders = c.defenders.empty() ? nullptr : &Raise<CArmy>(2, 3, c.defenders);
        EXPECT_EQ(King().EstimateDefenceNeed(Province(3)), c.need) << c.defenders.size();
        if (defenders) GetCurrentGameState().DeleteUnit(*defenders);
    }
    // A province in no owner area needs nothing.
    EXPECT_EQ(King().EstimateDefenceNeed(Province(4)), 0);
    Peace(war, 1);
}

// The planner runs every day: a capital without an area is said on the first day of each spell.
TEST_F(AIKingWar, AMissingCapitalAreaIsLoggedOnceASpell) {
    CWar& war = War(1, 2);
    CNavy& transports = Fleet(1, 1, {1000, 1000}, &m_transport);
    CAIKing& king = King();
    ASSERT_TRUE(king.GetTransportMinister()->TakeNavy(transports));
    CLogLines errors(LOG_ERROR);
    const std::string line = "No home area set for " + Country(1).GetName();
    struct SDay {
        bool withArea;
        size_t logged;  // the lines so far
    };
    int32_t day = 0;
    for (const SDay& step : {SDay{false, 1}, SDay{false, 1}, SDay{true, 1}, SDay{false, 2}, SDay{false, 2}}) {
        for (int32_t id : {1, 2}) Province(id).SetOwnerArea(step.withArea ? &m_home : nullptr);
        // (Without the think's enemies the planner stops at the target: it ships nothing.)
        king.PlanNavalInvasion();
        EXPECT_EQ(static_cast<size_t>(std::count_if(errors.Get().begin(), errors.Get().end(),
                                                    [&](const std::string& text) { return text.find(line) != std::string::npos; })),
                  step.logged)
            << "day " << day;
        ++day;
    }
    for (int32_t id : {1, 2}) Province(id).SetOwnerArea(&m_home);
    DropPlayers();
    GetCurrentGameState().DeleteUnit(transports);
    Peace(war, 1);
}

TEST_F(AIKingWar, AnInvasionWithoutACapitalAreaIsLoggedAndShipsNothing) {
    for (const bool withArea : {true, false}) {
        CWar& war = War(1, 2);
        CArmy& army = Raise<CArmy>(1, 1, {1000});
        CNavy& transports = Fleet(1, 1, {1000, 1000}, &m_transport);
        if (!withArea)
            for (int32_t id : {1, 2}) Province(id).SetOwnerArea(nullptr);
        CAIKing& king = King();
        ASSERT_TRUE(king.GetTransportMinister()->TakeNavy(transports));
        CLogLines errors(LOG_ERROR);
        // (The think weighs the enemies first, then plans.)
        king.Think();
        EXPECT_EQ(errors.Contains("No home area set for " + Country(1).GetName()), !withArea);
        EXPECT_EQ(army.GetAIAgent() == king.GetTransportMinister(), withArea) << withArea;
        EXPECT_EQ(army.GetTarget(), withArea ? 3 : 0);
        DropPlayers();
        for (int32_t id : {1, 2}) Province(id).SetOwnerArea(&m_home);
        GetCurrentGameState().DeleteUnit(army);
        GetCurrentGameState().DeleteUnit(transports);
        Peace(war, 1);
    }
}

// The transports are still the admiral's (it hands them on in its own think): the army the planner
// picked cannot be shipped, and stays the king's with neither target nor invasion flag, so that a
// later shipping elsewhere does not carry it to this target.
TEST_F(AIKingWar, AnArmyTheTransportMinisterCannotShipKeepsNoInvasionTarget) {
    CWar& war = War(1, 2);
    CArmy& army = Raise<CArmy>(1, 1, {1000});
    Fleet(1, 1, {1000, 1000}, &m_transport);
    CAIKing& king = King();
    ASSERT_TRUE(king.GetTransportMinister()->GetNavies()->IsEmpty());
    ASSERT_FALSE(king.GetAdmiral()->GetTransportNavies().empty());
    // (The think weighs the enemies first, then plans.)
    king.Think();
    EXPECT_EQ(army.GetAIAgent(), &king);
    EXPECT_EQ(army.GetTarget(), 0);
    EXPECT_FALSE(army.IsInvasion());
    DropPlayers();
    Peace(war, 1);
}

TEST_F(AIKingWar, WithNoSeaZoneWorthExploringTheExplorationWaitsFortyFiveDays) {
    // An explorer, but the map hides nothing: every zone is worth 0.
    CLeader& explorer = *m_leaders.emplace_back(std::make_unique<CLeader>());
    explorer.AssignNewId();
    explorer.SetType(CLeader::Explorer);
    Country(1).AddLeader(explorer, GetCurrentGameState().GetCurrentDate());
    Country(1).UpdateProvinceStatistics();
    ASSERT_EQ(Country(1).GetNumLeadersOfType(CLeader::Explorer), 1);
    ASSERT_FALSE(GetCurrentGameState().IsTerraIncognita());
    CAIKing& king = King();
    king.PlanExploration();
    EXPECT_EQ(king.GetExplorationWait(), 45);
    EXPECT_EQ(king.GetExplorationPlan(), nullptr);
    // The wait counts down a day at a time before anything else is tried.
    king.PlanExploration();
    EXPECT_EQ(king.GetExplorationWait(), 44);
}

TEST_F(AIKingWar, TheValueOfExploringASeaZoneCountsTheUndiscoveredLandAndTheKnownSeaBesideIt) {
    CCurrentGameState& game = GetCurrentGameState();
    CAIExploreSeaZonePlan plan(King());
    plan.Evaluate(6);
    EXPECT_FLOAT_EQ(plan.GetPriority(), 0.0f);
    game.SetTerraIncognita(true);
    for (int32_t id : {5, 6}) Province(id).Discover(Tag(1), game.GetCurrentDate(), false, false);
    CFixedPoint distance;
    Country(1).GetProvinceDistance(distance, Province(1), Province(6));
    const float away = static_cast<float>(distance.GetRaw()) / 1000.0f;
    ASSERT_GT(away, 0.0f);
    struct Case {
        bool fourOwned;
        float value;
    };
    // The strait's shores 3 and 4 (tax 4 and goods of 1 each) and the known open sea (5); an unowned
    // 4 counts twice. Draws of 5 add no half again.
    for (const Case& c : {Case{true, 5.0f + 5.0f + 5.0f}, Case{false, 5.0f + 10.0f + 5.0f}}) {
        if (!c.fourOwned) Province(4).SetOwner(CCountryTag(), game.GetCurrentDate(), false, false);
        ScriptAIRandom({5, 5, 5, 5});
        plan.Evaluate(6);
        EXPECT_FLOAT_EQ(plan.GetPriority(), c.value / (away / 100.0f)) << c.fourOwned;
    }
    game.SetTerraIncognita(false);
}

TEST_F(AIKingWar, ALandAttackWithoutArmiesOrTargetWaitsThirtyToFiftyNineDays) {
    struct Case {
        bool enemyArea;
        int32_t draw;
        int32_t wait;
    };
    for (const Case& c : {Case{true, 17, 47}, Case{false, 29, 59}, Case{true, 30, 30}}) {
        if (!c.enemyArea) Country(2).ClearOwnerAreas();
        CWar& war = War(1, 2);
        CAIKing& king = King();
        ScriptAIRandom({c.draw});
        king.PlanLandAttack();
        EXPECT_EQ(king.GetLandAttackWait(), c.wait) << c.enemyArea << " " << c.draw;
        EXPECT_EQ(king.GetLandAttackPlan(), nullptr);
        Peace(war, 1);
        DropPlayers();
        Country(2).ClearOwnerAreas();
        Country(2).AddOwnerArea(&m_enemyArea);
    }
}

TEST_F(AIKingWar, ALandAttackCannotAttackWithFewerRegimentsThanTheHostileSubUnitsInItsTarget) {
    struct Case {
        int32_t own;
        int32_t hostile;
        bool war;
        bool can;
    };
    for (const Case& c : {Case{2, 3, true, false}, Case{2, 2, true, true}, Case{2, 0, false, false}}) {
        CWar* war = c.war ? &War(1, 2) : nullptr;
        CArmy& army = Raise<CArmy>(1, 1, std::vector<int32_t>(static_cast<size_t>(c.own), 1000));
        CArmy* hostile = c.hostile ? &Raise<CArmy>(2, 3, std::vector<int32_t>(static_cast<size_t>(c.hostile), 1000)) : nullptr;
        {
            CAILandAttackPlan plan(King());
            plan.Setup(3);
            EXPECT_FALSE(plan.CanAttack());
            plan.Start();
            plan.TakeArmy(army);
            EXPECT_EQ(plan.CanAttack(), c.can) << c.own << " " << c.hostile << " " << c.war;
        }
        DropPlayers();
        GetCurrentGameState().DeleteUnit(army);
        if (hostile) GetCurrentGameState().DeleteUnit(*hostile);
        if (war) Peace(*war, 1);
    }
}

TEST_F(AIKingWar, AnArmyInANeutralCountrysLandComesHomeAndInAnEnemysItStays) {
    for (const bool enemy : {false, true}) {
        CWar* war = enemy ? &War(1, 3) : nullptr;
        CArmy& army = Raise<CArmy>(1, 4, {1000});
        CAIKing& king = King();
        ASSERT_EQ(army.GetAIAgent(), &king);
        TakePosted();
        king.BringArmiesHome();
        const std::vector<int32_t> moves = MovesOf(TakePosted(), army);
        EXPECT_EQ(moves.empty(), enemy) << enemy;
        if (!moves.empty()) {
            EXPECT_EQ(moves.back(), 1);
        }
        DropPlayers();
        GetCurrentGameState().DeleteUnit(army);
        if (war) Peace(*war, 1);
    }
}

TEST_F(AIKingWar, ABattleLostByFarRetreatsToTheBestNeighbourAndStopsTheArmiesOnTheWay) {
    struct Case {
        int32_t own;
        int32_t ownStrength;
        int32_t other;
        bool retreats;
    };
    CCombatManager& manager = GetCurrentGameState().GetCombatManager();
    // The army marching in from 2 counts with the own side. Other over own regiments 0.7 never
    // retreats, whatever the strengths; 1.0 at 6 to 1 does, to AAA's own 2 (known to it; CCC's 4 is
    // closed to it), and the army on its way stops.
    Province(2).Discover(Tag(1), GetCurrentGameState().GetCurrentDate(), false, false);
    for (const Case& c : {Case{9, 100, 7, false}, Case{1, 166, 2, true}}) {
        CWar& war = War(1, 2);
        CArmy& own = Raise<CArmy>(1, 3, std::vector<int32_t>(static_cast<size_t>(c.own), c.ownStrength));
        CArmy& other = Raise<CArmy>(2, 3, std::vector<int32_t>(static_cast<size_t>(c.other), 1000));
        CArmy& coming = Raise<CArmy>(1, 2, {c.ownStrength});
        coming.SetPath({3});
        manager.HandleUnitArrival(own, Province(3));
        const std::shared_ptr<CCombat> battle = Province(3).GetCombat();
        ASSERT_NE(battle, nullptr);
        battle->GetAttacker()->SetDice(5);
        battle->GetDefender()->SetDice(5);
        CAIKing& king = King();
        TakePosted();
        king.ManageBattles();
        const auto posted = TakePosted();
        EXPECT_EQ(MovesOf(posted, own), c.retreats ? std::vector<int32_t>{2} : std::vector<int32_t>{}) << c.own;
        EXPECT_EQ(CountOf(posted, KEYWORD_CANCEL_MOVEMENT), c.retreats ? 1 : 0) << c.own;
        DropPlayers();
        manager.Clear();
        for (CUnit* unit : std::vector<CUnit*>{&own, &other, &coming}) GetCurrentGameState().DeleteUnit(*unit);
        Peace(war, 1);
    }
}

// A war across the strait, played day by day with every posted command carried out: the king ships
// an army from its port to BBB's coast, and the units it plans with go under it on the way (the
// carrier sunk at sea, the battle fleet lost, the target handed to a third country, peace, the army
// lost aboard, the home port lost), none of which may leave the computer player reading a unit that is gone.
TEST_F(AIKingWar, AnInvasionAcrossTheStraitSurvivesItsUnitsAndItsTargetGoingOnTheWay) {
    enum Blow { None, SinkCarrier, LoseFleet, TargetToThird, MakePeace, LoseArmy, LosePort };
    CCurrentGameState& game = GetCurrentGameState();
    for (const Blow blow : {None, SinkCarrier, LoseFleet, TargetToThird, MakePeace, LoseArmy, LosePort}) {
        CWar& war = War(1, 2);
        war.SetLastEventDate(game.GetCurrentDate());
        Raise<CArmy>(1, 1, {1000, 1000, 1000, 1000});
        Fleet(1, 1, {1000, 1000, 1000, 1000, 1000}, &m_transport);
        Fleet(1, 1, {1000, 1000, 1000});
        CCountryAI& player = Player(1);
        TakePosted();
        bool struck = false;
        bool landed = false;
        for (int32_t day = 0; day < 200; ++day) {
            game.DailyPass();
            player.Think();
            for (const auto& command : TakePosted()) command->Execute();
            CArmy* aboard = nullptr;
            for (const auto& unit : Country(1).GetUnits())
                if (CArmy* army = unit->AsArmy()) {
                    if (army->GetTransport()) aboard = army;
                    if (army->GetLocation() == &Province(3)) landed = true;
                }
            if (struck || blow == None || !aboard) continue;
            struck = true;
            CNavy* carrier = aboard->GetTransport();
            switch (blow) {
            case SinkCarrier: game.DeleteUnit(*carrier); break;
            case LoseFleet:
                for (CNavy* fleet : std::vector<CNavy*>{player.GetKing().GetAdmiral()->GetMainFleets()})
                    game.DeleteUnit(*fleet);
                for (CNavy* escort : player.GetKing().GetTransportMinister()->GetEscorts())
                    game.DeleteUnit(*escort);
                break;
            case TargetToThird: Province(3).SetOwnerAndController(Tag(3), game.GetCurrentDate(), false); break;
            case MakePeace: Peace(war, 1); break;
            case LoseArmy: game.DeleteUnit(*aboard); break;
            case LosePort: Province(2).SetOwnerAndController(Tag(2), game.GetCurrentDate(), false); break;
            default: break;
            }
        }
        EXPECT_TRUE(blow == None ? landed : struck) << blow;
        DropPlayers();
        while (!Country(1).GetUnits().empty()) game.DeleteUnit(*Country(1).GetUnits().front());
        if (blow == TargetToThird) Province(3).SetOwnerAndController(Tag(2), game.GetCurrentDate(), false);
        if (blow == LosePort) Province(2).SetOwnerAndController(Tag(1), game.GetCurrentDate(), false);
        if (blow != MakePeace) Peace(war, 1);
    }
}

}  // namespace
