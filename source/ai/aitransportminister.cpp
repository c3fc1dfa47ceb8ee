// The transport minister: the capacity table, demand and dispatch, splits, boarding and landing,
// escorts, ports, and the navies and armies it ordered made.
#include "ai/aitransportminister.h"

#include <algorithm>

#include "ai/aiadmiral.h"
#include "ai/aiking.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"

namespace {

constexpr int64_t MicrosecondsPerDay = 86'400'000'000LL;

CProvince* ProvinceById(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && id > 0 ? state->GetProvince(id) : nullptr;
}

int64_t Today() {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetCurrentDate().GetMicroseconds() : 0;
}

int32_t LocationId(const CUnit& unit) { return unit.GetLocation() ? unit.GetLocation()->GetId() : 0; }
bool InLand(const CUnit& unit) { return unit.GetLocation() && unit.GetLocation()->IsLand(); }
bool AtSea(const CUnit& unit) { return unit.GetLocation() && unit.GetLocation()->IsSeaZone(); }

std::vector<CSubUnit*> Planned(const CUnit& unit) {
    std::vector<CSubUnit*> list;
    for (const auto* node = unit.GetPlannedSubUnits().GetHead(); node; node = node->next)
        if (!node->removed && node->value) list.push_back(node->value);
    return list;
}
int32_t PlannedCount(const CUnit& unit) { return unit.GetPlannedSubUnits().GetCount(); }
bool IsTransport(const CSubUnit& ship) {
    return ship.GetDefinition() && ship.GetDefinition()->GetCategory() == _TYPE_TRANSPORT_;
}
int32_t PlannedTransports(const CUnit& unit) {
    int32_t count = 0;
    for (const CSubUnit* ship : Planned(unit))
        if (IsTransport(*ship)) ++count;
    return count;
}

std::vector<CArmy*> Carried(const CNavy& navy) {
    std::vector<CArmy*> armies;
    for (const auto* node = navy.GetCarriedArmies().GetHead(); node; node = node->next)
        if (!node->removed && node->value) armies.push_back(node->value);
    return armies;
}

bool AtWarWith(const CCountry& country, const CCountryTag& other) {
    return other.IsValid() && other.GetIndex() != country.GetTag().GetIndex() &&
           (other.IsEveryonesEnemy() || country.IsAtWarWith(other));
}

float NavalDistance(int32_t a, int32_t b) {
    const CMap* map = GetMap();
    return map ? static_cast<float>(map->GetNavalDistance(a, b).GetRaw()) / 1000.0f : 0.0f;
}
float Distance(int32_t a, int32_t b) {
    const CMap* map = GetMap();
    return map ? static_cast<float>(map->GetDistance(a, b).GetRaw()) / 1000.0f : 0.0f;
}

}  // namespace

CAITransportMinister::~CAITransportMinister() {
    DeleteChildren();
    m_armies.RemoveAll();
    m_navies.RemoveAll();
}

void CAITransportMinister::Start() {
    CAIPlan::Start();
    SetPriority(50.0f);
    Subscribe(AI_EVENT_ARMY_ARRIVED, false);
    Subscribe(AI_EVENT_NAVY_ARRIVED, false);
    SetCountdown(1);
}

void CAITransportMinister::Think() {
    m_orders.clear();
    Plan();
    SetCountdown(1);
}

void CAITransportMinister::Stop() {
    if (CAIKing* king = GetKing())
        for (CNavy* escort : GetEscorts()) king->TakeNavy(*escort);
    m_escorts.clear();
    m_capacity.clear();
    m_orders.clear();
    Unsubscribe(AI_EVENT_ARMY_ARRIVED);
    Unsubscribe(AI_EVENT_NAVY_ARRIVED);
    CAIPlan::Stop();
}

// --- Units ---

bool CAITransportMinister::TakeArmy(CArmy& army) {
    if (!IsStarted()) return false;
    if (m_armies.Contains(&army)) return true;
    AssignUnit(army);
    if (army.GetAIAgent() != this) return false;
    if (army.GetTarget() <= 0 && army.GetTransportDestination() > 0) army.SetTarget(army.GetTransportDestination());
    return true;
}

