// The admiral: home port and depots, fleet sizes, the patrol pool and blockades, the main fleets'
// battles and returns, idle and forbidden ports, and the answer to enemy navies beside the coast.
#include "ai/aiadmiral.h"

#include <algorithm>
#include <cmath>

#include "ai/aiking.h"
#include "ai/aimilitaryplans.h"
#include "ai/airandom.h"
#include "ai/aitransportminister.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/reorganisecommands.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "military/unitlist.h"

namespace {

// Raw fixed-point value, in thousandths: a ship below 0.75 of full strength counts as damaged.
constexpr int32_t DamagedStrength = 750;

float Real(CFixedPoint value) { return static_cast<float>(value.GetRaw()) / 1000.0f; }

// Ids of 0 or less give null, and so does a call without a game state. The methods below can
// therefore pass on a 0 from a failed port or area search and test just the pointer.
CProvince* ProvinceById(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && id > 0 ? state->GetProvince(id) : nullptr;
}

// The map distance between two provinces in whole map units (0 without a map).
float Distance(int32_t a, int32_t b) {
    const CMap* map = GetMap();
    return map ? Real(map->GetDistance(a, b)) : 0.0f;
}

float NavalDistance(int32_t a, int32_t b) {
    const CMap* map = GetMap();
    return map ? Real(map->GetNavalDistance(a, b)) : 0.0f;
}

// Copies the live entries of the planned list into a vector. Callers transfer ships while they
// loop, so they must not walk the list itself. The ship pointers are borrowed from the navy.
std::vector<CSubUnit*> Planned(const CUnit& unit) {
    std::vector<CSubUnit*> ships;
    for (const auto* node = unit.GetPlannedSubUnits().GetHead(); node; node = node->next)
        if (!node->removed && node->value) ships.push_back(node->value);
    return ships;
}

int32_t Category(const CSubUnit& ship) { return ship.GetDefinition() ? ship.GetDefinition()->GetCategory() : 0; }
bool IsTransport(const CSubUnit& ship) { return Category(ship) == _TYPE_TRANSPORT_; }
bool IsLight(const CSubUnit& ship) { return Category(ship) == _TYPE_LIGHT_SHIP_; }
int32_t PlannedCount(const CUnit& unit) { return unit.GetPlannedSubUnits().GetCount(); }

bool IsAtSea(const CUnit& unit) { return unit.GetLocation() && unit.GetLocation()->IsSeaZone(); }
bool InLandProvince(const CUnit& unit) { return unit.GetLocation() && unit.GetLocation()->IsLand(); }
int32_t LocationId(const CUnit& unit) { return unit.GetLocation() ? unit.GetLocation()->GetId() : 0; }
// A destination counts only while the unit moves; a standing unit gives 0, whatever GetDestination
// would return for it.
int32_t DestinationId(const CUnit& unit) {
    const CProvince* destination = unit.IsMoving() ? unit.GetDestination() : nullptr;
    return destination ? destination->GetId() : 0;
}

// The const_cast is there only to reach AsNavy; the unit is not changed.
bool CarriesArmies(const CUnit& unit) {
    const CNavy* navy = const_cast<CUnit&>(unit).AsNavy();
    return navy && navy->IsCarryingArmies();
}

bool HasTransport(const CUnit& unit) {
    for (const CSubUnit* ship : Planned(unit))
        if (IsTransport(*ship)) return true;
    return false;
}

// Big ships and light ships of the planned list (transports not counted).
void CountBigAndLight(const CUnit& unit, int32_t& big, int32_t& light, int32_t* galleys = nullptr) {
    // Both counters are reset here, so callers need not clear them. Ships of another category add
    // to neither, which means big plus light can be less than the planned count.
    big = light = 0;
    if (galleys) *galleys = 0;
    for (const CSubUnit* ship : Planned(unit)) {
        const int32_t category = Category(*ship);
        if (category == _TYPE_BIG_SHIP_) ++big;
        if (category == _TYPE_LIGHT_SHIP_) ++light;
        if (category == _TYPE_GALLEY_ && galleys) ++*galleys;
    }
}

// The port's sea zone of a land province; 0 without a port.
int32_t PortSeaZone(const CProvince& province) {
    const CPort* port = province.GetPort();
    return port ? port->GetSeaZone() : 0;
}

// Someone who is everyone's enemy counts as at war even without a declared war. Invalid tags and
// the country itself never do. Enemies() below is narrower: it needs a real war, so at peace it is
// empty while this test can still be true.
bool AtWar(const CCountry& country, const CCountryTag& other) {
    return other.IsValid() && other.GetIndex() != country.GetTag().GetIndex() &&
           (other.IsEveryonesEnemy() || country.IsAtWarWith(other));
}

COwnerArea* CapitalArea(const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital ? capital->GetOwnerArea() : nullptr;
}

// Last resort of the searches for a nearest province; 0 when there is no capital or it lies in no
// area.
int32_t CapitalAreaMainProvince(const CCountry& country) {
    const COwnerArea* area = CapitalArea(country);
    return area ? area->GetRepresentative() : 0;
}

// The countries that own a province and are at war with the country: the country's own list of the
// countries it is at war with (none at peace), read instead of every country of the game.
std::vector<const CCountry*> Enemies(const CCountry& country) {
    std::vector<const CCountry*> enemies;
    if (!country.IsAtWar()) return enemies;
    for (const CCountryTag& tag : country.GetEnemies())
        if (const CCountry* other = AICountry(tag);
            other && other != &country && !other->GetOwnedProvinces().empty() && country.IsAtWarWith(tag) &&
            std::find(enemies.begin(), enemies.end(), other) == enemies.end())
            enemies.push_back(other);
    return enemies;
}

// The first ship that a navy gives away: not a transport while it carries armies, a light ship only
// when allowed, and (for a healthy pick) of strength 0.75 or more.
CSubUnit* PickShip(const CUnit& navy, bool lightAllowed, bool healthyOnly) {
    // While armies are aboard, the transports must stay, as the armies need their room. Without
    // armies, transports can be given away like other ships.
    const bool carrying = CarriesArmies(navy);
    for (CSubUnit* ship : Planned(navy)) {
        if (carrying && IsTransport(*ship)) continue;
        if (!lightAllowed && IsLight(*ship)) continue;
        if (healthyOnly && ship->GetStrength().GetRaw() < DamagedStrength) continue;
        return ship;
    }
    return nullptr;
}

}  // namespace

// Fills the planned list of each unit that has ships but no plan, because the admiral's counts and
// power sums read planned ships only. Just the units filled here are recorded, so plans that
// already existed survive the destructor.
CAIEventPlanningCopy::CAIEventPlanningCopy(const CCountryTag& tag) {
    if (const CCountry* country = AICountry(tag))
        for (const auto& unit : country->GetUnits())
            if (unit->GetPlannedSubUnits().IsEmpty() && unit->GetSubUnitCount() > 0) {
                unit->SnapshotSubUnits();
                m_taken.push_back(unit->GetObjectId());
            }
}

// Units are looked up again by id, since one may have disappeared while this object lived. Only
// the lists that the constructor filled are cleared.
CAIEventPlanningCopy::~CAIEventPlanningCopy() {
    for (const SObjectId& id : m_taken)
        if (CUnit* unit = AIFindUnit(id)) unit->ClearSubUnitSnapshot();
}

CAIAdmiral::~CAIAdmiral() {
    DeleteChildren();
    m_navies.RemoveAll();
}

CCountry* CAIAdmiral::GetCountry() const { return AICountry(GetTag()); }

