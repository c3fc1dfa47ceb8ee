// Naval battles in the unit world (provinces 5 and 6 are sea): fleets meeting at sea, the positioning
// roll and its daily growth under the cap, targets held, dropped and chosen, the broadside and the
// galley's terrain, the first 1024 enemy ships, a sunk transport and its cargo, and the saved form
// (bad values held, a battle reloaded every day ending as the straight one). Draws are positioned with
// randomdraws.h.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "definitions/definitiondatabase.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/province.h"
#include "map/terrain.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/navalcombat.h"
#include "randomdraws.h"
#include "random/random.h"
#include "text/textdatabase.h"

namespace {

class NavalCombat : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_carrack, "type = big_ship base_cannons = 10 hull_size = 20 sail_speed = 10");
        definitions_test::ReadFromText(m_galley, "type = galley base_cannons = 10 hull_size = 20 sail_speed = 5");
        definitions_test::ReadFromText(m_cog, "type = transport base_cannons = 0 hull_size = 0");
        definitions_test::ReadFromText(m_bombard, "type = big_ship base_cannons = 1000 hull_size = 50");
        CTechnology level(0);
        level.Read(*database_test::ReaderOver("level.txt", "bigship_fire = 1.0 bigship_shock = 1.0 galley_fire = 1.0"
                                                           " galley_shock = 1.0 transport_fire = 1.0 transport_shock = 1.0"));
        for (int32_t index = 1; index <= 3; ++index) Country(index).GetTechnologyStatus().Merge(level);
        Own(1, 2);
        Fight(1, 2);
    }
    void TearDown() override {
        Manager().Clear();
        CUnitWorld::TearDown();
    }

    static CCombatManager& Manager() { return GetCurrentGameState().GetCombatManager(); }
    CNavy& Fleet(int32_t owner, int32_t provinceId, int32_t ships, const CSubUnitDefinition* type = nullptr) {
        return Raise<CNavy>(owner, provinceId, std::vector<int32_t>(static_cast<size_t>(ships), 1000), false,
                            type ? type : &m_carrack);
    }
    void Arrive(CUnit& unit, int32_t from, int32_t to) {
        unit.SetPreviousProvince(&Province(from));
        unit.MoveToProvince(Province(to));
        Manager().HandleUnitArrival(unit, Province(to));
    }
    // A battle at sea in province 5 between the fleets, started by the manager.
    CNavalCombat& Battle(CNavy& attacker, CNavy& defender) {
        (void)defender;
        Arrive(attacker, 6, 5);
        const std::shared_ptr<CCombat> battle = Province(5).GetCombat();
        EXPECT_NE(battle, nullptr);
        EXPECT_EQ(battle->GetKind(), COMBAT_NAVAL);
        return static_cast<CNavalCombat&>(*battle);
    }
    static CSubUnit& Ship(const CUnit& unit, size_t index = 0) { return *unit.GetSubUnits()[index]; }
    // A test of one raw draw.
    using Draw = std::function<bool(int)>;
    static Draw Is(int modulus, int value) { return [=](int x) { return x % modulus == value; }; }
    static Draw Below(int modulus, int value) { return [=](int x) { return x % modulus < value; }; }
    static Draw AtLeast(int modulus, int value) { return [=](int x) { return x % modulus >= value; }; }
    // Starts the generator where the next draws pass the tests in order; the call count there.
    static int32_t StartWhere(const std::vector<Draw>& draws) {
        const int32_t count = FindRandomCallCountWhere(5, draws.size(), [&draws](const std::vector<int>& window) {
            for (size_t i = 0; i < draws.size(); ++i)
                if (!draws[i](window[i])) return false;
            return true;
        });
        if (count >= 0) StartRandomAt(5, count);
        return count;
    }
    // The state of the battles as a text: day, phase, dice, losses and positioning of each side, and
    // every ship's strength and morale (ids left out: each run raises new units).
    static std::string Snapshot(const std::vector<SObjectId>& ids) {
        std::string text;
        for (const auto* node = Manager().GetCombats().GetHead(); node; node = node->next) {
            const CCombat& combat = *node->value;
            text += std::to_string(combat.GetDay()) + " " + std::to_string(combat.GetPhase());
            for (const CCombatant* side : {combat.GetAttacker(), combat.GetDefender()})
                text += " " + std::to_string(side->GetDice()) + " " + std::to_string(side->GetLossesTotal().GetRaw()) + " " +
                        std::to_string(static_cast<const CNavalCombatant*>(side)->GetPositioning().GetRaw());
        }
        for (const SObjectId& id : ids) {
            const auto* unit = dynamic_cast<const CUnit*>(CReferenceObject::FindById(id));
            if (!unit) {
                text += " gone";
                continue;
            }
            for (const auto& ship : unit->GetSubUnits())
                text += " " + std::to_string(ship->GetStrength().GetRaw()) + "/" + std::to_string(ship->GetMorale().GetRaw());
        }
        return text;
    }

    CSubUnitDefinition m_carrack{"naval_carrack", 3};
    CSubUnitDefinition m_galley{"naval_galley", 5};
    CSubUnitDefinition m_cog{"naval_cog", 6};
    CSubUnitDefinition m_bombard{"naval_bombard", 3};
    CRandomState m_random;
};