void CAITransportMinister::ReleaseArmy(CUnit& unit) {
    m_armies.Remove(m_armies.FindNode(&unit));
    DeleteOrder(unit);
    if (CArmy* army = unit.AsArmy()) {
        army->SetTarget(0);
        army->SetStagingProvince(0);
        army->SetInvasion(false);
        // The trip is over too: the king, which hands every army with a trip to the minister, keeps it.
        army->SetTransport(0, 0.0f);
    }
}

bool CAITransportMinister::TakeNavy(CNavy& navy) {
    if (!IsStarted()) return false;
    AssignUnit(navy);
    return navy.GetAIAgent() == this;
}

void CAITransportMinister::ReleaseNavy(CUnit& navy) {
    m_navies.Remove(m_navies.FindNode(&navy));
    DeleteOrder(navy);
    const SObjectId id = navy.GetObjectId();
    std::erase_if(m_escorts, [&id](const SObjectId& escort) { return escort == id; });
}

std::vector<CArmy*> CAITransportMinister::ListedArmies() const {
    std::vector<CArmy*> armies;
    for (const auto* node = m_armies.GetHead(); node; node = node->next)
        if (!node->removed && node->value)
            if (CArmy* army = node->value->AsArmy()) armies.push_back(army);
    return armies;
}

std::vector<CNavy*> CAITransportMinister::ListedNavies() const {
    std::vector<CNavy*> navies;
    for (const auto* node = m_navies.GetHead(); node; node = node->next)
        if (!node->removed && node->value)
            if (CNavy* navy = node->value->AsNavy()) navies.push_back(navy);
    return navies;
}

std::vector<CNavy*> CAITransportMinister::GetEscorts() const {
    std::vector<CNavy*> escorts;
    for (const SObjectId& id : m_escorts)
        if (CUnit* unit = AIFindUnit(id); unit && unit->GetAIAgent() == this)
            if (CNavy* navy = unit->AsNavy()) escorts.push_back(navy);
    return escorts;
}

bool CAITransportMinister::IsEscort(const CUnit& navy) const {
    return std::find(m_escorts.begin(), m_escorts.end(), navy.GetObjectId()) != m_escorts.end();
}

void CAITransportMinister::ReleaseToKing(CArmy& army) {
    ReleaseArmy(army);
    if (CAIKing* king = GetKing()) king->TakeArmy(army);
}

void CAITransportMinister::HandAllUnitsToKing() {
    CAIKing* king = GetKing();
    if (!king) return;
    HandUnits(*king, m_armies);
    HandUnits(*king, m_navies);
}

// --- Questions ---

bool CAITransportMinister::IsTransportPossible(const CArmy& army, int32_t targetId) const {
    bool transports = false;
    for (const CNavy* navy : ListedNavies())
        if (PlannedTransports(*navy) > 0 || navy->GetTransportCapacity() > 0) transports = true;
    if (!transports || !GetCoastalSeaZone(targetId)) return false;
    if (army.IsTransported()) return true;
    const CProvince* here = army.GetLocation();
    const COwnerArea* area = here ? here->GetOwnerArea() : nullptr;
    if (!area) return here && GetCoastalSeaZone(here->GetId()) != 0;
    for (const CProvince* province : area->GetProvinces())
        if (province && GetCoastalSeaZone(province->GetId())) return true;
    return false;
}

bool CAITransportMinister::HasArmyBoundFor(int32_t provinceId) const {
    for (const CArmy* army : ListedArmies())
        if (army->GetTarget() == provinceId) return true;
    return false;
}

bool CAITransportMinister::HasArmyBoundForArea(const COwnerArea* area) const {
    for (const CArmy* army : ListedArmies())
        if (const CProvince* target = ProvinceById(army->GetTarget()); target && area && target->GetOwnerArea() == area)
            return true;
    return false;
}

int32_t CAITransportMinister::CountInvasionTargets() const {
    std::vector<int32_t> targets;
    for (const CArmy* army : ListedArmies())
        if (army->IsInvasion() && std::find(targets.begin(), targets.end(), army->GetTarget()) == targets.end())
            targets.push_back(army->GetTarget());
    return static_cast<int32_t>(targets.size());
}

int32_t CAITransportMinister::GetCoastalSeaZone(int32_t provinceId) {
    const CProvince* province = ProvinceById(provinceId);
    if (!province || province->IsSeaZone()) return 0;
    for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies())
        if (const CProvince* neighbour = ProvinceById(adjacency.neighbour); neighbour && neighbour->IsSeaZone())
            return neighbour->GetId();
    return 0;
}

