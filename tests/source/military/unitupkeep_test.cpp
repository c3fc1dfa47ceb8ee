// How units are kept up and worn down in the command tests' unit world: reinforcement and repair,
// the province to retreat to, siege readiness, the attrition value and its application (looting,
// ships hit and sunk, the country's strength sums after it), and the attrition tooltip. The province
// values the rules read are set on the province's modifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "country/countrydatabase.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "randomdraws.h"

namespace {

class UnitUpkeep : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_transport, "type = transport");
    }
    void TearDown() override {
        CUnitWorld::TearDown();
        CDefines::Release();
    }

    // Military defines 28 and 29 set, every other kept.
    static void SetUpkeepDefines(int32_t reinforcement, int32_t repair) {
        std::string list = "military = { ";
        for (int32_t i = 0; i < 28; ++i) list += Decimal(CDefines::GetInstance().GetMilitary(i).GetRaw()) + " ";
        list += Decimal(reinforcement) + " " + Decimal(repair) + " }";
        definitions_test::ReadFromText(CDefines::GetInstance(), list);
    }
    static std::string Decimal(int32_t raw) {
        return std::to_string(raw / 1000) + "." + std::to_string(1000 + raw % 1000).substr(1);
    }
    static CFixedPoint Manpower(const CCountry& country) {
        CFixedPoint manpower;
        country.GetManpower(manpower);
        return manpower;
    }
    // Treasury and pending income together.
    static int32_t Money(const CCountry& country) {
        CFixedPoint income;
        country.GetCurrentIncome(income);
        return Treasury(country).GetRaw() + income.GetRaw();
    }
    // The province's supply limit, maximum attrition and attrition from its modifier (a land
    // province without owner: the supply limit is 1.000 + the modifier's).
    void SetSupply(int32_t provinceId, int32_t supplyRaw, int32_t maxAttrition, int32_t attritionRaw = 0) const {
        CProvinceModifier& modifier = Province(provinceId).GetModifier();
        modifier.SetValue(MODIFIER_SUPPLY_LIMIT, CFixedPoint::FromRaw(supplyRaw - 1000));
        modifier.SetValue(MODIFIER_MAX_ATTRITION, CFixedPoint(maxAttrition));
        modifier.SetValue(MODIFIER_ATTRITION, CFixedPoint::FromRaw(attritionRaw));
    }
    CFixedPoint Score(const CUnit& unit, int32_t neighbour) const {
        const CProvinceTemplate& place = unit.GetLocation()->GetTemplate();
        const int32_t index = place.IndexOfNeighbour(neighbour);
        return index < 0 ? CFixedPoint::FromRaw(-1) : unit.GetRetreatScore(place.GetAdjacency(index));
    }
    // A unit of a country of the code (made when missing) in the province.
    CUnit& RaiseFor(const char* code, int32_t provinceId, bool navy) {
        CCountryTag tag = CCountryDatabase::GetInstance().FindTag(code);
        if (!tag.IsValid()) {
            tag = CCountryDatabase::GetInstance().AddCountry(code);
            GetCurrentGameState().SetupCountries();
        }
        std::unique_ptr<CUnit> made;
        if (navy) made = std::make_unique<CNavy>();
        else made = std::make_unique<CArmy>();
        made->AssignNewId();
        AddSubUnit(*made, 1000);
        CUnit& unit = tag.GetCountry()->AddUnit(std::move(made));
        unit.MoveToProvince(Province(provinceId));
        m_foreign.push_back(&unit);
        return unit;
    }
    void DeleteForeign() {
        for (CUnit* unit : m_foreign) GetCurrentGameState().DeleteUnit(*unit);
        m_foreign.clear();
    }

    CSubUnitDefinition m_transport{"upkeep_transport", 0};
    std::vector<CUnit*> m_foreign;
};

