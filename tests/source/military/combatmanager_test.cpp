// The combat manager in the unit world: who attacks and who joins, control and sieges on arrival and
// on a standing army's day, units that may not fight, the end of a battle, war-status changes, a day
// without combats, a clear, a reset and a load, and combats saved and read back (alike, with the saved
// start counts, and a battle reloaded every day ending as the straight one).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combatworld.h"
#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "diplomacy/war.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "logrecorder.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "randomdraws.h"
#include "random/random.h"

namespace {

class CombatManager : public CCombatWorld {
protected:
    static std::vector<int32_t> Kinds() {
        std::vector<int32_t> kinds;
        for (const auto* node = Manager().GetCombats().GetHead(); node; node = node->next)
            if (!node->removed) kinds.push_back(node->value->GetKind());
        return kinds;
    }
    // The state of the battles as a text: day, phase, dice and losses of each, and every regiment's
    // strength and morale (ids left out: each run raises new units).
    static std::string Snapshot(const std::vector<CUnit*>& units) {
        std::string text;
        for (const auto* node = Manager().GetCombats().GetHead(); node; node = node->next) {
            const CCombat& combat = *node->value;
            text += std::to_string(combat.GetDay()) + " " + std::to_string(combat.GetPhase());
            for (const CCombatant* side : {combat.GetAttacker(), combat.GetDefender()})
                text += " " + std::to_string(side->GetDice()) + " " + std::to_string(side->GetLossesTotal().GetRaw());
        }
        for (const CUnit* unit : units)
            for (const auto& subUnit : unit->GetSubUnits())
                text += " " + std::to_string(subUnit->GetStrength().GetRaw()) + "/" + std::to_string(subUnit->GetMorale().GetRaw());
        return text;
    }
};

// The later arrival attacks the first hostile army it finds; a third hostile army joins that battle.
TEST_F(CombatManager, TheLaterArrivalAttacksAndAThirdJoins) {
    Own(1, 2);
    Fight(1, 2);
    CArmy& first = Line(2, 1, 1);
    CArmy& second = Line(1, 4, 1);
    CArmy& third = Line(1, 4, 1);
    Arrive(second, 4, 1);
    const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
    ASSERT_NE(battle, nullptr);
    EXPECT_TRUE(battle->GetAttacker()->HasUnit(second));
    EXPECT_TRUE(battle->GetDefender()->HasUnit(first));
    Arrive(third, 4, 1);
    EXPECT_EQ(Manager().CountCombats(), 1);
    EXPECT_TRUE(battle->GetAttacker()->HasUnit(third));
    EXPECT_EQ(third.GetCombat(), battle);
}

// An army entering an unfortified enemy province takes it ("PROVINCELOST" only for the local
// player's own); a fortified one is besieged ("SIEGEUS" to its controller); a retreating or must-leave
// army does nothing.
TEST_F(CombatManager, ArrivalTakesControlBesiegesOrDoesNothing) {
    Fight(1, 2);
    struct Case {
        const char* what;
        int32_t player;
        bool fort;
        bool retreating;
        bool mustLeave;
        bool taken;
        bool siege;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"the player's province", 2, false, false, false, true, false, {"PROVINCELOST"}},
        {"another's province", 3, false, false, false, true, false, {}},
        {"fortified", 2, true, false, false, false, true, {"SIEGEUS"}},
        {"retreating", 2, false, true, false, false, false, {}},
        {"must leave", 2, false, false, true, false, false, {}},
    };
    for (const Case& c : cases) {
        Own(2, 2);
        Province(2).SetController(Tag(2), Today(), false);
        PlayAs(c.player);
        Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(c.fort ? 1 : 0));
        CArmy& army = Line(1, 1, 1);
        army.SetRetreating(c.retreating);
        army.SetMustLeave(c.mustLeave);
        TakeMessageTypes();
        ASSERT_EQ(Province(2).GetFortLevel(), c.fort ? 1 : 0) << c.what;
        Arrive(army, 1, 2);
        EXPECT_EQ(Province(2).GetController() == Tag(1), c.taken) << c.what;
        EXPECT_EQ(Province(2).GetSiege() != nullptr, c.siege) << c.what;
        EXPECT_EQ(army.IsInSiege(), c.siege) << c.what;
        EXPECT_EQ(TakeMessageTypes(), c.messages) << c.what;
        Manager().Clear();
        EXPECT_FALSE(army.IsInSiege()) << c.what;
        GetCurrentGameState().DeleteUnit(army);
        Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint());
    }
}

