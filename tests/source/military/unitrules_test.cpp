// The rules of regiments, ships, leaders and units in the command tests' unit world: strength and
// morale with their limits, losses of a combat day and the combat value; a leader's roll, recruit
// cost, id counter, type and texts; a unit's saved form with all it holds; transport, opponents and
// entering provinces; the queries of unit lists; and units deleted, or natives raised, while a walk
// is in progress.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../gamestate/unitworld.h"
#include "../map/raisingnatives.h"
#include "country/countrydatabase.h"
#include "definitions/modifierdefinition.h"
#include "definitions/nativetype.h"
#include "diplomacy/war.h"
#include "file/memorybuffer.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "map/selectable.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unitlist.h"
#include "randomdraws.h"
#include "text/textdatabase.h"

namespace {

class UnitRules : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_transport, "type = transport");
        definitions_test::ReadFromText(m_carrack, "type = big_ship base_cannons = 20");
        definitions_test::ReadFromText(m_galleon, "type = big_ship base_cannons = 20");
        // The registry keeps its types as long as the process: the saved ones are entered once.
        if (!FindSubUnitDefinition("unitrules_pikes")) {
            for (const char* text : {"unitrules_pikes", "unitrules_transport"}) {
                auto type = std::make_unique<CSubUnitDefinition>(text, 0);
                definitions_test::ReadFromText(*type, std::string("unitrules_pikes") == text ? "type = infantry"
                                                                                               : "type = transport");
                GetSubUnitDefinitionRegistry().Register(std::move(type));
            }
        }
    }
    void TearDown() override {
        CUnitWorld::TearDown();
        CNativeTypeDatabase::Release();
    }
    static const CSubUnitDefinition* Saved(const char* name) { return FindSubUnitDefinition(name); }
    // A land morale for the country of the index: the morale its regiments have at full.
    CFixedPoint LandMorale(int32_t index) const {
        CFixedPoint morale;
        Country(index).GetLandMorale(morale);
        return morale;
    }
    static CUnitList ListOf(std::initializer_list<CUnit*> units) {
        CUnitList list;
        for (CUnit* unit : units) list.AddTail(unit);
        return list;
    }

    CSubUnitDefinition m_transport{"transport_cog", 0};
    CSubUnitDefinition m_carrack{"carrack", 0};
    CSubUnitDefinition m_galleon{"galleon", 0};
};

TEST_F(UnitRules, SubUnitsKeepTheirLimitsAndBookLossesInTwoSteps) {
    CArmy& army = Raise<CArmy>(1, 2, {1000});
    CNavy& navy = Raise<CNavy>(1, 5, {1000});
    CSubUnit& regiment = *army.GetSubUnits().front();
    CSubUnit& ship = *navy.GetSubUnits().front();
    struct Case {
        const char* what;
        CSubUnit* subUnit;
        int32_t strength;  // set first
        int32_t morale;    // set first
        int32_t recover;   // RecoverMorale with this maximum (0: none)
        int32_t loss;      // pending strength loss (0: none)
        int32_t strengthAfter;
        int32_t moraleAfter;
        int32_t lost;  // what ApplyPendingLosses returns
    };
    for (const Case& c : std::initializer_list<Case>{
             {"strength above 1", &regiment, 1200, 1000, 0, 0, 1000, 1000, 0},
             {"strength below 0", &regiment, -100, 1000, 0, 0, 0, 1000, 0},
             {"recover from 1.000", &regiment, 1000, 1000, 3000, 0, 1000, 1900, 0},
             {"recover from 1.900", &regiment, 1000, 1900, 3000, 0, 1000, 2800, 0},
             {"recover from 2.800", &regiment, 1000, 2800, 3000, 0, 1000, 3000, 0},
             {"recover from above", &regiment, 1000, 3500, 3000, 0, 1000, 3000, 0},
             {"a regiment loses more than it has", &regiment, 300, 1000, 0, 400, 0, 1000, 300000},
             {"a ship loses more than it has", &ship, 300, 1000, 0, 400, 0, 1000, 300},
         }) {
        c.subUnit->SetStrength(CFixedPoint::FromRaw(c.strength));
        c.subUnit->SetMorale(CFixedPoint::FromRaw(c.morale));
        if (c.recover) c.subUnit->RecoverMorale(CFixedPoint::FromRaw(c.recover));
        int32_t lost = 0;
        if (c.loss) {
            c.subUnit->AddPendingLosses(CFixedPoint::FromRaw(c.loss), CFixedPoint());
            EXPECT_TRUE(c.subUnit->WouldBeDestroyed()) << c.what;
            lost = c.subUnit->ApplyPendingLosses().GetRaw();
            EXPECT_EQ(c.subUnit->GetPendingStrengthLoss().GetRaw(), 0) << c.what;
        }
        EXPECT_EQ(c.subUnit->GetStrength().GetRaw(), c.strengthAfter) << c.what;
        EXPECT_EQ(c.subUnit->GetMorale().GetRaw(), c.moraleAfter) << c.what;
        EXPECT_EQ(lost, c.lost) << c.what;
        EXPECT_EQ(c.subUnit->IsAlive(), c.strengthAfter >= 1) << c.what;
    }
}