// Regiments at 0.500 and 0.900 in their own province with land maintenance 1.000 and define 28 at
// 0.200 take 0.400 a month each: with 0.300 manpower the estimate is 0.400, the reinforcement draws
// 0.300 for the first and nothing for the second. A mercenary refills without manpower.
TEST_F(UnitUpkeep, ArmiesReinforceFromManpowerAndFleetsRepairInPort) {
    SetUpkeepDefines(200, 100);
    Own(2, 1);
    Country(1).SetMaintenance(CFixedPoint(1), CFixedPoint(1));
    Country(1).SetManpower(CFixedPoint::FromRaw(300));
    CArmy& army = Raise<CArmy>(1, 2, {500, 900});
    EXPECT_EQ(army.GetReinforceRate().GetRaw(), 400);
    EXPECT_EQ(army.GetReinforcement().GetRaw(), 400);
    EXPECT_EQ(Manpower(Country(1)).GetRaw(), 300);
    CFixedPoint drawn;
    EXPECT_EQ(army.Reinforce(drawn, true).GetRaw(), 300);
    EXPECT_EQ(drawn.GetRaw(), 300);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>{800, 900}));
    EXPECT_EQ(Manpower(Country(1)).GetRaw(), 0);

    CArmy& hired = Raise<CArmy>(1, 3, {500}, true);  // away from home: 0.200
    EXPECT_EQ(hired.GetReinforcement().GetRaw(), 0);
    EXPECT_EQ(hired.Reinforce(drawn, true).GetRaw(), 0);
    EXPECT_EQ(Strengths(hired), std::vector<int32_t>{700});

    CNavy& atSea = Raise<CNavy>(1, 5, {500});
    CNavy& inPort = Raise<CNavy>(1, 2, {500});
    atSea.Reinforce(drawn, true);
    inPort.Reinforce(drawn, true);
    EXPECT_EQ(drawn.GetRaw(), 0);
    EXPECT_EQ(Strengths(atSea), std::vector<int32_t>{500});
    EXPECT_EQ(Strengths(inPort), std::vector<int32_t>{600});
    EXPECT_EQ(inPort.GetReinforcement().GetRaw(), 0);
}

// A unit's morale recovery moves each sub-unit by its own rule towards its maximum (a regular
// regiment's the land morale, a mercenary's the hired one, a ship's the naval one): sub-units that
// stand at their maxima stay there, and a morale changed after the unit's facts were kept (set, or
// read above the maximum) is recovered again.
TEST_F(UnitUpkeep, MoraleRecoversTowardsEachSubUnitsMaximumAfterEveryChange) {
    Own(2, 1);
    CArmy& army = Raise<CArmy>(1, 2, {1000, 1000});
    CSubUnit& hired = AddSubUnit(army, 1000, true);
    CNavy& navy = Raise<CNavy>(1, 5, {1000, 1000});
    // The maxima, as sub-units brought up from 0 reach them.
    for (const auto& subUnit : army.GetSubUnits()) subUnit->SetMorale(CFixedPoint());
    for (const auto& subUnit : navy.GetSubUnits()) subUnit->SetMorale(CFixedPoint());
    for (int32_t step = 0; step < 10; ++step) {
        army.RecoverMorale();
        navy.RecoverMorale();
    }
    const CFixedPoint land = army.GetSubUnits().front()->GetMorale();
    const CFixedPoint mercenary = hired.GetMorale();
    const CFixedPoint naval = navy.GetSubUnits().front()->GetMorale();
    ASSERT_GT(land.GetRaw(), 0);
    ASSERT_GT(naval.GetRaw(), 0);
    CSubUnit& regiment = *army.GetSubUnits()[1];
    CSubUnit& ship = *navy.GetSubUnits()[1];
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"all at their maxima", [] {}},
        {"a regiment lowered", [&] { regiment.SetMorale(CFixedPoint::FromRaw(std::max(land.GetRaw() - 700, 0))); }},
        {"the mercenary lowered", [&] { hired.SetMorale(CFixedPoint::FromRaw(100)); }},
        {"a regiment read above its maximum", [&] { definitions_test::ReadFromText(regiment, "morale = 9"); }},
        {"a ship lowered", [&] { ship.SetMorale(CFixedPoint::FromRaw(50)); }},
    };
    // What the sub-unit's own rule makes of a morale.
    const auto recovered = [](CFixedPoint morale, CFixedPoint maximum) {
        CRegiment probe;
        probe.SetMorale(morale);
        probe.RecoverMorale(maximum);
        return probe.GetMorale();
    };
    for (const auto& [name, step] : steps) {
        step();
        // Twice: the facts worked out, then kept.
        for (int32_t round = 0; round < 2; ++round) {
            std::vector<CFixedPoint> expected;
            for (const auto& subUnit : army.GetSubUnits())
                expected.push_back(recovered(subUnit->GetMorale(), subUnit->IsMercenary() ? mercenary : land));
            for (const auto& subUnit : navy.GetSubUnits()) expected.push_back(recovered(subUnit->GetMorale(), naval));
            army.RecoverMorale();
            navy.RecoverMorale();
            std::vector<CFixedPoint> after;
            for (const auto& subUnit : army.GetSubUnits()) after.push_back(subUnit->GetMorale());
            for (const auto& subUnit : navy.GetSubUnits()) after.push_back(subUnit->GetMorale());
            EXPECT_EQ(after, expected) << name << ", round " << round;
        }
    }
}

