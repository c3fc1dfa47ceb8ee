// The front: its records, lifecycle, orders, armies, merging, assaults, splits and the king's queries.
#include "ai/aifront.h"

#include <algorithm>
#include <map>

#include "ai/aiking.h"
#include "ai/airandom.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "military/unit.h"

namespace {

// Keeps one front of a computer country's land war: records of its provinces, the armies assigned
// to it and their pending orders. Update drives it: it works off due orders, takes in units made
// by splits, evaluates the front, orders assaults, plans the offensive and gathers idle armies at
// sieges. An army's goal is read from its order before its movement, so the orders must stay in
// step with the moves. A map province points back at its front, and adding, moving or dropping a
// record must keep both sides matched. Armies are held by raw pointer in lists and records, and by
// object id in the reserve and among the awaited splits.
CProvince* MapProvince(int32_t id) { return CUnit::FindMapProvince(id); }

int64_t Today() {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetCurrentDate().GetMicroseconds() : 0;
}

// Calls the action for each passable adjacency, not for each province: a neighbour joined by two
// adjacencies is passed twice. The action cannot end the walk early.
template <class Action>
void ForEachNeighbour(const CProvince& province, Action action) {
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        if (CProvince* neighbour = MapProvince(adjacency.neighbour)) action(*neighbour, adjacency);
    }
}

bool IsOwned(const CProvince& province) {
    const CCountryTag& owner = province.GetOwner();
    return owner.IsValid() && !owner.IsNoCountry();
}

// A snapshot, so that a loop may assign or release armies while it runs. The list can still hold
// nodes marked as removed, which must be left out.
std::vector<CUnit*> Copy(const CList<CUnit*>& list) {
    std::vector<CUnit*> copy;
    for (auto* node = list.GetHead(); node; node = node->next)
        if (!node->removed && node->value) copy.push_back(node->value);
    return copy;
}

}  // namespace

// --- CFrontProvince ---

void CFrontProvince::Reset() {
    // The number is saved first because the assignment wipes the record. The object itself stays
    // in place, so pointers to it from neighbouring records remain valid.
    const int32_t id = province;
    *this = CFrontProvince(id);
}

CProvince* CFrontProvince::GetProvince() const { return MapProvince(province); }

int32_t CFrontProvince::GetSupplyCapacity(const CCountryTag& tag) const {
    const CProvince* map = GetProvince();
    if (!map) return 0;
    CFixedPoint limit;
    map->GetSupplyLimit(limit, tag);
    // A quarter more than the supply limit, cut to a whole number: a limit of 5 gives 6.25 and so
    // 6.
    return static_cast<int32_t>(static_cast<float>(limit.GetRaw()) / 1000.0f * 1.25f);
}

float CFrontProvince::GetDefenceStrength(bool attacking) const {
    float sum = 0.0f;
    // Those who stand in the province cross nothing to fight there, hence the fixed false at the
    // end; retreating units add no strength.
    for (const CUnit* unit : units)
        if (!unit->IsRetreating()) sum += CFront::UnitStrength(*unit, attacking, true, province, false);
    return sum;
}

float CFrontProvince::GetAttackStrength(bool attacking) const {
    float sum = 0.0f;
    for (const CUnit* unit : attackers) {
        if (unit->IsRetreating()) continue;
        bool crossing = false;
        if (const CProvince* from = unit->GetLocation()) {
            const int32_t index = from->GetTemplate().IndexOfNeighbour(province);
            // A crossing is a link other than a plain land border. An attacker that is not yet
            // next to the province has no such link (index below 0) and counts without one.
            crossing = index >= 0 && from->GetTemplate().GetAdjacency(index).type != ADJACENCY_BORDER;
        }
        sum += CFront::UnitStrength(*unit, attacking, false, province, crossing);
    }
    return sum;
}

// --- CFront ---

CFront::CFront(CAIKing& king) : CAIPlan(king) {}

CFront::~CFront() {
    // Another front may have taken over the province since, so the map's pointer is cleared only
    // where it still names this front; left behind, it would dangle.
    for (const auto& record : m_provinces)
        if (CProvince* province = record->GetProvince(); province && province->GetAIFront() == this)
            province->SetAIFront(nullptr);
}