// Fleets at war that meet at sea fight a naval battle, the arrival attacking; both sides are positioned
// from one fraction each, attacker first, and count their ships.
TEST_F(NavalCombat, FleetsMeetingAtSeaArePositionedAndCounted) {
    CNavy& defender = Fleet(2, 5, 2);
    CNavy& attacker = Fleet(1, 6, 3);
    attacker.SetLeader(Leader(1, 0, 0, 3));
    Arrive(attacker, 6, 5);
    auto* battle = static_cast<CNavalCombat*>(Province(5).GetCombat().get());
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(battle->GetKind(), COMBAT_NAVAL);
    EXPECT_EQ(battle->GetAttacker()->GetUnits().GetHead()->value, &attacker);
    EXPECT_EQ(battle->GetDefender()->GetUnits().GetHead()->value, &defender);
    EXPECT_EQ(battle->GetAttacker()->GetStartCount(3).GetRaw(), 3000);
    EXPECT_EQ(battle->GetDefender()->GetStartCount(3).GetRaw(), 2000);
    // The attacker: 0.100 + 3 x 0.100 + sail speed 10 x 0.020 = 0.600, times the fraction, plus 0.200.
    CNavalCombatant& side = battle->GetNavalAttacker();
    for (const int32_t count : {5, 77}) {
        StartRandomAt(11, count);
        const CFixedPoint fraction(SyncedRandomFloat(0));
        StartRandomAt(11, count);
        side.Position();
        EXPECT_EQ(side.GetPositioning().GetRaw(), 600 * fraction.GetRaw() / 1000 + 200) << count;
        EXPECT_EQ(GetRandomCallCount(), count + 1);
    }
}

// Positioning grows by 0.020 a day while below the cap, 0.400 plus 0.100 per manoeuvre pip of the
// leader, and may end one step above it; it grows against a fleet without ships too, which draws nothing.
TEST_F(NavalCombat, PositioningGrowsUpToTheLeadersCap) {
    struct Case {
        int32_t maneuver;  // -1: no leader
        int32_t before;
        int32_t after;
    };
    const std::vector<Case> cases{{-1, 390, 410}, {-1, 400, 400}, {3, 690, 710}, {3, 700, 700}, {0, 0, 20}};
    CNavy& defender = Fleet(2, 5, 1);
    CNavy& attacker = Fleet(1, 6, 1);
    CNavalCombat& battle = Battle(attacker, defender);
    for (const Case& c : cases) {
        attacker.SetLeader(c.maneuver >= 0 ? Leader(1, 0, 0, c.maneuver) : static_cast<CLeader&>(CNullLeader::GetInstance()));
        CNavalCombatant& side = battle.GetNavalAttacker();
        EXPECT_EQ(side.GetPositioningCap().GetRaw(), 400 + 100 * std::max(c.maneuver, 0)) << c.before;
        side.SetPositioning(CFixedPoint::FromRaw(c.before));
        CNavalCombatant empty(false);
        const int32_t draws = GetRandomCallCount();
        side.ApplyDamage(empty, PHASE_FIRE);
        EXPECT_EQ(side.GetPositioning().GetRaw(), c.after) << c.before;
        EXPECT_EQ(GetRandomCallCount(), draws) << c.before;
    }
}