// What an army takes is what each regiment lacks, never a share of the total: a regiment read above
// full makes up for none of another's lack. An army that lacks nothing takes nothing, and once a
// regiment loses strength (the army's kept sums are told) it is refilled again. Rate 0.400, manpower
// 1.000.
TEST_F(UnitUpkeep, ArmiesTakeWhatTheirRegimentsLackAndNothingWhenFull) {
    SetUpkeepDefines(200, 100);
    Own(2, 1);
    Country(1).SetMaintenance(CFixedPoint(1), CFixedPoint(1));
    struct Case { const char* name; std::vector<int32_t> strengths; const char* readFirst; int32_t drawn;
                  std::vector<int32_t> after; };
    for (const auto& c : std::initializer_list<Case>{
             {"full", {1000, 1000}, nullptr, 0, {1000, 1000}},
             {"one short", {1000, 700}, nullptr, 300, {1000, 1000}},
             {"one above full, one short", {1000, 600}, "strength = 1.5", 400, {1500, 1000}},
             {"both short", {500, 900}, nullptr, 500, {900, 1000}}}) {
        Country(1).SetManpower(CFixedPoint(1));
        CArmy& army = Raise<CArmy>(1, 2, c.strengths);
        if (c.readFirst) definitions_test::ReadFromText(*army.GetSubUnits().front(), c.readFirst);
        CFixedPoint drawn;
        EXPECT_EQ(army.Reinforce(drawn, true).GetRaw(), c.drawn) << c.name;
        EXPECT_EQ(Strengths(army), c.after) << c.name;
        EXPECT_EQ(Manpower(Country(1)).GetRaw(), 1000 - c.drawn) << c.name;
    }
    CArmy& army = Raise<CArmy>(1, 2, {1000, 1000});
    Country(1).SetManpower(CFixedPoint(1));
    EXPECT_EQ(army.GetReinforcement().GetRaw(), 0);
    army.GetSubUnits()[1]->SetStrength(CFixedPoint::FromRaw(750));
    EXPECT_EQ(army.GetReinforcement().GetRaw(), 250);
    CFixedPoint drawn;
    EXPECT_EQ(army.Reinforce(drawn, true).GetRaw(), 250);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>{1000, 1000}));
    EXPECT_EQ(army.Reinforce(drawn, true).GetRaw(), 0);
    EXPECT_EQ(Manpower(Country(1)).GetRaw(), 750);
}