void CAIAdmiral::Start() {
    CAIMinister::Start();
    m_wantedFleets = 0;
    m_blockadeBudget = 0;
    m_maxFleetSize = 1;
    m_spareShips = 0;
    m_fleetGoingToDepot = {};
    // The order matters: the blockade budget in PlanFleetSizes is derived from the number of
    // targets that FindBlockadeTargets has just listed.
    FindHomePorts();
    FindBlockadeTargets();
    PlanFleetSizes();
    Subscribe(AI_EVENT_NAVY_ARRIVED, false);
    SetCountdown(1);
}

void CAIAdmiral::Stop() {
    Unsubscribe(AI_EVENT_NAVY_ARRIVED);
    CAIMinister::Stop();
}

bool CAIAdmiral::TakeArmy(CArmy& army) {
    CAIKing* king = GetKing();
    return king && king->TakeArmy(army);
}

// Sorts a navy into exactly one list. Any transport makes it a transport navy; an empty navy in
// the home port becomes the depot if none is there; everything else is a main fleet. The patrol
// pool is never filled here: ManageMainFleets moves surplus fleets into it.
bool CAIAdmiral::TakeNavy(CNavy& navy) {
    if (!IsStarted()) return false;
    AssignUnit(navy);
    // If the assignment did not make this admiral the navy's agent, the lists stay untouched and
    // the caller learns it from the result.
    if (navy.GetAIAgent() != this) return false;
    // The navy may already be in a list from an earlier call. Removing it from all four first
    // keeps it from being counted twice.
    Remove(m_transportNavies, navy);
    Remove(m_depots, navy);
    Remove(m_mainFleets, navy);
    Remove(m_patrolPool, navy);
    const int32_t home = GetHomePort();
    if (HasTransport(navy))
        m_transportNavies.push_back(navy.GetObjectId());
    else if (home && LocationId(navy) == home && PlannedCount(navy) == 0 && !GetDepotAt(home))
        m_depots.push_back(navy.GetObjectId());
    else
        m_mainFleets.push_back(navy.GetObjectId());
    return true;
}

// Forgets the navy in every list but leaves its agent pointer alone. Callers that give the navy up
// for good clear that pointer themselves afterwards.
void CAIAdmiral::ReleaseNavy(CUnit& navy) {
    m_navies.Remove(m_navies.FindNode(&navy));
    Remove(m_mainFleets, navy);
    Remove(m_depots, navy);
    Remove(m_patrolPool, navy);
    Remove(m_transportNavies, navy);
}

void CAIAdmiral::Remove(std::vector<SObjectId>& ids, const CUnit& navy) {
    const SObjectId id = navy.GetObjectId();
    std::erase_if(ids, [&id](const SObjectId& entry) { return entry == id; });
}

bool CAIAdmiral::Has(const std::vector<SObjectId>& ids, const CUnit& navy) {
    return std::find(ids.begin(), ids.end(), navy.GetObjectId()) != ids.end();
}

// Resolves ids to navies that still exist and still belong to this admiral. The result is a
// separate vector, so callers may change the id lists while looping over it, but its pointers are
// only as good as the moment of the call: a navy merged away later must not be used again.
std::vector<CNavy*> CAIAdmiral::Live(const std::vector<SObjectId>& ids) const {
    std::vector<CNavy*> navies;
    for (const SObjectId& id : ids)
        if (CUnit* unit = AIFindUnit(id); unit && unit->GetAIAgent() == this)
            if (CNavy* navy = unit->AsNavy()) navies.push_back(navy);
    return navies;
}

// Several decisions compare the plain size of an id list with a wanted number. Ids of lost navies
// or of navies now under another agent would inflate those sizes, so they are dropped here.
void CAIAdmiral::Prune() {
    for (auto* list : {&m_depots, &m_mainFleets, &m_patrolPool, &m_transportNavies})
        std::erase_if(*list, [this](const SObjectId& id) {
            const CUnit* unit = AIFindUnit(id);
            return !unit || unit->GetAIAgent() != this || !unit->IsNavy();
        });
}

// --- Measures ---

float CAIAdmiral::GetOwnNavalPower(const std::vector<CNavy*>& navies, bool withMorale) const {
    // Each ship at sea adds strength times (hull size + base cannons), scaled by its share of the
    // country's naval morale if asked. With hull 20 and 30 cannons, a ship at strength 0.5 and
    // half morale gives 0.5 * 50 * 0.5 = 12.5. Navies in port add nothing.
    const CCountry* country = GetCountry();
    CFixedPoint morale;
    if (country) country->GetNavalMorale(morale);
    float power = 0.0f;
    for (const CNavy* navy : navies) {
        if (!navy || !IsAtSea(*navy)) continue;
        for (const CSubUnit* ship : Planned(*navy)) {
            const CSubUnitDefinition* type = ship->GetDefinition();
            if (!type) continue;
            float term = Real(ship->GetStrength()) * static_cast<float>(type->GetHullSize() + type->GetBaseCannons());
            // The test for a positive maximum guards the division; without one, the morale factor
            // is left out.
            if (withMorale && morale.GetRaw() > 0) term *= Real(ship->GetMorale()) / Real(morale);
            power += term;
        }
    }
    return power;
}

// The same measure as GetOwnNavalPower, but for units at war with the country, read from their
// real ships instead of a planned list. Each owner's own naval morale is the yardstick, so two
// enemies of different morale are scaled separately. Units in port are left out here too.
float CAIAdmiral::GetEnemyNavalPower(const CUnitList& units, bool withMorale) const {
    const CCountry* country = GetCountry();
    if (!country) return 0.0f;
    float power = 0.0f;
    for (const auto* node = units.GetHead(); node; node = node->next) {
        const CUnit* unit = node->removed ? nullptr : node->value;
        if (!unit || !unit->IsNavy() || !IsAtSea(*unit) || !AtWar(*country, unit->GetOwner())) continue;
        CFixedPoint morale;
        if (const CCountry* owner = AICountry(unit->GetOwner())) owner->GetNavalMorale(morale);
        for (const auto& ship : unit->GetSubUnits()) {
            const CSubUnitDefinition* type = ship->GetDefinition();
            if (!type) continue;
            float term = Real(ship->GetStrength()) * static_cast<float>(type->GetHullSize() + type->GetBaseCannons());
            if (withMorale && morale.GetRaw() > 0) term *= Real(ship->GetMorale()) / Real(morale);
            power += term;
        }
    }
    return power;
}

// Rates the mix from 0 to 1, best when light ships equal the big ones or exceed them by up to two.
// With 4 big ships, 2 light give 0.5, 4 to 6 light give 1, and 8 light give 6 / 8 = 0.75. With big
// ships only, the result is 0.
float CAIAdmiral::GetShipBalance(const CUnit& navy) {
    int32_t big = 0;
    int32_t light = 0;
    CountBigAndLight(navy, big, light);
    if (big == 0 && light == 0) return 0.0f;
    if (big >= light) return static_cast<float>(light) / static_cast<float>(big);
    if (light < big + 2) return 1.0f;
    return static_cast<float>(big + 2) / static_cast<float>(light);
}

// Ship count weighted by the mix: 4 big and 2 light ships are 6 * 0.5 = 3. A fleet of big ships
// alone therefore has size 0, however many it holds. Transports and galleys count as ships but not
// in the mix.
float CAIAdmiral::GetEffectiveSize(const CUnit& navy) {
    return static_cast<float>(PlannedCount(navy)) * GetShipBalance(navy);
}