// An enemy army stands in the province: an arrival fit to fight attacks it; a retreating one or one
// made to leave starts no battle.
TEST_F(CombatManager, AnArrivalUnfitToFightPassesTheEnemyBy) {
    Own(1, 2);
    Fight(1, 2);
    struct Case {
        const char* what;
        bool retreating;
        bool mustLeave;
        bool battle;
    };
    for (const Case& c : std::initializer_list<Case>{{"fit", false, false, true},
                                                     {"retreating", true, false, false},
                                                     {"must leave", false, true, false}}) {
        CArmy& enemy = Line(2, 1, 1);
        CArmy& army = Line(1, 4, 1);
        army.SetRetreating(c.retreating);
        army.SetMustLeave(c.mustLeave);
        Arrive(army, 4, 1);
        EXPECT_EQ(Province(1).GetCombat() != nullptr, c.battle) << c.what;
        EXPECT_EQ(army.IsInCombat(), c.battle) << c.what;
        EXPECT_EQ(enemy.IsInCombat(), c.battle) << c.what;
        Manager().Clear();
        GetCurrentGameState().DeleteUnit(army);
        GetCurrentGameState().DeleteUnit(enemy);
    }
}

// The arrival looks past the armies of its own country and of a country at peace with it to the
// first enemy standing behind them; with no enemy among them it starts nothing.
TEST_F(CombatManager, AnArrivalFindsTheEnemyBehindFriendsAndNeutrals) {
    Own(1, 2);
    Fight(1, 2);
    for (const bool enemyThere : {true, false}) {
        CArmy& own = Line(1, 1, 1);
        CArmy& neutral = Line(3, 1, 1);
        CArmy* enemy = enemyThere ? &Line(2, 1, 1) : nullptr;
        CArmy& army = Line(1, 4, 1);
        Arrive(army, 4, 1);
        const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
        EXPECT_EQ(battle != nullptr, enemyThere) << enemyThere;
        EXPECT_EQ(army.IsInCombat(), enemyThere) << enemyThere;
        if (battle) {
            EXPECT_TRUE(battle->GetAttacker()->HasUnit(army));
            EXPECT_TRUE(battle->GetDefender()->HasUnit(*enemy));
            EXPECT_FALSE(battle->GetDefender()->HasUnit(neutral));
        }
        EXPECT_FALSE(neutral.IsInCombat()) << enemyThere;
        Manager().Clear();
        for (CArmy* unit : {&army, enemy, &neutral, &own})
            if (unit) GetCurrentGameState().DeleteUnit(*unit);
    }
}