// Whatever happens to a unit's sub-units after its sums were asked for (a strength, a morale or the
// mercenary flag set, read from a save or taken by combat; a regiment handed to another army, read
// into it, disbanded or dead and removed), the unit answers and acts as a unit raised anew with the
// sub-units it ends with: the same sums, the same reinforcement and the same morale recovery.
TEST_F(UnitUpkeep, AUnitChangedAfterItsSumsWereAskedActsAsOneRaisedAnew) {
    SetUpkeepDefines(200, 100);
    Own(2, 1);
    Country(1).SetMaintenance(CFixedPoint(1), CFixedPoint(1));
    Country(1).SetManpower(CFixedPoint(5));
    // Sub-units at the maxima their rules reach from 0 (a regular regiment's, a mercenary's).
    CFixedPoint land, hired;
    {
        CArmy& probe = Raise<CArmy>(1, 2, {1000});
        CSubUnit& mercenary = AddSubUnit(probe, 1000, true);
        for (const auto& subUnit : probe.GetSubUnits()) subUnit->SetMorale(CFixedPoint());
        for (int32_t step = 0; step < 10; ++step) probe.RecoverMorale();
        land = probe.GetSubUnits().front()->GetMorale();
        hired = mercenary.GetMorale();
        GetCurrentGameState().DeleteUnit(probe);
    }
    ASSERT_GT(land.GetRaw(), 0);
    struct SStep {
        const char* name;
        std::function<void(CArmy& army, CArmy& other)> change;
    };
    const auto at = [](CArmy& army, size_t n) -> CSubUnit& { return *army.GetSubUnits()[n]; };
    const std::vector<SStep> steps{
        {"nothing", [](CArmy&, CArmy&) {}},
        {"a strength set", [&](CArmy& army, CArmy&) { at(army, 0).SetStrength(CFixedPoint::FromRaw(400)); }},
        {"a morale set", [&](CArmy& army, CArmy&) { at(army, 1).SetMorale(CFixedPoint::FromRaw(land.GetRaw() / 3)); }},
        {"a regiment hired", [&](CArmy& army, CArmy&) { at(army, 1).SetMercenary(true); }},
        {"a mercenary made regular", [&](CArmy& army, CArmy&) { at(army, 2).SetMercenary(false); }},
        {"a strength read", [&](CArmy& army, CArmy&) { definitions_test::ReadFromText(at(army, 0), "strength = 0.25"); }},
        {"a morale read", [&](CArmy& army, CArmy&) { definitions_test::ReadFromText(at(army, 0), "morale = 0.5"); }},
        {"a strength above full read", [&](CArmy& army, CArmy&) { definitions_test::ReadFromText(at(army, 0), "strength = 2.5"); }},
        {"a negative strength read", [&](CArmy& army, CArmy&) { definitions_test::ReadFromText(at(army, 1), "strength = -0.5"); }},
        {"a negative morale read", [&](CArmy& army, CArmy&) { definitions_test::ReadFromText(at(army, 1), "morale = -0.5"); }},
        {"a flag read", [&](CArmy& army, CArmy&) { definitions_test::ReadFromText(at(army, 0), "mercenary = yes"); }},
        {"a regiment read into it",
         [](CArmy& army, CArmy&) { definitions_test::ReadFromText(army, "regiment = { strength = 0.3 morale = 0.2 }"); }},
        {"combat losses taken",
         [&](CArmy& army, CArmy&) {
             at(army, 0).AddPendingLosses(CFixedPoint::FromRaw(300), CFixedPoint::FromRaw(200));
             army.ApplyPendingLosses();
         }},
        {"a regiment handed over",
         [&](CArmy& army, CArmy& other) { other.AddSubUnit(army.RemoveSubUnit(at(army, 0))); }},
        {"a regiment taken in",
         [&](CArmy& army, CArmy& other) { army.AddSubUnit(other.RemoveSubUnit(at(other, 0))); }},
        {"the mercenaries disbanded", [](CArmy& army, CArmy&) { army.RemoveMercenaries(); }},
        {"a dead regiment removed",
         [&](CArmy& army, CArmy&) {
             at(army, 0).SetStrength(CFixedPoint());
             army.RemoveDeadSubUnits(false);
         }},
    };
    // A new army of the same country and province whose sub-units are copies of the unit's.
    const auto anew = [&](const CArmy& army) -> CArmy& {
        CArmy& copy = Raise<CArmy>(1, 2, {});
        for (const auto& subUnit : army.GetSubUnits()) {
            auto made = std::make_unique<CRegiment>(subUnit->GetDefinition(), subUnit->IsMercenary());
            made->AssignNewId();
            // Read, as a save gives them, so that values outside the setters' bounds stay.
            const auto text = [](CFixedPoint value) {
                const int64_t raw = value.GetRaw();
                const int64_t size = raw < 0 ? -raw : raw;
                return std::string(raw < 0 ? "-" : "") + Decimal(static_cast<int32_t>(size));
            };
            definitions_test::ReadFromText(*made, "strength = " + text(subUnit->GetStrength()) +
                                                      " morale = " + text(subUnit->GetMorale()));
            EXPECT_EQ(made->GetStrength(), subUnit->GetStrength());
            EXPECT_EQ(made->GetMorale(), subUnit->GetMorale());
            copy.AddSubUnit(std::move(made));
        }
        return copy;
    };
    const auto morale = [](const CArmy& army) {
        std::vector<int32_t> values;
        for (const auto& subUnit : army.GetSubUnits()) values.push_back(subUnit->GetMorale().GetRaw());
        return values;
    };
    const auto sameAsAnew = [&](CArmy& army, const std::string& name) {
        CArmy& copy = anew(army);
        EXPECT_EQ(army.GetTotalStrength(), copy.GetTotalStrength()) << name;
        EXPECT_EQ(army.GetMissingStrength(), copy.GetMissingStrength()) << name;
        EXPECT_EQ(army.GetMissingNonMercenaryStrength(), copy.GetMissingNonMercenaryStrength()) << name;
        EXPECT_EQ(army.GetStrengthsByCategory(), copy.GetStrengthsByCategory()) << name;
        EXPECT_EQ(army.GetMercenaryStrengthsByCategory(), copy.GetMercenaryStrengthsByCategory()) << name;
        EXPECT_EQ(army.GetReinforcement(), copy.GetReinforcement()) << name;
        army.RecoverMorale();
        copy.RecoverMorale();
        EXPECT_EQ(morale(army), morale(copy)) << name;
        GetCurrentGameState().DeleteUnit(copy);
    };
    for (const SStep& step : steps) {
        // Full regiments at their maxima, so that the kept sums say the army lacks nothing.
        CArmy& army = Raise<CArmy>(1, 2, {1000, 1000});
        AddSubUnit(army, 1000, true, &m_knights);
        CArmy& other = Raise<CArmy>(1, 2, {600});
        for (CArmy* unit : {&army, &other})
            for (const auto& subUnit : unit->GetSubUnits()) subUnit->SetMorale(subUnit->IsMercenary() ? hired : land);
        for (CArmy* unit : {&army, &other}) {
            (void)unit->GetMissingStrength();
            unit->RecoverMorale();
        }
        step.change(army, other);
        sameAsAnew(army, std::string(step.name) + " (the unit)");
        sameAsAnew(other, std::string(step.name) + " (the other)");
        // Asked again, from the sums kept now.
        sameAsAnew(army, std::string(step.name) + " (the unit, kept)");
        GetCurrentGameState().DeleteUnit(army);
        GetCurrentGameState().DeleteUnit(other);
    }
}