void CFront::Start() {
    CAIPlan::Start();
    SetPriority(Priority);
    SetCountdown(1);
}

void CFront::Think() {
    m_busy = true;
    SetCountdown(Update());
    m_busy = false;
}

void CFront::Stop() {
    // The king forgets the front first, then the provinces are given back one by one so that the
    // map's pointers are cleared, and the base class stops last.
    if (CAIKing* king = GetKing()) king->RemoveFront(this);
    while (!m_provinces.empty()) RemoveProvince(m_provinces.front()->province);
    ClearTargets();
    m_orders.clear();
    m_reserve.clear();
    CAIPlan::Stop();
}

CCountry* CFront::Country() const { return AICountry(GetTag()); }

bool CFront::IsEnemy(const CCountryTag& tag) const {
    const CCountry* country = Country();
    return country && tag.IsValid() && tag != GetTag() && country->IsAtWarWith(tag);
}

// Land under an ally's control counts as friendly, under a neutral's it does not.
bool CFront::IsFriendly(const CCountryTag& controller) const {
    if (controller == GetTag()) return true;
    CCountry* country = Country();
    return country && controller.IsValid() && country->GetRelation(controller).IsAllied();
}

// Goes by who holds the province, not by who owns it: the country's own land under enemy
// occupation is enemy-held, while land without an owner never is.
bool CFront::IsEnemyHeld(const CProvince& province) const {
    return IsOwned(province) && IsEnemy(province.GetMilitaryController());
}

int32_t CFront::Regiments(const CUnit& unit) { return unit.GetPlannedSubUnits().GetCount(); }

float CFront::SumStrength(const CList<CSubUnit*>& subUnits, bool attacking, bool, int32_t, bool crossing) {
    // Raw thousandths are summed as integers and divided once, so no rounding adds up over many
    // regiments.
    int64_t sum = 0;
    for (auto* node = subUnits.GetHead(); node; node = node->next)
        if (!node->removed && node->value) sum += node->value->GetCombatValue(attacking, crossing).GetRaw();
    return static_cast<float>(sum) / 1000.0f;
}

float CFront::UnitStrength(const CUnit& unit, bool attacking, bool, int32_t, bool crossing) {
    return static_cast<float>(unit.GetCombatValue(attacking, crossing).GetRaw()) / 1000.0f;
}

int32_t CFront::Update() {
    // Orders come first, so the planning below sees the armies' current goals.
    ProcessOrders();
    std::vector<SObjectId> pending;
    // The list is emptied before the loop, so ids added by splits later in this update wait for
    // the next one.
    pending.swap(m_pendingArmies);
    for (const SObjectId& id : pending) {
        CUnit* unit = AIFindUnit(id);
        if (!unit || !unit->IsArmy() || m_armies.Contains(unit)) continue;
        TakeArmy(*unit->AsArmy());
        // The unit must also enter the record of the province it stands in, as the defence
        // strength is summed from there. An army off the front, or without a location, belongs to
        // no record.
        if (CFrontProvince* record = unit->GetLocation() ? FindFrontProvince(unit->GetLocation()->GetId()) : nullptr)
            record->units.push_back(unit);
    }
    // The next update comes in 1 or 2 ticks. The number is drawn even when the front has nothing
    // to do.
    const int32_t countdown = AIRandom() % 2 + 1;
    if (IsStarted() && !IsFailed() && !m_provinces.empty()) {
        ++m_age;
        Evaluate();
        m_busy = true;
        OrderAssaults();
        if (m_deferOffensive)
            ++m_offensivePasses;
        else
            PlanOffensive();
        // Besiegers standing with others gather the front's free armies there.
        std::vector<const CProvince*> handled;
        for (CUnit* army : Copy(m_armies)) {
            if (!army->IsInSiege() || !army->GetLocation()) continue;
            const CProvince* location = army->GetLocation();
            // Several armies may besiege one province; the first one found there gathers for all.
            if (std::find(handled.begin(), handled.end(), location) != handled.end()) continue;
            handled.push_back(location);
            if (location->GetUnits().GetCount() < 2) continue;
            CList<CUnit*> others;
            for (CUnit* other : Copy(m_armies))
                if (other != army && !HasUnitTarget(*other)) others.AddTail(other);
            if (!others.IsEmpty()) MergeUnits(*army, &others, true);
        }
    }
    return countdown;
}