// --- Orders ---

const CAITransportMinister::SOrder* CAITransportMinister::FindOrder(const CUnit& unit) const {
    const SObjectId id = unit.GetObjectId();
    for (const SOrder& order : m_orders)
        if (order.unit == id) return &order;
    return nullptr;
}

int32_t CAITransportMinister::GetOrderTarget(const CUnit& unit) const {
    if (const SOrder* order = FindOrder(unit)) return order->target;
    if (unit.IsMoving())
        if (const CProvince* destination = unit.GetDestination()) return destination->GetId();
    return 0;
}

void CAITransportMinister::RecordOrder(const CUnit& unit, int32_t provinceId) {
    const SObjectId id = unit.GetObjectId();
    for (auto order = m_orders.begin(); order != m_orders.end(); ++order)
        if (order->unit == id) {
            if (provinceId) order->target = provinceId;
            else m_orders.erase(order);
            return;
        }
    if (provinceId) m_orders.push_back({id, provinceId});
}

void CAITransportMinister::DeleteOrder(const CUnit& unit) {
    const SObjectId id = unit.GetObjectId();
    std::erase_if(m_orders, [&id](const SOrder& order) { return order.unit == id; });
}

int32_t CAITransportMinister::MoveArmy(CArmy& army, int32_t provinceId) {
    CProvince* target = ProvinceById(provinceId);
    if (!target) return 2;
    const int32_t answer = MoveUnit(army, *target, 0);
    if (answer == 0) RecordOrder(army, provinceId);
    return answer;
}

int32_t CAITransportMinister::MoveNavy(CNavy& navy, int32_t provinceId) {
    if (IsUnloading(navy)) return 3;
    CProvince* target = ProvinceById(provinceId);
    const int32_t answer = target ? MoveUnit(navy, *target, 0) : 2;
    if (answer == 0) {
        RecordOrder(navy, provinceId);
    } else {
        for (CArmy* army : Carried(navy))
            if (army->GetAIAgent() == this) ReleaseToKing(*army);
    }
    return answer;
}

bool CAITransportMinister::IsUnloading(const CNavy& navy) const {
    if (!AtSea(navy)) return false;
    const CProvinceTemplate& zone = navy.GetLocation()->GetTemplate();
    for (const CArmy* army : Carried(navy)) {
        if (FindOrder(*army)) return true;
        if (army->GetTarget() > 0 && zone.IsNeighbour(army->GetTarget())) return true;
    }
    return false;
}

bool CAITransportMinister::IsArmyComing(const CNavy& navy) const {
    if (!AtSea(navy)) return false;
    const int32_t zone = LocationId(navy);
    for (const CArmy* army : ListedArmies())
        if (const SOrder* order = FindOrder(*army); order && order->target == zone) return true;
    return false;
}

// --- Ordering new units ---

void CAITransportMinister::RequestNavy(int32_t provinceId) {
    CAIKing* king = GetKing();
    if (!king || provinceId <= 0) return;
    const SObjectId id = CreateObjectId();
    king->CreateNavyAt(id, provinceId);
    m_pendingNavies.push_back({id, Today(), 0, false});
}

SObjectId CAITransportMinister::RequestArmy(int32_t provinceId) {
    CAIKing* king = GetKing();
    if (!king || provinceId <= 0) return {};
    const SObjectId id = CreateObjectId();
    king->CreateUnit(id, provinceId);
    return id;
}

void CAITransportMinister::SplitTransports(CNavy& navy, int32_t count) {
    CAIKing* king = GetKing();
    if (!king || count <= 0) return;
    RequestNavy(LocationId(navy));
    if (m_pendingNavies.empty()) return;
    const SObjectId target = m_pendingNavies.back().id;
    const int32_t ships = PlannedCount(navy);
    const int32_t moved = count;
    std::vector<CSubUnit*> warships;
    int32_t left = count;
    for (CSubUnit* ship : Planned(navy)) {
        if (left <= 0) break;
        if (IsTransport(*ship)) {
            king->TransferSubUnit(target, *ship);
            --left;
        } else {
            warships.push_back(ship);
        }
    }
    // The escorts shared by the transports' share: r / (a - m) against t / m.
    float remaining = static_cast<float>(warships.size());
    float taken = 0.0f;
    const float staying = static_cast<float>(ships - moved);
    for (CSubUnit* ship : warships) {
        if (staying > 0.0f && remaining / staying > taken / static_cast<float>(moved)) {
            king->TransferSubUnit(target, *ship);
            remaining -= 1.0f;
            taken += 1.0f;
        }
    }
}