// The unit's month: morale recovers even before the game has started; attrition (one draw) and
// reinforcement only once it has, and neither a retreating army nor one aboard a fleet is reinforced.
TEST_F(UnitUpkeep, TheMonthRecoversMoraleAlwaysAndReinforcesOnceTheGameRuns) {
    SetUpkeepDefines(200, 100);
    Country(1).SetMaintenance(CFixedPoint(1), CFixedPoint(1));
    Country(1).SetManpower(CFixedPoint(10));
    CArmy& standing = Raise<CArmy>(1, 3, {500});
    CArmy& fleeing = Raise<CArmy>(1, 3, {500});
    fleeing.SetRetreating(true);
    CNavy& fleet = Raise<CNavy>(1, 5, {1000}, false, &m_transport);
    CArmy& aboard = Raise<CArmy>(1, 5, {500});
    fleet.LoadArmy(aboard);
    const std::vector<CArmy*> armies{&standing, &fleeing, &aboard};
    for (CArmy* army : armies) army->GetSubUnits().front()->SetMorale(CFixedPoint());
    ASSERT_FALSE(GetCurrentGameState().IsGameStarted());
    int32_t draws = GetRandomCallCount();
    for (CArmy* army : armies) army->MonthlyUpdate();
    EXPECT_EQ(GetRandomCallCount(), draws);
    for (CArmy* army : armies) {
        EXPECT_GT(army->GetSubUnits().front()->GetMorale().GetRaw(), 0) << army->GetName();
        EXPECT_EQ(Strengths(*army), std::vector<int32_t>{500}) << army->GetName();
    }
    GetCurrentGameState().SetGameStarted(true);
    draws = GetRandomCallCount();
    for (CArmy* army : armies) army->MonthlyUpdate();
    GetCurrentGameState().SetGameStarted(false);
    EXPECT_EQ(GetRandomCallCount(), draws + 3);
    EXPECT_EQ(Strengths(standing), std::vector<int32_t>{700});
    EXPECT_EQ(Strengths(fleeing), std::vector<int32_t>{500});
    EXPECT_EQ(Strengths(aboard), std::vector<int32_t>{500});
}