// --- Orders ---

const CAIUnitOrder* CFront::FindOrder(const CUnit& unit) const {
    for (const auto& order : m_orders)
        if (order->GetUnit() == &unit) return order.get();
    return nullptr;
}

// Keeps at most one order for a unit. A target of 0 deletes it; for a unit that has one, just the
// target changes and the old due date stays, whatever the days given. Returning right after the
// erase matters, as the iterator is no longer valid.
void CFront::SetOrder(const CUnit& unit, int32_t provinceId, int32_t days) {
    for (auto it = m_orders.begin(); it != m_orders.end(); ++it) {
        if ((*it)->GetUnit() != &unit) continue;
        if (provinceId != 0)
            (*it)->SetTarget(provinceId);
        else
            m_orders.erase(it);
        return;
    }
    if (provinceId != 0) m_orders.push_back(std::make_unique<CAIUnitOrder>(unit, provinceId, days));
}

// With days above 0 nothing moves yet and the result is 0, the same as for a move that was
// accepted. An unknown province gives 2, and a refused move returns its own code and records no
// order.
int32_t CFront::MoveOrSchedule(CUnit& unit, int32_t provinceId, int32_t days) {
    if (days > 0) {
        SetOrder(unit, provinceId, days);
        return 0;
    }
    CProvince* goal = MapProvince(provinceId);
    if (!goal) return 2;
    const int32_t result = MoveUnit(unit, *goal, 0);
    if (result == 0) SetOrder(unit, provinceId, 0);
    return result;
}

void CFront::ProcessOrders() {
    const int64_t today = Today();
    std::vector<std::unique_ptr<CAIUnitOrder>> kept;
    std::vector<std::unique_ptr<CAIUnitOrder>> orders;
    // MoveUnit below may record orders of its own; with the list swapped out they cannot disturb
    // the loop.
    orders.swap(m_orders);
    for (auto& order : orders) {
        CUnit* unit = order->GetUnit();
        // An order lapses once its unit is gone, under way, fighting or retreating. An order whose
        // move has begun thus disappears at a later pass.
        if (!unit || unit->IsMoving() || unit->IsInCombat() || unit->IsRetreating()) continue;
        const int64_t due = order->GetDueDate().GetMicroseconds();
        if (due < today) continue;
        // Kept even after the move is posted, so that the unit still shows its goal until it is
        // really moving. Orders for a later day are kept untouched.
        if (due == today)
            if (CProvince* goal = MapProvince(order->GetTarget())) MoveUnit(*unit, *goal, 0);
        kept.push_back(std::move(order));
    }
    // Orders recorded while the moves were posted come after the kept ones.
    for (auto& order : m_orders) kept.push_back(std::move(order));
    m_orders.swap(kept);
}

CProvince* CFront::GetUnitTarget(const CUnit& unit) const {
    // The order wins over the present movement, as it holds the newer intent. If its province is
    // unknown the result is null, even for a moving unit.
    if (const CAIUnitOrder* order = FindOrder(unit)) return MapProvince(order->GetTarget());
    if (unit.IsMoving()) return unit.GetDestination();
    return nullptr;
}

// --- Armies ---

bool CFront::TakeArmy(CArmy& army) {
    if (army.IsMoving()) {
        const CProvince* destination = army.GetDestination();
        const bool intoFront = destination && FindFrontProvince(destination->GetId());
        // A march into one of the front's provinces goes on, one to elsewhere is cancelled so the
        // army is free for the front. A retreat is left to run its course.
        if (!intoFront && !army.IsRetreating())
            AIPostCommand(army.GetOwner(), std::make_unique<CCancelMovementCommand>(&army));
    }
    AssignUnit(army);
    return true;
}

// Clears all four places that know the army: its order, the army list, the reserve and the
// province records. The records hold raw pointers, so one left there could outlive the army.
void CFront::ReleaseArmy(CUnit& army) {
    SetOrder(army, 0, 0);
    m_armies.Remove(m_armies.FindNode(&army));
    RemoveFromReserve(army);
    for (const auto& record : m_provinces) std::erase(record->units, &army);
}