// A full regiment of a type with every value 0 at full morale is worth 100; a leader of fire 2 and
// shock 1 adds 15 per cent, the nine-tenths flag takes a tenth of that.
TEST_F(UnitRules, TheCombatValueWeighsMoraleStrengthTypeAndLeader) {
    ASSERT_GT(LandMorale(1).GetRaw(), 0);
    CArmy& army = Raise<CArmy>(1, 2, {1000});
    CSubUnit& regiment = *army.GetSubUnits().front();
    regiment.SetMorale(regiment.GetMaxMorale());
    ASSERT_EQ((regiment.GetTechnologyValue(false) + regiment.GetTechnologyValue(true)).GetRaw(), 0);
    EXPECT_EQ(regiment.GetCombatValue(false, false).GetRaw(), 100000);
    army.SetLeader(Leader(1, 2, 1));
    EXPECT_EQ(regiment.GetCombatValue(false, false).GetRaw(), 115000);
    EXPECT_EQ(regiment.GetCombatValue(false, true).GetRaw(), 103500);
    EXPECT_EQ(army.GetCombatValue(false, true).GetRaw(), 103500);
    // The curve takes a morale of a tenth of the maximum (10 per cent) down by 12.5.
    regiment.SetMorale(CFixedPoint::FromRaw(regiment.GetMaxMorale().GetRaw() / 10));
    EXPECT_EQ(regiment.GetCombatValue(true, false).GetRaw(), 10000 * 1000 / 12500 * 1150 / 1000);
}

TEST_F(UnitRules, StrengthTextsAndTooltipsShowTheSubUnit) {
    CArmy& army = Raise<CArmy>(1, 2, {1234});
    CNavy& navy = Raise<CNavy>(1, 5, {555}, false, &m_carrack);
    army.GetSubUnits().front()->SetStrength(CFixedPoint::FromRaw(1000));
    army.GetSubUnits().front()->SetName("First Pikes");
    EXPECT_EQ(army.GetSubUnits().front()->GetStrengthText(), "1,000");
    EXPECT_EQ(navy.GetSubUnits().front()->GetStrengthText(), "56%");
    const std::string regiment = army.GetSubUnits().front()->GetTooltipText();
    EXPECT_EQ(regiment.rfind("First Pikes\n", 0), 0u) << regiment;
    const std::string ship = navy.GetSubUnits().front()->GetTooltipText();
    EXPECT_NE(ship.find(": 20\n"), std::string::npos) << ship;
}