bool CAIAdmiral::HasDamagedShip(const CUnit& navy) {
    for (const CSubUnit* ship : Planned(navy))
        if (ship->GetStrength().GetRaw() < DamagedStrength) return true;
    return false;
}

bool CAIAdmiral::NeedsRepair(const CUnit& navy) {
    int32_t damaged = 0;
    for (const CSubUnit* ship : Planned(navy))
        if (ship->GetStrength().GetRaw() < DamagedStrength) ++damaged;
    return damaged >= PlannedCount(navy) / 8;
}

// A navy in port first compares itself with the enemies in the sea zone outside. Below three
// quarters of their power it stays and the result is 3: own 60 against 100 is refused, 80 against
// 100 sails. Otherwise the result is that of MoveUnit, where OperateMainFleets takes 0 as an
// accepted order. Navies already at sea skip the check.
int32_t CAIAdmiral::MoveNavy(CNavy& navy, CProvince& target) {
    const CCountry* country = GetCountry();
    if (country && InLandProvince(navy)) {
        if (CProvince* zone = ProvinceById(PortSeaZone(*navy.GetLocation()))) {
            CUnitList enemies;
            for (CUnit* unit : zone->GetUnits())
                if (unit && AtWar(*country, unit->GetOwner())) enemies.AddTail(unit);
            if (!enemies.IsEmpty()) {
                // (A navy in port counts nothing of its own: its power is measured as if at sea.)
                float own = 0.0f;
                CFixedPoint morale;
                country->GetNavalMorale(morale);
                for (const CSubUnit* ship : Planned(navy))
                    if (const CSubUnitDefinition* type = ship->GetDefinition()) {
                        float term = Real(ship->GetStrength()) * static_cast<float>(type->GetHullSize() + type->GetBaseCannons());
                        if (morale.GetRaw() > 0) term *= Real(ship->GetMorale()) / Real(morale);
                        own += term;
                    }
                const float enemy = GetEnemyNavalPower(enemies, true);
                // An enemy power of 0 must not reach the division, and it is no reason to stay in
                // port.
                if (enemy > 0.0f && own / enemy < 0.75f) return 3;
            }
        }
    }
    return MoveUnit(navy, target, 0);
}

// --- Home port and depots ---

void CAIAdmiral::FindHomePorts() {
    const CCountry* country = GetCountry();
    if (!country || country->GetNumPorts() <= 0) return;
    m_homePorts.clear();
    auto choose = [&](const std::vector<CProvince*>& provinces) {
        int32_t best = 0;
        int32_t bestTax = 0;
        for (const CProvince* province : provinces) {
            if (!province || !province->HasPort() || province->GetController().GetIndex() != GetTag().GetIndex()) continue;
            // Tax is compared in whole units, so 3.9 and 3.1 tie and the first one found stays. A
            // port whose base tax is below 1 becomes 0 and is never chosen.
            const int32_t tax = static_cast<int32_t>(province->GetBaseTax().GetRaw() / 1000);
            if (tax > bestTax) {
                bestTax = tax;
                best = province->GetId();
            }
        }
        return best;
    };
    int32_t port = 0;
    if (const COwnerArea* area = CapitalArea(*country)) port = choose(area->GetProvinces());
    if (!port) {
        std::vector<CProvince*> owned;
        for (const int32_t id : country->GetOwnedProvinces())
            if (CProvince* province = ProvinceById(id)) owned.push_back(province);
        port = choose(owned);
    }
    if (port) m_homePorts.push_back(port);
}

int32_t CAIAdmiral::GetNearestHomePort(const CUnit& navy) const {
    // With one port or none there is nothing to compare. The distance below is cut to whole map
    // units, so ports closer together than one unit tie in favour of the earlier entry.
    if (m_homePorts.size() <= 1) return GetHomePort();
    int32_t best = 0;
    int32_t bestDistance = 999999;
    for (const int32_t port : m_homePorts) {
        const int32_t distance = static_cast<int32_t>(Distance(LocationId(navy), port));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = port;
        }
    }
    return best;
}

// Prefers a depot that has ships. An empty one is returned only if no filled depot stands there,
// so null means there is no depot at all, not that it has run out of ships.
CNavy* CAIAdmiral::GetDepotAt(int32_t provinceId) const {
    CNavy* first = nullptr;
    for (CNavy* depot : Live(m_depots)) {
        if (LocationId(*depot) != provinceId) continue;
        if (PlannedCount(*depot) > 0) return depot;
        if (!first) first = depot;
    }
    return first;
}

void CAIAdmiral::RequestNavyAt(int32_t provinceId) {
    CAIKing* king = GetKing();
    if (!king || provinceId <= 0) return;
    king->CreateNavyAt(CreateObjectId(), provinceId);
}

// Takes the fleet out of all bookkeeping before the merge, so that no list or agent pointer still
// refers to it once its ships have gone to the depot. The pointer that the caller holds must not
// be used as a fleet afterwards.
void CAIAdmiral::MergeIntoDepot(CNavy& navy, CNavy& depot) {
    if (SObjectId{} != m_fleetGoingToDepot && navy.GetObjectId() == m_fleetGoingToDepot) m_fleetGoingToDepot = {};
    ReleaseNavy(navy);
    navy.SetAIAgent(nullptr);
    CList<CUnit*> merged;
    merged.AddTail(&navy);
    MergeUnits(depot, &merged, false);
}

void CAIAdmiral::Disband(CUnit& navy) { AIPostCommand(GetTag(), std::make_unique<CDisbandCommand>(&navy)); }

// --- Fleet sizes ---

void CAIAdmiral::PlanFleetSizes() {
    // Half the listed targets plus one: 5 targets allow 3 blockades, and with none there is still
    // room for one patrol navy.
    m_blockadeBudget = static_cast<int32_t>(m_blockadeTargets.size()) / 2 + 1;
    int32_t heavy = 0;
    int32_t light = 0;
    for (const auto* node = m_navies.GetHead(); node; node = node->next) {
        if (node->removed || !node->value) continue;
        // Warships in depots, patrols and transport navies count as well, since all of them can be
        // moved into fleets. Only the transports themselves are left out.
        for (const CSubUnit* ship : Planned(*node->value)) {
            if (IsTransport(*ship)) continue;
            if (IsLight(*ship)) ++light;
            else ++heavy;
        }
    }
    int32_t enemyShips = 0;
    int32_t largest = 0;
    if (const CCountry* country = GetCountry())
        for (const CCountry* enemy : Enemies(*country))
            for (const auto& unit : enemy->GetUnits())
                if (unit->IsNavy()) {
                    enemyShips += unit->GetSubUnitCount();
                    largest = std::max(largest, unit->GetSubUnitCount());
                }
    // A fleet should be half as large again as the largest enemy navy. Say that navy has 10 ships,
    // the enemies 30 in all and we have 40 warships: the size is 15, the ships to match are
    // min(40, 30) = 30, and 30 / 15 gives 2 fleets.
    const float size = 1.5f * static_cast<float>(largest);
    m_maxFleetSize = static_cast<int32_t>(std::nearbyint(size));
    const int32_t ships = std::min(heavy + light, enemyShips);
    // The inner max keeps the divisor at 1 or more. At peace the enemy counts are 0, which leaves
    // one wanted fleet and a maximum size of 0; ManageMainFleets then empties fleets lying beside
    // a depot into it.
    m_wantedFleets = std::max(1, static_cast<int32_t>(std::nearbyint(static_cast<float>(ships) / std::max(size, 1.0f))));
    m_maxFleetSize = std::min(m_maxFleetSize, heavy + light);
}

// --- Blockade targets ---