void CFront::AddToReserve(const CUnit& unit) {
    // The reserve keeps object ids rather than pointers: a unit that is gone leaves an id that has
    // to be looked up and tested before use, as Merge does.
    if (!IsInReserve(unit)) m_reserve.push_back(unit.GetObjectId());
}

bool CFront::IsInReserve(const CUnit& unit) const {
    return std::find(m_reserve.begin(), m_reserve.end(), unit.GetObjectId()) != m_reserve.end();
}

void CFront::RemoveFromReserve(const CUnit& unit) { std::erase(m_reserve, unit.GetObjectId()); }

// --- Provinces ---

CFrontProvince& CFront::AddProvince(CProvince& province) {
    // The record lives behind its own pointer, so the returned reference survives growth of the
    // vector. No search is made for an existing record, so the caller must not add a province
    // twice.
    auto& record = m_provinces.emplace_back(std::make_unique<CFrontProvince>(province.GetId()));
    province.SetAIFront(this);
    if (!m_ownerArea) m_ownerArea = province.GetOwnerArea();
    return *record;
}

std::unique_ptr<CFrontProvince> CFront::TakeProvinceRecord(int32_t provinceId) {
    for (auto it = m_provinces.begin(); it != m_provinces.end(); ++it) {
        if ((*it)->province != provinceId) continue;
        // Ownership is moved out before the slot is erased; the record must live on for the caller
        // and for the clean-up below, which compares its address.
        std::unique_ptr<CFrontProvince> record = std::move(*it);
        m_provinces.erase(it);
        // Other records point at this one as a neighbour, and those links would dangle once it is
        // deleted.
        for (const auto& other : m_provinces) std::erase(other->neighbours, record.get());
        if (CProvince* province = MapProvince(provinceId); province && province->GetAIFront() == this)
            province->SetAIFront(nullptr);
        return record;
    }
    return nullptr;
}

// The returned record is not kept, so it is destroyed here.
void CFront::RemoveProvince(int32_t provinceId) { TakeProvinceRecord(provinceId); }

CFrontProvince* CFront::FindFrontProvince(int32_t provinceId) const {
    for (const auto& record : m_provinces)
        if (record->province == provinceId) return record.get();
    return nullptr;
}

int32_t CFront::CountFreeArmiesAt(int32_t provinceId) const {
    int32_t count = 0;
    // An army in a siege counts as free as long as it has no goal; only a goal or a retreat rules
    // it out.
    for (CUnit* army : Copy(m_armies))
        if (army->GetLocation() && army->GetLocation()->GetId() == provinceId && !HasUnitTarget(*army) &&
            !army->IsRetreating())
            ++count;
    return count;
}

int32_t CFront::CountFreeRegimentsAt(int32_t provinceId) const {
    int32_t count = 0;
    for (CUnit* army : Copy(m_armies))
        if (army->GetLocation() && army->GetLocation()->GetId() == provinceId && !HasUnitTarget(*army) &&
            !army->IsRetreating())
            count += Regiments(*army);
    return count;
}

// Enemy land counts only where the country has access to it.
bool CFront::BordersEnemy(int32_t provinceId) const {
    const CProvince* province = MapProvince(provinceId);
    const CCountry* country = Country();
    if (!province || !country) return false;
    bool found = false;
    ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
        if (!found && neighbour.IsLand() && IsEnemyHeld(neighbour) && country->HasAccessToProvince(neighbour))
            found = true;
    });
    return found;
}

bool CFront::HasEnemyArmy(int32_t provinceId) const {
    if (provinceId == 0) return false;
    const CProvince* province = MapProvince(provinceId);
    if (!province) return false;
    for (auto* node = province->GetUnits().GetHead(); node; node = node->next)
        if (!node->removed && node->value && node->value->IsArmy() && IsEnemy(node->value->GetOwner())) return true;
    return false;
}

// --- Merging, assaults, splits ---