// The arrival passes over the units standing in the province that may not be fought (an enemy
// retreating or made to leave, an enemy fleet where an army arrives, the rebels' own) to the first
// that may, and with none it takes the unfortified province instead. The rebels fight every country,
// at war or not, and are fought by every one; the rebels passed by join the battle on their side. Owners 1 to 3 are the countries (1 at war with 2 only),
// 4 the rebels.
TEST_F(CombatManager, AnArrivalPassesTheUnitsItMayNotFight) {
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    GetCurrentGameState().SetupCountries();
    Own(2, 2);
    Fight(1, 2);
    enum EStanding { FIT, RETREATING, MUST_LEAVE, FLEET };
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, EStanding>> standing;
        int32_t arrival;
        // The index in the standing units of the one attacked; -1 for no battle.
        int32_t attacked;
        // The index of a standing unit that joins the arrival against it; -1 for none.
        int32_t joins = -1;
    };
    const std::vector<Case> cases{
        {"a retreating enemy, then a fit one", {{2, RETREATING}, {2, FIT}}, 1, 1},
        {"a retreating enemy alone", {{2, RETREATING}}, 1, -1},
        {"an enemy made to leave, then a fit one", {{2, MUST_LEAVE}, {2, FIT}}, 1, 1},
        {"an enemy made to leave alone", {{2, MUST_LEAVE}}, 1, -1},
        {"an enemy fleet in port, then an army", {{2, FLEET}, {2, FIT}}, 1, 1},
        {"an enemy fleet alone", {{2, FLEET}}, 1, -1},
        {"rebels where rebels stand", {{4, FIT}}, 4, -1},
        {"rebels where a country at war with nobody stands", {{3, FIT}}, 4, 0},
        {"a country at war with nobody where rebels stand", {{4, FIT}}, 3, 0},
        {"rebels passing rebels by to a country, which they join", {{4, FIT}, {3, FIT}}, 4, 1, 0},
    };
    const auto raise = [this, &rebels](int32_t owner, bool fleet) -> CUnit& {
        if (owner != 4) return fleet ? static_cast<CUnit&>(Raise<CNavy>(owner, 2, {1000})) : Line(owner, 2, 1);
        auto made = std::make_unique<CArmy>();
        made->AssignNewId();
        AddSubUnit(*made, 1000, false, &m_line);
        CUnit& unit = rebels.GetCountry()->AddUnit(std::move(made));
        unit.SetLocation(&Province(2));
        Province(2).AddUnit(&unit);
        return unit;
    };
    for (const Case& c : cases) {
        Province(2).SetController(Tag(2), Today(), false);
        std::vector<CUnit*> standing;
        for (const auto& [owner, kind] : c.standing) {
            CUnit& unit = raise(owner, kind == FLEET);
            unit.SetRetreating(kind == RETREATING);
            unit.SetMustLeave(kind == MUST_LEAVE);
            standing.push_back(&unit);
        }
        CUnit& army = raise(c.arrival, false);
        Arrive(army, 1, 2);
        const std::shared_ptr<CCombat> battle = Province(2).GetCombat();
        EXPECT_EQ(battle != nullptr, c.attacked >= 0) << c.what;
        if (battle && c.attacked >= 0) {
            EXPECT_TRUE(battle->GetAttacker()->HasUnit(army)) << c.what;
            EXPECT_TRUE(battle->GetDefender()->HasUnit(*standing[static_cast<size_t>(c.attacked)])) << c.what;
            if (c.joins >= 0) {
                EXPECT_TRUE(battle->GetAttacker()->HasUnit(*standing[static_cast<size_t>(c.joins)])) << c.what;
            }
        }
        for (size_t index = 0; index < standing.size(); ++index) {
            const auto at = static_cast<int32_t>(index);
            EXPECT_EQ(standing[index]->IsInCombat(), at == c.attacked || at == c.joins) << c.what << " " << index;
        }
        if (c.arrival == 1) {
            EXPECT_EQ(Province(2).GetController() == Tag(1), c.attacked < 0) << c.what;
        }
        Manager().Clear();
        standing.push_back(&army);
        for (CUnit* unit : standing) GetCurrentGameState().DeleteUnit(*unit);
    }
}

// An army of the country that controls the province takes nothing there, whether the country holds
// it as its owner or as the occupier of an enemy's province.
TEST_F(CombatManager, AnArmyWhereItsCountryHoldsControlLeavesItAsItIs) {
    Fight(1, 2);
    Own(2, 2);
    PlayAs(2);
    for (const int32_t holder : {2, 1}) {
        Province(2).SetController(Tag(holder), Today(), false);
        CArmy& army = Line(holder, 1, 1);
        TakeMessageTypes();
        Arrive(army, 1, 2);
        EXPECT_EQ(Province(2).GetController(), Tag(holder)) << holder;
        EXPECT_FALSE(army.IsInSiege()) << holder;
        EXPECT_TRUE(TakeMessageTypes().empty()) << holder;
        GetCurrentGameState().DeleteUnit(army);
    }
}