// At positioning 0.150 a held target is dropped when the die of 20 is above 15; then a roll of 100
// above 15 and a second of 10 or more leave the ship without one. A held target of the own country is
// kept on a roll of 50 or more, one whose fleet left the enemy side is dropped without a draw.
TEST_F(NavalCombat, AHeldTargetIsKeptOrDroppedByPositioning) {
    CNavy& defender = Fleet(2, 5, 1);
    CNavy& attacker = Fleet(1, 6, 2);
    CNavalCombat& battle = Battle(attacker, defender);
    CNavalCombatant& side = battle.GetNavalAttacker();
    CNavy& stranger = Fleet(2, 6, 1);
    // A ship without a new target: a roll of 100 above 15, then one not below 10.
    const std::vector<Draw> none{AtLeast(100, 16), AtLeast(100, 10)};
    struct Case {
        const char* what;
        const CSubUnit* held;
        std::vector<Draw> draws;
        bool kept;
    };
    const std::vector<Case> cases{
        {"die 15 keeps", &Ship(defender), {Is(20, 15)}, true},
        {"die 16 drops", &Ship(defender), {Is(20, 16), none[0], none[1]}, false},
        {"own ship at 50 kept", &Ship(attacker, 1), {Below(20, 16), Is(100, 50)}, true},
        {"own ship at 49 dropped", &Ship(attacker, 1), {Below(20, 16), Is(100, 49), none[0], none[1]}, false},
        {"a fleet off the enemy side", &Ship(stranger), {Below(20, 16), none[0], none[1]}, false},
    };
    for (const Case& c : cases) {
        side.SetPositioning(CFixedPoint::FromRaw(130));
        for (const auto& ship : attacker.GetSubUnits()) ship->SetTarget(nullptr);
        Ship(attacker).SetTarget(c.held);
        // The second ship finds no target.
        std::vector<Draw> wanted = c.draws;
        wanted.insert(wanted.end(), none.begin(), none.end());
        const int32_t count = StartWhere(wanted);
        ASSERT_GE(count, 0) << c.what;
        side.ApplyDamage(*battle.GetDefender(), PHASE_FIRE);
        EXPECT_EQ(side.GetPositioning().GetRaw(), 150) << c.what;
        EXPECT_EQ(GetRandomCallCount(), count + static_cast<int32_t>(wanted.size())) << c.what;
        EXPECT_EQ(Ship(attacker).GetTarget(), c.kept ? c.held : nullptr) << c.what;
        EXPECT_EQ(c.held->GetPendingMoraleLoss().GetRaw() > 0, c.kept) << c.what;
        for (CUnit* unit : std::vector<CUnit*>{&attacker, &defender, &stranger})
            for (const auto& ship : unit->GetSubUnits()) ship->ApplyPendingLosses();
    }
}