int32_t CAITransportMinister::GetBestTransportLocation() const {
    int32_t best = 0;
    int32_t bestScore = -10000;
    for (const CNavy* navy : ListedNavies()) {
        const int32_t ships = PlannedCount(*navy);
        const int32_t transports = PlannedTransports(*navy);
        if (transports < 1 || ships < 1 || HasOrder(*navy)) continue;
        const int32_t score = transports / ships;
        if (score > bestScore) {
            bestScore = score;
            best = LocationId(*navy);
        }
    }
    return best;
}

// --- Ports and escorts ---

bool CAITransportMinister::NeedsPort(CNavy& navy) {
    const CCountry* country = AICountry(GetTag());
    if (!country) return false;
    const std::vector<CArmy*> armies = ListedArmies();
    if (armies.empty()) return true;
    const std::vector<CArmy*> carried = Carried(navy);
    if (carried.empty() && !IsArmyComing(navy)) {
        bool allAboard = true;
        for (const CArmy* army : armies)
            if (!army->IsTransported()) allAboard = false;
        if (allAboard) return true;
    } else if (!carried.empty()) {
        for (const CArmy* army : carried)
            if (army->IsInCombat() || HasOrder(*army)) return false;
        for (CArmy* army : carried) {
            if (army->GetAIAgent() != this || !GetCoastalSeaZone(army->GetTarget())) return true;
            if (army->IsInvasion() && army->GetAverageMorale().GetRaw() < 500) {
                ReleaseToKing(*army);
                return true;
            }
        }
        return false;
    } else if (PlannedTransports(navy) > 0 && AtSea(navy)) {
        for (const CArmy* army : armies)
            if (const SOrder* order = FindOrder(*army); order && order->target == LocationId(navy)) return false;
    }
    const bool inPort = InLand(navy);
    for (const CSubUnit* ship : Planned(navy)) {
        if (ship->GetStrength().GetRaw() * 100 / 1000 < 33) return true;
        const int64_t maximum = ship->GetMaxMorale().GetRaw();
        if (inPort && ship->GetMorale().GetRaw() < maximum) return true;
        if (!inPort && ship->GetMorale().GetRaw() < 660 * maximum / 1000) return true;
    }
    if (inPort) return false;
    bool hostile = false;
    bool friendly = false;
    for (const SAdjacency& adjacency : navy.GetLocation()->GetTemplate().GetAdjacencies()) {
        const CProvince* coast = ProvinceById(adjacency.neighbour);
        if (!coast || !coast->IsLand() || !coast->GetOwner().IsValid()) continue;
        const CCountryTag& controller = coast->GetController();
        if (controller.GetIndex() == GetTag().GetIndex() || country->HasAccessToCountry(controller))
            friendly = true;
        else if (AtWarWith(*country, controller))
            hostile = true;
    }
    return hostile && !friendly;
}

int32_t CAITransportMinister::FindPortFor(const CNavy& navy) const {
    const CCountry* country = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !state) return 0;
    int32_t zone = LocationId(navy);
    if (InLand(navy)) {
        const CProvince& here = *navy.GetLocation();
        const CCountryTag& controller = here.GetController();
        if (controller.GetIndex() == GetTag().GetIndex() || country->GetRelation(controller).IsAllied()) return here.GetId();
        zone = here.GetPort() ? here.GetPort()->GetSeaZone() : 0;
    }
    int32_t best = 0;
    int32_t bestDistance = 99999999;
    auto consider = [&](const CCountry& holder) {
        for (const int32_t id : holder.GetOwnedProvinces()) {
            const CProvince* port = ProvinceById(id);
            if (!port || !port->HasPort() || port->GetController().GetIndex() != holder.GetTag().GetIndex()) continue;
            const int32_t distance = static_cast<int32_t>(NavalDistance(zone, id));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = id;
            }
        }
    };
    consider(*country);
    if (country->IsAtWar())
        for (const CCountry* other : state->GetCountries())
            if (other && other != country && country->GetRelation(other->GetTag()).IsAllied()) consider(*other);
    if (best) return best;
    const CProvince* capital = country->GetCapitalProvince();
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    return area ? area->GetRepresentative() : 0;
}