// Retreat scores: enemies (1 / their sub-units, at least 0.050), a sea zone with room aboard, an own
// province; a stronger hostile garrison bars the way. Of equal scores the earlier neighbour wins.
TEST_F(UnitUpkeep, RetreatScoresRankTheNeighbours) {
    Fight(1, 2);
    CArmy& army = Raise<CArmy>(1, 3, {1000, 1000});
    CArmy& enemy = Raise<CArmy>(2, 2, {1000});
    EXPECT_EQ(Score(army, 2).GetRaw(), 1000);
    for (int i = 0; i < 29; ++i) AddSubUnit(enemy, 1000);
    EXPECT_EQ(Score(army, 2).GetRaw(), 50);
    GetCurrentGameState().DeleteUnit(enemy);
    EXPECT_EQ(Score(army, 5).GetRaw(), 0);  // no fleet to board
    Raise<CNavy>(1, 5, {1000, 1000}, false, &m_transport);
    EXPECT_EQ(Score(army, 5).GetRaw(), 3000);
    Own(2, 1);
    EXPECT_EQ(Score(army, 2).GetRaw(), 16000);

    // Held by the enemy: 2.000, unless its garrison outweighs the army.
    Own(2, 2);
    Province(2).SetController(Tag(2), Today(), false);
    Province(2).GetModifier().SetValue(MODIFIER_FORT_LEVEL, CFixedPoint(1));
    Province(2).SetGarrison(CFixedPoint(1000));
    ASSERT_EQ(Province(2).GetGarrison().GetRaw(), 1'000'000);
    EXPECT_EQ(Score(army, 2).GetRaw(), 2000);
    for (const auto& regiment : army.GetSubUnits()) regiment->SetStrength(CFixedPoint::FromRaw(450));
    EXPECT_EQ(Score(army, 2).GetRaw(), 0);

    // Two own provinces score alike: the earlier in the template's order is chosen.
    Own(2, 1);
    Province(2).SetController(Tag(1), Today(), false);
    Own(4, 1);
    const CProvinceTemplate& place = Province(3).GetTemplate();
    ASSERT_GE(place.IndexOfNeighbour(4), 0);
    const int32_t first = place.IndexOfNeighbour(2) < place.IndexOfNeighbour(4) ? 2 : 4;
    EXPECT_EQ(army.FindRetreatProvince(), &Province(first));

    // Rebels, natives and pirates stand.
    for (const char* code : {"REB", "NAT", "PIR"}) {
        CUnit& unit = RaiseFor(code, 3, false);
        EXPECT_EQ(unit.FindRetreatProvince(), nullptr) << code;
    }
    DeleteForeign();
}

// Ground that is not hostile: the location held by a country not at war with the owner, or, on
// enemy ground, an owned neighbour held by such a country that the owner may enter. Planning counts a
// province accessible with access to its owner, or at war with it.
TEST_F(UnitUpkeep, NonHostileGroundAndAccessForPlanning) {
    CArmy& army = Raise<CArmy>(1, 3, {1000});
    EXPECT_FALSE(army.HasNonHostileGround());  // no owner
    Own(3, 2);
    Province(3).SetController(Tag(2), Today(), false);
    EXPECT_TRUE(army.HasNonHostileGround());
    EXPECT_FALSE(army.IsAccessible(Province(3)));  // at peace, no access
    Fight(1, 2);
    EXPECT_TRUE(army.IsAccessible(Province(3)));
    EXPECT_FALSE(army.HasNonHostileGround());
    Own(2, 1);
    Province(2).SetController(Tag(1), Today(), false);
    EXPECT_TRUE(army.HasNonHostileGround());
    EXPECT_TRUE(army.IsAccessible(Province(2)));
    army.SetMustLeave(true);
    EXPECT_FALSE(army.HasNonHostileGround());
}

TEST_F(UnitUpkeep, OnlyAStandingUnitAboveTheLeastStrengthSieges) {
    CArmy& army = Raise<CArmy>(1, 2, {1});
    EXPECT_FALSE(army.CanSiege());
    army.GetSubUnits().front()->SetStrength(CFixedPoint::FromRaw(2));
    EXPECT_TRUE(army.CanSiege());
    army.SetPath(std::vector<int32_t>{3});
    EXPECT_FALSE(army.CanSiege());
    army.SetPath(std::vector<int32_t>{});
    army.SetRetreating(true);
    EXPECT_FALSE(army.CanSiege());
}

// 8.000 in the province less a manoeuvre-2 general against a supply limit of 5.900 (cut to 5) with
// attrition 0 and a maximum of 5: 1.000.
TEST_F(UnitUpkeep, AnArmysAttritionWeighsEveryArmyInTheProvince) {
    SetSupply(3, 5900, 5);
    CArmy& army = Raise<CArmy>(1, 3, {1000, 1000, 1000, 1000, 1000});
    Raise<CArmy>(3, 3, {1000, 1000, 1000});
    CFixedPoint supply;
    Province(3).GetSupplyLimit(supply, Tag(1));
    ASSERT_EQ(supply.GetRaw(), 5900);
    CLeader& general = Leader(1, 0, 0, 2);
    general.SetType(CLeader::General);
    army.SetLeader(general);
    CFixedPoint value;
    army.GetAttritionPercent(value);
    EXPECT_EQ(value.GetRaw(), 1000);
    SetSupply(3, 1000, 3);  // 6.000 over the limit, at most 3
    army.GetAttritionPercent(value);
    EXPECT_EQ(value.GetRaw(), 3000);

    // The tooltip: the regiments, the supply limit, the maximum.
    std::string tooltip;
    army.GetAttritionTooltip(tooltip);
    EXPECT_NE(tooltip.find("5\n"), std::string::npos) << tooltip;
    EXPECT_NE(tooltip.find("\xA7Y" "1\xA7W"), std::string::npos) << tooltip;
}

