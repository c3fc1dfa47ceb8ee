// Province operations beyond the setters: what a change of hands brings with it, occupation, timed
// modifiers, constructions, units, battles, sieges, their messages and the blockade, on the test map.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "application/ingameidler.h"
#include "recordingscreen.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "country/countrydatabase.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "logrecorder.h"
#include "map/centeroftrade.h"
#include "map/mapprovince.h"
#include "map/port.h"
#include "mapfixture.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "testconstruction.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {

// Puts provinces through the larger events of the game and checks what else changes with them:
// constructions, trade, discovery, prestige, unit deletion, messages and the player's selection.
// The test owns the units it builds, while provinces and battles hold bare pointers to them, so
// units are taken out of a province before they are freed. A province does not keep its battle
// alive either: once the last shared pointer is gone, the battle is over. The occupation and
// natives tables reset province 2 for each row, but the deletion queue carries on, so they measure
// it against its size beforehand.
CZAMDate Date(const char* text) {
    return CZAMDate(std::string(text));
}

// A unit of the country with sub-units of the strengths given (in thousandths).
template <class Unit, class SubUnit>
std::unique_ptr<CUnit> MakeUnit(const CCountryTag& owner, const std::vector<int32_t>& strengths) {
    auto unit = std::make_unique<Unit>();
    // The natives test looks for deleted units by object id, since an address can be reused once a
    // unit is freed, so each unit built here needs an id of its own.
    unit->AssignNewId();
    unit->SetOwner(owner);
    for (int32_t strength : strengths) {
        auto subUnit = std::make_unique<SubUnit>();
        subUnit->SetStrength(CFixedPoint::FromRaw(strength));
        unit->AddSubUnit(std::move(subUnit));
    }
    return unit;
}

// The countries AAA, BBB, CCC, REB and NAT; a static modifier "looted"; today 1450.3.4.
class ProvinceChanges : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        CReligionDatabase::GetInstance().Load(*ReaderOver("religion.txt", "solarian = { solar = { } moon = { } }\n"));
        CStaticModifierDatabase::GetInstance().Read(
            *ReaderOver("static_modifiers.txt", "looted = { local_tax_modifier = -0.500 }\n"));
        // The order fixes the numbers used by the tests: Tag(4) is REB, for which IsRebels holds,
        // and Tag(5) is NAT, whose army plays the natives.
        for (const char* code : {"AAA", "BBB", "CCC", "REB", "NAT"})
            m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        GetCurrentGameState().SetCurrentDate(Date("1450.3.4"));
        m_map = &LoadMap();
        GetCurrentGameState().GetEmpire().Reset();
    }

    void TearDown() override {
        CMapTest::TearDown();
        CMessageHandler::Release();
        CStaticModifierDatabase::Release();
        CReligionDatabase::Release();
    }

    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    // Sets or ends the war in both directions. Passing false clears a war that is already set,
    // which keeps a row of the occupation table independent of the rows before it.
    void War(int32_t first, int32_t second, bool war) {
        for (auto [from, to] : {std::pair{first, second}, std::pair{second, first}}) {
            if (war) Country(from).GetRelation(Tag(to)).SetWar(m_war);
            else Country(from).GetRelation(Tag(to)).SetWar(nullptr);
        }
    }
    CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
    CMap* m_map = nullptr;
    std::shared_ptr<CWar> m_war = std::make_shared<CWar>();
};

}  // namespace