// A new target: a roll up to the positioning's percentage draws positioning x 20 samples of the enemy's
// ships and takes the first of the best (the smallest hull); above it, a roll under 10 less the
// leader's manoeuvre turns the guns on the k-th other ship of the own side (none past the end).
TEST_F(NavalCombat, ANewTargetIsTheBestSampleOrAnOwnShip) {
    CSubUnitDefinition hulk{"naval_hulk", 3};
    definitions_test::ReadFromText(hulk, "type = big_ship base_cannons = 10 hull_size = 80");
    CNavy& defender = Fleet(2, 5, 1, &hulk);
    AddSubUnit(defender, 1000, false, &m_carrack);
    CNavy& attacker = Fleet(1, 6, 2);
    CNavalCombat& battle = Battle(attacker, defender);
    CNavalCombatant& side = battle.GetNavalAttacker();
    struct Case {
        const char* what;
        int32_t positioning;
        std::vector<Draw> draws;  // a sample is the draw modulo 2, an own ship the draw modulo 2
        const CSubUnit* target;
    };
    const std::vector<Case> cases{
        {"two samples, the hulk then the carrack", 100, {Is(100, 10), Is(2, 0), Is(2, 1)}, &Ship(defender, 1)},
        {"two samples, the carrack then the hulk", 100, {Below(100, 10), Is(2, 1), Is(2, 0)}, &Ship(defender, 1)},
        {"two samples, both the hulk", 100, {Below(100, 11), Is(2, 0), Is(2, 0)}, &Ship(defender, 0)},
        {"0.040 rolls 4: no sample", 40, {Is(100, 4)}, nullptr},
        {"0.040 rolls 5, then 9: own ship k = 0", 40, {Is(100, 5), Is(100, 9), Is(2, 0)}, &Ship(attacker, 1)},
        {"0.040 rolls 5, then 9: k = 1 runs past the end", 40, {Is(100, 5), Is(100, 9), Is(2, 1)}, nullptr},
        {"0.040 rolls 5, then 10: none", 40, {Is(100, 5), Is(100, 10)}, nullptr},
    };
    for (const Case& c : cases) {
        for (const auto& ship : attacker.GetSubUnits()) ship->SetTarget(nullptr);
        side.SetPositioning(CFixedPoint::FromRaw(c.positioning - 20));
        // The other ship finds no target: a roll above the percentage, then one not below 10.
        std::vector<Draw> wanted = c.draws;
        wanted.insert(wanted.end(), {AtLeast(100, 11), AtLeast(100, 10)});
        const int32_t count = StartWhere(wanted);
        ASSERT_GE(count, 0) << c.what;
        side.ApplyDamage(*battle.GetDefender(), PHASE_FIRE);
        EXPECT_EQ(GetRandomCallCount(), count + static_cast<int32_t>(wanted.size())) << c.what;
        EXPECT_EQ(Ship(attacker).GetTarget(), c.target) << c.what;
        for (CUnit* unit : std::vector<CUnit*>{&attacker, &defender})
            for (const auto& ship : unit->GetSubUnits()) ship->ApplyPendingLosses();
    }
}

// 10 cannons on a hull of 20 at result 5 with technology 1.000 and full strength: morale 0.400,
// strength 0.040. A galley adds 1 in an inland sea and loses 2 elsewhere; a hull below 1 counts as 1.
TEST_F(NavalCombat, TheBroadsideFollowsCannonsHullAndTheGalleysSea) {
    EXPECT_EQ(CNavalCombatant::BroadsideMorale(10, 5, 20, CFixedPoint(1)).GetRaw(), 400);
    EXPECT_EQ(CNavalCombatant::BroadsideStrength(CFixedPoint::FromRaw(400), CFixedPoint(1)).GetRaw(), 40);
    EXPECT_EQ(CNavalCombatant::BroadsideStrength(CFixedPoint::FromRaw(400), CFixedPoint::FromRaw(500)).GetRaw(), 20);
    EXPECT_EQ(CNavalCombatant::BroadsideMorale(10, 5, 0, CFixedPoint(1)).GetRaw(), 8000);
    EXPECT_EQ(CNavalCombatant::BroadsideMorale(10, 5, -3, CFixedPoint(1)).GetRaw(), 8000);
    CTerrain inlandSea("inland_sea");
    definitions_test::ReadFromText(inlandSea, "is_water = yes inland_sea = yes");
    CTerrain openSea("ocean");
    definitions_test::ReadFromText(openSea, "is_water = yes");
    const CTerrain* inland = &inlandSea;
    const CTerrain* ocean = &openSea;
    ASSERT_TRUE(inland->IsInlandSea());
    struct Case {
        const CSubUnitDefinition* type;
        const CTerrain* terrain;
        int32_t morale;  // dice 4: result 4 gives 0.300, 5 gives 0.400, 2 gives 0.100
    };
    const std::vector<Case> cases{{&m_galley, inland, 400}, {&m_galley, ocean, 100}, {&m_galley, nullptr, 100},
                                  {&m_carrack, inland, 300}, {&m_carrack, ocean, 300}};
    for (const Case& c : cases) {
        CNavy& defender = Fleet(2, 5, 1);
        CNavy& attacker = Fleet(1, 6, 1, c.type);
        CNavalCombat& battle = Battle(attacker, defender);
        battle.SetTerrain(c.terrain);
        CNavalCombatant& side = battle.GetNavalAttacker();
        side.SetDice(4);
        // Positioning 1.000: every roll finds the enemy, whose one ship is every sample.
        side.SetPositioning(CFixedPoint(1));
        side.BuildDailyModifiers(PHASE_FIRE, *battle.GetDefender());
        side.ApplyDamage(*battle.GetDefender(), PHASE_FIRE);
        EXPECT_EQ(Ship(defender).GetPendingMoraleLoss().GetRaw(), c.morale) << c.type->GetTag();
        EXPECT_EQ(Ship(defender).GetPendingStrengthLoss().GetRaw(), c.morale / 10) << c.type->GetTag();
        EXPECT_EQ(Ship(attacker).GetTarget(), &Ship(defender));
        Manager().Clear();
        GetCurrentGameState().DeleteUnit(attacker);
        GetCurrentGameState().DeleteUnit(defender);
    }
}