// At 5.000 every regiment loses 0.050 (one at 0.030 stays, at 0.000); on enemy ground with nothing
// friendly around, the army loots: half the attrition, the base tax as tax income, the loot date.
TEST_F(UnitUpkeep, AttritionWearsRegimentsDownAndLootingHalvesIt) {
    SetSupply(3, 0, 5);
    CArmy& army = Raise<CArmy>(1, 3, {1000, 1000, 1000, 30});
    Raise<CArmy>(3, 3, {970, 1000});
    CFixedPoint value;
    army.GetAttritionPercent(value);
    ASSERT_EQ(value.GetRaw(), 5000);
    const int32_t draws = GetRandomCallCount();
    army.ApplyAttrition();
    EXPECT_EQ(GetRandomCallCount(), draws + 1);
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>{950, 950, 950, 0}));

    Own(3, 2, 4000);
    Own(2, 2);
    Fight(1, 2);
    for (const auto& regiment : army.GetSubUnits()) regiment->SetStrength(CFixedPoint(1));
    army.GetSubUnits().back()->SetStrength(CFixedPoint::FromRaw(30));
    ASSERT_FALSE(army.HasNonHostileGround());
    ASSERT_TRUE(army.CanLoot());
    const int32_t money = Money(Country(1));
    army.ApplyAttrition();
    EXPECT_EQ(Strengths(army), (std::vector<int32_t>{975, 975, 975, 5}));
    EXPECT_EQ(Money(Country(1)) - money, 4000);
    EXPECT_TRUE(Province(3).IsLooted());
    EXPECT_EQ(Province(3).GetLootedDate(), Today());
    EXPECT_FALSE(army.CanLoot());
}

// A human's fleet 10 months on open sea without leader: 26.000, every ship hit for 0.260, one left at
// 0.010 afloat, one at 0.200 sunk. At 0.900 no ship is hit. The computer's fleets, units in battle and
// pirates only draw.
TEST_F(UnitUpkeep, TheSeaSinksTheShipsItHits) {
    PlayAs(1);
    GetCurrentGameState().SetController(Tag(1), 1);
    GetCurrentGameState().SetController(Tag(3), 2);
    Province(6).GetTemplate().SetDisplayFlag(false);  // open sea, as if no land lay beside it
    CNavy& fleet = Raise<CNavy>(1, 6, {1000, 270, 200});
    fleet.SetMonthsAtSea(10);
    CFixedPoint value;
    fleet.GetAttritionPercent(value);
    ASSERT_EQ(value.GetRaw(), 26000);
    const SObjectId sinking = fleet.GetSubUnits()[2]->GetObjectId();
    fleet.ApplyAttrition();
    EXPECT_EQ(Strengths(fleet), (std::vector<int32_t>{740, 10}));
    EXPECT_FALSE(Exists(sinking));
    auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "SHIPSUNK");
    EXPECT_EQ(posted[0].GetParameter("NUMBER"), "1");
    EXPECT_EQ(posted[0].GetProvinceId(), 6);
    TakeMessageTypes();

    // Coastal sea, no months: 1.000, less a tenth through the modifier: 0.900.
    Province(5).GetTemplate().SetDisplayFlag();
    CNavy& coastal = Raise<CNavy>(3, 5, {1000, 1000, 1000});
    Country(3).GetModifier().SetValue(MODIFIER_NAVAL_ATTRITION, CFixedPoint::FromRaw(-100));
    coastal.GetAttritionPercent(value);
    ASSERT_EQ(value.GetRaw(), 900);
    coastal.ApplyAttrition();
    EXPECT_EQ(Strengths(coastal), (std::vector<int32_t>{1000, 1000, 1000}));

    CNavy& computers = Raise<CNavy>(2, 6, {1000});
    computers.SetMonthsAtSea(10);
    CArmy& fighting = Raise<CArmy>(1, 3, {1000, 1000, 1000, 1000, 1000, 1000});
    SetSupply(3, 0, 5);
    const auto battle = std::make_shared<CLandCombat>();
    fighting.SetCombat(battle);
    CUnit& pirates = RaiseFor("PIR", 3, false);
    for (CUnit* unit : {static_cast<CUnit*>(&computers), static_cast<CUnit*>(&fighting), &pirates}) {
        const std::vector<int32_t> before = Strengths(*unit);
        const int32_t draws = GetRandomCallCount();
        unit->ApplyAttrition();
        EXPECT_EQ(GetRandomCallCount(), draws + 1) << unit->GetName();
        EXPECT_EQ(Strengths(*unit), before) << unit->GetName();
    }
    fighting.ClearCombat();
    DeleteForeign();
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{});
}