TEST_F(UnitRules, ALeaderRollsDrawsPerPipAndKeepsTheCounterBelowTheLimit) {
    CRandomState keep;
    struct Roll {
        int32_t value;
        int32_t loopDraws;
    };
    for (const Roll& roll : std::initializer_list<Roll>{{0, 0}, {1000, 0}, {1001, 1}, {35000, 4}}) {
        StartRandomAt(1, 0);
        CLeader leader;
        const int32_t before = GetRandomCallCount();
        leader.GenerateSkills(Tag(1), CFixedPoint::FromRaw(roll.value));
        const int32_t pips = leader.GetFire() + leader.GetShock() + leader.GetManeuver() + leader.GetSiege();
        EXPECT_EQ(GetRandomCallCount() - before, roll.loopDraws + 1 + pips) << roll.value;
    }
    // A naval leader has no siege.
    for (int32_t seed = 1; seed <= 20; ++seed) {
        StartRandomAt(seed, 0);
        CLeader admiral;
        admiral.SetType(CLeader::Admiral);
        admiral.GenerateSkills(Tag(1), CFixedPoint(40));
        EXPECT_EQ(admiral.GetSiege(), 0) << seed;
    }

    struct Counter {
        uint32_t id;
        uint32_t before;
        uint32_t after;
        bool logged;
    };
    for (const Counter& c : std::initializer_list<Counter>{
             {500, 120, 501, false}, {80, 120, 120, false}, {4294967294u, 120, 120, true}, {2147483647u, 120, 120, true}}) {
        SetLeaderIdCounter(c.before);
        CLeader leader;
        CLogRecorder log;
        definitions_test::ReadFromText(leader, "name = \"Hugo\" id = { id = " + std::to_string(c.id) + " idtype = 38 }");
        EXPECT_EQ(GetLeaderIdCounter(), c.after) << c.id;
        EXPECT_EQ(log.Contains(LOG_ERROR, "the leader counter stays"), c.logged) << c.id;
    }
    SetLeaderIdCounter(1);
}

// The recruit cost: the direct tax income held to 5..50, a per cent more per point of inflation, then a
// tenth more per leader of the type that the statistics count. Its floor is the cost of a base of 5,
// or the least value when a saved inflation far below 0 takes the cost below 0 (where a larger base
// gives the smaller cost).
TEST_F(UnitRules, ALeadersRecruitCostFollowsDirectTaxInflationAndLeadersOfTheType) {
    struct Case {
        int32_t directTax;
        int32_t inflation;
        int32_t generals;  // in service and counted, before the cost is asked
        int32_t type;
        int32_t cost;
        int32_t least;
    };
    for (const Case& c : std::initializer_list<Case>{{3200, 0, 0, CLeader::General, 5000, 5000},
                                                     {72900, 0, 0, CLeader::General, 50000, 5000},
                                                     {20000, 0, 0, CLeader::General, 20000, 5000},
                                                     {20000, -50000, 0, CLeader::General, 10000, 2500},
                                                     {20000, -150000, 0, CLeader::General, -10000, INT32_MIN},
                                                     {20000, 10000, 0, CLeader::General, 22000, 5500},
                                                     {20000, 10000, 2, CLeader::General, 26400, 6600},
                                                     {20000, 10000, 2, CLeader::Admiral, 22000, 5500}}) {
        CProvince& province = Province(1);
        province.SetOwnerAndController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
        province.SetBaseTax(CFixedPoint::FromRaw(c.directTax), false);
        Country(1).GetModifier().SetValue(MODIFIER_GLOBAL_TAX_MODIFIER, CFixedPoint(1));
        province.GetModifier().SetValue(MODIFIER_TAX_INCOME, CFixedPoint());
        province.GetModifier().SetValue(MODIFIER_LOCAL_TAX_MODIFIER, CFixedPoint());
        province.GetModifier().SetValue(MODIFIER_DIRECT_TAX_PERCENTAGE, CFixedPoint(1));
        ASSERT_EQ(Country(1).GetDirectTaxIncome().GetRaw(), c.directTax);
        // (As a saved game holds it: the game's own changes keep it at 0 or more.)
        definitions_test::ReadFromText(Country(1), "inflation = " + CFixedPoint::FromRaw(c.inflation).ToString() + "\n");
        CFixedPoint inflation;
        Country(1).GetInflation(inflation);
        ASSERT_EQ(inflation.GetRaw(), c.inflation);
        while (static_cast<int32_t>(m_leaders.size()) < c.generals) Leader(1, 0);
        Country(1).UpdateProvinceStatistics();
        ASSERT_EQ(Country(1).GetNumLeadersOfType(CLeader::General), c.generals);
        EXPECT_EQ(CLeader::GetRecruitCost(c.type, Tag(1)).GetRaw(), c.cost)
            << c.directTax << " " << c.inflation << " " << c.generals << " " << c.type;
        EXPECT_EQ(CLeader::GetLeastRecruitCost(c.type, Tag(1)).GetRaw(), c.least)
            << c.directTax << " " << c.inflation << " " << c.generals << " " << c.type;
    }
    EXPECT_EQ(CLeader::GetRecruitCost(CLeader::General, CCountryTag()).GetRaw(), 5000);
    EXPECT_EQ(CLeader::GetLeastRecruitCost(CLeader::General, CCountryTag()).GetRaw(), 5000);
}