// A standing army's day looks again at where it stands: among its own country's units in a province
// its country controls it starts nothing (and says so in the random log while one is written); a unit
// of an enemy standing with them is attacked, a neutral's is not; in its own land held by the enemy
// behind a fort it lays a siege.
TEST_F(CombatManager, AStandingArmysDayFightsOnlyWhereAnotherCountryStandsOrHoldsControl) {
    Own(1, 1);
    Fight(1, 2);
    struct Case {
        const char* what;
        int32_t controller;
        bool fort;
        std::vector<int32_t> others;  // the owners of the units standing with it
        bool logging;
        bool battle;
        bool siege;
    };
    const std::vector<Case> cases{
        {"alone at home", 1, false, {}, false, false, false},
        {"among its own at home", 1, true, {1, 1}, false, false, false},
        {"among its own, the random log on", 1, false, {1}, true, false, false},
        {"with an enemy behind its own", 1, false, {1, 2}, false, true, false},
        {"with a neutral", 1, false, {3}, false, false, false},
        {"at home, held by the enemy behind a fort", 2, true, {1}, false, false, true},
        {"at home, held by the enemy behind a fort, the random log on", 2, true, {}, true, false, true},
    };
    for (const Case& c : cases) {
        Province(1).SetController(Tag(c.controller), Today(), false);
        Province(1).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(c.fort ? 1 : 0));
        CArmy& army = Line(1, 1, 1);
        std::vector<CUnit*> standing{&army};
        for (const int32_t owner : c.others) standing.push_back(&Line(owner, 1, 1));
        CLogRecorder log;
        SetRandomLogging(c.logging);
        army.DailyUpdate();
        SetRandomLogging(false);
        const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
        EXPECT_EQ(battle != nullptr, c.battle) << c.what;
        if (battle) {
            EXPECT_TRUE(battle->GetAttacker()->HasUnit(army)) << c.what;
            EXPECT_TRUE(battle->GetDefender()->HasUnit(*standing.back())) << c.what;
        }
        EXPECT_EQ(army.IsInSiege(), c.siege) << c.what;
        EXPECT_EQ(Province(1).GetController(), Tag(c.controller)) << c.what;
        const std::string picking = "Unit " + std::to_string(army.GetObjectId().id) + " " +
                                    std::to_string(army.GetObjectId().type) + " pick fight";
        EXPECT_EQ(log.Contains(LOG_RANDOM, picking), c.logging) << c.what;
        Manager().Clear();
        for (CUnit* unit : standing) GetCurrentGameState().DeleteUnit(*unit);
        Province(1).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint());
    }
}

// Peace ends the battles it no longer justifies and the units are looked at again where they stand.
TEST_F(CombatManager, PeaceEndsTheBattlesNoLongerJustified) {
    Own(1, 2);
    CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
    war.AddAttacker(Tag(1));
    war.AddDefender(Tag(2));
    CArmy& defender = Line(2, 1, 1);
    CArmy& attacker = Line(1, 4, 1);
    Arrive(attacker, 4, 1);
    ASSERT_TRUE(attacker.IsInCombat());
    war.RemoveAttacker(Tag(1));
    Country(1).OnWarStatusChanged();
    EXPECT_EQ(Manager().CountCombats(), 0);
    EXPECT_FALSE(attacker.IsInCombat());
    EXPECT_FALSE(defender.IsInCombat());
    EXPECT_EQ(Province(1).GetCombat(), nullptr);
    EXPECT_EQ(Province(1).GetController(), Tag(2));
}

// A daily pass without combats draws nothing; a clear leaves no combat and no unit pointing at one.
TEST_F(CombatManager, ADayWithoutCombatsDrawsNothingAndAClearLeavesNone) {
    const int32_t draws = GetRandomCallCount();
    Manager().DailyPass(nullptr);
    EXPECT_EQ(GetRandomCallCount(), draws);
    Own(1, 2);
    Fight(1, 2);
    CArmy& defender = Line(2, 1, 2);
    CArmy& attacker = Line(1, 4, 2);
    Arrive(attacker, 4, 1);
    ASSERT_EQ(Manager().CountCombats(), 1);
    Manager().Clear();
    EXPECT_EQ(Manager().CountCombats(), 0);
    EXPECT_FALSE(attacker.IsInCombat());
    EXPECT_FALSE(defender.IsInCombat());
    EXPECT_EQ(Province(1).GetCombat(), nullptr);
    // A unit deleted mid-battle leaves no side pointing at it.
    Arrive(attacker, 4, 1);
    const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
    ASSERT_NE(battle, nullptr);
    GetCurrentGameState().DeleteUnit(defender);
    EXPECT_EQ(battle->GetDefender()->CountUnits(), 0);
    EXPECT_TRUE(battle->IsReported());
    Manager().DailyPass(nullptr);
    EXPECT_EQ(Manager().CountCombats(), 0);
}

