// Where battles meet the rest of the game, in the unit world: the winner of a battle besieges or takes
// the province the same day, a stale war's white peace in the game's daily pass ends its battle and
// lets the countries' other armies look for fights, the siege's first daily steps (waiting for a
// battle, letting go of besiegers, dissolving), peace ending a siege, a new path leaving a battle or a
// siege, reserves read back (into a running game too), a saved fortress side naming a unit or
// besiegers naming a fleet, a fleet in port kept out of a siege, the sides' countries after a change
// of tag, and an annexed country's armies leaving their combats.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combatworld.h"
#include "definitions/building.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"

namespace {

class CombatGaps : public CCombatWorld {
protected:
    // A war of the attacker on the defender.
    CWar& War(int32_t attacker, int32_t defender) {
        CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
        war.AddAttacker(Tag(attacker));
        war.AddDefender(Tag(defender));
        return war;
    }
    // The province owned and held by the country, with a fort (level 1) or none: a building, which
    // the province's modifiers keep when they are rebuilt.
    void Hold(int32_t provinceId, int32_t owner, bool fort) {
        Own(provinceId, owner);
        Province(provinceId).SetController(Tag(owner), Today(), false);
        const CBuilding& building = *CBuildingDatabase::GetInstance().FindBuilding("fort");
        if (fort) Province(provinceId).AddBuilding(building, false);
        else if (Province(provinceId).HasBuilding(building)) Province(provinceId).RemoveBuilding(building, false);
        Province(provinceId).RecalculateModifier();
        ASSERT_EQ(Province(provinceId).GetFortLevel(), fort ? 1 : 0);
    }
    static void SetMorale(CUnit& unit, int32_t raw) {
        for (const auto& subUnit : unit.GetSubUnits()) subUnit->SetMorale(CFixedPoint::FromRaw(raw));
    }
    // The unit's whole strength in its first regiment, the others emptied.
    static void SetStrength(CUnit& unit, int32_t raw) {
        for (const auto& subUnit : unit.GetSubUnits())
            subUnit->SetStrength(CFixedPoint::FromRaw(subUnit == unit.GetSubUnits().front() ? raw : 0));
    }
    static int32_t CountKind(int32_t kind) {
        int32_t count = 0;
        for (const auto* node = Manager().GetCombats().GetHead(); node; node = node->next)
            if (!node->removed && node->value->GetKind() == kind) ++count;
        return count;
    }
    static std::string IdText(const CReferenceObject& object) {
        return "id=" + std::to_string(object.GetObjectId().id) + " idtype=" + std::to_string(object.GetObjectId().type);
    }
    static std::vector<SObjectId> ReserveIds(const CCombat& combat, bool attacker) {
        const auto* side = static_cast<const CLandCombatant*>(attacker ? combat.GetAttacker() : combat.GetDefender());
        std::vector<SObjectId> ids;
        for (const auto* node = side->GetReserves().GetHead(); node; node = node->next)
            if (!node->removed) ids.push_back(node->value->GetObjectId());
        return ids;
    }
    void DeleteAllUnits() {
        Manager().Clear();
        for (int32_t index = 1; index <= 3; ++index)
            while (!Country(index).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(index).GetUnits().front());
    }
};

// The defender of a province, its morale broken, loses on the first day; the same day the winner
// besieges the province when it is fortified and takes control of it when it is not.
TEST_F(CombatGaps, TheWinnerOfABattleBesiegesOrTakesTheProvinceTheSameDay) {
    struct Case {
        const char* what;
        bool fort;
        bool siege;
        bool taken;
    };
    for (const Case& c : std::vector<Case>{{"fortified", true, true, false}, {"unfortified", false, false, true}}) {
        Hold(2, 2, c.fort);
        War(1, 2);
        CArmy& defender = Line(2, 2, 1);
        SetMorale(defender, 100);
        CArmy& attacker = Line(1, 1, 3);
        Arrive(attacker, 1, 2);
        ASSERT_TRUE(attacker.IsInCombat()) << c.what;
        ASSERT_EQ(Province(2).GetSiege(), nullptr) << c.what;
        ASSERT_EQ(Province(2).GetController(), Tag(2)) << c.what;
        Manager().DailyPass(nullptr);
        EXPECT_EQ(CountKind(COMBAT_LAND), 0) << c.what;
        EXPECT_FALSE(attacker.IsInCombat()) << c.what;
        EXPECT_EQ(attacker.IsInSiege(), c.siege) << c.what;
        EXPECT_EQ(CountKind(COMBAT_SIEGE), c.siege ? 1 : 0) << c.what;
        if (c.siege) {
            ASSERT_NE(Province(2).GetSiege(), nullptr) << c.what;
            EXPECT_TRUE(Province(2).GetSiege()->GetAttacker()->HasUnit(attacker)) << c.what;
        }
        EXPECT_EQ(Province(2).GetController() == Tag(1), c.taken) << c.what;
        DeleteAllUnits();
        EndAllWars();
    }
}

// A war without an event for three years ends in white peace in the game's daily pass: its battle
// ends before it is fought again, and the armies of its countries are looked at where they stand,
// so one standing beside an enemy of another war attacks it. A battle's day keeps its war alive.
TEST_F(CombatGaps, AStaleWarsWhitePeaceInTheDailyPassEndsItsBattle) {
    Hold(1, 2, false);
    Hold(3, 3, false);
    CWar& stale = War(1, 2);
    CWar& other = War(1, 3);
    CArmy& defender = Line(2, 1, 2);
    CArmy& attacker = Line(1, 4, 2);
    Arrive(attacker, 4, 1);
    const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
    ASSERT_NE(battle, nullptr);
    // A day fought marks the war active.
    stale.SetLastEventDate(CZAMDate(std::string("1400.1.1")));
    Manager().DailyPass(nullptr);
    ASSERT_EQ(Manager().GetSharedCombat(battle.get()), battle);
    EXPECT_EQ(stale.GetLastEventDate().GetTime(), Today().GetTime());
    // Raised, not arrived: they do not fight yet.
    CArmy& waiting = Line(1, 3, 1);
    CArmy& enemy = Line(3, 3, 1);
    ASSERT_EQ(Province(3).GetCombat(), nullptr);
    stale.SetLastEventDate(CZAMDate(std::string("1400.1.1")));
    other.SetLastEventDate(Today());
    const int32_t dayBefore = battle->GetDay();
    GetCurrentGameState().DailyPass();
    EXPECT_TRUE(stale.GetAttackers().empty());
    EXPECT_EQ(GetCurrentGameState().GetActiveWars().FindNode(&stale), nullptr);
    EXPECT_EQ(Manager().GetSharedCombat(battle.get()), nullptr);
    EXPECT_EQ(battle->GetDay(), dayBefore);
    EXPECT_FALSE(attacker.IsInCombat());
    EXPECT_FALSE(defender.IsInCombat());
    EXPECT_EQ(Province(1).GetCombat(), nullptr);
    const std::shared_ptr<CCombat> newBattle = Province(3).GetCombat();
    ASSERT_NE(newBattle, nullptr);
    EXPECT_TRUE(newBattle->GetAttacker()->HasUnit(waiting));
    EXPECT_TRUE(newBattle->GetDefender()->HasUnit(enemy));
}

// The siege's first steps: the day is counted; while a battle runs in the province the siege waits
// and stops its assault; a besieger that can no longer besiege is let go; without a besieger, or
// without a war on the province's controller, the siege dissolves.
TEST_F(CombatGaps, TheSiegesFirstStepsWaitLetGoAndDissolve) {
    struct Case {
        const char* what;
        std::function<void(CWar&, CArmy& first, CArmy& second)> prepare;
        bool over;
        std::vector<bool> besieging;  // first, second
        bool assault;
    };
    const std::vector<Case> cases{
        {"nothing in the way", [](CWar&, CArmy&, CArmy&) {}, false, {true, true}, false},
        {"a battle in the province",
         [this](CWar&, CArmy&, CArmy&) {
             Province(2).GetSiege()->SetAssault(true);
             CArmy& relief = Line(2, 3, 1);
             Arrive(relief, 3, 2);
             ASSERT_NE(Province(2).GetCombat(), nullptr);
         },
         false, {true, true}, false},
        {"a besieger retreating", [](CWar&, CArmy&, CArmy& second) { second.SetRetreating(true); }, false, {true, false}, false},
        {"a besieger worn out", [](CWar&, CArmy& first, CArmy&) { SetStrength(first, 1); }, false, {false, true}, false},
        {"no besieger left",
         [](CWar&, CArmy& first, CArmy& second) {
             SetStrength(first, 1);
             second.SetRetreating(true);
         },
         true, {false, false}, false},
        {"peace with the controller", [this](CWar& war, CArmy&, CArmy&) { war.RemoveAttacker(Tag(1)); }, true, {true, true}, false},
    };
    for (const Case& c : cases) {
        Hold(2, 2, true);
        CWar& war = War(1, 2);
        CArmy& first = Line(1, 1, 2);
        CArmy& second = Line(1, 1, 2);
        Arrive(first, 1, 2);
        Arrive(second, 1, 2);
        const std::shared_ptr<CSiegeCombat> siege = Province(2).GetSiege();
        ASSERT_NE(siege, nullptr) << c.what;
        ASSERT_EQ(siege->GetAttacker()->CountUnits(), 2) << c.what;
        // A garrison the first day's roll cannot take, so that only the first steps decide; only the
        // battle case assaults (a battle in the province stops the assault).
        Province(2).SetGarrison(CFixedPoint(1000));
        c.prepare(war, first, second);
        EXPECT_EQ(siege->DailyStep(nullptr), c.over) << c.what;
        EXPECT_EQ(siege->GetTotal(), 1) << c.what;
        EXPECT_EQ(siege->IsAssaulting(), c.assault) << c.what;
        EXPECT_EQ(siege->GetAttacker()->HasUnit(first), c.besieging[0]) << c.what;
        EXPECT_EQ(siege->GetAttacker()->HasUnit(second), c.besieging[1]) << c.what;
        EXPECT_EQ(first.IsInSiege(), c.besieging[0]) << c.what;
        EXPECT_EQ(second.IsInSiege(), c.besieging[1]) << c.what;
        // The manager's pass ends a dissolved siege and nobody takes the province.
        if (c.over) {
            Manager().DailyPass(nullptr);
            EXPECT_EQ(Manager().GetSharedCombat(siege.get()), nullptr) << c.what;
            EXPECT_EQ(Province(2).GetSiege(), nullptr) << c.what;
            EXPECT_FALSE(first.IsInSiege()) << c.what;
            EXPECT_FALSE(second.IsInSiege()) << c.what;
            EXPECT_EQ(Province(2).GetController(), Tag(2)) << c.what;
        }
        DeleteAllUnits();
        EndAllWars();
    }
}

// Peace ends a siege whichever of the two countries sees its war status change: the besieger's
// through its units, the province's holder, which has no units, through the provinces it controls.
TEST_F(CombatGaps, PeaceEndsASiege) {
    for (const int32_t changed : {1, 2}) {
        Hold(2, 2, true);
        CWar& war = War(1, 2);
        CArmy& besieger = Line(1, 1, 2);
        Arrive(besieger, 1, 2);
        const std::shared_ptr<CSiegeCombat> siege = Province(2).GetSiege();
        ASSERT_NE(siege, nullptr) << changed;
        war.RemoveAttacker(Tag(1));
        war.RemoveDefender(Tag(2));
        ASSERT_TRUE(Country(2).GetUnits().empty());
        Country(changed).OnWarStatusChanged();
        EXPECT_EQ(Manager().GetSharedCombat(siege.get()), nullptr) << changed;
        EXPECT_EQ(Province(2).GetSiege(), nullptr) << changed;
        EXPECT_FALSE(besieger.IsInSiege()) << changed;
        EXPECT_EQ(Province(2).GetController(), Tag(2)) << changed;
        DeleteAllUnits();
        EndAllWars();
    }
}

// A unit given a new path leaves its battle (falling back) or its siege; the last besieger to leave
// takes the siege with it, the last attacker to leave has the battle reported and ended next day.
TEST_F(CombatGaps, ANewPathLeavesTheBattleOrTheSiege) {
    struct Case {
        const char* what;
        bool siege;
        int32_t units;
        bool combatStays;
    };
    const std::vector<Case> cases{
        {"one of two attackers", false, 2, true},
        {"the last attacker", false, 1, false},
        {"one of two besiegers", true, 2, true},
        {"the last besieger", true, 1, false},
    };
    for (const Case& c : cases) {
        Hold(2, 2, c.siege);
        War(1, 2);
        if (!c.siege) Line(2, 2, 3);
        std::vector<CArmy*> armies;
        for (int32_t n = 0; n < c.units; ++n) {
            armies.push_back(&Line(1, 1, 2));
            Arrive(*armies.back(), 1, 2);
        }
        const std::shared_ptr<CCombat> combat =
            c.siege ? std::shared_ptr<CCombat>(Province(2).GetSiege()) : Province(2).GetCombat();
        ASSERT_NE(combat, nullptr) << c.what;
        ASSERT_EQ(combat->GetAttacker()->CountUnits(), c.units) << c.what;
        CArmy& leaving = *armies.back();
        CList<int32_t> path;
        path.AddTail(1);
        leaving.AddMovement(path, true);
        EXPECT_TRUE(leaving.IsMoving()) << c.what;
        EXPECT_FALSE(combat->GetAttacker()->HasUnit(leaving)) << c.what;
        EXPECT_FALSE(leaving.IsInCombat()) << c.what;
        EXPECT_FALSE(leaving.IsInSiege()) << c.what;
        EXPECT_EQ(leaving.IsRetreating(), !c.siege) << c.what;
        EXPECT_EQ(combat->GetAttacker()->CountUnits(), c.units - 1) << c.what;
        if (c.siege) {
            EXPECT_EQ(Manager().GetSharedCombat(combat.get()) != nullptr, c.combatStays) << c.what;
            EXPECT_EQ(Province(2).GetSiege() != nullptr, c.combatStays) << c.what;
        } else {
            EXPECT_EQ(combat->IsReported(), !c.combatStays) << c.what;
            if (!c.combatStays) {
                Manager().DailyPass(nullptr);
                EXPECT_EQ(Manager().GetSharedCombat(combat.get()), nullptr) << c.what;
                EXPECT_EQ(Province(2).GetCombat(), nullptr) << c.what;
            }
        }
        if (c.combatStays) EXPECT_TRUE(combat->GetAttacker()->HasUnit(*armies.front())) << c.what;
        DeleteAllUnits();
        EndAllWars();
    }
}

// Twenty regiments against three leave fourteen in reserve: the saved "reserves" read back into the
// same regiments in the same order, and the battle writes back alike and fights on.
TEST_F(CombatGaps, ReservesReadBackIntoTheSameRegiments) {
    Hold(1, 2, false);
    War(1, 2);
    Line(2, 1, 3);
    CArmy& attacker = Line(1, 4, 20);
    Arrive(attacker, 4, 1);
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    const std::vector<SObjectId> reserves = ReserveIds(*Province(1).GetCombat(), true);
    ASSERT_EQ(reserves.size(), 14u);
    const std::string text = definitions_test::WriteMembers(Manager());
    ASSERT_NE(text.find("reserves"), std::string::npos);
    Manager().Clear();
    ASSERT_FALSE(attacker.IsInCombat());
    CLogRecorder log;
    definitions_test::ReadFromText(Manager(), text);
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    EXPECT_EQ(ReserveIds(*Province(1).GetCombat(), true), reserves);
    EXPECT_EQ(definitions_test::WriteMembers(Manager()), text);
    Manager().DailyPass(nullptr);
}

// A battle read while the game runs (a save loaded over a running game) stands as it was saved: the
// units read for a side send no regiment to the reserves, so no row entry is refused as placed twice,
// and the battle writes back alike. An army that joins afterwards still waits in the reserves.
TEST_F(CombatGaps, ABattleReadIntoARunningGameKeepsItsRows) {
    Hold(1, 2, false);
    War(1, 2);
    Line(2, 1, 3);
    CArmy& attacker = Line(1, 4, 8);
    Arrive(attacker, 4, 1);
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    const std::vector<SObjectId> reserves = ReserveIds(*Province(1).GetCombat(), true);
    ASSERT_EQ(reserves.size(), 2u);
    const std::string text = definitions_test::WriteMembers(Manager());
    Manager().Clear();
    GetCurrentGameState().SetGameStarted(true);
    CLogRecorder log;
    definitions_test::ReadFromText(Manager(), text);
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    ASSERT_NE(Province(1).GetCombat(), nullptr);
    EXPECT_EQ(ReserveIds(*Province(1).GetCombat(), true), reserves);
    EXPECT_EQ(definitions_test::WriteMembers(Manager()), text);
    CArmy& reinforcement = Line(1, 4, 2);
    Arrive(reinforcement, 4, 1);
    std::vector<SObjectId> expected = reserves;
    for (const auto& regiment : reinforcement.GetSubUnits()) expected.push_back(regiment->GetObjectId());
    EXPECT_EQ(ReserveIds(*Province(1).GetCombat(), true), expected);
    GetCurrentGameState().SetGameStarted(false);
}

// A saved siege whose fortress side names an army, or whose besiegers name a fleet, is refused that
// unit with a log line: the unit is in no siege, the besiegers are read as saved, and the siege
// writes back as before.
TEST_F(CombatGaps, AUnitSavedOnTheFortressSideOrAFleetBesiegingIsRefused) {
    Hold(2, 2, true);
    War(1, 2);
    CArmy& besieger = Line(1, 1, 2);
    Arrive(besieger, 1, 2);
    CArmy& bystander = Line(1, 2, 1);
    CNavy& fleet = Raise<CNavy>(1, 2);
    ASSERT_NE(Province(2).GetSiege(), nullptr);
    ASSERT_FALSE(bystander.IsInSiege());
    const std::string text = definitions_test::WriteMembers(Manager());
    struct Case {
        const char* what;
        const char* side;
        const CUnit* unit;
    };
    for (const Case& c : std::vector<Case>{{"an army in the fortress", "defender={", &bystander},
                                           {"a fleet besieging", "attacker={", &fleet}}) {
        Manager().Clear();
        std::string changed = text;
        const size_t at = changed.find(c.side);
        ASSERT_NE(at, std::string::npos) << c.what;
        changed.insert(at + std::string(c.side).size(), "\nunit={ " + IdText(*c.unit) + " }");
        CLogRecorder log;
        definitions_test::ReadFromText(Manager(), changed);
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << c.what;
        const std::shared_ptr<CSiegeCombat> siege = Province(2).GetSiege();
        ASSERT_NE(siege, nullptr) << c.what;
        EXPECT_EQ(siege->GetDefender()->CountUnits(), 0) << c.what;
        EXPECT_EQ(siege->GetAttacker()->CountUnits(), 1) << c.what;
        EXPECT_FALSE(c.unit->IsInSiege()) << c.what;
        EXPECT_TRUE(besieger.IsInSiege()) << c.what;
        EXPECT_TRUE(siege->GetAttacker()->HasUnit(besieger)) << c.what;
        EXPECT_EQ(definitions_test::WriteMembers(Manager()), text) << c.what;
        Province(2).SetGarrison(CFixedPoint(1000));
        EXPECT_FALSE(siege->DailyStep(nullptr)) << c.what;
    }
}

// A fleet lying in the port of a province besieged by its country's army takes no part in the
// siege, neither when the siege begins nor when the fleet is handed to the manager later: a siege is
// the armies' business.
TEST_F(CombatGaps, AFleetInPortBesiegesNothing) {
    Hold(2, 2, true);
    War(1, 2);
    CNavy& fleet = Raise<CNavy>(1, 2);
    CArmy& army = Line(1, 1, 2);
    Arrive(army, 1, 2);
    const std::shared_ptr<CSiegeCombat> siege = Province(2).GetSiege();
    ASSERT_NE(siege, nullptr);
    EXPECT_TRUE(army.IsInSiege());
    EXPECT_FALSE(fleet.IsInSiege());
    EXPECT_FALSE(siege->GetAttacker()->HasUnit(fleet));
    Manager().HandleUnitArrival(fleet, Province(2));
    EXPECT_FALSE(fleet.IsInSiege());
    EXPECT_EQ(siege->GetAttacker()->CountUnits(), 1);
}

// The sides name the countries their units answer to now: after a change of tag the battle's
// attacker and the besiegers name the new tag, as a game loaded then reads them, so the battle is
// still justified by the war that moved with the tag, and its tradition and the province taken go to
// the country that fought, not to the one that now bears its old tag.
TEST_F(CombatGaps, ASidesCountriesFollowAChangeOfTag) {
    for (const bool siege : {false, true}) {
        Hold(2, 2, siege);
        War(1, 2);
        CArmy* defender = siege ? nullptr : &Line(2, 2, 1);
        if (defender) SetMorale(*defender, 100);
        CArmy& attacker = Line(1, 1, 3);
        Arrive(attacker, 1, 2);
        const std::shared_ptr<CCombat> combat =
            siege ? std::shared_ptr<CCombat>(Province(2).GetSiege()) : Province(2).GetCombat();
        ASSERT_NE(combat, nullptr) << siege;
        // The country that fights (index 1) takes the tag of index 3; the one of index 3 takes 1.
        GetCurrentGameState().ChangeTag(Tag(1), Tag(3));
        ASSERT_EQ(attacker.GetOwner(), Tag(3)) << siege;
        ASSERT_TRUE(Country(3).IsAtWarWith(Tag(2))) << siege;
        ASSERT_FALSE(Country(1).IsAtWarWith(Tag(2))) << siege;
        const std::vector<CCountryTag>& countries = combat->GetAttacker()->GetCountries();
        ASSERT_EQ(countries.size(), 1u) << siege;
        EXPECT_EQ(countries.front().GetCode(), Tag(3).GetCode()) << siege;
        EXPECT_TRUE(combat->IsStillValid()) << siege;
        CFixedPoint fighter;
        CFixedPoint bystander;
        Country(3).GetArmyTradition(fighter);
        Country(1).GetArmyTradition(bystander);
        if (siege) {
            Province(2).SetGarrison(CFixedPoint(50));
            EXPECT_TRUE(static_cast<CSiegeCombat&>(*combat).DailyStep(nullptr)) << siege;
            EXPECT_EQ(Province(2).GetController().GetCode(), Tag(3).GetCode()) << siege;
        } else {
            Manager().DailyPass(nullptr);
            EXPECT_EQ(Manager().GetSharedCombat(combat.get()), nullptr) << siege;
        }
        CFixedPoint fighterAfter;
        CFixedPoint bystanderAfter;
        Country(3).GetArmyTradition(fighterAfter);
        Country(1).GetArmyTradition(bystanderAfter);
        EXPECT_GT(fighterAfter, fighter) << siege;
        EXPECT_EQ(bystanderAfter, bystander) << siege;
        GetCurrentGameState().ChangeTag(Tag(1), Tag(3));
        DeleteAllUnits();
        EndAllWars();
    }
}

// A country annexed while its armies fight and besiege drops them without a deletion: each leaves
// the battle and the siege it stands in, and the next day ends both without touching them.
TEST_F(CombatGaps, AnAnnexedCountrysArmiesLeaveTheirBattleAndSiege) {
    Hold(2, 3, true);
    Hold(1, 2, false);
    War(1, 2);
    War(1, 3);
    CArmy& defender = Line(2, 1, 2);
    CArmy& attacker = Line(1, 4, 2);
    Arrive(attacker, 4, 1);
    CArmy& besieger = Line(1, 1, 2);
    Arrive(besieger, 1, 2);
    const std::shared_ptr<CCombat> battle = Province(1).GetCombat();
    const std::shared_ptr<CSiegeCombat> siege = Province(2).GetSiege();
    ASSERT_NE(battle, nullptr);
    ASSERT_NE(siege, nullptr);
    ASSERT_TRUE(battle->GetDefender()->HasUnit(defender));
    Country(3).Annex(Tag(1));
    EXPECT_TRUE(Country(1).GetUnits().empty());
    EXPECT_EQ(battle->GetAttacker()->CountUnits(), 0);
    EXPECT_EQ(siege->GetAttacker()->CountUnits(), 0);
    Manager().DailyPass(nullptr);
    EXPECT_EQ(Manager().CountCombats(), 0);
    EXPECT_FALSE(defender.IsInCombat());
}

}  // namespace