// Only the first 1024 enemy ships, in list order, are candidates.
TEST_F(NavalCombat, OnlyTheFirst1024EnemyShipsAreCandidates) {
    CNavy& first = Fleet(2, 5, 1000);
    CNavy& second = Fleet(2, 5, 30);
    CNavalCombatant enemy(false);
    enemy.AddUnit(first);
    enemy.AddUnit(second);
    const std::vector<CSubUnit*> ships = CNavalCombatant::CollectShips(enemy);
    ASSERT_EQ(ships.size(), 1024u);
    EXPECT_EQ(ships.front(), &Ship(first));
    EXPECT_EQ(ships.back(), &Ship(second, 23));
    enemy.RemoveUnit(first, false);
    enemy.RemoveUnit(second, false);
}

// A sunk ship counts 1.000 in its category; a fleet that loses its transport drops the regiment it
// can no longer carry, and the battle ends with the beaten side's retreat.
TEST_F(NavalCombat, ASunkTransportCountsOneAndDropsItsCargo) {
    CNavy& defender = Fleet(2, 5, 1, &m_cog);
    AddSubUnit(defender, 1000, false, &m_carrack);
    CArmy& cargo = Raise<CArmy>(2, 5, {1000});
    Province(5).RemoveUnit(&cargo);
    defender.LoadArmy(cargo);
    CNavy& attacker = Fleet(1, 6, 1, &m_bombard);
    CNavalCombat& battle = Battle(attacker, defender);
    const std::shared_ptr<CCombat> kept = Province(5).GetCombat();
    // Positioning 1.000: twenty samples, and the cog (a hull of 0 counting 1) scores far above the
    // carrack; the bombard's broadside sinks it at any dice.
    battle.GetNavalAttacker().SetPositioning(CFixedPoint(1));
    ASSERT_EQ(defender.GetSubUnitCount(), 2);
    const SObjectId cargoId = cargo.GetObjectId();
    StartRandomAt(3, 0);
    Manager().DailyPass(nullptr);
    ASSERT_EQ(defender.GetSubUnitCount(), 1);
    EXPECT_EQ(Ship(defender).GetDefinition(), &m_carrack);
    EXPECT_EQ(kept->GetDefender()->GetLosses(6).GetRaw(), 1000);
    EXPECT_EQ(kept->GetDefender()->GetLossesTotal().GetRaw(), 1000);
    EXPECT_EQ(cargo.GetSubUnitCount(), 0);
    GetCurrentGameState().DeleteQueuedUnits();
    EXPECT_FALSE(Exists(cargoId));
}