// Whatever takes a defending army or a regiment of it away mid-battle leaves no side holding it: the
// following days are fought (or the battle ended) without touching what is gone.
TEST_F(CombatManager, WhatGoesMidBattleLeavesNoSideHoldingIt) {
    struct Case {
        const char* what;
        std::function<void(CArmy&)> take;
        int32_t defendersLeft;
    };
    const std::vector<Case> cases{
        {"deleted", [](CArmy& army) { GetCurrentGameState().DeleteUnit(army); }, 0},
        {"destroyed by its country", [this](CArmy& army) { (void)Country(2).RemoveUnit(army); }, 0},
        {"its country annexed", [this](CArmy&) { Country(1).Annex(Tag(2)); }, 0},
        {"a regiment taken out", [](CArmy& army) { (void)army.RemoveSubUnit(*army.GetSubUnits().GetHead()->value); }, 1},
    };
    for (const Case& c : cases) {
        Own(1, 2);
        Province(1).SetController(Tag(2), Today(), false);
        Fight(1, 2);
        CArmy& defender = Line(2, 1, 3);
        CArmy& attacker = Line(1, 4, 3);
        Arrive(attacker, 4, 1);
        const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
        ASSERT_NE(battle, nullptr) << c.what;
        Manager().DailyPass(nullptr);
        c.take(defender);
        EXPECT_EQ(battle->GetDefender()->CountUnits(), c.defendersLeft) << c.what;
        for (int32_t day = 0; day < 30 && Manager().CountCombats() > 0; ++day) Manager().DailyPass(nullptr);
        EXPECT_EQ(Manager().CountCombats(), 0) << c.what;
        Manager().Clear();
        for (const int32_t owner : {1, 2})
            while (!Country(owner).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(owner).GetUnits().front());
    }
}

// Two battles and a siege read back into three combats in order that write back alike.
TEST_F(CombatManager, CombatsReadBackAlike) {
    Own(1, 2);
    Own(3, 2);
    Own(2, 2);
    Fight(1, 2);
    Line(2, 1, 2);
    CArmy& first = Line(1, 4, 3);
    Arrive(first, 4, 1);
    Line(2, 3, 1);
    CArmy& second = Line(1, 4, 1);
    Arrive(second, 4, 3);
    CArmy& besieger = Line(1, 2, 2);
    Manager().CreateCombat(Province(2), COMBAT_SIEGE, besieger, nullptr);
    // A fortress that holds out: its garrison keeps the siege from a surrender on the day.
    Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
    Province(2).SetGarrison(CFixedPoint(1000));
    Manager().DailyPass(nullptr);
    ASSERT_EQ(Kinds(), (std::vector<int32_t>{COMBAT_LAND, COMBAT_LAND, COMBAT_SIEGE}));
    const std::string text = definitions_test::WriteMembers(Manager());
    EXPECT_NE(text.find("front"), std::string::npos);
    EXPECT_NE(text.find("losses"), std::string::npos);
    Manager().Clear();
    ASSERT_FALSE(first.IsInCombat());
    definitions_test::ReadFromText(Manager(), text);
    EXPECT_EQ(Kinds(), (std::vector<int32_t>{COMBAT_LAND, COMBAT_LAND, COMBAT_SIEGE}));
    EXPECT_EQ(definitions_test::WriteMembers(Manager()), text);
    EXPECT_EQ(first.GetCombat(), Province(1).GetCombat());
    EXPECT_TRUE(besieger.IsInSiege());
    EXPECT_EQ(Province(2).GetSiege(), besieger.GetSiege());
}