TEST_F(UnitRules, ALeadersTypeAndSkillsReadAsTexts) {
    CLeader leader;
    CLogRecorder log;
    definitions_test::ReadFromText(leader, "type = marshal fire = 2");
    EXPECT_EQ(leader.GetType(), CLeader::General);
    bool named = false;
    for (const std::string& line : log.Lines(LOG_ERROR))
        named |= line.rfind("unknown leader-type 'marshal' in file ", 0) == 0;
    EXPECT_TRUE(named);
    struct Case {
        int32_t type;
        bool naval;
        bool colonial;
        size_t lines;
    };
    for (const Case& c : std::initializer_list<Case>{{CLeader::General, false, false, 4},
                                                     {CLeader::Admiral, true, false, 3},
                                                     {CLeader::Conquistador, false, true, 4},
                                                     {CLeader::Explorer, true, true, 3}}) {
        leader.SetType(c.type);
        EXPECT_EQ(leader.IsNavalLeader(), c.naval) << c.type;
        EXPECT_EQ(leader.IsLandLeader(), !c.naval) << c.type;
        EXPECT_EQ(IsColonialLeaderType(c.type), c.colonial) << c.type;
        EXPECT_FALSE(leader.GetTypeName().empty()) << c.type;
        CTooltipText tooltip;
        leader.GetSkillText(tooltip);
        EXPECT_EQ(static_cast<size_t>(std::count(tooltip.text.begin(), tooltip.text.end(), '\n')), c.lines) << c.type;
    }
    leader.SetType(7);
    EXPECT_EQ(leader.GetTypeName(), "");

    // The null leader is named by the texts, in the language loaded; a real leader keeps its own name,
    // also when it copies the null leader's values.
    const std::string table = "NO_LEADER;Nobody;;Niemand;;;;;;;;;;;x\n";
    for (const auto& [language, name] : std::initializer_list<std::pair<int32_t, const char*>>{{1, "Nobody"}, {3, "Niemand"}}) {
        InitTextDatabase(CMemoryBuffer(table.data(), table.size()), language);
        EXPECT_EQ(CNullLeader::GetInstance().GetLeaderName(), name) << language;
    }
    leader.SetLeaderName("Hugo");
    EXPECT_EQ(leader.GetLeaderName(), "Hugo");
    leader.CopyFrom(CNullLeader::GetInstance());
    EXPECT_EQ(leader.GetLeaderName(), "Niemand");
    SetTextDatabase(nullptr);
}