// Bad saved values: a positioning outside 0..10.000 is held to it (logged), a target that names no
// ship reads as none, and a save without targets reads as no targets and fights on.
TEST_F(NavalCombat, BadSavedValuesAreHeldOrDropped) {
    CNavy& defender = Fleet(2, 5, 2);
    CNavy& attacker = Fleet(1, 6, 2);
    CNavalCombat& started = Battle(attacker, defender);
    started.GetNavalAttacker().SetPositioning(CFixedPoint(1));
    Manager().DailyPass(nullptr);
    ASSERT_NE(Ship(attacker).GetTarget(), nullptr);
    const std::string text = definitions_test::WriteMembers(Manager());
    ASSERT_NE(text.find("positioning="), std::string::npos);
    const auto withPositioning = [&text](const std::string& value) {
        std::string changed = text;
        const size_t at = changed.find("positioning=") + 12;
        changed.replace(at, changed.find('\n', at) - at, value);
        return changed;
    };
    struct Case {
        std::string value;
        int32_t positioning;
        size_t errors;
    };
    for (const Case& c : std::vector<Case>{{"-1.000", 0, 1}, {"20.000", 10000, 1}, {"10.000", 10000, 0}, {"0.250", 250, 0}}) {
        Manager().Clear();
        CLogRecorder log;
        definitions_test::ReadFromText(Manager(), withPositioning(c.value));
        const std::shared_ptr<CCombat> battle = Province(5).GetCombat();
        ASSERT_NE(battle, nullptr) << c.value;
        EXPECT_EQ(static_cast<CNavalCombat&>(*battle).GetNavalAttacker().GetPositioning().GetRaw(), c.positioning) << c.value;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.errors) << c.value;
        Manager().DailyPass(nullptr);
    }
    // The ship's saved target, and one naming nothing.
    const std::string ship = definitions_test::WriteMembers(Ship(attacker));
    ASSERT_NE(ship.find("target="), std::string::npos);
    CShip read;
    definitions_test::ReadFromText(read, ship);
    EXPECT_EQ(read.GetTargetId(), Ship(attacker).GetTargetId());
    CShip nothing;
    definitions_test::ReadFromText(nothing, "name=\"Lost\"\ntarget={ id=999999 idtype=40 }\n");
    EXPECT_EQ(nothing.GetTarget(), nullptr);
    CShip plain;
    definitions_test::ReadFromText(plain, "name=\"Plain\"\n");
    EXPECT_EQ(plain.GetTargetId(), SObjectId{});
}