// A relief army that attacks a besieger puts it in a battle while it stays in its siege: it reads
// back into both.
TEST_F(CombatManager, ABesiegerInABattleReadsBackIntoBoth) {
    Own(2, 2);
    Province(2).SetController(Tag(2), Today(), false);
    Fight(1, 2);
    Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
    CArmy& besieger = Line(1, 1, 2);
    Arrive(besieger, 1, 2);
    ASSERT_TRUE(besieger.IsInSiege());
    CArmy& relief = Line(2, 3, 2);
    Arrive(relief, 3, 2);
    ASSERT_TRUE(besieger.IsInCombat());
    ASSERT_TRUE(besieger.IsInSiege());
    const std::string text = definitions_test::WriteMembers(Manager());
    Manager().Clear();
    definitions_test::ReadFromText(Manager(), text);
    EXPECT_EQ(definitions_test::WriteMembers(Manager()), text);
    ASSERT_NE(Province(2).GetCombat(), nullptr);
    EXPECT_TRUE(Province(2).GetCombat()->GetDefender()->HasUnit(besieger));
    EXPECT_EQ(besieger.GetCombat(), Province(2).GetCombat());
    EXPECT_EQ(besieger.GetSiege(), Province(2).GetSiege());
    EXPECT_EQ(relief.GetCombat(), Province(2).GetCombat());
    Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint());
}

// A saved battle whose entries are bad loses only those entries (logged): a "location" that names no
// province drops the combat; a "unit" that is no unit or stands on a side already, a row or reserve
// entry that is no regiment of the side, stands outside the rows or is placed already, are skipped;
// dice and day are held within their ranges.
TEST_F(CombatManager, ABadSavedBattleLosesOnlyItsBadEntries) {
    Own(1, 2);
    Province(1).SetController(Tag(2), Today(), false);
    Fight(1, 2);
    CArmy& defender = Line(2, 1, 2);
    CArmy& attacker = Line(1, 4, 2);
    Arrive(attacker, 4, 1);
    CNavy& fleet = Raise<CNavy>(2, 1);
    Manager().DailyPass(nullptr);
    const std::string text = definitions_test::WriteMembers(Manager());
    Manager().Clear();
    const auto idText = [](const CReferenceObject& object) { return "id=" + std::to_string(object.GetObjectId().id) + "\n"; };
    const std::string attackerUnit = idText(attacker);
    const std::string fleetUnit = idText(fleet);
    const std::string attackerRegiment = idText(*attacker.GetSubUnits().GetHead()->value);
    const std::string defenderRegiment = idText(*defender.GetSubUnits().GetHead()->value);
    const auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string changed = text;
        const size_t at = changed.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) changed.replace(at, from.size(), to);
        return changed;
    };
    // The defender's block with one more entry before its closing brace.
    const auto defenderGains = [&text](const std::string& entry) {
        std::string changed = text;
        const size_t at = changed.rfind("}\nterrain=");
        changed.insert(at, entry);
        return changed;
    };
    struct Case {
        const char* what;
        std::string saved;
        int32_t combats;
        int32_t attackers;
        size_t errors;
    };
    const std::vector<Case> cases{
        {"sound", text, 1, 1, 0},
        {"no province", replaced("location=1\n", "location=9999\n"), 0, 0, 2},
        {"a regiment for a unit (its rows go too)", replaced(attackerUnit, attackerRegiment), 1, 0, 3},
        {"a unit on both sides", defenderGains("unit={ " + attackerUnit + " idtype=40 }\n"), 1, 1, 1},
        {"a fleet on a land side", defenderGains("unit={ " + fleetUnit + " idtype=40 }\n"), 1, 1, 1},
        {"an enemy regiment in the rows", defenderGains("back={ 3={ " + attackerRegiment + " idtype=40 } }\n"), 1, 1, 1},
        {"a slot outside the rows", defenderGains("back={ 31={ " + defenderRegiment + " idtype=40 } }\n"), 1, 1, 1},
        {"a regiment placed twice", defenderGains("reserves={ " + defenderRegiment + " idtype=40 }\n"), 1, 1, 1},
    };
    for (const Case& c : cases) {
        CLogRecorder log;
        definitions_test::ReadFromText(Manager(), c.saved);
        EXPECT_EQ(Manager().CountCombats(), c.combats) << c.what;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.errors) << c.what;
        const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
        EXPECT_EQ(battle ? battle->GetAttacker()->CountUnits() : 0, c.attackers) << c.what;
        if (battle) EXPECT_EQ(battle->GetDefender()->CountUnits(), 1) << c.what;
        // A day is fought on what was read.
        Manager().DailyPass(nullptr);
        Manager().Clear();
    }
    // Dice and day out of range are held to 9 and 5.
    const auto withValue = [&text](const std::string& key, const std::string& value) {
        std::string changed = text;
        const size_t at = changed.find(key) + key.size();
        changed.replace(at, changed.find('\n', at) - at, value);
        return changed;
    };
    definitions_test::ReadFromText(Manager(), withValue("dice=", "12"));
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    EXPECT_EQ(Province(1).GetCombat()->GetAttacker()->GetDice(), 9);
    Manager().Clear();
    definitions_test::ReadFromText(Manager(), withValue("day=", "99"));
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    EXPECT_EQ(Province(1).GetCombat()->GetDay(), 5);
    Manager().Clear();
}

