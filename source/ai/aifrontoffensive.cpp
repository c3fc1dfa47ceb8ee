// The front's offensive: the enemy provinces beside it ranked, armies gathered against each in turn and
// the attack launched, timed so that every attacker arrives together.
#include <algorithm>

#include "ai/aifront.h"
#include "ai/aiking.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

namespace {

CProvince* MapProvince(int32_t id) { return CUnit::FindMapProvince(id); }

// A valid tag can still stand for nobody, so both tests are needed before a province counts as
// owned.
bool IsOwned(const CProvince& province) {
    const CCountryTag& owner = province.GetOwner();
    return owner.IsValid() && !owner.IsNoCountry();
}

template <class T>
bool Has(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether the unit's path passes through the province.
bool PassesThrough(CUnit& unit, int32_t provinceId) {
    // Nodes flagged as removed stay linked in the list, so each must be checked before its value
    // is trusted as part of the path.
    for (auto* node = unit.GetPath().GetHead(); node; node = node->next)
        if (!node->removed && node->value == provinceId) return true;
    return false;
}

}  // namespace

// Runs in three passes whose order matters. The first sets the flags on every target, because
// scoring one target in the second reads the exposed flag of its neighbours. The third walks the
// ranking and commits armies, so higher targets get first pick. Without provinces or a country it
// returns early and the pass is not counted.
void CFront::PlanOffensive() {
    CCountry* country = Country();
    if (m_provinces.empty() || !country) return;
    // 1. How well each target is supported, and whether it borders another front.
    for (const auto& target : m_targets) {
        const CProvince* province = target->GetProvince();
        if (!province) continue;
        const CCountryTag controller = province->GetController();
        const CCountry* holder = AICountry(controller);
        int32_t support = 0;
        for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
            if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
            const CProvince* neighbour = MapProvince(adjacency.neighbour);
            if (!neighbour || !neighbour->IsLand() || !IsOwned(*neighbour)) continue;
            const CCountryTag other = neighbour->GetController();
            // Support comes from neighbours held by the target's own controller or by an ally of
            // it. When the controller has no country object, only the first kind counts.
            if (other == controller || (holder && other.IsValid() && holder->GetRelation(other).IsAllied())) ++support;
            // The neighbour must belong to a different front of the same country that still has
            // provinces, so taking this target would link the two fronts.
            if (IsFriendly(other) && neighbour->GetAIFront() && neighbour->GetAIFront() != this &&
                neighbour->GetAIFront()->GetTag() == GetTag() && neighbour->GetAIFront()->GetProvinceCount() > 0)
                target->bordersAnotherFront = true;
        }
        // With one supporting neighbour or none the target is exposed; two are enough to clear the
        // flag.
        target->exposed = support < 2;
    }
    // 2. Scores and ranks.
    std::vector<CFrontProvince*> ranked;
    for (const auto& owned : m_targets) {
        CFrontProvince& target = *owned;
        CProvince* province = target.GetProvince();
        if (!province || !country->HasAccessToProvince(*province)) continue;
        const CCountryTag controller = province->GetController();
        // A target whose controller can already be annexed is dropped, unless it links two fronts
        // or is the only province of its owner area with no units listed in it.
        if (controller.IsValid() && !controller.IsNoCountry() && country->CanAnnex(controller)) {
            const COwnerArea* area = province->GetOwnerArea();
            const bool lone = area && area->GetProvinces().size() == 1 && target.units.empty();
            if (!target.bordersAnotherFront && !lone) continue;
        }
        // Enemy armies far away on their way count as defenders; near ones will be met on the way.
        if (CCountry* holder = AICountry(controller))
            for (const auto& unit : holder->GetUnits()) {
                if (!unit->IsArmy() || !unit->IsMoving() || !unit->GetLocation() || !PassesThrough(*unit, target.province))
                    continue;
                // The Has test keeps an army already listed from being added, and its strength
                // counted, twice.
                if (unit->GetTravelCost(*unit->GetLocation(), *province) <= 30 || Has(target.units, unit.get())) continue;
                target.units.push_back(unit.get());
                target.friendlyStrength += UnitStrength(*unit, false, false, target.province, false);
            }
        float bonus = 0.0f;
        for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
            if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
            for (const auto& other : m_targets) {
                if (other->province != adjacency.neighbour || !other->exposed) continue;
                const CProvince* weak = other->GetProvince();
                // A weakly supported target next to this one, in an owner area of more than three
                // provinces, raises this one's rank by 1000 below.
                if (weak && weak->GetOwnerArea() && weak->GetOwnerArea()->GetProvinces().size() > 3) target.threatDoubled = true;
            }
            if (const CProvince* neighbour = MapProvince(adjacency.neighbour); neighbour && neighbour->GetController() == GetTag())
                bonus += 100.0f;
        }
        // The bonuses act as tiers. A province worth 12 with three passable neighbours under our
        // control scores 312, or 1312 beside a weak target; an enemy capital adds 100100 and a
        // link between fronts 200000, which outweighs the capital.
        float score = static_cast<float>(province->GetProvinceValue()) + bonus;
        if (const CCountry* holder = AICountry(controller); holder && holder->GetCapitalId() == target.province)
            score += 100100.0f;
        if (target.bordersAnotherFront) score += 200000.0f;
        if (target.threatDoubled) score += 1000.0f;
        target.score = static_cast<int32_t>(score);
        // Inserting before the first lower score keeps the list in descending order, and equal
        // scores stay in the order of m_targets.
        auto it = std::find_if(ranked.begin(), ranked.end(), [&](const CFrontProvince* t) { return t->score < target.score; });
        ranked.insert(it, &target);
    }
    // 3. Each target in rank order.
    std::vector<CUnit*> used;
    const CProvince* capital = MapProvince(country->GetCapitalId());
    const COwnerArea* capitalArea = capital ? capital->GetOwnerArea() : nullptr;
    for (CFrontProvince* target : ranked) {
        CProvince* province = target->GetProvince();
        if (!province) continue;
        const bool easy = target->bordersAnotherFront || province->GetController().IsRebels();
        // The demanded ratio falls with each pass: 1.5, then 1.35, then 1.25 for ordinary targets,
        // where it stops. For easy ones it keeps falling to 0.75, reached after five passes.
        const float required =
            std::max(1.5f - 0.15f * static_cast<float>(m_offensivePasses), easy ? 0.75f : 1.25f);
        std::vector<CFrontProvince*> from;
        for (const auto& record : m_provinces) {
            const int32_t index = province->GetTemplate().IndexOfNeighbour(record->province);
            if (index < 0 || province->GetTemplate().GetAdjacency(index).type == ADJACENCY_IMPASSABLE) continue;
            const CProvince* at = record->GetProvince();
            int32_t hostile = 0;
            if (at)
                for (const SAdjacency& adjacency : at->GetTemplate().GetAdjacencies()) {
                    const CProvince* n = adjacency.type == ADJACENCY_IMPASSABLE ? nullptr : MapProvince(adjacency.neighbour);
                    if (n && IsEnemy(n->GetController())) ++hostile;
                }
            // For our own provinces the score field holds the number of adjacent enemy provinces.
            // The list is sorted ascending, so armies are drawn first from where the fewest
            // enemies stand opposite.
            record->score = hostile;
            auto it = std::find_if(from.begin(), from.end(), [&](const CFrontProvince* f) { return f->score > hostile; });
            from.insert(it, record.get());
        }
        // The list is rebuilt from armies already ordered to this target, so earlier commitments
        // count towards the ratio. At 3.0 or more nothing is added.
        target->attackers.clear();
        for (const auto& unit : country->GetUnits())
            if (unit->IsArmy() && GetUnitTarget(*unit) == province) target->attackers.push_back(unit.get());
        if (!target->attackers.empty() && TargetRatio(*target) >= 3.0f) continue;
        const COwnerArea* area = m_ownerArea ? m_ownerArea : GetOwnerArea();
        const CAreaGroup* group = area ? area->GetGroup() : nullptr;
        for (CFrontProvince* a : from) {
            if (target->attackSufficient) break;
            CUnit* attacker = PickAttacker(*a, *target, used);
            if (!attacker) continue;
            if (a->exposed && group) {
                const CProvince* at = a->GetProvince();
                const bool capitalInGroup = std::any_of(group->GetAreas().begin(), group->GetAreas().end(),
                                                        [&](const COwnerArea* g) { return g == capitalArea; });
                // An exposed province gives up armies freely if it has a port and the capital lies
                // outside its area group, or if the group has at most two provinces. Otherwise the
                // target must pass the neighbour count below.
                if (!(at && at->HasPort() && !capitalInGroup) && GetAreaGroupProvinceCount(*group) > 2) {
                    int32_t held = 0;
                    for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
                        const CProvince* n = adjacency.type == ADJACENCY_IMPASSABLE ? nullptr : MapProvince(adjacency.neighbour);
                        if (!n) continue;
                        const CCountryTag c = n->GetController();
                        if (c == GetTag() ||
                            (IsOwned(*n) && c.IsValid() &&
                             (country->GetRelation(c).IsAllied() || country->GetRelation(c).HasMilitaryAccess())))
                            ++held;
                    }
                    // The province the army would leave normally counts as one itself, so a second
                    // neighbour held by us, an ally or a country granting military access is
                    // required.
                    if (held <= 1) continue;
                }
            }
            do {
                // The army must be listed before the next pick, since PickAttacker skips those in
                // target.attackers; otherwise it would return the same one again.
                target->attackers.push_back(attacker);
                target->attackSufficient = TargetRatio(*target) >= 3.0f;
                attacker = PickAttacker(*a, *target, used);
            } while (attacker && !target->attackSufficient);
        }
        // Clearing the list releases the armies: they were not yet added to used, so lower-ranked
        // targets may still take them.
        if (!target->attackSufficient && !(TargetRatio(*target) >= required)) {
            target->attackers.clear();
            continue;
        }
        // Launch: the farthest starts now, the others wait the difference so that all arrive together.
        int32_t far = 0;
        for (CUnit* attacker : target->attackers)
            if (attacker->GetLocation()) far = std::max(far, attacker->GetTravelCost(*attacker->GetLocation(), *province));
        for (CUnit* attacker : target->attackers) {
            // Marking happens before the skip below, so armies already under orders are also
            // closed to later targets.
            used.push_back(attacker);
            RemoveFromReserve(*attacker);
            if (HasUnitTarget(*attacker) || attacker->IsInSiege() || !attacker->GetLocation()) continue;
            // With travel costs of 12, 7 and 4 the waits are 0, 5 and 8. The result is never
            // negative because far is the maximum over the same armies.
            const int32_t wait = far - attacker->GetTravelCost(*attacker->GetLocation(), *province);
            if (wait < 1) {
                // The order is recorded only if MoveUnit returns 0.
                if (MoveUnit(*attacker, *province, 0) == 0) SetOrder(*attacker, target->province, wait);
            } else {
                SetOrder(*attacker, target->province, wait);
            }
        }
    }
    ++m_offensivePasses;
}