// A naval battle saved, cleared and read back after every day (targets in the ships' blocks, which the
// fleets' blocks carry) ends exactly as the uninterrupted one, with the same draws.
TEST_F(NavalCombat, ABattleReloadedEveryDayEndsAsTheStraightOne) {
    std::vector<std::string> runs;
    std::vector<int32_t> drawCounts;
    for (const bool reload : {false, true}) {
        StartRandomAt(7, 0);
        CNavy& defender = Fleet(2, 5, 4);
        AddSubUnit(defender, 1000, false, &m_galley);
        CNavy& attacker = Fleet(1, 6, 5);
        attacker.SetLeader(Leader(1, 1, 0, 2));
        const std::vector<SObjectId> ids{defender.GetObjectId(), attacker.GetObjectId()};
        Arrive(attacker, 6, 5);
        std::string trace;
        for (int32_t day = 0; day < 200 && Manager().CountCombats() > 0; ++day) {
            Manager().DailyPass(nullptr);
            trace += Snapshot(ids) + "\n";
            if (!reload || Manager().CountCombats() == 0) continue;
            // The targets go with the fleets: forgotten here, read back from the ships' blocks.
            std::vector<std::pair<CSubUnit*, std::string>> ships;
            for (CUnit* unit : std::vector<CUnit*>{&defender, &attacker})
                for (const auto& ship : unit->GetSubUnits()) ships.emplace_back(ship.get(), definitions_test::WriteMembers(*ship));
            const std::string text = definitions_test::WriteMembers(Manager());
            Manager().Clear();
            for (auto& [ship, block] : ships) {
                ship->SetTarget(nullptr);
                SObjectId target;
                const size_t at = block.find("target=");
                if (at != std::string::npos) {
                    CShip copy;
                    definitions_test::ReadFromText(copy, block.substr(at));
                    target = copy.GetTargetId();
                }
                ship->SetTargetId(target);
            }
            definitions_test::ReadFromText(Manager(), text);
        }
        EXPECT_EQ(Manager().CountCombats(), 0) << "the battle ended";
        runs.push_back(trace);
        drawCounts.push_back(GetRandomCallCount());
        Manager().Clear();
        for (int32_t owner : {1, 2})
            while (!Country(owner).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(owner).GetUnits().front());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(drawCounts[0], drawCounts[1]);
}

// A naval battle of the local player: its start is announced ("NAVALATTACKTHEM") and its end reported
// once ("NAVALBATTLEOVER", dialog kind 2) with the ships the winner ends with, captured ones included.
TEST_F(NavalCombat, ThePlayersNavalBattleIsAnnouncedAndReported) {
    PlayAs(1);
    CMessageHandler::GetInstance().ClearPostedMessages();
    Fleet(2, 5, 2);
    CNavy& attacker = Fleet(1, 6, 10, &m_bombard);
    Arrive(attacker, 6, 5);
    const std::shared_ptr<CCombat> battle = Province(5).GetCombat();
    ASSERT_NE(battle, nullptr);
    const auto find = [](const std::string& type) -> const CMessage* {
        for (const CMessage& message : CMessageHandler::GetInstance().GetPostedMessages())
            if (message.GetType().GetTag() == type) return &message;
        return nullptr;
    };
    const CMessage* start = find("NAVALATTACKTHEM");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->GetFirstTag(), Tag(1));
    EXPECT_EQ(start->GetSecondTag(), Tag(2));
    for (int32_t day = 0; day < 100 && Province(5).GetCombat(); ++day) Manager().DailyPass(nullptr);
    ASSERT_EQ(Province(5).GetCombat(), nullptr);
    EXPECT_TRUE(battle->IsReported());
    const CMessage* report = find("NAVALBATTLEOVER");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetType().GetDialogKind(), 2);
    EXPECT_EQ(report->GetParameter("WINORLOSE"), LocalizeKey(OSTREL_TEXT_SOURCE, "YOU_WON"));
    EXPECT_EQ(report->GetParameter("OURCAVSTART"), "10");
    EXPECT_EQ(report->GetParameter("OURCAVEND"), std::to_string(attacker.GetSubUnitCount()));
    EXPECT_EQ(report->GetParameter("ENEMYCAVSTART"), "2");
    // Any ship taken from the loser sails under the winner now.
    const int32_t taken = std::stoi(report->GetParameter("OURCAVEND")) - 10 + std::stoi(report->GetParameter("SHIPS"));
    EXPECT_EQ(report->GetParameter("CAPTURE"),
              LocalizeKey(OSTREL_TEXT_SOURCE, taken > 0 ? "THE_FOLLOWING_SHIPS_WHERE_CAPTURED" : "NO_SHIPS_WHERE_CAPTURED"));
    for (const auto& ship : attacker.GetSubUnits()) EXPECT_EQ(ship->GetOwner(), Tag(1));
}