// A battle saved, cleared and read back after every day ends exactly as the uninterrupted one, with
// the same draws.
TEST_F(CombatManager, ABattleReloadedEveryDayEndsAsTheStraightOne) {
    Own(1, 2);
    Fight(1, 2);
    std::vector<std::string> runs;
    std::vector<int32_t> drawCounts;
    for (const bool reload : {false, true}) {
        StartRandomAt(7, 0);
        CArmy& defender = Line(2, 1, 3);
        CArmy& attacker = Line(1, 4, 4);
        Province(1).SetController(Tag(2), Today(), false);
        Arrive(attacker, 4, 1);
        std::string trace;
        for (int32_t day = 0; day < 60 && Manager().CountCombats() > 0; ++day) {
            Manager().DailyPass(nullptr);
            trace += Snapshot({&defender, &attacker}) + "\n";
            if (!reload) continue;
            const std::string text = definitions_test::WriteMembers(Manager());
            Manager().Clear();
            definitions_test::ReadFromText(Manager(), text);
        }
        runs.push_back(trace);
        drawCounts.push_back(GetRandomCallCount());
        Manager().Clear();
        GetCurrentGameState().DeleteUnit(defender);
        GetCurrentGameState().DeleteUnit(attacker);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(drawCounts[0], drawCounts[1]);
}

// A side's start counts come back as saved: a regiment of a category the side had none of when it
// joined (cavalry that came with a merge) counts nothing, before the save and after it.
TEST_F(CombatManager, StartCountsReadBackAsSaved) {
    Own(1, 2);
    Province(1).SetController(Tag(2), Today(), false);
    Fight(1, 2);
    Line(2, 1, 2);
    CArmy& attacker = Line(1, 4, 2);
    Arrive(attacker, 4, 1);
    const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
    ASSERT_NE(battle, nullptr);
    AddSubUnit(attacker, 1000, false, &m_knights);
    ASSERT_EQ(battle->GetAttacker()->GetStartCount(1).GetRaw(), 0);
    const CFixedPoint infantry = battle->GetAttacker()->GetStartCount(0);
    const std::string text = definitions_test::WriteMembers(Manager());
    Manager().Clear();
    definitions_test::ReadFromText(Manager(), text);
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    EXPECT_EQ(Province(1).GetCombat()->GetAttacker()->GetStartCount(1).GetRaw(), 0);
    EXPECT_EQ(Province(1).GetCombat()->GetAttacker()->GetStartCount(0), infantry);
    EXPECT_EQ(definitions_test::WriteMembers(Manager()), text);
}

// A saved combat names only units standing in its province: one standing elsewhere is skipped with
// a log line, so that it cannot be drawn into a second battle where it stands and be on the sides of
// two (the second alone would let it go when its country is annexed and its units are dropped).
TEST_F(CombatManager, ASavedUnitStandingElsewhereIsRefused) {
    Own(2, 2);
    Fight(1, 2);
    CArmy& attacker = Line(1, 1, 2);
    CArmy& defender = Line(2, 1, 2);
    const auto unitText = [](const CUnit& unit) {
        return "unit={ id=" + std::to_string(unit.GetObjectId().id) + " idtype=" + std::to_string(unit.GetObjectId().type) + " }\n";
    };
    const std::string saved = "land_combat={\nlocation=2\nday=-1\nattacker={\n" + unitText(attacker) + "}\ndefender={\n" +
                              unitText(defender) + "}\n}\n";
    CLogRecorder log;
    definitions_test::ReadFromText(Manager(), saved);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 2u);
    const std::shared_ptr<CCombat> elsewhere = Province(2).GetCombat();
    ASSERT_NE(elsewhere, nullptr);
    EXPECT_EQ(elsewhere->GetAttacker()->CountUnits(), 0);
    EXPECT_EQ(elsewhere->GetDefender()->CountUnits(), 0);
    EXPECT_FALSE(attacker.IsInCombat());
    EXPECT_FALSE(defender.IsInCombat());
    // Where they stand they fight a battle of their own; the defender's country then goes with its
    // units, and the day runs on what is left.
    Manager().HandleUnitArrival(attacker, Province(1));
    const std::shared_ptr<CCombat> here = Province(1).GetCombat();
    ASSERT_NE(here, nullptr);
    EXPECT_TRUE(here->GetDefender()->HasUnit(defender));
    EXPECT_FALSE(elsewhere->GetDefender()->HasUnit(defender));
    Country(1).Annex(Tag(2));
    ASSERT_TRUE(Country(2).GetUnits().empty());
    EXPECT_EQ(here->GetDefender()->CountUnits(), 0);
    Manager().DailyPass(nullptr);
    EXPECT_EQ(Manager().CountCombats(), 0);
}