float CAIAdmiral::GetBlockadeValue(int32_t seaZoneId) const {
    const CProvince* zone = ProvinceById(seaZoneId);
    const CCountry* country = GetCountry();
    if (!zone || !country) return 0.0f;
    const bool crossing = zone->GetTemplate().IsCrossingZone();
    float value = 0.0f;
    for (const SAdjacency& adjacency : zone->GetTemplate().GetAdjacencies()) {
        const CProvince* neighbour = ProvinceById(adjacency.neighbour);
        if (!neighbour) continue;
        const float tax = Real(neighbour->GetBaseTax());
        if (crossing) {
            if (neighbour->GetOwner().GetIndex() == GetTag().GetIndex())
                value += tax + 10.0f;
            else if (AtWar(*country, neighbour->GetOwner()))
                value += tax + 10.0f;
        }
        if (neighbour->HasPort() && AtWar(*country, neighbour->GetController())) {
            value += tax;
            if (neighbour->HasSiege()) value += 50.0f;
        }
    }
    return value;
}

// Clears the list before any check, so peace or a lost capital area leaves no old targets behind.
// The scan starts at the first sea province but never at id 0.
void CAIAdmiral::FindBlockadeTargets() {
    m_blockadeTargets.clear();
    const CCountry* country = GetCountry();
    const CMap* map = GetMap();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !map || !state || !CapitalArea(*country) || !country->IsAtWar()) return;
    const int32_t count = state->GetProvinceCount();
    for (int32_t id = std::max(1, map->GetSeaStart()); id < count; ++id) {
        const CProvince* zone = state->GetProvince(id);
        if (!zone || !zone->IsSeaZone() || !zone->GetTemplate().IsSeaDisplay() || zone->GetTemplate().IsLake()) continue;
        AddBlockadeTarget(id);
    }
}

// Keeps the list sorted by falling value and free of duplicates, which AssignBlockades and
// RetargetBlockade rely on when they treat the front as the best. Zones worth nothing, or already
// the target of a running child plan, are not listed.
void CAIAdmiral::AddBlockadeTarget(int32_t seaZoneId) {
    const float value = GetBlockadeValue(seaZoneId);
    if (!(value > 0.0f)) return;
    bool planned = false;
    ForEachChildPlan<CAINavalBlockadePlan>(*this, 15, [&](CAINavalBlockadePlan& plan) {
        if (plan.GetTargetProvince() && plan.GetTargetProvince()->GetId() == seaZoneId) planned = true;
    });
    if (planned) return;
    for (const SBlockadeTarget& target : m_blockadeTargets)
        if (target.seaZone == seaZoneId) return;
    // Inserts before the first entry of lower value, so equal values keep the order in which they
    // were found: 20 added to 50, 20, 10 goes after the existing 20.
    auto place = std::find_if(m_blockadeTargets.begin(), m_blockadeTargets.end(),
                              [value](const SBlockadeTarget& target) { return target.value < value; });
    m_blockadeTargets.insert(place, {seaZoneId, value});
}

// Moves the plan to the best listed zone if that is worth more than its present one. It fails only
// when nothing is listed and its own zone has lost all value, for example after the hostile port
// was taken.
void CAIAdmiral::RetargetBlockade(CAINavalBlockadePlan& plan) {
    const CProvince* target = plan.GetTargetProvince();
    const float current = target ? GetBlockadeValue(target->GetId()) : 0.0f;
    if (!m_blockadeTargets.empty()) {
        const SBlockadeTarget& best = m_blockadeTargets.front();
        if (best.value > current) plan.Retarget(ProvinceById(best.seaZone), best.value);
        return;
    }
    if (current == 0.0f) plan.Fail();
}

// --- Depots, transport navies and the patrol pool ---

void CAIAdmiral::ManageDepots() {
    m_spareShips = 0;
    const int32_t home = GetHomePort();
    if (!GetDepotAt(home)) RequestNavyAt(home);
    for (CNavy* fleet : Live(m_mainFleets)) m_spareShips += std::max(0, PlannedCount(*fleet) - m_maxFleetSize);
    for (CNavy* depot : Live(m_depots)) m_spareShips += PlannedCount(*depot);
    ManageTransportNavies();
    FillPatrolPool();
}

// Gives each transport navy an escort of one warship to three transports, trading the difference
// with a depot in the same province, and then offers it to the transport minister. Navies with
// armies aboard skip the trading.
void CAIAdmiral::ManageTransportNavies() {
    CAIKing* king = GetKing();
    if (!king) return;
    for (CNavy* navy : Live(m_transportNavies)) {
        if (!navy->IsCarryingArmies()) {
            int32_t transports = 0;
            std::vector<CSubUnit*> warships;
            for (CSubUnit* ship : Planned(*navy)) {
                if (IsTransport(*ship)) ++transports;
                else warships.push_back(ship);
            }
            // Integer division: 9 transports want 3 warships, so with 5 the navy gives 2 away. Up
            // to 2 transports want none.
            const int32_t wanted = transports / 3;
            const int32_t others = static_cast<int32_t>(warships.size());
            CNavy* depot = GetDepotAt(LocationId(*navy));
            if (depot == navy) depot = nullptr;
            if (wanted < others) {
                // With no depot here a navy is requested at this spot, and the surplus stays
                // aboard for now.
                if (!depot)
                    RequestNavyAt(LocationId(*navy));
                else
                    for (int32_t index = 0; index < others - wanted; ++index)
                        king->TransferSubUnit(depot->GetObjectId(), *warships[static_cast<size_t>(index)]);
            } else if (others < wanted) {
                if (depot) {
                    int32_t given = others;
                    for (CSubUnit* ship : Planned(*depot)) {
                        if (given >= wanted) break;
                        if (IsTransport(*ship)) continue;
                        king->TransferSubUnit(navy->GetObjectId(), *ship);
                        ++given;
                    }
                } else if (!navy->IsMoving()) {
                    if (CProvince* port = ProvinceById(GetNearestOwnPort(LocationId(*navy)))) MoveNavy(*navy, *port);
                }
            }
        }
        // The admiral's last navy is kept unless its transport capacity equals its planned ship
        // count.
        if (m_navies.GetCount() > 1 || navy->GetTransportCapacity() == PlannedCount(*navy))
            if (CAIAgent* minister = king->GetTransportMinister()) minister->TakeNavy(*navy);
    }
}

int32_t CAIAdmiral::GetNearestOwnPort(int32_t provinceId) const {
    const CCountry* country = GetCountry();
    if (!country) return 0;
    // A province that the country already controls is returned at once, without asking for a port.
    // The search below does require one, and falls back to the capital area's main province.
    if (const CProvince* province = ProvinceById(provinceId);
        province && province->GetController().GetIndex() == GetTag().GetIndex())
        return provinceId;
    int32_t best = 0;
    float bestDistance = 99999999.0f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* port = ProvinceById(id);
        if (!port || !port->HasPort() || port->GetController().GetIndex() != GetTag().GetIndex()) continue;
        const float distance = Distance(provinceId, id);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = id;
        }
    }
    return best ? best : CapitalAreaMainProvince(*country);
}