bool CAITransportMinister::CanReleaseEscort(const CNavy& escort) const {
    const CCountry* country = AICountry(GetTag());
    if (!country || !country->IsAtWar()) return true;
    if (HasOrder(escort)) return false;
    for (const CNavy* navy : ListedNavies()) {
        if (navy->GetLocation() == escort.GetLocation() && IsUnloading(*navy)) return false;
        if (navy->IsCarryingArmies() && GetOrderTarget(*navy) == LocationId(escort) && HasOrder(*navy)) return false;
    }
    return true;
}

void CAITransportMinister::MergeNaviesAt(CNavy& navy) {
    CProvince* here = navy.GetLocation();
    if (!here || here->HasCombat() || IsEscort(navy) || HasOrder(navy)) return;
    const bool carrying = navy.IsCarryingArmies();
    CList<CUnit*> gathered;
    for (CNavy* other : ListedNavies()) {
        if (other == &navy || other->GetLocation() != here || HasOrder(*other) || IsEscort(*other)) continue;
        if (carrying && other->IsCarryingArmies()) continue;
        const CSubUnit* mine = navy.GetMostDepletedPlannedSubUnit();
        const CSubUnit* theirs = other->GetMostDepletedPlannedSubUnit();
        if (mine && theirs && mine->GetStrength() != theirs->GetStrength()) continue;
        gathered.AddTail(other);
    }
    if (gathered.IsEmpty()) return;
    std::vector<CUnit*> merged(gathered.begin(), gathered.end());
    for (CUnit* other : merged) ReleaseNavy(*other);
    MergeUnits(navy, &gathered, false);
    for (CUnit* other : merged)
        if (other->GetLocation() && !m_navies.Contains(other)) m_navies.AddTail(other);
}

// --- The think ---

CAITransportMinister::SCapacity* CAITransportMinister::FindRecord(int32_t seaZone) {
    for (SCapacity& record : m_capacity)
        if (record.seaZone == seaZone) return &record;
    return nullptr;
}

CAITransportMinister::SCapacity& CAITransportMinister::Record(int32_t seaZone) {
    if (SCapacity* record = FindRecord(seaZone)) return *record;
    return m_capacity.emplace_back(SCapacity{seaZone, 0, 0});
}

void CAITransportMinister::TakePending() {
    const int64_t today = Today();
    const auto expired = [today](const SPending& pending) {
        return today - pending.askedAt > static_cast<int64_t>(PendingDays) * MicrosecondsPerDay;
    };
    std::vector<SPending> navies;
    navies.swap(m_pendingNavies);
    for (const SPending& pending : navies) {
        CUnit* unit = AIFindUnit(pending.id);
        if (!unit) {
            if (!expired(pending)) m_pendingNavies.push_back(pending);
            continue;
        }
        if (CNavy* navy = unit->AsNavy(); navy && !m_navies.Contains(unit)) TakeNavy(*navy);
    }
    std::vector<SPending> armies;
    armies.swap(m_pendingArmies);
    for (const SPending& pending : armies) {
        CUnit* unit = AIFindUnit(pending.id);
        if (!unit) {
            if (!expired(pending)) m_pendingArmies.push_back(pending);
            continue;
        }
        if (CArmy* army = unit->AsArmy()) {
            army->SetTarget(pending.target);
            army->SetInvasion(pending.invasion);
            if (!m_armies.Contains(unit)) TakeArmy(*army);
        }
    }
}