// A ship fires only on a ship of the battle: a held target of its own country whose fleet has left the
// battle, or a regiment of an army its fleet carries (a saved target may name one), is no target, and
// takes no blows that the battle would never book.
TEST_F(NavalCombat, AHeldTargetOutsideTheBattleIsNoTarget) {
    CNavy& defender = Fleet(2, 5, 1);
    CNavy& attacker = Fleet(1, 6, 1);
    CNavalCombat& battle = Battle(attacker, defender);
    CNavalCombatant& side = battle.GetNavalAttacker();
    CNavy& gone = Fleet(1, 5, 1);
    ASSERT_TRUE(battle.TryJoin(gone));
    ASSERT_TRUE(side.HasUnit(gone));
    CArmy& cargo = Raise<CArmy>(1, 5, {1000});
    Province(5).RemoveUnit(&cargo);
    attacker.LoadArmy(cargo);
    const std::vector<std::pair<const char*, CSubUnit*>> cases{{"a ship of a fleet that left", &Ship(gone)},
                                                               {"a regiment aboard", &Ship(cargo)}};
    // The fleet leaves the battle for the next sea zone.
    battle.RemoveUnit(gone, false);
    Province(5).RemoveUnit(&gone);
    gone.SetLocation(&Province(6));
    Province(6).AddUnit(&gone);
    ASSERT_FALSE(side.HasUnit(gone));
    for (const auto& [what, held] : cases) {
        side.SetPositioning(CFixedPoint::FromRaw(300));
        Ship(attacker).SetTargetId(held->GetObjectId());
        ASSERT_EQ(Ship(attacker).GetTarget(), held) << what;
        // The roll that keeps a ship of the own country.
        ASSERT_GE(StartWhere({AtLeast(100, 50)}), 0) << what;
        side.ApplyDamage(*battle.GetDefender(), PHASE_FIRE);
        EXPECT_NE(Ship(attacker).GetTarget(), held) << what;
        EXPECT_EQ(held->GetPendingMoraleLoss().GetRaw(), 0) << what;
        EXPECT_EQ(held->GetPendingStrengthLoss().GetRaw(), 0) << what;
        for (CUnit* unit : std::vector<CUnit*>{&attacker, &defender, &gone, &cargo})
            for (const auto& ship : unit->GetSubUnits()) ship->ApplyPendingLosses();
    }
}

// A saved naval side takes fleets only: an army named on it is skipped (logged), so that no regiment
// stands among the ships as a target or a gunner.
TEST_F(NavalCombat, ASavedNavalSideTakesNoArmy) {
    CNavy& defender = Fleet(2, 5, 1);
    CNavy& attacker = Fleet(1, 6, 1);
    Battle(attacker, defender);
    CArmy& army = Raise<CArmy>(1, 5, {1000});
    std::string text = definitions_test::WriteMembers(Manager());
    const size_t side = text.find("attacker=");
    ASSERT_NE(side, std::string::npos);
    const size_t open = text.find('{', side);
    ASSERT_NE(open, std::string::npos);
    text.insert(open + 1, "\nunit={ id=" + std::to_string(army.GetObjectId().id) +
                              " idtype=" + std::to_string(army.GetObjectId().type) + " }\n");
    Manager().Clear();
    CLogRecorder log;
    definitions_test::ReadFromText(Manager(), text);
    const std::shared_ptr<CCombat> battle = Province(5).GetCombat();
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->GetAttacker()->HasUnit(attacker));
    EXPECT_FALSE(battle->GetAttacker()->HasUnit(army));
    EXPECT_EQ(army.GetCombat(), nullptr);
    EXPECT_EQ(battle->GetAttacker()->GetStartCount(0).GetRaw(), 0);
    EXPECT_FALSE(log.Lines(LOG_ERROR).empty());
}

// A fleet that goes down in battle takes the armies aboard with it, whether it is wiped out on the first
// day or sinks ship by ship: no army is left at sea without a fleet.
TEST_F(NavalCombat, TheArmiesAboardGoDownWithTheirFleet) {
    CNavy& defender = Fleet(2, 5, 1, &m_cog);
    CArmy& cargo = Raise<CArmy>(2, 5, {1000});
    Province(5).RemoveUnit(&cargo);
    defender.LoadArmy(cargo);
    CNavy& attacker = Fleet(1, 6, 12, &m_bombard);
    const SObjectId cargoId = cargo.GetObjectId();
    const SObjectId fleetId = defender.GetObjectId();
    Battle(attacker, defender);
    Manager().DailyPass(nullptr);
    GetCurrentGameState().DeleteQueuedUnits();
    ASSERT_FALSE(Exists(fleetId));
    EXPECT_FALSE(Exists(cargoId));
}

}  // namespace