// Keeps patrol navies at 2 to 4 ships by trading with the depot of their home port. A navy outside
// that range that lies elsewhere sails to the depot first, unless it is moving or fighting.
void CAIAdmiral::FillPatrolPool() {
    CAIKing* king = GetKing();
    if (!king) return;
    if (static_cast<int32_t>(m_patrolPool.size()) < m_blockadeBudget && m_spareShips > 0) RequestNavyAt(GetHomePort());
    for (CNavy* patrol : Live(m_patrolPool)) {
        CNavy* depot = GetDepotAt(GetNearestHomePort(*patrol));
        if (!depot) continue;
        if (LocationId(*depot) == LocationId(*patrol)) {
            // Each pass must change the patrol's planned count, since that is what ends the loop.
            // A navy of 1 takes one ship and stops at 2; a navy of 6 gives two back and stops at
            // 4. If no ship fits, the break leaves.
            while (PlannedCount(*depot) > 0 && (PlannedCount(*patrol) < 2 || PlannedCount(*patrol) > 4)) {
                CSubUnit* ship = nullptr;
                if (PlannedCount(*patrol) < 4) {
                    const bool carrying = CarriesArmies(*depot);
                    for (CSubUnit* candidate : Planned(*depot))
                        if (!(carrying && IsTransport(*candidate))) {
                            ship = candidate;
                            break;
                        }
                    if (!ship) break;
                    king->TransferSubUnit(patrol->GetObjectId(), *ship);
                } else {
                    // Only ships that are not light are handed back, so an oversized patrol keeps
                    // its light ships even if that leaves it above 4.
                    ship = PickShip(*patrol, false, false);
                    if (!ship) break;
                    king->TransferSubUnit(depot->GetObjectId(), *ship);
                }
            }
        } else if ((PlannedCount(*patrol) < 2 || PlannedCount(*patrol) > 4) && !patrol->IsMoving() && !patrol->IsInCombat()) {
            if (CProvince* target = depot->GetLocation()) MoveNavy(*patrol, *target);
        }
    }
}