// An army and a navy with all they hold write, read and write alike; an unknown leader id, a leader id
// naming another kind of object and an unknown type read as the null leader and the null type.
TEST_F(UnitRules, ArmiesAndNaviesWithAllTheyHoldReadBackAlike) {
    CLeader& general = Leader(1, 3, 2);
    CArmy& army = Raise<CArmy>(1, 2, {1000, 600}, false, Saved("unitrules_pikes"));
    army.GetSubUnits().back()->SetMercenary(true);
    army.SetLeader(general);
    army.SetPreviousProvince(&Province(1));
    army.SetPath(std::vector<int32_t>{3, 4});
    army.SetMovementProgress(250);
    army.SetArrowState(2);
    army.SetRetreating(true);
    army.SetTarget(4);
    army.SetStagingProvince(3);
    army.SetInvasion(true);
    CNavy& navy = Raise<CNavy>(1, 5, {1000, 1000}, false, Saved("unitrules_transport"));
    navy.SetMonthsAtSea(3);
    CArmy& aboard = Raise<CArmy>(1, 5, {900}, false, Saved("unitrules_pikes"));
    navy.LoadArmy(aboard);
    const SObjectId aboardId = aboard.GetObjectId();
    CCountry& country = Country(1);
    const std::string block = definitions_test::WriteMembers(country);
    for (const char* key : {"previous=1", "arrow_state=2", "invasion=yes", "target=4", "staging_province=3", "at_sea=3",
                            "mercenary=yes"})
        EXPECT_NE(block.find(key), std::string::npos) << key << "\n" << block;

    country.Reset();
    definitions_test::ReadFromText(country, block);
    EXPECT_EQ(definitions_test::WriteMembers(country), block);
    auto* carried = dynamic_cast<CArmy*>(CReferenceObject::FindById(aboardId));
    ASSERT_NE(carried, nullptr);
    ASSERT_NE(carried->GetTransport(), nullptr);
    EXPECT_EQ(carried->GetTransport()->GetMonthsAtSea(), 3);
    bool owned = false;
    for (const auto& unit : country.GetUnits()) owned |= unit.get() == carried;
    EXPECT_TRUE(owned);

    const std::string regimentId = std::to_string(carried->GetSubUnits().front()->GetObjectId().id);
    for (const std::string& leader : {std::string("leader={ id=77777 idtype=38 }"),
                                      "leader={ id=" + regimentId + " idtype=40 }"}) {
        country.Reset();
        definitions_test::ReadFromText(country, "army={ name=\"A\" location=2 " + leader +
                                                    " regiment={ type=\"no_such_type\" strength=1 } }");
        ASSERT_EQ(country.GetUnits().size(), 1u) << leader;
        EXPECT_FALSE(country.GetUnits().front()->HasLeader()) << leader;
        EXPECT_FALSE(country.GetUnits().front()->GetSubUnits().front()->GetDefinition()->IsReal()) << leader;
    }
}

TEST_F(UnitRules, FleetsCarryWhatTheirTransportsHoldRoomFor) {
    // Armies A (one regiment, first) and B (two) aboard two transports: A's regiment goes, A is queued.
    CNavy& fleet = Raise<CNavy>(1, 5, {1000, 1000}, false, &m_transport);
    CArmy& a = Raise<CArmy>(1, 5, {1000});
    CArmy& b = Raise<CArmy>(1, 5, {1000, 1000});
    fleet.LoadArmy(a);
    fleet.LoadArmy(b);
    EXPECT_EQ(fleet.GetTransportCapacity(), 2);
    const SObjectId regimentOfA = a.GetSubUnits().front()->GetObjectId();
    fleet.DropExcessCargo();
    EXPECT_EQ(a.GetSubUnitCount(), 0);
    EXPECT_EQ(b.GetSubUnitCount(), 2);
    EXPECT_EQ(CReferenceObject::FindById(regimentOfA), nullptr);
    const SObjectId idOfA = a.GetObjectId();
    GetCurrentGameState().DeleteQueuedUnits();
    EXPECT_FALSE(Exists(idOfA));
    // Full: no third regiment, and no army may step onto the fleet's sea zone.
    CArmy& c = Raise<CArmy>(1, 6, {1000});
    EXPECT_FALSE(fleet.CanCarry(c));
    EXPECT_FALSE(c.CanEnter(Province(5)));
    // A fleet waits for an army aboard that is still on its way.
    EXPECT_TRUE(fleet.CanMoveTo(Province(6)));
    b.SetPath(std::vector<int32_t>{1});
    EXPECT_FALSE(fleet.CanMoveTo(Province(6)));
    b.SetPath(std::vector<int32_t>{});
    fleet.UnloadArmy(b);
    EXPECT_TRUE(fleet.CanCarry(c));
    // A fleet in combat carries nothing.
    auto combat = std::make_shared<CLandCombat>();
    fleet.SetCombat(combat);
    EXPECT_FALSE(fleet.CanCarry(c));
    fleet.ClearCombat();
    // Of two ship types with equal cannons, the earlier is dominant.
    CNavy& ships = Raise<CNavy>(1, 6, {1000, 1000}, false, &m_transport);
    EXPECT_EQ(ships.GetDominantShipType(), "cog");
    AddSubUnit(ships, 1000, false, &m_galleon);
    AddSubUnit(ships, 1000, false, &m_carrack);
    EXPECT_EQ(ships.GetDominantShipType(), "galleon");
}