void CAITransportMinister::Plan() {
    TakePending();
    CAIKing* king = GetKing();
    if (!king) return;
    if (ListedNavies().empty()) {
        for (CArmy* army : ListedArmies()) ReleaseToKing(*army);
        return;
    }
    m_capacity.clear();
    for (CNavy* escort : GetEscorts())
        if (CanReleaseEscort(*escort)) {
            const SObjectId id = escort->GetObjectId();
            std::erase_if(m_escorts, [&id](const SObjectId& entry) { return entry == id; });
            king->TakeNavy(*escort);
            // A navy the king does not keep is nobody's until the admiral takes it.
            if (escort->GetAIAgent() == this) {
                escort->SetAIAgent(nullptr);
                if (CAIAdmiral* admiral = king->GetAdmiral()) admiral->TakeNavy(*escort);
            }
        }
    if (!IsStarted()) return;
    if (const std::vector<CNavy*> navies = ListedNavies(); !navies.empty()) MergeNaviesAt(*navies.front());
    for (CNavy* navy : ListedNavies())
        if (navy->IsCarryingArmies() && InLand(*navy) && !HasOrder(*navy))
            if (const int32_t zone = GetCoastalSeaZone(LocationId(*navy))) MoveNavy(*navy, zone);
    // Capacity.
    for (CNavy* navy : ListedNavies()) {
        if (navy->IsInCombat()) continue;
        int32_t key = GetOrderTarget(*navy);
        if (!key) {
            if (PlannedTransports(*navy) == 0) {
                if (const int32_t best = GetBestTransportLocation(); best && best != LocationId(*navy)) MoveNavy(*navy, best);
                continue;
            }
            if (InLand(*navy)) {
                if (NeedsPort(*navy)) continue;
                key = GetCoastalSeaZone(LocationId(*navy));
                if (!key) continue;
                MoveNavy(*navy, key);
            } else {
                if (NeedsPort(*navy)) {
                    if (const int32_t port = FindPortFor(*navy)) MoveNavy(*navy, port);
                    continue;
                }
                key = LocationId(*navy);
            }
        }
        Record(key).capacity += navy->GetTransportCapacity();
    }
    // Demand.
    {
        CListWalk<CUnit*> walk(m_armies);
        for (CArmy* army : ListedArmies()) Demand(*army);
    }
    Dispatch();
    Board();
}

void CAITransportMinister::Demand(CArmy& army) {
    const CCountry* country = AICountry(GetTag());
    const int32_t target = army.GetTarget();
    const CProvince* province = ProvinceById(target);
    if (!country || !province || !country->HasAccessToProvince(*province) ||
        !(!army.IsInvasion() || province->HasSiege() || AtWarWith(*country, province->GetController()))) {
        ReleaseToKing(army);
        return;
    }
    if (CNavy* navy = army.GetTransport())
        DemandAboard(army, *navy, target);
    else
        DemandOnLand(army, target);
}

void CAITransportMinister::DemandAboard(CArmy& army, CNavy& navy, int32_t target) {
    const CCountry* country = AICountry(GetTag());
    const int32_t zone = GetCoastalSeaZone(target);
    if (!country || army.IsInCombat() || HasOrder(army) || !zone || HasOrder(navy)) return;
    if (LocationId(navy) != zone) {
        if (IsUnloading(navy) || IsArmyComing(navy)) return;
        const int32_t free = navy.GetTransportCapacity() - navy.CountCarriedSubUnits();
        const CProvinceTemplate* here = navy.GetLocation() ? &navy.GetLocation()->GetTemplate() : nullptr;
        for (const CArmy* other : ListedArmies())
            if (other != &army && other->GetTarget() == target && !other->IsTransported() && here &&
                here->IsNeighbour(LocationId(*other)) && other->GetSubUnitCount() < free)
                return;
        if (army.IsInvasion())
            if (CNavy* escort = GetKing() ? GetKing()->GetNearestMainFleet(LocationId(navy)) : nullptr) {
                AssignUnit(*escort);
                if (escort->GetAIAgent() == this) {
                    m_navies.Remove(m_navies.FindNode(escort));
                    if (!IsEscort(*escort)) m_escorts.push_back(escort->GetObjectId());
                    if (CProvince* goal = ProvinceById(zone)) MoveUnit(*escort, *goal, 0);
                }
            }
        MoveNavy(navy, zone);
        return;
    }
    const CProvince* goal = ProvinceById(target);
    if (!goal || !navy.IsAccessible(*goal)) return;
    if (!AtWarWith(*country, goal->GetController())) {
        MoveArmy(army, target);
        return;
    }
    std::vector<int32_t> candidates{target};
    for (const SAdjacency& adjacency : navy.GetLocation()->GetTemplate().GetAdjacencies()) {
        const CProvince* land = ProvinceById(adjacency.neighbour);
        if (land && land->IsLand() && land->GetId() != target && goal->GetTemplate().IsNeighbour(land->GetId()) &&
            navy.IsAccessible(*land))
            candidates.push_back(land->GetId());
    }
    for (const int32_t candidate : candidates) {
        const CProvince* landing = ProvinceById(candidate);
        if (!landing) continue;
        int32_t own = army.GetSubUnitCount();
        if (army.IsInvasion())
            for (const CArmy* other : ListedArmies())
                if (other != &army && other->IsTransported() && other->GetTarget() == target) own += other->GetSubUnitCount();
        int32_t hostile = 0;
        for (const CUnit* unit : landing->GetUnits()) {
            if (!unit || !unit->IsArmy()) continue;
            const CCountryTag& owner = unit->GetOwner();
            if (owner.GetIndex() == GetTag().GetIndex() || country->GetRelation(owner).IsAllied())
                own += unit->GetSubUnitCount();
            else if (AtWarWith(*country, owner))
                hostile += unit->GetSubUnitCount();
        }
        if (static_cast<float>(own) * 1.5f > static_cast<float>(hostile)) {
            MoveArmy(army, candidate);
            return;
        }
    }
    ReleaseToKing(army);
}