// Gives the targets, best first, to the nearest patrol navy that has 2 to 4 ships and none
// damaged. Each pairing starts a blockade plan as a child of this admiral, which receives the
// navy.
void CAIAdmiral::AssignBlockades() {
    std::vector<CNavy*> candidates;
    for (CNavy* patrol : Live(m_patrolPool))
        if (PlannedCount(*patrol) >= 2 && PlannedCount(*patrol) <= 4 && !HasDamagedShip(*patrol)) candidates.push_back(patrol);
    if (candidates.empty()) return;
    CAIKing* king = GetKing();
    if (!king) return;
    for (size_t index = 0; index < m_blockadeTargets.size() && !candidates.empty();) {
        // Copied rather than referenced, because the entry is erased at the end of the pass while
        // its values are still needed before that.
        const SBlockadeTarget target = m_blockadeTargets[index];
        if (!(target.value > 0.0f)) {
            ++index;
            continue;
        }
        CProvince* zone = ProvinceById(target.seaZone);
        auto nearest = candidates.end();
        float best = 1e11f;
        for (auto candidate = candidates.begin(); candidate != candidates.end(); ++candidate) {
            const float distance = Distance(LocationId(**candidate), target.seaZone);
            if (distance < best) {
                best = distance;
                nearest = candidate;
            }
        }
        if (zone && nearest != candidates.end()) {
            auto* plan = new CAINavalBlockadePlan(*king);
            plan->SetParent(this);
            plan->Setup(zone, 0);
            plan->Start();
            AddChild(plan);
            plan->SetValue(target.value);
            plan->TakeNavy(**nearest);
            candidates.erase(nearest);
            // Each blockade started uses up a place, so ManageMainFleets moves fewer surplus
            // fleets into the pool in this think. PlanFleetSizes sets the budget anew next time.
            --m_blockadeBudget;
        }
        // Erasing moves the next target to this index, so the index must not advance here; it does
        // so only for entries that are skipped.
        m_blockadeTargets.erase(m_blockadeTargets.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // Once candidates have been handled, all but one navy of the pool become main fleets.
    // ManageMainFleets can send the smallest back if there are then too many.
    while (m_patrolPool.size() > 1) {
        m_mainFleets.push_back(m_patrolPool.front());
        m_patrolPool.erase(m_patrolPool.begin());
    }
}

void CAIAdmiral::ReturnPatrolPool() {
    for (CNavy* patrol : Live(m_patrolPool)) {
        if (LocationId(*patrol) == GetHomePort()) {
            // The size is read again for each navy, so the pool shrinks to one and the last navy
            // stays in port as a patrol.
            if (m_patrolPool.size() <= 1) continue;
            CNavy* depot = GetDepotAt(GetNearestHomePort(*patrol));
            // Bookkeeping first, merge last, as in MergeIntoDepot: the navy must be out of the
            // lists before its ships go into the depot.
            Remove(m_patrolPool, *patrol);
            ReleaseNavy(*patrol);
            patrol->SetAIAgent(nullptr);
            if (depot && depot != patrol) {
                CList<CUnit*> merged;
                merged.AddTail(patrol);
                MergeUnits(*depot, &merged, false);
            }
        } else if (patrol->IsMoving() || patrol->IsInCombat()) {
            if (PlannedCount(*patrol) == 0) Disband(*patrol);
        } else if (CProvince* home = ProvinceById(GetNearestHomePort(*patrol))) {
            MoveNavy(*patrol, *home);
        }
    }
}

// --- Main fleets ---

float CAIAdmiral::GetReach(const CUnit& fleet) const {
    const CCountry* country = GetCountry();
    if (country && !country->IsAtWar()) return 25.0f;
    const float size = m_maxFleetSize > 0 ? GetEffectiveSize(fleet) / static_cast<float>(m_maxFleetSize) : 0.0f;
    return (0.9f - size) * 6.0f;
}

// When no depot holds a ship of that category, the result is null and the distance stays at its
// huge start value, so a reach test fails as well.
CNavy* CAIAdmiral::FindNearestDepotWithType(const CUnit& fleet, int32_t category, float& distance) const {
    CNavy* best = nullptr;
    distance = 9999999.0f;
    for (CNavy* depot : Live(m_depots)) {
        bool holds = false;
        for (const CSubUnit* ship : Planned(*depot))
            if (Category(*ship) == category) holds = true;
        if (!holds) continue;
        const float away = Distance(LocationId(fleet), LocationId(*depot));
        if (away < distance) {
            distance = away;
            best = depot;
        }
    }
    return best;
}

void CAIAdmiral::ManageMainFleets() {
    CAIKing* king = GetKing();
    if (!king) return;
    if (static_cast<int32_t>(m_mainFleets.size()) < m_wantedFleets && m_spareShips > 0) RequestNavyAt(GetHomePort());
    // The loops below compare list sizes with the wanted number but pick from Live fleets. Stale
    // ids would make them see a surplus that is not there.
    Prune();
    // Surplus fleets first become patrols, smallest first, as long as the budget has room. This is
    // also how an empty navy built for the patrol pool gets there, since TakeNavy files it as a
    // main fleet or depot.
    while (static_cast<int32_t>(m_mainFleets.size()) > m_wantedFleets && static_cast<int32_t>(m_patrolPool.size()) < m_blockadeBudget) {
        CNavy* smallest = nullptr;
        for (CNavy* fleet : Live(m_mainFleets))
            if (PlannedCount(*fleet) < 100 && (!smallest || PlannedCount(*fleet) < PlannedCount(*smallest))) smallest = fleet;
        if (!smallest) break;
        Remove(m_mainFleets, *smallest);
        m_patrolPool.push_back(smallest->GetObjectId());
    }
    // Any surplus left goes into depots, smallest effective size first. Fleets beside their depot
    // merge at once and the loop goes on; the first one that has to sail ends it, so at most one
    // fleet is sent per call.
    while (static_cast<int32_t>(m_mainFleets.size()) > m_wantedFleets) {
        CNavy* chosen = nullptr;
        CNavy* chosenDepot = nullptr;
        for (CNavy* fleet : Live(m_mainFleets)) {
            CNavy* depot = GetDepotAt(GetNearestHomePort(*fleet));
            if (!depot || GetEffectiveSize(*fleet) >= 100.0f) continue;
            // This fleet is already on its way to the depot; choosing it again would only repeat
            // the order.
            if (fleet->IsMoving() && DestinationId(*fleet) == LocationId(*depot)) continue;
            if (!chosen || GetEffectiveSize(*fleet) < GetEffectiveSize(*chosen)) {
                chosen = fleet;
                chosenDepot = depot;
            }
        }
        if (!chosen) break;
        if (LocationId(*chosen) == LocationId(*chosenDepot)) {
            MergeIntoDepot(*chosen, *chosenDepot);
            continue;
        }
        if (CProvince* target = chosenDepot->GetLocation()) MoveNavy(*chosen, *target);
        // Remembered so that OperateMainFleets merges the fleet when it arrives. There is room for
        // one id only, which is why the loop stops here.
        m_fleetGoingToDepot = chosen->GetObjectId();
        break;
    }
    for (CNavy* fleet : Live(m_mainFleets)) {
        CNavy* depot = GetDepotAt(GetNearestHomePort(*fleet));
        if (!depot || LocationId(*depot) != LocationId(*fleet)) continue;
        int32_t big = 0;
        int32_t light = 0;
        int32_t galleys = 0;
        CountBigAndLight(*fleet, big, light, &galleys);
        while (PlannedCount(*fleet) < m_maxFleetSize && PlannedCount(*depot) > 0) {
            // Takes healthy ships only, and a light one only while light ships do not outnumber
            // the big ones. From 3 big and 3 light a light ship may follow, after which only other
            // ships are taken until the counts are even again.
            CSubUnit* ship = PickShip(*depot, big >= light, true);
            if (!ship) break;
            if (Category(*ship) == _TYPE_BIG_SHIP_) ++big;
            if (IsLight(*ship)) ++light;
            king->TransferSubUnit(fleet->GetObjectId(), *ship);
        }
        // The limit is one light ship more than the big ones, with galleys on top: 2 big ships and
        // no galley allow 5 ships, so with 4 light ships one has to go. The counters must follow
        // each transfer because the limit depends on them.
        while (PlannedCount(*fleet) > std::min(m_maxFleetSize, galleys + 2 * big + 1)) {
            CSubUnit* ship = PickShip(*fleet, big < light, false);
            if (!ship) break;
            if (Category(*ship) == _TYPE_BIG_SHIP_) --big;
            if (IsLight(*ship)) --light;
            if (Category(*ship) == _TYPE_GALLEY_) --galleys;
            king->TransferSubUnit(depot->GetObjectId(), *ship);
        }
        if (PlannedCount(*fleet) < m_maxFleetSize && GetEffectiveSize(*fleet) < static_cast<float>(m_maxFleetSize) &&
            !HasDamagedShip(*fleet)) {
            float distance = 0.0f;
            // Still short after the trade with its own depot, the fleet looks for another one that
            // holds the category it lacks.
            CNavy* nearest = FindNearestDepotWithType(*fleet, big >= light ? _TYPE_LIGHT_SHIP_ : _TYPE_BIG_SHIP_, distance);
            const float reach = GetReach(*fleet);
            if (nearest && reach * reach > distance && nearest->GetLocation() && nearest != depot)
                MoveNavy(*fleet, *nearest->GetLocation());
        }
    }
}

// First takes all suitable ships, damaged ones included and without a size limit, then returns the
// surplus. The fleet can thus exceed its maximum for a moment, which lets the second loop choose
// from all ships. With 3 big ships and a maximum of 10 it ends at no more than 7, if enough ships
// can be given back.
void CAIAdmiral::RebalanceWithDepot(CNavy& fleet, CNavy& depot) {
    CAIKing* king = GetKing();
    if (!king) return;
    int32_t big = 0;
    int32_t light = 0;
    CountBigAndLight(fleet, big, light);
    while (PlannedCount(depot) > 0) {
        CSubUnit* ship = PickShip(depot, big >= light, false);
        if (!ship) break;
        if (Category(*ship) == _TYPE_BIG_SHIP_) ++big;
        if (IsLight(*ship)) ++light;
        king->TransferSubUnit(fleet.GetObjectId(), *ship);
    }
    while (PlannedCount(fleet) > std::min(m_maxFleetSize, 2 * big + 1)) {
        CSubUnit* ship = PickShip(fleet, big < light, false);
        if (!ship) break;
        if (Category(*ship) == _TYPE_BIG_SHIP_) --big;
        if (IsLight(*ship)) --light;
        king->TransferSubUnit(depot.GetObjectId(), *ship);
    }
}

// Scans land provinces by controller, so occupied enemy land counts and own land held by an enemy
// does not.
int32_t CAIAdmiral::GetNearestControlledProvince(int32_t provinceId) const {
    const CCountry* country = GetCountry();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return 0;
    int32_t best = 0;
    float bestDistance = 1e9f;
    // The controlled provinces are among the owned ones and those the country occupies.
    const int32_t count = state->GetProvinceCount();
    for (int32_t id = 1; id < count; ++id) {
        const CProvince* province = state->GetProvince(id);
        if (!province || !province->IsLand() || province->GetController().GetIndex() != GetTag().GetIndex()) continue;
        const float distance = Distance(provinceId, id);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = id;
        }
    }
    return best ? best : CapitalAreaMainProvince(*country);
}

void CAIAdmiral::OperateMainFleets() {
    const CCountry* country = GetCountry();
    if (!country) return;
    // One entry per main fleet: where it is going, or where it lies. AttackIfStronger and
    // SeekBattle add the zones they choose, and SeekBattle uses the counts to keep fleets from
    // crowding into one zone.
    m_busySeaZones.clear();
    for (CNavy* fleet : Live(m_mainFleets)) {
        m_busySeaZones.push_back(fleet->IsMoving() && DestinationId(*fleet) ? DestinationId(*fleet) : LocationId(*fleet));
        if (m_fleetGoingToDepot != SObjectId{} && fleet->GetObjectId() == m_fleetGoingToDepot) {
            CNavy* depot = GetDepotAt(GetNearestHomePort(*fleet));
            if (depot && depot != fleet && LocationId(*depot) == LocationId(*fleet)) {
                MergeIntoDepot(*fleet, *depot);
                m_fleetGoingToDepot = {};
            }
        }
    }
    CFixedPoint navalMorale;
    country->GetNavalMorale(navalMorale);
    // Live is called again because the loop above may have merged a fleet into its depot; the
    // earlier vector would still hold that pointer.
    for (CNavy* fleet : Live(m_mainFleets)) {
        if (fleet->IsInCombat() || fleet->IsMoving()) continue;
        // Reinforcement comes before repair and battle. A fleet below 80 percent of the maximum
        // sails to the nearest suitable depot within reach and does nothing else in this think; if
        // it is already there, it trades ships and goes on with the steps below.
        if (0.8f * static_cast<float>(m_maxFleetSize) > GetEffectiveSize(*fleet) && PlannedCount(*fleet) < m_maxFleetSize) {
            int32_t big = 0;
            int32_t light = 0;
            CountBigAndLight(*fleet, big, light);
            float distance = 0.0f;
            CNavy* depot = FindNearestDepotWithType(*fleet, big >= light ? _TYPE_LIGHT_SHIP_ : _TYPE_BIG_SHIP_, distance);
            const float reach = GetReach(*fleet);
            if (depot && reach * reach > distance) {
                if (LocationId(*depot) != LocationId(*fleet)) {
                    if (depot->GetLocation()) MoveNavy(*fleet, *depot->GetLocation());
                    continue;
                }
                RebalanceWithDepot(*fleet, *depot);
            }
        }
        if (NeedsRepair(*fleet)) {
            if (!InLandProvince(*fleet))
                if (CProvince* home = ProvinceById(GetNearestHomePort(*fleet))) MoveNavy(*fleet, *home);
            continue;
        }
        // 33 percent of the country's naval morale in raw units: a maximum of 3.0 (raw 3000) gives
        // 990, so a fleet needs more than 0.99 on average before it looks for a fight.
        const int64_t threshold = 330LL * navalMorale.GetRaw() / 1000;
        if (fleet->GetAverageMorale().GetRaw() > threshold) {
            // In about half the cases the zones around are tried before the wider search of
            // SeekBattle.
            if (AIRandom() % 100 < 50 && (AttackAdjacent(*fleet) || AttackTwoZonesAway(*fleet))) continue;
            if (SeekBattle(*fleet)) continue;
            const int32_t home = GetNearestHomePort(*fleet);
            if (LocationId(*fleet) == home) continue;
            // An accepted order home ends the fleet's turn. If it was refused, or there is no home
            // port, the fleet falls through to the nearest controlled land, as do fleets of low
            // morale.
            if (CProvince* port = ProvinceById(home); port && MoveNavy(*fleet, *port) == 0) continue;
        }
        if (InLandProvince(*fleet)) continue;
        if (CProvince* nearest = ProvinceById(GetNearestControlledProvince(LocationId(*fleet)))) MoveNavy(*fleet, *nearest);
    }
}

// Attacks from just over half the enemy's power. A fleet lying in port measures 0 in
// GetOwnNavalPower and is thus turned down here. All units are expected to stand in the same
// province, since the first one's location becomes the target.
bool CAIAdmiral::AttackIfStronger(CNavy& fleet, const CUnitList& units, bool withMorale) {
    if (units.IsEmpty()) return false;
    const float own = GetOwnNavalPower({&fleet}, withMorale);
    const float enemy = GetEnemyNavalPower(units, withMorale);
    if (!(enemy > 0.0f) || !(own > 0.5f * enemy)) return false;
    CProvince* province = nullptr;
    for (const auto* node = units.GetHead(); node && !province; node = node->next)
        if (!node->removed && node->value) province = node->value->GetLocation();
    if (!province) return false;
    m_busySeaZones.push_back(province->GetId());
    MoveUnit(fleet, *province, 0);
    return true;
}

bool CAIAdmiral::AttackAdjacent(CNavy& fleet) {
    const CProvince* here = fleet.GetLocation();
    if (!here) return false;
    for (const SAdjacency& adjacency : here->GetTemplate().GetAdjacencies()) {
        const CProvince* zone = ProvinceById(adjacency.neighbour);
        if (zone && zone->IsSeaZone() && AttackIfStronger(fleet, zone->GetUnits(), true)) return true;
    }
    return false;
}

// Looks past a neighbouring zone only if the fleet's total strength exceeds the matching strength
// in it, as the fleet has to pass through there. Power at the far zone is compared without morale.
bool CAIAdmiral::AttackTwoZonesAway(CNavy& fleet) {
    const CProvince* here = fleet.GetLocation();
    if (!here) return false;
    const float strength = Real(fleet.GetTotalStrength());
    for (const SAdjacency& adjacency : here->GetTemplate().GetAdjacencies()) {
        const CProvince* zone = ProvinceById(adjacency.neighbour);
        if (!zone || !zone->IsSeaZone()) continue;
        if (!(strength > static_cast<float>(zone->GetUnits().SumStrengthMatching(GetTag())))) continue;
        for (const SAdjacency& further : zone->GetTemplate().GetAdjacencies()) {
            const CProvince* next = ProvinceById(further.neighbour);
            if (next && next->IsSeaZone() && AttackIfStronger(fleet, next->GetUnits(), false)) return true;
        }
    }
    return false;
}

// Chooses the nearest enemy navy at sea less than 60 map units away that the fleet can take on.
// Each enemy navy is weighed alone, not together with others in its zone.
bool CAIAdmiral::SeekBattle(CNavy& fleet) {
    const CCountry* country = GetCountry();
    if (!country) return false;
    const float own = GetOwnNavalPower({&fleet}, false);
    CNavy* best = nullptr;
    float bestDistance = 60.0f;
    for (const CCountry* enemy : Enemies(*country))
        for (const auto& unit : enemy->GetUnits()) {
            if (!unit->IsNavy() || !IsAtSea(*unit)) continue;
            const int32_t where = LocationId(*unit);
            const auto busy = std::count(m_busySeaZones.begin(), m_busySeaZones.end(), where);
            if (busy >= 2) continue;
            // If one entry already names the zone, only half the fleet's power is counted there.
            // With own power 100 that leaves 50: an enemy of 60 passes (45.6), one of 70 does not
            // (53.2). Two entries rule the zone out.
            const float ownHere = busy == 1 ? own / 2.0f : own;
            CUnitList one;
            one.AddTail(unit.get());
            if (!(GetEnemyNavalPower(one, false) * 0.76f < ownHere)) continue;
            const float distance = Distance(LocationId(fleet), where);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = unit->AsNavy();
            }
        }
    if (!best || !best->GetLocation()) return false;
    MoveNavy(fleet, *best->GetLocation());
    m_busySeaZones.push_back(LocationId(*best));
    return true;
}