// The country's strength sums, read before the wear, read again after it as a walk over the regiments
// and ships left gives them: regiments worn down, one to nothing, and a ship sunk.
TEST_F(UnitUpkeep, TheStrengthSumsFollowAttritionAndTheShipsItSinks) {
    PlayAs(1);
    GetCurrentGameState().SetController(Tag(1), 1);
    Province(6).GetTemplate().SetDisplayFlag(false);
    CNavy& fleet = Raise<CNavy>(1, 6, {1000, 270, 200}, false, &m_transport);
    fleet.SetMonthsAtSea(10);
    SetSupply(3, 0, 5);
    CArmy& army = Raise<CArmy>(1, 3, {1000, 5});
    const CCountry& country = Country(1);
    ASSERT_EQ(country.GetTotalLandStrength().GetRaw(), 1005);
    ASSERT_EQ(country.GetStrengthOfCategory(_TYPE_TRANSPORT_).GetRaw(), 1470);
    fleet.ApplyAttrition();
    army.ApplyAttrition();
    ASSERT_EQ(Strengths(fleet), (std::vector<int32_t>{740, 10}));
    ASSERT_EQ(Strengths(army), (std::vector<int32_t>{990, 0}));
    EXPECT_EQ(country.GetTotalLandStrength().GetRaw(), 990);
    EXPECT_EQ(country.GetStrengthOfCategory(_TYPE_INFANTRY_).GetRaw(), 990);
    EXPECT_EQ(country.GetTotalNavalStrength().GetRaw(), 750);
    EXPECT_EQ(country.GetStrengthOfCategory(_TYPE_TRANSPORT_).GetRaw(), 750);
    TakeMessageTypes();
}

// The last ship sunk takes the admiral off the country's leaders and queues the fleet.
TEST_F(UnitUpkeep, AFleetThatLosesItsLastShipGoes) {
    PlayAs(1);
    GetCurrentGameState().SetController(Tag(1), 1);
    CNavy& fleet = Raise<CNavy>(1, 6, {100});
    fleet.SetMonthsAtSea(10);
    CLeader& admiral = Leader(1, 0, 0, 0);
    admiral.SetType(CLeader::Admiral);
    fleet.SetLeader(admiral);
    fleet.ApplyAttrition();
    EXPECT_EQ(fleet.GetSubUnitCount(), 0);
    EXPECT_FALSE(fleet.HasLeader());
    const auto& leaders = Country(1).GetLeaders();
    EXPECT_EQ(std::find(leaders.begin(), leaders.end(), &admiral), leaders.end());
    const auto& queued = GetCurrentGameState().GetUnitDeletionQueue();
    EXPECT_NE(std::find(queued.begin(), queued.end(), &fleet), queued.end());
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"SHIPSUNK"});
    GetCurrentGameState().DeleteQueuedUnits();
}

// The terms of a fleet's attrition: the base, two per month at sea, the open sea, less the admiral's
// manoeuvre; in port and in home waters one line only.
TEST_F(UnitUpkeep, TheFleetsTooltipListsTheTermsOfItsAttrition) {
    Province(6).GetTemplate().SetDisplayFlag(false);  // open sea, as if no land lay beside it
    CNavy& fleet = Raise<CNavy>(1, 6, {1000});
    fleet.SetMonthsAtSea(3);
    CLeader& admiral = Leader(1, 0, 0, 2);
    admiral.SetType(CLeader::Admiral);
    fleet.SetLeader(admiral);
    std::string tooltip;
    fleet.GetAttritionTooltip(tooltip);
    size_t at = 0;
    for (const char* term : {"+1% ", "+6% ", "+5% ", "-2% "}) {
        const size_t found = tooltip.find(term, at);
        ASSERT_NE(found, std::string::npos) << term << " in " << tooltip;
        at = found;
    }
    Own(3, 1);
    fleet.GetAttritionTooltip(tooltip);
    EXPECT_EQ(tooltip, LocalizeKey(OSTREL_TEXT_SOURCE, "ATTR_HOME_WATERS"));
    Own(2, 1);
    CNavy& inPort = Raise<CNavy>(1, 2, {1000});
    inPort.GetAttritionTooltip(tooltip);
    EXPECT_EQ(tooltip, LocalizeKey(OSTREL_TEXT_SOURCE, "ATTR_SHIP_AT_PORT"));
}

}  // namespace