void CAITransportMinister::DemandOnLand(CArmy& army, int32_t target) {
    if (army.IsRetreating()) {
        ReleaseToKing(army);
        return;
    }
    const CProvince* here = army.GetLocation();
    const CProvince* goal = ProvinceById(target);
    if (!here || !goal) {
        ReleaseToKing(army);
        return;
    }
    if (here->GetOwnerArea() && here->GetOwnerArea() == goal->GetOwnerArea() && !HasOrder(army)) MoveArmy(army, target);
    int32_t embark = here->GetId();
    if (HasOrder(army)) {
        embark = GetOrderTarget(army);
        const CProvince* staging = ProvinceById(embark);
        if (!staging || !staging->IsLand() || !GetCoastalSeaZone(embark)) return;
    } else if (GetCoastalSeaZone(target) && !GetCoastalSeaZone(here->GetId())) {
        int32_t best = 0;
        float bestDistance = 100000.0f;
        auto consider = [&](const COwnerArea& area) {
            for (const CProvince* province : area.GetProvinces())
                if (province && province->IsLand() && GetCoastalSeaZone(province->GetId())) {
                    const float distance = Distance(here->GetId(), province->GetId());
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = province->GetId();
                    }
                }
        };
        if (const COwnerArea* area = here->GetOwnerArea()) {
            consider(*area);
            for (const SAreaNeighbour& neighbour : area->GetNeighbours())
                if (neighbour.area && !neighbour.area->GetProvinces().empty() &&
                    army.CanEnter(*neighbour.area->GetProvinces().front()))
                    consider(*neighbour.area);
        }
        if (best) {
            if (const int32_t answer = MoveArmy(army, best); answer != 0 && answer != 1) {
                ReleaseToKing(army);
                return;
            }
            embark = best;
        }
    }
    const int32_t zone = GetCoastalSeaZone(embark);
    if (!zone) {
        ReleaseToKing(army);
        return;
    }
    Record(zone).demand += PlannedCount(army) ? PlannedCount(army) : army.GetSubUnitCount();
}

void CAITransportMinister::Dispatch() {
    for (size_t index = 0; index < m_capacity.size(); ++index) {
        if (m_capacity[index].capacity >= m_capacity[index].demand) continue;
        const int32_t zone = m_capacity[index].seaZone;
        const int32_t need = m_capacity[index].demand - m_capacity[index].capacity;
        CNavy* winner = nullptr;
        int32_t winnerTake = 0;
        float best = 10000000.0f;
        for (CNavy* navy : ListedNavies()) {
            if (HasOrder(*navy) || IsArmyComing(*navy) || navy->IsCarryingArmies() || LocationId(*navy) == zone) continue;
            const int32_t key = InLand(*navy) ? GetCoastalSeaZone(LocationId(*navy)) : LocationId(*navy);
            const SCapacity* home = FindRecord(key);
            if (!home || NeedsPort(*navy)) continue;
            const int32_t surplus = home->capacity - home->demand;
            if (surplus < 1) continue;
            float distance = NavalDistance(LocationId(*navy), zone);
            if (surplus >= need) distance /= 2.0f;
            if (distance < best) {
                best = distance;
                winner = navy;
                winnerTake = std::min(surplus, need);
            }
        }
        if (!winner) continue;
        const int32_t capacity = winner->GetTransportCapacity();
        if (winnerTake < capacity) SplitTransports(*winner, capacity - winnerTake);
        const int32_t sailing = std::min(winnerTake, capacity);
        m_capacity[index].capacity += sailing;
        const int32_t key = InLand(*winner) ? GetCoastalSeaZone(LocationId(*winner)) : LocationId(*winner);
        if (SCapacity* home = FindRecord(key)) home->capacity -= sailing;
        MoveNavy(*winner, zone);
    }
}