void CAIAdmiral::SendFleetsTo(int32_t seaZoneId, bool withDepots) {
    CProvince* zone = ProvinceById(seaZoneId);
    const CCountry* country = GetCountry();
    if (!zone || !country) return;
    const CUnitList& units = zone->GetUnits();
    const float enemy = GetEnemyNavalPower(units, true);
    // Counts down as fleets are sent: a strength of 6 starts at 7, a fleet of 4 ships leaves 3,
    // one of 5 leaves -2, and no more are sent.
    int32_t need = units.SumStrengthMatching(GetTag()) + 1;
    const int32_t hostileHere = units.CountSubUnitsMatching(GetTag());
    for (CNavy* fleet : Live(m_mainFleets)) {
        if (need <= 0) break;
        if (fleet->IsInCombat()) continue;
        if (fleet->IsMoving()) {
            const CProvince* destination = fleet->GetDestination();
            // A moving fleet is called back only if its present destination does not hold more
            // matching ships than this zone does.
            if (destination && hostileHere < destination->GetUnits().CountSubUnitsMatching(GetTag())) continue;
        }
        // An average morale below 0.2 in raw units keeps the fleet out. The distance after it is
        // cut to whole units, so 20.9 still counts as 20.
        if (fleet->GetAverageMorale().GetRaw() < 200) continue;
        if (static_cast<int32_t>(Distance(LocationId(*fleet), seaZoneId)) > 20) continue;
        if (GetOwnNavalPower({fleet}, true) < 0.7f * enemy) continue;
        MoveNavy(*fleet, *zone);
        need -= PlannedCount(*fleet);
    }
    if (!withDepots) return;
    for (CNavy* depot : Live(m_depots)) {
        if (need <= 0) break;
        // (An average morale of 30.0: depots stay in port.)
        if (PlannedCount(*depot) == 0 || depot->GetAverageMorale().GetRaw() < 30000) continue;
        if (GetOwnNavalPower({depot}, true) < 0.9f * enemy) continue;
        if (!(Distance(LocationId(*depot), seaZoneId) < 20.0f) || LocationId(*depot) == seaZoneId) continue;
        MoveNavy(*depot, *zone);
        need -= PlannedCount(*depot);
    }
}