void CFront::Merge(CFront& other) {
    if (&other == this || other.GetTag() != GetTag()) return;
    // The provinces must come before the armies: TakeArmy cancels a march that does not end in
    // this front, so with the records moved first, an army heading for a merged province marches
    // on. The records are built anew, without the units and strengths of the old ones.
    while (!other.m_provinces.empty()) {
        const int32_t id = other.m_provinces.front()->province;
        other.TakeProvinceRecord(id);
        if (CProvince* province = MapProvince(id)) AddProvince(*province);
    }
    for (const SObjectId& id : other.m_reserve)
        if (CUnit* unit = AIFindUnit(id)) AddToReserve(*unit);
    // Walks a copy, as assigning an army to this front may take it out of the other's list.
    for (CUnit* army : Copy(other.m_armies))
        if (army->IsArmy()) TakeArmy(*army->AsArmy());
    // Given up only after its provinces, reserve and armies have been taken over.
    other.Fail();
    // Derived again from the first record, because AddProvince sets the area only while it is
    // unset.
    m_ownerArea = nullptr;
    if (!m_provinces.empty())
        if (const CProvince* first = m_provinces.front()->GetProvince()) m_ownerArea = first->GetOwnerArea();
}

void CFront::OrderAssaults() {
    std::vector<CProvince*> locations;
    for (CUnit* army : Copy(m_armies))
        if (army->IsInSiege() && army->GetLocation() &&
            std::find(locations.begin(), locations.end(), army->GetLocation()) == locations.end())
            locations.push_back(army->GetLocation());
    for (CProvince* location : locations) {
        const std::shared_ptr<CSiegeCombat> siege = location->GetSiege();
        if (!siege || siege->IsAssaulting() || !siege->GetAttacker()) continue;
        const std::vector<CCountryTag>& countries = siege->GetAttacker()->GetCountries();
        // Only the first country on the attacking side gives the order; an ally that joined the
        // siege leaves it to that one.
        if (countries.empty() || countries.front() != GetTag()) continue;
        // In thousandths: the odds must be at least 1.33, so 1.329 waits.
        if (siege->GetAssaultOdds().GetRaw() < 1330) continue;
        const CUnitList& attackers = siege->GetAttacker()->GetUnits();
        for (auto* node = attackers.GetHead(); node; node = node->next) {
            if (node->removed || !node->value) continue;
            AIPostCommand(GetTag(), std::make_unique<CAssaultCommand>(node->value));
            // One command is enough, given to the first unit still in the siege's list.
            break;
        }
    }
}

SObjectId CFront::StartSplit(int32_t provinceId) {
    // The id is made before the unit, so the front can remember it now; Update looks the unit up
    // by it and takes it in.
    const SObjectId id = CreateObjectId();
    if (CAIKing* king = GetKing()) king->CreateUnit(id, provinceId);
    m_pendingArmies.push_back(id);
    return id;
}

// --- Queries ---

int32_t CFront::GetRegiments() const {
    int32_t count = 0;
    for (const CUnit* army : Copy(m_armies)) count += army->GetSubUnitCount();
    return count;
}

float CFront::GetStrengthRatio() const {
    const int32_t regiments = GetRegiments();
    // The result is enemy regiments for each own one: 30 against 20 give 1.5. With no regiments of
    // its own the front reports 10000, even when no enemy is near.
    if (regiments == 0) return 10000.0f;
    return static_cast<float>(m_enemyRegiments) / static_cast<float>(regiments);
}

void CFront::CountEnemyRegiments() {
    m_enemyRegiments = 0;
    auto enemyRegimentsIn = [&](const CProvince& province) {
        int32_t count = 0;
        for (auto* node = province.GetUnits().GetHead(); node; node = node->next)
            if (!node->removed && node->value && node->value->IsArmy() && IsEnemy(node->value->GetOwner()))
                count += node->value->GetSubUnitCount();
        return count;
    };
    for (const auto& record : m_provinces) {
        const CProvince* province = record->GetProvince();
        if (!province) continue;
        m_enemyRegiments += enemyRegimentsIn(*province);
        // The list is new for each front province, so it only stops double adjacencies. Enemy land
        // that borders two front provinces counts for both: 4 regiments there add 8.
        std::vector<const CProvince*> seen;
        ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
            if (!IsEnemyHeld(neighbour) || std::find(seen.begin(), seen.end(), &neighbour) != seen.end()) return;
            seen.push_back(&neighbour);
            m_enemyRegiments += enemyRegimentsIn(neighbour);
        });
    }
}