// A reset of the game state, and a load of another save, in a game with two battles and a siege
// under way leave no combat behind: the manager holds none, no province a battle or a siege, no unit
// a reference to one, and the next day runs on what is left (AddressSanitizer watches for the rest).
TEST_F(CombatManager, AResetOrALoadLeavesNoCombatBehind) {
    for (const bool load : {false, true}) {
        for (const int32_t provinceId : {1, 2, 3}) {
            Own(provinceId, 2);
            Province(provinceId).SetController(Tag(2), Today(), false);
        }
        Fight(1, 2);
        Line(2, 1, 2);
        CArmy& first = Line(1, 4, 3);
        Arrive(first, 4, 1);
        Line(2, 3, 1);
        CArmy& second = Line(1, 4, 1);
        Arrive(second, 4, 3);
        CArmy& besieger = Line(1, 2, 2);
        Manager().CreateCombat(Province(2), COMBAT_SIEGE, besieger, nullptr);
        Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
        Province(2).SetGarrison(CFixedPoint(1000));
        Manager().DailyPass(nullptr);
        ASSERT_EQ(Kinds(), (std::vector<int32_t>{COMBAT_LAND, COMBAT_LAND, COMBAT_SIEGE})) << load;
        if (load) {
            const std::string save = "date=\"1460.2.3\"\n}\n";
            CMemoryBuffer buffer(save.data(), save.size());
            CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
            ASSERT_TRUE(GetCurrentGameState().Load(reader));
        } else {
            GetCurrentGameState().Reset();
        }
        EXPECT_EQ(Manager().CountCombats(), 0) << load;
        const CCurrentGameState& game = GetCurrentGameState();
        for (int32_t id = 0; id < game.GetProvinceCount(); ++id) {
            const CProvince* province = game.GetProvince(id);
            if (!province) continue;
            EXPECT_EQ(province->GetCombat(), nullptr) << id << " " << load;
            EXPECT_EQ(province->GetSiege(), nullptr) << id << " " << load;
        }
        for (const int32_t index : {1, 2, 3}) {
            for (const auto& unit : Country(index).GetUnits()) {
                EXPECT_FALSE(unit->IsInCombat()) << load;
                EXPECT_FALSE(unit->IsInSiege()) << load;
                EXPECT_EQ(unit->GetCombat(), nullptr) << load;
            }
        }
        // The units the load dropped were the game's before: none is left to a country.
        if (load)
            for (const int32_t index : {1, 2, 3}) EXPECT_TRUE(Country(index).GetUnits().empty()) << index;
        Manager().DailyPass(nullptr);
        EXPECT_EQ(Manager().CountCombats(), 0) << load;
        Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint());
        for (const int32_t index : {1, 2, 3})
            while (!Country(index).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(index).GetUnits().front());
    }
}

}  // namespace
