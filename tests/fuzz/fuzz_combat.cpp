// Fuzzes the saved "combat" block against the sample world of data/ (loaded once, the map from a
// temporary copy) with units to name: for each input, three armies of VAL and two of MER (at war) are
// raised in VAL's capital under the same ids every time (unit object ids from 1001 on: armies 1001,
// 1003, 1005 of VAL, 1007 and 1009 of MER, each followed by its one regiment), and two fleets in the
// first sea zone (1011 of VAL with ships 1012 and 1013, 1014 of MER with ships 1015 and 1016, the first
// ship of each aiming at the other fleet's first ship; MER's fleet carries army 1017 with its regiment
// 1018); then the bytes are read as the manager's block. While the combats hold them, army 1005 is
// deleted and the regiment of 1007 taken out of its army; army 1003 is handed to the manager where it
// stands and VAL's war status is looked at again; a daily pass runs, army 1001 is deleted, MER's first
// ship taken out of its fleet and army 1009 dropped by its country without a deletion (as an
// annexation drops units), another pass runs, the manager writes itself and is cleared, and the units
// left are deleted. A seed is a saved block naming those ids.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "diplomacy/war.h"
#include "fuzzpersistent.h"
#include "fuzzsampleworld.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "mappresentation/zamgraphics.h"
#include "military/combatmanager.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"

namespace {

std::unique_ptr<CZAMGraphics> g_graphics;

CCountry& CountryOf(const char* code) {
    CCountry* country = CCountryDatabase::GetInstance().FindTag(code).GetCountry();
    if (!country) abort();
    return *country;
}

CUnit& RaiseArmy(CCountry& country, CProvince& province) {
    auto army = std::make_unique<CArmy>();
    army->AssignNewId();
    const CSubUnitDefinition* pikes = FindSubUnitDefinition("western_pikemen");
    auto regiment = std::make_unique<CRegiment>(pikes ? pikes : &CNullSubUnitDefinition::GetInstance(), false);
    regiment->AssignNewId();
    army->AddSubUnit(std::move(regiment));
    CUnit& unit = country.AddUnit(std::move(army));
    unit.MoveToProvince(province);
    return unit;
}

CUnit& RaiseFleet(CCountry& country, CProvince& province) {
    auto navy = std::make_unique<CNavy>();
    navy->AssignNewId();
    const CSubUnitDefinition* carrack = FindSubUnitDefinition("carrack");
    for (int32_t i = 0; i < 2; ++i) {
        auto ship = std::make_unique<CShip>(carrack ? carrack : &CNullSubUnitDefinition::GetInstance(), false);
        ship->AssignNewId();
        navy->AddSubUnit(std::move(ship));
    }
    CUnit& unit = country.AddUnit(std::move(navy));
    unit.MoveToProvince(province);
    return unit;
}

CProvince* FirstSeaZone() {
    const CCurrentGameState& game = GetCurrentGameState();
    for (int32_t id = 1; id < game.GetProvinceCount(); ++id)
        if (CProvince* province = game.GetProvince(id); province && province->GetId() == id && province->IsSeaZone()) return province;
    return nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    LoadSampleWorld("ostrelcombat", g_graphics);
    CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
    war.AddAttacker(CountryOf("VAL").GetTag());
    war.AddDefender(CountryOf("MER").GetTag());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCurrentGameState& game = GetCurrentGameState();
    CCountry& attacker = CountryOf("VAL");
    CCountry& defender = CountryOf("MER");
    CProvince* province = game.GetProvince(attacker.GetCapitalId());
    if (!province) abort();
    const uint32_t counter = GetUnitObjectIdCounter();
    SetUnitObjectIdCounter(1000);
    std::vector<SObjectId> raised;
    for (int32_t i = 0; i < 5; ++i) raised.push_back(RaiseArmy(i < 3 ? attacker : defender, *province).GetObjectId());
    CProvince* sea = FirstSeaZone();
    if (!sea) abort();
    CUnit& ours = RaiseFleet(attacker, *sea);
    CUnit& theirs = RaiseFleet(defender, *sea);
    ours.GetSubUnits().GetHead()->value->SetTarget(theirs.GetSubUnits().GetHead()->value.get());
    theirs.GetSubUnits().GetHead()->value->SetTarget(ours.GetSubUnits().GetHead()->value.get());
    raised.push_back(ours.GetObjectId());
    raised.push_back(theirs.GetObjectId());
    // MER's fleet carries an army (1017, its regiment 1018), which goes down with it.
    CUnit& cargo = RaiseArmy(defender, *sea);
    sea->RemoveUnit(&cargo);
    static_cast<CNavy&>(theirs).LoadArmy(static_cast<CArmy&>(cargo));
    raised.push_back(cargo.GetObjectId());
    CCombatManager& manager = game.GetCombatManager();
    FuzzReadText(std::string(reinterpret_cast<const char*>(data), size), [&manager](CReader& reader) { manager.Read(reader); });
    const auto find = [](const SObjectId& id) { return dynamic_cast<CUnit*>(CReferenceObject::FindById(id)); };
    // While the combats hold them: an army deleted, a regiment of another taken out of its unit.
    if (CUnit* unit = find(raised[2])) game.DeleteUnit(*unit);
    if (CUnit* unit = find(raised[3]))
        if (const auto* node = unit->GetSubUnits().GetHead(); node && !node->removed) (void)unit->RemoveSubUnit(*node->value);
    // An arrival where it stands, and a change of war status: both may start or end combats.
    if (CUnit* unit = find(raised[1])) manager.HandleUnitArrival(*unit, unit->GetLocation());
    manager.OnWarStatusChanged(attacker);
    manager.DailyPass(nullptr);
    // And one more deleted after the day's fighting, and a ship sunk under its enemies' aim.
    if (CUnit* unit = find(raised[0])) game.DeleteUnit(*unit);
    if (CUnit* unit = find(raised[6]))
        if (const auto* node = unit->GetSubUnits().GetHead(); node && !node->removed) (void)unit->RemoveSubUnit(*node->value);
    // Dropped by its country as an annexation drops units: it leaves the combats that it names itself.
    if (CUnit* unit = find(raised[4])) {
        if (CProvince* location = unit->GetLocation()) location->ForgetUnit(unit);
        unit->SetLocation(nullptr);
        std::unique_ptr<CUnit> dropped = defender.RemoveUnit(*unit);
    }
    manager.DailyPass(nullptr);
    (void)FuzzWriteBack(manager);
    manager.Clear();
    for (const SObjectId& id : raised)
        if (CUnit* unit = find(id)) game.DeleteUnit(*unit);
    game.DeleteQueuedUnits();
    SetUnitObjectIdCounter(counter);
    return 0;
}