int32_t CFront::GetDeployedRegiments() const {
    int32_t count = 0;
    for (const CUnit* army : Copy(m_armies)) {
        // An army listed here may meanwhile answer to another agent; it is not counted then.
        // Staging provinces count as deployed although they lie outside the front.
        if (army->GetAIAgent() != this || !army->GetLocation()) continue;
        const int32_t id = army->GetLocation()->GetId();
        if (FindFrontProvince(id) || std::find(m_staging.begin(), m_staging.end(), id) != m_staging.end())
            count += Regiments(*army);
    }
    return count;
}

CCountryTag CFront::GetMainEnemy() const {
    std::vector<std::pair<CCountryTag, int32_t>> counts;
    for (const auto& record : m_provinces) {
        const CProvince* province = record->GetProvince();
        if (!province) continue;
        ForEachNeighbour(*province, [&](const CProvince& neighbour, const SAdjacency&) {
            if (!IsEnemyHeld(neighbour)) return;
            const CCountryTag controller = neighbour.GetMilitaryController();
            auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& entry) { return entry.first == controller; });
            if (it == counts.end())
                counts.emplace_back(controller, 1);
            else
                ++it->second;
        });
    }
    // Compares the number of enemy-held links along the front, not the enemies' strength. On a tie
    // the enemy met first stays; without enemy land the result is an unset tag.
    const std::pair<CCountryTag, int32_t>* best = nullptr;
    for (const auto& entry : counts)
        if (!best || entry.second > best->second) best = &entry;
    return best ? best->first : CCountryTag();
}

CUnit* CFront::PickArmyToSpare() const {
    CUnit* best = nullptr;
    float bestScore = 0.0f;
    for (CUnit* army : Copy(m_armies)) {
        const CProvince* location = army->GetLocation();
        // An army that is engaged, besieging or on enemy-held ground is never offered.
        if (!location || army->IsRetreating() || army->IsInSiege() || HasEnemyArmy(location->GetId()) ||
            IsEnemy(location->GetMilitaryController()))
            continue;
        // The lowest score is spared first, so an army standing outside the front's provinces goes
        // before those that hold them.
        float score = -1000.0f;
        // The army's own strength and the enemy's raise the score, friendly strength lowers it: 5
        // + 10 - 30 = -15 marks a province with troops to spare.
        if (const CFrontProvince* record = FindFrontProvince(location->GetId()))
            score = SumStrength(army->GetPlannedSubUnits(), false, false, location->GetId(), false) +
                    record->enemyStrength - record->friendlyStrength;
        // Poor morale makes an army easier to spare: at 0.6 it takes off 0.4 x 25 = 10, turning
        // -15 into -25.
        score -= (1.0f - static_cast<float>(army->GetAverageMorale().GetRaw()) / 1000.0f) * 25.0f;
        if (!best || score < bestScore) {
            best = army;
            bestScore = score;
        }
    }
    return best;
}

COwnerArea* CFront::GetOwnerArea() const {
    // Uses the first record whose province lies in an area, so the answer follows the present
    // provinces rather than the stored area.
    for (const auto& record : m_provinces)
        if (const CProvince* province = record->GetProvince(); province && province->GetOwnerArea())
            return province->GetOwnerArea();
    return nullptr;
}

bool CFront::HasProvinceInArea(const COwnerArea* area) const {
    if (!area) return false;
    for (const auto& record : m_provinces)
        if (const CProvince* province = record->GetProvince(); province && province->GetOwnerArea() == area)
            return true;
    return false;
}

std::string CFront::GetName() const {
    std::string name;
    for (const auto& record : m_provinces) {
        if (!name.empty()) name += "-";
        if (const CProvince* province = record->GetProvince()) name += province->GetName();
    }
    return name;
}

void CFront::ClearTargets() { m_targets.clear(); }

float CFront::TargetRatio(const CFrontProvince& target) {
    const float attack = target.GetAttackStrength(true);
    // Tested before the defence, so a province nobody attacks gives 0 even when it is undefended.
    // An attacked but empty one gives 1000000 instead of a division by 0, and 12 against 8 gives
    // 1.5.
    if (attack == 0.0f) return 0.0f;
    const float defence = target.GetDefenceStrength(false);
    if (defence == 0.0f) return 1000000.0f;
    return attack / defence;
}