TEST_F(UnitRules, OnlyUnitsOfTwoCountriesAtWarInTheirElementAreOpponents) {
    Fight(1, 2);
    CArmy& mine = Raise<CArmy>(1, 2);
    CArmy& theirs = Raise<CArmy>(2, 2);
    CArmy& ours = Raise<CArmy>(1, 2);
    CNavy& fleet = Raise<CNavy>(2, 5);
    CArmy& atSea = Raise<CArmy>(1, 5);
    CArmy& fleeing = Raise<CArmy>(2, 2);
    fleeing.SetRetreating(true);
    struct Case {
        const char* what;
        CUnit* self;
        CUnit* other;
        bool valid;
    };
    for (const Case& c : std::initializer_list<Case>{{"enemies", &mine, &theirs, true},
                                                     {"itself", &mine, &mine, false},
                                                     {"one owner", &mine, &ours, false},
                                                     {"army against navy", &mine, &fleet, false},
                                                     {"navy against army", &fleet, &mine, false},
                                                     {"retreating", &mine, &fleeing, false},
                                                     {"an army at sea", &atSea, &theirs, false}}) {
        EXPECT_EQ(c.self->IsValidOpponent(*c.other), c.valid) << c.what;
    }
    EXPECT_TRUE(ListOf({&theirs}).IsValidOpponentOfAll(&mine));
    EXPECT_FALSE(ListOf({&theirs, &fleeing}).IsValidOpponentOfAll(&mine));
    EXPECT_FALSE(CUnitList().IsValidOpponentOfAll(&mine));
}

TEST_F(UnitRules, UnderTerraIncognitaOnlyAnExplorersFleetEntersUnknownSea) {
    GetCurrentGameState().SetTerraIncognita(true);
    CNavy& explorer = Raise<CNavy>(1, 6);
    CNavy& plain = Raise<CNavy>(1, 6);
    CLeader& leader = Leader(1, 1);
    leader.SetType(CLeader::Explorer);
    EXPECT_TRUE(explorer.CanTakeLeader(leader));
    EXPECT_FALSE(Raise<CArmy>(1, 2).CanTakeLeader(leader));
    explorer.SetLeader(leader);
    ASSERT_FALSE(Province(5).IsDiscoveredBy(Tag(1)));
    EXPECT_TRUE(explorer.CanEnter(Province(5)));
    EXPECT_FALSE(plain.CanEnter(Province(5)));
    GetCurrentGameState().SetTerraIncognita(false);
    EXPECT_TRUE(plain.CanEnter(Province(5)));
}

TEST_F(UnitRules, UnitListsCountSumAndAverage) {
    CArmy& army = Raise<CArmy>(1, 2, {1000, 1000, 1000});
    CNavy& navy = Raise<CNavy>(1, 5, {1000, 1000});
    const CUnitList both = ListOf({&army, &navy});
    EXPECT_EQ(both.CountSubUnits(), 5);
    EXPECT_EQ(both.CountRegiments(), 3);
    EXPECT_EQ(both.CountShips(), 2);
    EXPECT_EQ(CUnitList::Of(Country(1).GetUnits()).CountSubUnits(), 5);
    EXPECT_EQ(CUnitList().CountSubUnits(), 0);
    EXPECT_EQ(CUnitList().GetAverageMorale().GetRaw(), 0);

    Fight(1, 2);
    CArmy& strong = Raise<CArmy>(2, 3, {1000, 1000, 900});
    CArmy& weak = Raise<CArmy>(2, 3, {999});
    CArmy& neutral = Raise<CArmy>(3, 3, {1000});
    EXPECT_EQ(ListOf({&strong, &weak, &neutral}).SumStrengthMatching(Tag(1)), 2);
    EXPECT_EQ(ListOf({&strong, &weak, &neutral}).CountSubUnitsMatching(Tag(1)), 4);

    CArmy& four = Raise<CArmy>(1, 2, {1000, 1000, 1000, 1000});
    for (const auto& regiment : four.GetSubUnits()) regiment->SetMorale(CFixedPoint(2));
    CNavy& one = Raise<CNavy>(1, 5, {1000});
    one.GetSubUnits().front()->SetMorale(CFixedPoint(1));
    EXPECT_EQ(ListOf({&four, &one}).GetAverageMorale().GetRaw(), 1800);
}