TEST_F(ProvinceChanges, AChangeOfHandsOnceTheGameRunsCarriesItsConsequences) {
    CCurrentGameState& state = GetCurrentGameState();
    CProvince& province = Province(2);  // with a port on sea zone 5
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    // The province takes ownership below, so this reference is good only while the construction
    // stands. Built with false, it lives through a change of hands and takes on the new owner; the
    // occupation test builds its own with true, and that one ends when control changes.
    CTestConstruction& construction = *new CTestConstruction(false);
    construction.SetCountry(Tag(1));
    province.AddConstruction(std::unique_ptr<CConstruction>(&construction));
    CCenterOfTrade centre(&Province(3));
    centre.AddMember(province);
    province.SetCenterOfTrade(&centre);
    auto army = MakeUnit<CArmy, CRegiment>(Tag(1), {1000});
    army->SetLocation(&province);
    province.AddUnit(army.get());
    // The emperor takes a province of the empire from a country of his faith.
    const CReligion& solar = *CReligionDatabase::GetInstance().FindReligion("solar");
    Country(1).SetReligion(solar);
    Country(2).SetReligion(solar);
    Country(3).SetReligion(solar);
    province.AddToEmpire(false);
    // The emperor BBB shares the faith of both AAA and CCC at this point, so a later change of
    // faith alone can decide whether taking the province costs prestige.
    state.GetEmpire().SetEmperor(Tag(2), false);

    // Before the game has started only the hands change.
    province.SetOwnerAndController(Tag(3), CZAMDate(), false);
    EXPECT_EQ(construction.GetCountry(), Tag(3));
    EXPECT_EQ(centre.GetMembers().size(), 1u);
    EXPECT_FALSE(Province(5).IsDiscoveredBy(Tag(3)));
    EXPECT_TRUE(army->MustLeave());  // AAA may not stay on CCC's land

    // From here on a change of owner also ends the membership in the centre of trade, reveals the
    // port's sea zone to the new owner and can cost the emperor prestige.
    state.SetGameStarted(true);
    province.SetOwnerAndController(Tag(2), state.GetCurrentDate(), true);
    EXPECT_EQ(construction.GetCountry(), Tag(2));
    EXPECT_TRUE(centre.GetMembers().empty());
    // Both sides of the tie are undone: the member list is empty, and the province points to an
    // invalid centre instead of null, so the check is IsValid().
    EXPECT_FALSE(province.GetCenterOfTrade()->IsValid());
    EXPECT_TRUE(Province(5).IsDiscoveredBy(Tag(2)));
    EXPECT_EQ(HistoryTypes(Province(5)), (std::vector<int32_t>{KEYWORD_DISCOVERED_BY}));
    EXPECT_EQ(Country(2).GetPrestige(), CFixedPoint::FromRaw(-100));
    // Two entries, controller before owner. The earlier changes of hands passed false and left no
    // trace.
    EXPECT_EQ(HistoryTypes(province), (std::vector<int32_t>{KEYWORD_CONTROLLER, KEYWORD_OWNER}));
    // Not from a country of another faith.
    Country(1).SetReligion(*CReligionDatabase::GetInstance().FindReligion("moon"));
    province.SetOwnerAndController(Tag(1), state.GetCurrentDate(), true);
    // AAA now follows another faith, so taking the province from it leaves the prestige at -0.100,
    // the cost of the one taken from CCC.
    province.SetOwnerAndController(Tag(2), state.GetCurrentDate(), true);
    EXPECT_EQ(Country(2).GetPrestige(), CFixedPoint::FromRaw(-100));
    province.RemoveUnit(army.get());
}

TEST_F(ProvinceChanges, OccupationPassesAsTheWarsAllow) {
    struct Case {
        const char* what;
        int32_t winner;
        bool controllerAtWar, ownerAtWar;
        int32_t controllerAfter;
    };
    // Owner AAA, occupied by BBB.
    for (const Case& c : std::initializer_list<Case>{
             {"the occupier is not at war with the winner", 3, false, false, 2},
             {"the winner frees it for the owner", 3, true, false, 1},
             {"the winner takes it", 3, true, true, 3},
             {"rebels give way to the owner", 4, true, true, 1},
         }) {
        CProvince& province = Province(2);
        // The row before may have left another controller or a construction behind, so each row
        // starts from a reset province before owner and occupier are set.
        province.Reset();
        province.SetOwnerAndController(Tag(1), CZAMDate(), false);
        province.SetController(Tag(2), CZAMDate(), false);
        // Both wars are with CCC, the winner in the first three rows. In the last row REB wins,
        // and control returns to AAA although neither war involves REB.
        War(2, 3, c.controllerAtWar);
        War(1, 3, c.ownerAtWar);
        province.AddConstruction(std::make_unique<CTestConstruction>(true));
        auto rebels = MakeUnit<CArmy, CRegiment>(Tag(4), {1000});
        province.AddUnit(rebels.get());
        GetCurrentGameState().SetCurrentDate(Date("1450.3.4"));
        // Units queued by an earlier row still count, so a row looks at what it adds: one army
        // when the rebels win, none when CCC does.
        const size_t queuedBefore = GetCurrentGameState().GetUnitDeletionQueue().size();

        province.ResolveOccupation(Tag(c.winner));
        EXPECT_EQ(province.GetController(), Tag(c.controllerAfter)) << c.what;
        EXPECT_EQ(province.GetOwner(), Tag(1)) << c.what;
        // A change of control ends what was under way.
        EXPECT_EQ(province.HasConstructions(), c.controllerAfter == 2) << c.what;
        const bool rebelsGo = Tag(c.winner).IsRebels();
        EXPECT_EQ(GetCurrentGameState().GetUnitDeletionQueue().size(), queuedBefore + (rebelsGo ? 1 : 0)) << c.what;
        province.RemoveUnit(rebels.get());
    }
}