// --- Idle and forbidden ports ---

void CAIAdmiral::SendIdleNaviesHome() {
    const CCountry* country = GetCountry();
    if (!country || country->GetNumPorts() <= 0) return;
    // Works on a copy of the list, so that orders given in the loop cannot disturb the walk.
    for (CUnit* navy : std::vector<CUnit*>(m_navies.begin(), m_navies.end())) {
        if (!navy || navy->IsMoving() || navy->IsInCombat() || InLandProvince(*navy)) continue;
        CNavy* fleet = navy->AsNavy();
        if (!fleet) continue;
        const bool damaged = HasDamagedShip(*navy);
        const float count = static_cast<float>(PlannedCount(*navy));
        const int64_t worn = static_cast<int64_t>(std::floor((0.4f * count + 0.0005f) * 1000.0f));
        if (!damaged && navy->GetTotalStrength().GetRaw() < worn) {
            if (CProvince* nearest = ProvinceById(GetNearestControlledProvince(LocationId(*navy)))) MoveNavy(*fleet, *nearest);
            continue;
        }
        // Sound warships may stay at sea. Only navies with a damaged ship, with transports or with
        // armies aboard are sent home.
        if (!damaged && !HasTransport(*navy) && !fleet->IsCarryingArmies()) continue;
        if (CProvince* home = ProvinceById(GetNearestHomePort(*navy))) MoveNavy(*fleet, *home);
    }
}

// Moves navies out of harbours they may no longer enter, for example when the rights there have
// ended. Without a home port there is nowhere to send them.
void CAIAdmiral::LeaveForbiddenPorts() {
    if (!GetHomePort()) return;
    for (CUnit* navy : std::vector<CUnit*>(m_navies.begin(), m_navies.end())) {
        if (!navy || navy->IsMoving() || !InLandProvince(*navy)) continue;
        const CProvince& here = *navy->GetLocation();
        if (!here.GetOwner().IsValid() || navy->CanEnter(here)) continue;
        if (CProvince* home = ProvinceById(GetNearestHomePort(*navy)); home && navy->AsNavy()) MoveNavy(*navy->AsNavy(), *home);
    }
}

// --- Other agents' questions ---

CNavy* CAIAdmiral::GetNearestMainFleet(int32_t provinceId) {
    CNavy* best = nullptr;
    float bestDistance = 1000000.0f;
    for (CNavy* fleet : Live(m_mainFleets)) {
        if (PlannedCount(*fleet) == 0) continue;
        // A damaged ship costs 10 units: a damaged fleet at 15 counts as 25 and loses to a sound
        // one at 20. Fleets without ships are never offered.
        const float distance = NavalDistance(provinceId, LocationId(*fleet)) + (HasDamagedShip(*fleet) ? 10.0f : 0.0f);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = fleet;
        }
    }
    return best;
}

// A patrol navy with ships is preferred even if a main fleet is nearer; main fleets are asked only
// when the pool has none.
CNavy* CAIAdmiral::GetNearestNavy(int32_t provinceId) {
    CNavy* best = nullptr;
    float bestDistance = 1000000.0f;
    for (CNavy* patrol : Live(m_patrolPool)) {
        if (PlannedCount(*patrol) == 0) continue;
        const float distance = NavalDistance(provinceId, LocationId(*patrol)) + (HasDamagedShip(*patrol) ? 10.0f : 0.0f);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = patrol;
        }
    }
    return best ? best : GetNearestMainFleet(provinceId);
}

// --- Events and the think ---

void CAIAdmiral::OnNavyArrived(CNavy& navy) {
    const CCountry* country = GetCountry();
    if (!IsStarted() || !country || InLandProvince(navy) || !navy.GetLocation() || !AtWar(*country, navy.GetOwner())) return;
    const CProvince& zone = *navy.GetLocation();
    bool borders = false;
    for (const SAdjacency& adjacency : zone.GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        if (const CProvince* neighbour = ProvinceById(adjacency.neighbour);
            neighbour && neighbour->GetController().GetIndex() == GetTag().GetIndex())
            borders = true;
    }
    if (!borders) return;
    // This runs from an event, where planned lists may be empty, and MoveNavy, SendFleetsTo and
    // PlannedCount all read them. It comes after the early returns so that lists are filled only
    // when an answer follows.
    CAIEventPlanningCopy copy(GetTag());
    if (navy.IsCarryingArmies()) SendFleetsTo(zone.GetId(), true);
    // Aims for one ship more than the arrival: against 5 ships, navies of 4 and 3 are sent and the
    // search ends at 7. All the country's navies in the neighbouring provinces are considered, not
    // just this admiral's.
    const int32_t wanted = navy.GetSubUnitCount() + 1;
    int32_t sent = 0;
    CProvince* target = ProvinceById(zone.GetId());
    for (const SAdjacency& adjacency : zone.GetTemplate().GetAdjacencies()) {
        const CProvince* neighbour = ProvinceById(adjacency.neighbour);
        if (!neighbour || !target) continue;
        std::vector<CUnit*> units;
        // Copied first, because the orders below may change which units the province lists.
        for (CUnit* unit : neighbour->GetUnits()) units.push_back(unit);
        for (CUnit* unit : units) {
            if (sent >= wanted) return;
            if (!unit || !unit->IsNavy() || unit->GetOwner().GetIndex() != GetTag().GetIndex()) continue;
            if (unit->IsInCombat() || unit->IsRetreating() || unit->IsMoving()) continue;
            MoveNavy(*unit->AsNavy(), *target);
            sent += PlannedCount(*unit);
        }
    }
}

void CAIAdmiral::Think() {
    if (!IsStarted()) return;
    Prune();
    CCountry* country = GetCountry();
    const bool hasPort = country && country->GetNumPorts() > 0;
    CUnitList navies;
    for (CUnit* navy : m_navies) navies.AddTail(navy);
    // The fleet steps run only with a port, naval strength and ships. Otherwise the next think
    // waits for 30 instead of 2 to 5.
    if (hasPort && country->GetTotalNavalStrength().GetRaw() > 0 && navies.CountSubUnits() > 0) {
        FindHomePorts();
        LeaveForbiddenPorts();
        if (GetHomePort()) {
            // Scanning the sea zones is the costly step, so a list that still has targets is
            // renewed only about once in 20 thinks. At peace the list is empty and the call
            // returns early.
            if (m_blockadeTargets.empty() || AIRandom() % 20 == 12) FindBlockadeTargets();
            // The steps depend on each other: sizes come from the targets, spare ships from the
            // sizes, and ManageMainFleets needs the budget that AssignBlockades has lowered.
            // OperateMainFleets follows so that it commands the fleets as they were just
            // regrouped.
            PlanFleetSizes();
            ManageDepots();
            AssignBlockades();
            ReturnPatrolPool();
            ManageMainFleets();
            OperateMainFleets();
            SendIdleNaviesHome();
        }
        SetCountdown(2 + AIRandom() % 4);
        return;
    }
    SetCountdown(30);
    // Without any port the navies have no base, so all are disbanded. A country with ports but no
    // ships keeps its empty navies.
    if (!hasPort)
        for (CUnit* navy : std::vector<CUnit*>(m_navies.begin(), m_navies.end()))
            if (navy) Disband(*navy);
}