void CAITransportMinister::Board() {
    CAIKing* king = GetKing();
    if (!king) return;
    for (CArmy* army : ListedArmies()) {
        if (army->GetAIAgent() != this || HasOrder(*army) || army->IsTransported() || army->IsInCombat() || army->IsRetreating())
            continue;
        if (LocationId(*army) == army->GetTarget()) {
            ReleaseToKing(*army);
            continue;
        }
        const int32_t zone = GetCoastalSeaZone(LocationId(*army));
        if (!zone) {
            ReleaseToKing(*army);
            continue;
        }
        const SCapacity* record = FindRecord(zone);
        const int32_t room = record ? record->capacity : 0;
        const int32_t regiments = PlannedCount(*army) ? PlannedCount(*army) : army->GetSubUnitCount();
        if (room > 0 && room < regiments) {
            const SObjectId id = RequestArmy(LocationId(*army));
            m_pendingArmies.push_back({id, Today(), army->GetTarget(), army->IsInvasion()});
            std::vector<CSubUnit*> planned = Planned(*army);
            for (size_t count = planned.size(); count > static_cast<size_t>(room); --count)
                king->TransferSubUnit(id, *planned[count - 1]);
            continue;
        }
        if (room < regiments || regiments == 0) continue;
        for (CNavy* navy : ListedNavies()) {
            if (HasOrder(*navy) || LocationId(*navy) != zone || !navy->CanCarry(*army)) continue;
            bool mixed = false;
            for (const CArmy* other : ListedArmies())
                if (other != army && (GetOrderTarget(*other) == zone || other->GetTransport() == navy) &&
                    other->GetTarget() != army->GetTarget())
                    mixed = true;
            if (mixed) continue;
            MoveArmy(*army, zone);
            break;
        }
    }
}

// --- Events ---

void CAITransportMinister::OnArmyArrived(CArmy& army) {
    if (!IsStarted() || army.GetAIAgent() != this || HasOrder(army)) return;
    CAIEventPlanningCopy copy(GetTag());
    const int32_t zone = GetCoastalSeaZone(army.GetTarget());
    if (zone && LocationId(army) != army.GetTarget()) {
        CNavy* navy = army.GetTransport();
        if (!navy || LocationId(*navy) == zone || IsUnloading(*navy)) return;
        const int32_t carried = navy->CountCarriedSubUnits();
        if (carried < navy->GetTransportCapacity()) SplitTransports(*navy, navy->GetTransportCapacity() - carried);
        MoveNavy(*navy, zone);
        return;
    }
    ReleaseToKing(army);
}

void CAITransportMinister::OnNavyArrived(CNavy& navy) {
    if (!IsStarted() || navy.GetAIAgent() != this || HasOrder(navy)) return;
    CAIEventPlanningCopy copy(GetTag());
    if (InLand(navy)) {
        // The healthy ships sail on in a new navy; the worn stay to repair.
        SObjectId split{};
        for (CSubUnit* ship : Planned(navy)) {
            if (PlannedCount(navy) <= 1) break;
            if (ship->GetStrength().GetRaw() * 100 / 1000 <= 33) continue;
            if (split == SObjectId{}) {
                RequestNavy(LocationId(navy));
                if (m_pendingNavies.empty()) break;
                split = m_pendingNavies.back().id;
            }
            if (CAIKing* king = GetKing()) king->TransferSubUnit(split, *ship);
        }
    }
    MergeNaviesAt(navy);
}