TEST_F(ProvinceChanges, NativesWhoWinCanWipeOutAColony) {
    struct Case {
        int32_t citySize;
        int32_t citySizeAfter;
        bool keepsOwner;
    };
    CMessageHandler::GetInstance().ReadMessageTypes(ReaderOver("messagetypes.txt", "COLONYDAMAGED = { log = yes }\n"));
    // The units of every case live to the end of the test: the deletion queue keeps the addresses of
    // those queued, which a later case's units must not share.
    std::vector<std::unique_ptr<CUnit>> units;
    // Strength 3.5 takes 350 people.
    for (const Case& c : std::initializer_list<Case>{{300'000, 0, false}, {500'000, 150'000, true}}) {
        CProvince& province = Province(2);
        province.Reset();
        province.SetCulture(CNullCulture::GetInstance(), false);
        province.SetOwnerAndController(Tag(1), CZAMDate(), false);
        province.SetCitySize(CFixedPoint::FromRaw(c.citySize), false, false);
        // Three regiments of 1.000 and one of 0.500 make a strength of 3.500, at 100 people for
        // each 1.000. A colony of 300.000 cannot cover the 350.000 and ends at zero; one of
        // 500.000 keeps 150.000.
        auto natives = MakeUnit<CArmy, CRegiment>(Tag(5), {1000, 1000, 1000, 500});
        // The owner's fleet lies in the same province. It is queued for deletion when the colony
        // dies and spared when people remain, while the natives' army is queued in both rows.
        auto navy = MakeUnit<CNavy, CShip>(Tag(1), {1000});
        province.AddUnit(natives.get());
        province.AddUnit(navy.get());
        GetCurrentGameState().SetPlayerTag(Tag(1));
        CLogRecorder log;
        // Marks where this row's ids begin: whatever the list holds from this position on was
        // added by ResolveOccupation.
        const size_t queuedBefore = GetCurrentGameState().GetUnitDeletionIds().size();

        province.ResolveOccupation(Tag(5));
        EXPECT_EQ(province.GetCitySize().GetRaw(), c.citySizeAfter) << c.citySize;
        EXPECT_EQ(province.GetOwner().IsValid(), c.keepsOwner) << c.citySize;
        EXPECT_EQ(province.GetController().IsValid(), c.keepsOwner) << c.citySize;
        // What this case queued, by id: an earlier case's units are freed, and new ones may stand
        // where they stood.
        const auto& ids = GetCurrentGameState().GetUnitDeletionIds();
        const std::vector<SObjectId> queued(ids.begin() + static_cast<std::ptrdiff_t>(queuedBefore), ids.end());
        const auto isQueued = [&queued](const CUnit& unit) {
            return std::find(queued.begin(), queued.end(), unit.GetObjectId()) != queued.end();
        };
        EXPECT_TRUE(isQueued(*natives)) << c.citySize;
        EXPECT_EQ(isQueued(*navy), !c.keepsOwner) << c.citySize;
        ASSERT_FALSE(CMessageHandler::GetInstance().GetPostedMessages().empty());
        const CMessage& message = CMessageHandler::GetInstance().GetPostedMessages().back();
        EXPECT_EQ(message.GetType().GetTag(), "COLONYDAMAGED");
        EXPECT_EQ(message.GetParameter("PROVINCE"), province.GetName());
        if (!c.keepsOwner) {
            EXPECT_EQ(Country(1).GetOwnedProvinces(), std::vector<int32_t>{});
            // Losing the last people takes away owner and controller and records both, owner
            // first; the size falling to zero adds no entry.
            EXPECT_EQ(HistoryTypes(province), (std::vector<int32_t>{KEYWORD_OWNER, KEYWORD_CONTROLLER}));
        }
        province.RemoveUnit(natives.get());
        province.RemoveUnit(navy.get());
        units.push_back(std::move(natives));
        units.push_back(std::move(navy));
    }
}

TEST_F(ProvinceChanges, TimedModifiersComeAndGo) {
    CProvince& province = Province(2);
    const CStaticModifier& looted = *CStaticModifierDatabase::GetInstance().FindModifier("looted");
    // Has to exist before the calls below, so that the error about the unknown name is caught.
    CLogRecorder log;
    province.AddTimedModifier("looted", 30);
    province.AddTimedModifier("plague", 30);  // no such static modifier: logged, nothing added
    EXPECT_TRUE(province.HasTimedModifier(looted));
    EXPECT_EQ(province.GetTimedModifiers().GetCount(), 1);
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
    // The -0.500 of "looted" counts at once, without the test asking for a recalculation.
    EXPECT_EQ(province.GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER), CFixedPoint::FromRaw(-500));
    province.RemoveTimedModifier(looted);
    EXPECT_FALSE(province.HasTimedModifier(looted));
}

TEST_F(ProvinceChanges, UnitsStandInOrderAndBattlesAreHeldOneAtATime) {
    GetCurrentGameState().SetPlayerTag(Tag(1));
    CProvince& land = Province(2);
    auto foreign = MakeUnit<CArmy, CRegiment>(Tag(2), {1000});
    auto mine = MakeUnit<CArmy, CRegiment>(Tag(1), {1000});
    auto fleet = MakeUnit<CNavy, CShip>(Tag(2), {1000});
    // The foreign army is added first, so finding it second shows that the player's army was moved
    // ahead and not merely listed in the order of arrival.
    land.AddUnit(foreign.get());
    land.AddUnit(mine.get());
    land.AddUnit(fleet.get());
    // The local player's army stands first; a navy lies in the port as well.
    EXPECT_EQ(std::vector<CUnit*>(land.GetUnitDisplayOrder().begin(), land.GetUnitDisplayOrder().end()),
              (std::vector<CUnit*>{mine.get(), foreign.get(), fleet.get()}));
    // The fleet is held in two places, among the province's units and in its port. Removing it
    // must clear both, which leaves the two armies.
    EXPECT_EQ(land.GetPort()->GetCount(), 1);
    land.BringUnitToFront(fleet.get());
    EXPECT_EQ(land.GetUnitDisplayOrder().GetHead()->value, fleet.get());
    land.RemoveUnit(fleet.get());
    EXPECT_EQ(land.GetPort()->GetCount(), 0);
    EXPECT_EQ(land.GetUnits().GetCount(), 2);
    land.RemoveUnit(foreign.get());
    land.RemoveUnit(mine.get());

    auto first = std::make_shared<CLandCombat>();
    auto second = std::make_shared<CLandCombat>();
    land.SetCombat(first);
    // Has no effect while the first battle lives; the province stays with the battle it has.
    land.SetCombat(second);
    EXPECT_EQ(land.GetCombat(), first);
    // This was the last owner of the first battle, so the battle ends and the province is free to
    // take the second.
    first.reset();
    EXPECT_FALSE(land.HasCombat());
    land.SetCombat(second);
    EXPECT_EQ(land.GetCombat(), second);
    land.ClearCombat();
    EXPECT_FALSE(land.HasCombat());
}

TEST_F(ProvinceChanges, HostileShipsInThePortsSeaBlockadeIt) {
    CProvince& province = Province(2);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    auto fleet = MakeUnit<CNavy, CShip>(Tag(2), {1000, 1000});
    CTechnology blockades(0);
    blockades.Read(*ReaderOver("level.txt", "blockade = yes"));
    Country(2).GetTechnologyStatus().Merge(blockades);
    Province(5).AddUnit(fleet.get());
    EXPECT_FALSE(province.IsBlockaded());  // at peace
    War(1, 2, true);
    // The blockade is judged as a unit enters the sea zone, so the fleet is taken out and put back
    // after the war, its path or its combat has changed.
    Province(5).RemoveUnit(fleet.get());
    Province(5).AddUnit(fleet.get());
    EXPECT_TRUE(province.IsBlockaded());
    EXPECT_EQ(Country(1).GetBlockadeShare(), CFixedPoint::FromRaw(1000));
    // A fleet under way still blockades; one in battle does not.
    fleet->GetPath().AddTail(6);
    Province(5).RemoveUnit(fleet.get());
    Province(5).AddUnit(fleet.get());
    EXPECT_TRUE(province.IsBlockaded());
    const auto battle = std::make_shared<CLandCombat>();
    fleet->SetCombat(battle);
    Province(5).RemoveUnit(fleet.get());
    Province(5).AddUnit(fleet.get());
    EXPECT_FALSE(province.IsBlockaded());
    fleet->ClearCombat();
    Province(5).RemoveUnit(fleet.get());
}

TEST_F(ProvinceChanges, AFightMessageSelectsThePlayersUnitOrTheProvince) {
    GetCurrentGameState().SetPlayerTag(Tag(2));
    CRecordingScreen screen;
    CProvince& province = Province(2);
    province.SetListener(&screen);
    auto attacker = MakeUnit<CArmy, CRegiment>(Tag(1), {1000});
    auto defender = MakeUnit<CArmy, CRegiment>(Tag(2), {1000});
    auto ally = MakeUnit<CArmy, CRegiment>(Tag(3), {1000});
    auto battle = std::make_shared<CLandCombat>();
    battle->GetAttackers().AddTail(attacker.get());
    // The ally stands ahead of the player's unit, so selecting the player's unit cannot be
    // mistaken for taking the first defender. The player, BBB, has nobody among the attackers.
    battle->GetDefenders().AddTail(ally.get());
    battle->GetDefenders().AddTail(defender.get());
    province.SetCombat(battle);
    const auto selected = [&screen]() {
        std::vector<CSelectable*> objects(screen.GetSelection().begin(), screen.GetSelection().end());
        return objects;
    };
    struct Case {
        const char* what;
        int32_t first, second;
        std::vector<CSelectable*> selection;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the player defends: its own unit", 1, 2, {defender.get()}},
             {"the player attacks with nobody of its own: the other side's first", 2, 1, {ally.get()}},
             {"the player is no side: nothing", 1, 3, {}},
         }) {
        screen.ClearSelection();
        // The first tag is the attacking side, the second the defending side, and 2 is the
        // province. With BBB as the first tag, no attacker belongs to it, so the choice falls to
        // the head of the defenders, the ally.
        province.OnBattleMessageClicked(CMessage(GetNullMessageType(), {}, Tag(c.first), 2, Tag(c.second)));
        EXPECT_EQ(selected(), c.selection) << c.what;
    }
    // Over: the map turns to the province, which is selected and shown.
    screen.ClearSelection();
    // The test holds the last pointer to the battle, so this ends it, and the click falls back on
    // the province itself.
    battle.reset();
    province.OnBattleMessageClicked(CMessage(GetNullMessageType(), {}, Tag(1), 2, Tag(2)));
    EXPECT_EQ(selected(), (std::vector<CSelectable*>{&province}));
    EXPECT_EQ(screen.centred, (std::vector<int32_t>{2}));
    EXPECT_EQ(screen.selected, (std::vector<int32_t>{2}));
    screen.ClearSelection();
    // A siege without defenders: the player besieging selects its own unit.
    auto siege = std::make_shared<CSiegeCombat>();
    siege->GetBesiegers().AddTail(defender.get());
    province.SetSiege(siege);
    province.OnSiegeMessageClicked(CMessage(GetNullMessageType(), {}, Tag(2), 2, Tag(1)));
    EXPECT_EQ(selected(), (std::vector<CSelectable*>{defender.get()}));
    // The selection holds bare pointers, and the screen, declared before the units, outlives them
    // when the test ends.
    screen.ClearSelection();
    province.ClearSiege();
}

TEST_F(ProvinceChanges, HistoryReadsAQuotedYesAsYes) {
    CProvince& province = Province(2);
    definitions_test::ReadFromText(province.GetHistory(), "hre = \"yes\"\nhre = yes\nhre = no\nhre = \"no\"\n");
    std::vector<bool> values;
    // Four lines give four entries in the order read, repeats included. The cast to a reference
    // throws if an entry has another type, so the loop also checks that each line became an empire
    // status change.
    for (const auto& change : province.GetHistory().GetEntries())
        values.push_back(dynamic_cast<const CEmpireStatusChange&>(*change).IsInEmpire());
    EXPECT_EQ(values, (std::vector<bool>{true, true, false, false}));
}