// What an army's regiments lack of full strength (a regiment read above full adds nothing), also
// without its mercenaries; a fleet lacks nothing. The path's ends; where a unit stands on the map.
TEST_F(UnitRules, MissingStrengthThePathsEndsAndThePlaceOnTheMap) {
    CArmy& army = Raise<CArmy>(1, 2, {1000, 600, 250, 1000});
    army.GetSubUnits()[2]->SetMercenary(true);
    definitions_test::ReadFromText(*army.GetSubUnits()[3], "strength = 1.5");
    EXPECT_EQ(army.GetMissingStrength().GetRaw(), 1150);
    EXPECT_EQ(army.GetMissingNonMercenaryStrength().GetRaw(), 400);
    CNavy& navy = Raise<CNavy>(1, 5, {500});
    EXPECT_EQ(navy.GetMissingStrength().GetRaw(), 0);
    EXPECT_EQ(navy.GetMissingNonMercenaryStrength().GetRaw(), 0);

    EXPECT_EQ(army.GetNextProvince(), nullptr);
    EXPECT_EQ(army.GetDestination(), nullptr);
    army.SetPath(std::vector<int32_t>{3, 4});
    EXPECT_EQ(army.GetNextProvince(), &Province(3));
    EXPECT_EQ(army.GetDestination(), &Province(4));

    EXPECT_EQ(army.GetMapPosition(), Province(2).GetTemplate().GetUnitPosition());
    EXPECT_EQ(navy.GetMapPosition(), Province(5).GetTemplate().GetUnitPosition());
    ASSERT_NE(Province(2).GetTemplate().GetPortPosition().GetPoint(), Province(2).GetTemplate().GetUnitPosition());
    CNavy& inPort = Raise<CNavy>(1, 2, {500});
    EXPECT_EQ(inPort.GetMapPosition(), Province(2).GetTemplate().GetPortPosition().GetPoint());
    auto nowhere = std::make_unique<CArmy>();
    EXPECT_EQ(nowhere->GetMapPosition(), Point());
}

TEST_F(UnitRules, DeadSubUnitsGoFromNaviesAndFromArmiesOutsideBattle) {
    CArmy& army = Raise<CArmy>(1, 2, {0, 1000});
    CNavy& navy = Raise<CNavy>(1, 5, {0, 1000}, false, &m_transport);
    CArmy& aboard = Raise<CArmy>(1, 5, {1000, 1000});
    navy.LoadArmy(aboard);
    CUnitList list = ListOf({&army, &navy});
    list.RemoveDeadSubUnits(true);
    EXPECT_EQ(army.GetSubUnitCount(), 2);
    EXPECT_EQ(navy.GetSubUnitCount(), 1);
    // One transport left: the army aboard keeps one regiment.
    EXPECT_EQ(aboard.GetSubUnitCount(), 1);
    list.RemoveDeadSubUnits(false);
    EXPECT_EQ(army.GetSubUnitCount(), 1);
}