// Returns the strongest eligible army in the province, or null, and changes nothing itself; the
// caller records the choice. A province with a battle in it yields none.
CUnit* CFront::PickAttacker(CFrontProvince& from, CFrontProvince& target, const std::vector<CUnit*>& used) {
    const CProvince* at = from.GetProvince();
    if (!at || at->HasCombat()) return nullptr;
    CFixedPoint landMorale;
    if (const CCountry* country = Country()) country->GetLandMorale(landMorale);
    // Against a target with no defence, armies at a fifth of the country's land morale may go;
    // otherwise they need half.
    const float floor = target.GetDefenceStrength(false) == 0.0f ? 0.2f : 0.5f;
    CUnit* best = nullptr;
    float bestStrength = 0.0f;
    for (CUnit* army : from.units) {
        if (HasUnitTarget(*army) || army->IsRetreating() || army->IsInSiege() || army->GetLocation() != at ||
            army->GetPlannedSubUnits().IsEmpty() || Has(used, army) || Has(target.attackers, army))
            continue;
        // Also guards the division below against a zero divisor.
        if (landMorale.GetRaw() <= 0) continue;
        const float ratio = static_cast<float>(army->GetAverageMorale().GetRaw()) / static_cast<float>(landMorale.GetRaw());
        if (ratio < floor) continue;
        const float strength = SumStrength(army->GetPlannedSubUnits(), true, true, target.province, false);
        // Testing best first lets an army of zero strength be chosen when it is the only one; on
        // equal strength the earlier one stays.
        if (!best || strength > bestStrength) {
            best = army;
            bestStrength = strength;
        }
    }
    return best;
}