// Rebels, natives and pirates never have to leave; a country's own units do where it lost access, each
// judged by its own province.
TEST_F(UnitRules, UnitsWithoutAccessAreMadeToLeaveByTheirOwnProvince) {
    if (!CCountryDatabase::GetInstance().FindTag("NAT").IsValid()) {
        CCountryDatabase::GetInstance().AddCountry("NAT");
        GetCurrentGameState().SetupCountries();
    }
    const CCountryTag natives = CCountryDatabase::GetInstance().FindTag("NAT");
    Own(2, 1);
    Own(3, 2);
    CArmy& guest = Raise<CArmy>(3, 3);
    CArmy& home = Raise<CArmy>(3, 4);
    auto nat = std::make_unique<CArmy>();
    nat->AssignNewId();
    CUnit& native = natives.GetCountry()->AddUnit(std::move(nat));
    native.MoveToProvince(Province(2));
    Province(2).SetOwnerAndController(Tag(2), GetCurrentGameState().GetCurrentDate(), false);
    EXPECT_FALSE(native.MustLeave());
    CUnitList::Of(Country(3).GetUnits()).MarkUnitsWithoutAccess();
    EXPECT_TRUE(guest.MustLeave());
    EXPECT_FALSE(home.MustLeave());
    GetCurrentGameState().DeleteUnit(native);
}

// A unit read from a save never reaches the arrival handler; a unit deleted frees its sub-units and
// leaves its province; removals, deletions queued and native uprisings raised during walks leave
// nothing dangling.
TEST_F(UnitRules, ReadingDeletingAndWalkingLeaveNothingDangling) {
    const int64_t arrivals = CCombatManager::GetInstance().GetArrivalCount();
    Country(1).Reset();
    definitions_test::ReadFromText(Country(1), "army={ name=\"A\" location=2 regiment={ strength=1 } }");
    EXPECT_EQ(CCombatManager::GetInstance().GetArrivalCount(), arrivals);

    CArmy& army = Raise<CArmy>(1, 3, {1000, 0, 1000});
    const SObjectId regiment = army.GetSubUnits().front()->GetObjectId();
    {
        // Taken out during a walk over the province's units: the unit stays whole until the walk ends.
        CListWalk walk(Province(3).GetUnits());
        for (CUnit* unit : Province(3).GetUnits()) {
            unit->RemoveDeadSubUnits(false);
            GetCurrentGameState().QueueUnitDeletion(*unit);
        }
    }
    EXPECT_EQ(army.GetSubUnitCount(), 2);

    // Natives rise while the natives' units are walked as a country walks its own (each uprising adds
    // an army to that list) and while the province's units are walked (the army enters the province).
    AddRaisingNatives(*m_map, 4);
    CCountry& natives = *CCountryDatabase::GetInstance().FindTag("NAT").GetCountry();
    Province(4).SetOwnerAndController(Tag(1), GetCurrentGameState().GetCurrentDate(), false);
    Province(4).SetNativeSize(CFixedPoint(5), false);
    GetCurrentGameState().CreateNativeUprising(Province(4), false, 1);
    ASSERT_EQ(natives.GetUnits().size(), 1u);
    size_t visited = 0;
    for (size_t at = 0; at < natives.GetUnits().size(); ++at) {
        CUnit& unit = *natives.GetUnits()[at];
        if (at == 0) {
            for (int32_t rising = 0; rising < 8; ++rising) {
                Province(4).SetNativeSize(CFixedPoint(5), false);
                GetCurrentGameState().CreateNativeUprising(Province(4), false, 1);
            }
        }
        if (at == 0) GetCurrentGameState().QueueUnitDeletion(unit);
        visited += unit.GetLocation() == &Province(4);
    }
    EXPECT_EQ(visited, 9u);
    EXPECT_EQ(natives.GetUnits().size(), 9u);
    {
        // The walk visits what joins the province while it runs: the army raised at the first unit too.
        CListWalk walk(Province(4).GetUnits());
        bool first = true;
        for (CUnit* unit : Province(4).GetUnits()) {
            if (first) {
                Province(4).SetNativeSize(CFixedPoint(5), false);
                GetCurrentGameState().CreateNativeUprising(Province(4), false, 1);
                first = false;
            }
            GetCurrentGameState().QueueUnitDeletion(*unit);
        }
    }
    EXPECT_EQ(natives.GetUnits().size(), 10u);
    GetCurrentGameState().DeleteQueuedUnits();
    EXPECT_FALSE(Exists(regiment));
    EXPECT_TRUE(Province(3).GetUnits().IsEmpty());
    EXPECT_TRUE(natives.GetUnits().empty());
    EXPECT_TRUE(Province(4).GetUnits().IsEmpty());
}

}  // namespace
