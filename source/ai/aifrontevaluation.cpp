// The front's evaluation: its provinces measured against the enemy beside them, the targets of the
// offensive, the reserve in the staging provinces, regrouping, reinforcement requests, deployment,
// the capital's guard, redistribution between its provinces and the deferral of the offensive.
#include "ai/aifront.h"

#include <algorithm>
#include <cmath>

#include "ai/aiking.h"
#include "country/country.h"
#include "gamestate/unitcommands.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/subunit.h"
#include "military/unit.h"

namespace {

CProvince* MapProvince(int32_t id) { return CUnit::FindMapProvince(id); }

// Snapshot of the live units of a list, leaving out nodes marked removed and empty ones. The loops
// that hand armies over walk such a copy, so a change to the front's own list cannot upset them.
std::vector<CUnit*> Copy(const CList<CUnit*>& list) {
    std::vector<CUnit*> copy;
    for (auto* node = list.GetHead(); node; node = node->next)
        if (!node->removed && node->value) copy.push_back(node->value);
    return copy;
}

// True only for a valid tag that is not the no-country tag, so provinces nobody owns drop out of
// the enemy, friendly and staging tests.
bool IsOwned(const CProvince& province) {
    const CCountryTag& owner = province.GetOwner();
    return owner.IsValid() && !owner.IsNoCountry();
}

template <class T>
bool Has(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Raw fixed-point land morale of the country, 0 without one. Evaluate halves it as the fitness
// limit for deployment; ManageReserves divides by it and so rests nobody when it is 0.
int32_t LandMorale(const CCountry* country) {
    if (!country) return 0;
    CFixedPoint morale;
    country->GetLandMorale(morale);
    return morale.GetRaw();
}

// A share of two floats, 0 when the whole is not positive (no NaN or infinity ever reaches an integer).
float Share(float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; }

// Truncates towards zero (2.9 gives 2, -0.5 gives 0). NaN and infinity give 0 and the clamp keeps
// the value inside the int32_t range, since converting an out-of-range float is undefined
// behaviour.
int32_t ToInt(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e9f, 1.0e9f));
}

}  // namespace

// The steps depend on their order: reserves are settled before the active armies are listed, every
// record is measured before threats are doubled, and deployment comes before the capital's guard
// and redistribution, which read the regiments booked by then.
void CFront::Evaluate() {
    CCountry* country = Country();
    CAIKing* king = GetKing();
    if (!country || !king) return;
    // 1. Strays standing idle in another front's province beside the enemy go back to the king.
    for (CUnit* army : Copy(m_armies)) {
        // Only an army with neither an order nor a march is given up; one with a target may just
        // be passing through the other front's province. This runs before the active list is
        // built, so the deployment below works without the armies given back.
        const CProvince* location = army->GetLocation();
        if (location && location->GetAIFront() && location->GetAIFront() != this && !HasUnitTarget(*army) &&
            BordersEnemy(location->GetId()) && army->IsArmy())
            king->TakeArmy(*army->AsArmy());
    }
    // 2. Reset.
    m_enemyStrength = 0.0f;
    // These totals are only added to during the province loop, so each evaluation has to start
    // them from zero.
    m_friendlyStrength = 0.0f;
    m_friendlyNeighbourTotal = 0;
    m_enemyRegiments = 0;
    // Deferral holds for one evaluation: it is lifted here and only the last step can set it
    // again.
    m_deferOffensive = false;
    m_enemyIsHuman = false;
    m_busy = true;
    if (m_provinces.empty()) return;
    // 3. Reserves.
    if (m_targets.empty() && m_evaluated)
        m_reserve.clear();
    else
        ManageReserves();
    // 4. The active armies, and the targets afresh.
    std::vector<CUnit*> active;
    // Built after ManageReserves so that an army just sent to rest is not deployed again, and one
    // just released from the reserve can be.
    for (CUnit* army : Copy(m_armies))
        if (army->GetOwner() == GetTag() && !IsInReserve(*army)) active.push_back(army);
    // The reserve step above has to see the targets of the previous evaluation, which is why they
    // are dropped only here. The province loop then builds the new list.
    ClearTargets();
    float totalEnemy = 0.0f;
    const int32_t provinceCount = GetProvinceCount();
    // 5. Each front province.
    for (const auto& owned : m_provinces) {
        CFrontProvince& record = *owned;
        record.Reset();
        CProvince* province = record.GetProvince();
        if (!province) continue;
        // Two points per fort level. The threat below is divided by 1 + fortValue / 100, so level
        // 5 gives 10 and turns an enemy strength of 110 into a threat of 100.
        record.fortValue = 2.0f * static_cast<float>(province->GetFortLevel());
        float friendly = 0.0f;
        int32_t free = 0;
        for (auto* node = province->GetUnits().GetHead(); node; node = node->next) {
            CUnit* unit = node->removed ? nullptr : node->value;
            if (!unit || !unit->IsArmy()) continue;
            const bool ours = unit->GetAIAgent() == this && unit->GetOwner() == GetTag();
            // A resting army adds neither strength nor regiments to the province it stands in; it
            // is not meant to hold the line.
            if (ours && IsInReserve(*unit)) continue;
            const bool allied = unit->GetOwner() != GetTag() && IsFriendly(unit->GetOwner());
            if (ours) {
                // Strength counts where the army stands now, even when it is already ordered
                // elsewhere.
                friendly += UnitStrength(*unit, false, true, record.province, false);
                CProvince* target = GetUnitTarget(*unit);
                CFrontProvince* at = target ? FindFrontProvince(target->GetId()) : nullptr;
                // An army without a target, or with one outside this front, is booked in the
                // province where it stands.
                if (!at) at = &record;
                at->assignedRegiments += Regiments(*unit);
                at->units.push_back(unit);
            } else if (IsEnemy(unit->GetOwner())) {
                // An enemy army inside the front's own province raises the enemy regiment count
                // but adds no strength to the record.
                m_enemyRegiments += unit->GetSubUnitCount();
                continue;
            } else if (unit->GetOwner() != GetTag()) {
                if (!allied) continue;
                // Allied armies count as defenders only while they stand still, since the front
                // cannot hold one that is leaving. Their regiments are never added to
                // assignedRegiments, which covers the front's own armies alone.
                if (!unit->IsMoving() && !unit->IsRetreating())
                    friendly += UnitStrength(*unit, false, true, record.province, false);
            }
            // Free regiments are those without a target, from any army of the country outside this
            // front's reserve, not just the front's own, and from allies. Own armies are counted
            // by the planned list, so transfers still under way are included; allied ones by the
            // sub-units they have.
            if ((unit->GetOwner() == GetTag() || allied) && !unit->IsRetreating() && !HasUnitTarget(*unit))
                free += unit->GetOwner() == GetTag() ? Regiments(*unit) : unit->GetSubUnitCount();
        }
        record.friendlyStrength = friendly;
        record.freeRegiments = free;
        m_friendlyStrength += friendly;
        bool noEnemy = true;
        int32_t friends = 0;
        bool safe = false;
        std::vector<int32_t> visited;
        for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
            if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
            CProvince* neighbour = MapProvince(adjacency.neighbour);
            if (!neighbour || !IsOwned(*neighbour)) continue;
            if (IsEnemyHeld(*neighbour)) {
                // Two provinces can be joined by more than one adjacency; without this check the
                // enemy behind them would be counted twice for the same record.
                if (Has(visited, neighbour->GetId())) continue;
                visited.push_back(neighbour->GetId());
                noEnemy = false;
                CFrontProvince* target = nullptr;
                // Another front province may already have created this target. Then target stays
                // null and its units and regiments are not entered again, while the strength still
                // counts for this record. Three enemy regiments between two front provinces give
                // each record 3 in enemyRegimentsBeside but raise m_enemyRegiments by 3 only.
                const bool known = std::any_of(m_targets.begin(), m_targets.end(),
                                               [&](const auto& t) { return t->province == neighbour->GetId(); });
                std::unique_ptr<CFrontProvince> created;
                if (!known) {
                    created = std::make_unique<CFrontProvince>(neighbour->GetId());
                    target = created.get();
                }
                float seen = 0.0f;
                int32_t regiments = 0;
                for (auto* node = neighbour->GetUnits().GetHead(); node; node = node->next) {
                    CUnit* unit = node->removed ? nullptr : node->value;
                    if (!unit || !unit->IsArmy() || !IsEnemy(unit->GetOwner())) continue;
                    // Measured as an attack on this record's province with the crossing flag set,
                    // whatever lies between the two, so the same enemy army can weigh differently
                    // against each front province.
                    const float strength = UnitStrength(*unit, true, false, record.province, true);
                    seen += strength;
                    record.enemyStrength += strength;
                    m_enemyStrength += strength;
                    if (target) target->units.push_back(unit);
                    regiments += unit->GetSubUnitCount();
                }
                record.enemyRegimentsBeside += regiments;
                if (created) {
                    // In a target the same fields describe its holders: friendlyStrength and
                    // assignedRegiments are those of the enemy armies inside. The strength is the
                    // one measured against the front province that found the target first.
                    created->friendlyStrength = seen;
                    created->assignedRegiments = regiments;
                    m_enemyRegiments += regiments;
                    // One target held by a country without an AI is enough to mark the whole
                    // front. That lowers the reinforcement threshold and skips the waiting round
                    // further down.
                    if (const CCountry* holder = AICountry(neighbour->GetMilitaryController()); holder && !holder->HasAI())
                        m_enemyIsHuman = true;
                    m_targets.push_back(std::move(created));
                }
            } else if (IsFriendly(neighbour->GetController())) {
                ++friends;
                // Links to the other records of this front, without duplicates or the record
                // itself. CollectDonors follows these links when it looks for regiments to spare.
                if (CFrontProvince* other = FindFrontProvince(neighbour->GetId());
                    other && other != &record && !Has(record.neighbours, other))
                    record.neighbours.push_back(other);
                safe = true;
                for (const SAdjacency& next : neighbour->GetTemplate().GetAdjacencies()) {
                    const CProvince* beyond = next.type == ADJACENCY_IMPASSABLE ? nullptr : MapProvince(next.neighbour);
                    if (beyond && IsOwned(*beyond) && IsEnemy(beyond->GetController())) safe = false;
                }
            }
        }
        record.friendlyNeighbours = friends;
        m_friendlyNeighbourTotal += friends;
        record.exposed = friends < 2 && !safe;
        record.noEnemyNeighbour = noEnemy;
        // The base of 100 keeps provinces of little worth from counting for next to nothing; a
        // core of the controlling country adds 20.
        record.value = static_cast<float>(province->GetProvinceValue()) + 100.0f +
                       (province->IsCore(province->GetController()) ? 20.0f : 0.0f);
        record.threat = record.enemyStrength / (record.fortValue / 100.0f + 1.0f);
        totalEnemy += record.enemyStrength;
        // Regrouping needs the list of units filled in above, and works on this province alone.
        Regroup(record);
    }
    // 6. Exposed neighbours double the threat in a large area group.
    const COwnerArea* area = m_ownerArea ? m_ownerArea : GetOwnerArea();
    // Only an area group of more than three provinces is treated this way. It needs a second loop
    // because a neighbour's exposed flag is known only once that neighbour has been measured.
    const CAreaGroup* group = area ? area->GetGroup() : nullptr;
    if (group && GetAreaGroupProvinceCount(*group) > 3)
        for (const auto& record : m_provinces)
            for (const CFrontProvince* neighbour : record->neighbours)
                if (neighbour->exposed) {
                    record->threatDoubled = true;
                    // Applied once for each exposed neighbour, so a threat of 50 beside two of
                    // them ends at 200.
                    record->threat *= 2.0f;
                }
    // 7. Reinforcements, asked on the second evaluation in a row that needs them (at once against a human).
    if (m_age > 10 && (m_evaluated || m_enemyIsHuman)) {
        // No regiments at all counts as a need in itself, and testing for it first also avoids
        // dividing by zero. Otherwise the need starts at 1.5 enemy regiments for each own one, or
        // at parity against a human.
        const int32_t regiments = GetRegiments();
        const float threshold = m_enemyIsHuman ? 1.0f : 1.5f;
        if (regiments == 0 || static_cast<float>(m_enemyRegiments) / static_cast<float>(regiments) >= threshold) {
            // A quarter of the present strength, at least two, and raised so that there is one
            // regiment per province. With 10 regiments on 14 provinces the quarter rounds to 2,
            // but 10 + 2 is below 14, so 4 are asked for.
            int32_t wanted = std::max(2, static_cast<int32_t>(std::nearbyint(static_cast<float>(regiments) * 0.25f)));
            if (regiments + wanted < provinceCount) wanted = provinceCount - regiments;
            // The first evaluation in need only raises the counter; the next one in need sends the
            // request and starts over. An evaluation without need clears the counter, so a passing
            // imbalance calls nobody.
            if (m_requestCounter > 0 || m_enemyIsHuman) {
                const CFrontProvince* best = nullptr;
                int64_t bestLimit = 0;
                for (const auto& record : m_provinces) {
                    const CProvince* province = record->GetProvince();
                    if (!province) continue;
                    CFixedPoint limit;
                    province->GetSupplyLimit(limit, GetTag());
                    // The province with the highest supply limit for the country is the meeting
                    // point, as it can feed the most arrivals; on a tie the first one stays.
                    if (!best || limit.GetRaw() > bestLimit) {
                        best = record.get();
                        bestLimit = limit.GetRaw();
                    }
                }
                if (best) king->SendArmiesToFront(wanted, *this, best->province);
                m_requestCounter = 0;
            } else {
                ++m_requestCounter;
            }
        } else {
            m_requestCounter = 0;
        }
    }
    // 8. Deployment of the idle active armies.
    const int32_t halfMorale = LandMorale(country) / 2;
    for (CUnit* army : active) {
        CProvince* location = army->GetLocation();
        // Armies that are fighting, besieging, retreating or below half the country's land morale
        // stay as they are.
        if (!location || army->IsRetreating() || location->HasCombat() || army->IsInCombat() || army->IsInSiege() ||
            army->GetAverageMorale().GetRaw() < halfMorale)
            continue;
        CProvince* target = GetUnitTarget(*army);
        // An army is sent anew in two cases: it stands idle away from the enemy, or it marches to
        // a place outside the front that is not enemy-held. One marching to a front province or
        // into enemy land is left alone.
        const bool replan = (!BordersEnemy(location->GetId()) && !target) ||
                            (target && !FindFrontProvince(target->GetId()) &&
                             (!IsOwned(*target) || !IsEnemy(target->GetMilitaryController())));
        if (!replan) continue;
        std::vector<CFrontProvince*> candidates;
        for (const SAdjacency& adjacency : location->GetTemplate().GetAdjacencies())
            if (CFrontProvince* record = FindFrontProvince(adjacency.neighbour); record && !Has(candidates, record))
                candidates.push_back(record);
        // Front provinces next to the army, and its own, are preferred; the whole front is
        // considered only when there are none, which avoids long marches along the line.
        if (CFrontProvince* here = FindFrontProvince(location->GetId()); here && !Has(candidates, here))
            candidates.push_back(here);
        if (candidates.empty())
            for (const auto& record : m_provinces) candidates.push_back(record.get());
        CFrontProvince* chosen = nullptr;
        float best = -100000.0f;
        for (CFrontProvince* candidate : candidates) {
            // The greatest excess of enemy over friendly strength wins, negative values included:
            // with needs of -20 and -5 the army goes to the second. The first candidate wins a
            // tie.
            const float need = candidate->enemyStrength - candidate->friendlyStrength;
            if (need > best) {
                best = need;
                chosen = candidate;
            }
        }
        if (!chosen) chosen = m_provinces.front().get();
        if (chosen->province == location->GetId()) {
            // The best place is where the army already stands, so both the recorded order and the
            // movement in the game have to be cancelled; clearing only one would leave the army
            // marching or still counted as having a target.
            if (target && !army->IsRetreating()) {
                SetOrder(*army, 0, 0);
                AIPostCommand(GetTag(), std::make_unique<CCancelMovementCommand>(army));
            }
        } else if (CProvince* goal = chosen->GetProvince(); goal && MoveUnit(*army, *goal, 0) == 0) {
            // An order is recorded only after the move was accepted (result 0). Otherwise the army
            // would count as under way and later evaluations would pass it over.
            SetOrder(*army, chosen->province, 0);
        }
        chosen->assignedRegiments += Regiments(*army);
        chosen->units.push_back(army);
    }
    // 9. The capital is guarded while the active regiments are fewer than the provinces.
    int32_t activeRegiments = 0;
    for (const CUnit* army : active) activeRegiments += army->GetSubUnitCount();
    // Applies only when the capital is a province of this front and no army is booked there.
    if (CFrontProvince* capital = FindFrontProvince(country->GetCapitalId());
        capital && capital->units.empty() && activeRegiments < provinceCount) {
        for (CUnit* army : active) {
            if (army->IsRetreating() || HasUnitTarget(*army) || army->IsInCombat() || army->IsInSiege() ||
                !army->GetLocation() || HasEnemyArmy(army->GetLocation()->GetId()))
                continue;
            if (CProvince* goal = capital->GetProvince(); goal && MoveUnit(*army, *goal, 0) == 0)
                SetOrder(*army, capital->province, 0);
            // One suitable army is tried and the loop ends, even if its move was refused; the next
            // evaluation can try again.
            break;
        }
    }
    // 10. Redistribution towards the threatened provinces; nothing without enemy strength.
    if ((!m_evaluated || m_offensivePasses > 0) && activeRegiments > 0 && totalEnemy > 0.0f) {
        // Positive here because of the condition above, so the divisions by r below need no guard
        // of their own.
        const float r = static_cast<float>(activeRegiments);
        for (const auto& owned : m_provinces) {
            CFrontProvince& m = *owned;
            const CProvince* mProvince = m.GetProvince();
            // A province without an enemy beside it needs no regiments, and one with a siege going
            // on is not reinforced by this step.
            if (m.noEnemyNeighbour || !mProvince || mProvince->HasSiege()) continue;
            const float desired = 1.0f - Share(m.enemyStrength, totalEnemy);
            const float share = static_cast<float>(m.assignedRegiments) / r;
            if (share >= desired) continue;
            int32_t need = ToInt(r * (desired - share));
            // ToInt drops the fraction, so a gap of less than one regiment moves nobody.
            if (need == 0) continue;
            const int32_t capacity = m.GetSupplyCapacity(GetTag());
            // Supply caps the demand. A province holding 12 regiments with room for 10 ends with a
            // need of -2, and the donor loop stops at once.
            if (m.assignedRegiments + need > capacity) need = capacity - m.assignedRegiments;
            std::vector<CFrontProvince*> donors;
            // The receiving province counts as visited from the start, so the search can never
            // offer it as its own donor.
            std::vector<CFrontProvince*> visited{&m};
            for (CFrontProvince* neighbour : std::vector<CFrontProvince*>(m.neighbours))
                CollectDonors(*neighbour, donors, visited, totalEnemy, activeRegiments, 3,
                              1.0f / static_cast<float>(provinceCount), 1);
            // Donors come nearest first, and need shrinks as each one gives, so distant provinces
            // are drawn on only for what is left.
            for (CFrontProvince* d : donors) {
                if (need <= 0) break;
                const CProvince* dProvince = d->GetProvince();
                if (!dProvince || dProvince->HasCombat()) continue;
                // The smaller of the number from the province loop and a fresh count, because
                // regrouping, deployment or an earlier receiver may have used up regiments since.
                const float free = static_cast<float>(std::min(d->freeRegiments, CountFreeRegimentsAt(d->province)));
                int32_t surplus = ToInt(r * (free / r - (1.0f - Share(d->threat, totalEnemy))));
                // With many regiments for its length the front gives only four fifths. On 10
                // provinces the limit is 19, so with 20 regiments a surplus of 6 becomes 4.
                if (r > static_cast<float>(provinceCount) * 1.4f + 5.0f)
                    surplus = ToInt(static_cast<float>(surplus) * 0.8f);
                const int32_t dCapacity = d->GetSupplyCapacity(GetTag());
                // In an overstocked province the overflow replaces the figure worked out above: 14
                // regiments where 10 can be supplied give 4.
                if (d->assignedRegiments > dCapacity) surplus = d->assignedRegiments - dCapacity;
                if (surplus <= 0) continue;
                // The freshest regiments of its idle armies, one at a time.
                std::vector<CSubUnit*> chosen;
                // Each pass takes the regiment with the highest morale in percent of its own
                // maximum, until need is met, the surplus is used up or no idle army of the donor
                // has one left. A maximum of 0 counts as 0 percent, which still beats the starting
                // -1.
                while (static_cast<int32_t>(chosen.size()) < need) {
                    CSubUnit* pick = nullptr;
                    int64_t bestMorale = -1;
                    for (CUnit* army : d->units) {
                        if (HasUnitTarget(*army) || army->IsInCombat() || army->IsRetreating() || army->IsInSiege() ||
                            army->GetLocation() != dProvince)
                            continue;
                        for (auto* node = army->GetPlannedSubUnits().GetHead(); node; node = node->next) {
                            CSubUnit* regiment = node->removed ? nullptr : node->value;
                            if (!regiment || Has(chosen, regiment)) continue;
                            const int64_t max = regiment->GetMaxMorale().GetRaw();
                            const int64_t morale = max > 0 ? 100 * regiment->GetMorale().GetRaw() / max : 0;
                            if (morale > bestMorale) {
                                bestMorale = morale;
                                pick = regiment;
                            }
                        }
                    }
                    if (!pick) break;
                    chosen.push_back(pick);
                    if (--surplus == 0) break;
                }
                // The donor must not be emptied. If all 3 free regiments were chosen, the last is
                // put back and 2 go; since picks run from fresh to tired, it is the most tired of
                // them.
                if (!chosen.empty() && static_cast<int32_t>(chosen.size()) >= CountFreeRegimentsAt(d->province))
                    chosen.pop_back();
                std::vector<CUnit*> movers;
                for (CUnit* army : d->units) {
                    const CList<CSubUnit*>& planned = army->GetPlannedSubUnits();
                    // An army whose planned regiments were all chosen marches whole, without a
                    // split. Its regiments then leave chosen, so the loop below is left with
                    // armies that give only a part. An army with no planned regiments never
                    // qualifies.
                    bool all = !planned.IsEmpty();
                    for (auto* node = planned.GetHead(); node; node = node->next)
                        if (!node->removed && !Has(chosen, node->value)) all = false;
                    if (!all) continue;
                    movers.push_back(army);
                    for (auto* node = planned.GetHead(); node; node = node->next) std::erase(chosen, node->value);
                }
                // Each pass settles one army and takes its regiments off the list. A regiment that
                // no army of the donor holds is simply dropped, otherwise the loop would never
                // end.
                while (!chosen.empty()) {
                    CSubUnit* first = chosen.front();
                    CUnit* owner = nullptr;
                    for (CUnit* army : d->units)
                        if (army->GetPlannedSubUnits().Contains(first)) owner = army;
                    if (!owner) {
                        chosen.erase(chosen.begin());
                        continue;
                    }
                    // The chosen regiments stay in the army that marches; the others go into a new one.
                    const SObjectId id = StartSplit(d->province);
                    // Gathered before the first transfer, so the planned list is not walked while
                    // regiments are being moved out of it.
                    std::vector<CSubUnit*> staying;
                    for (auto* node = owner->GetPlannedSubUnits().GetHead(); node; node = node->next)
                        if (!node->removed && !Has(chosen, node->value)) staying.push_back(node->value);
                    for (CSubUnit* regiment : staying) king->TransferSubUnit(id, *regiment);
                    for (auto* node = owner->GetPlannedSubUnits().GetHead(); node; node = node->next)
                        std::erase(chosen, node->value);
                    movers.push_back(owner);
                }
                // The books of both provinces are changed at once, because later rounds of this
                // step read them for other receivers and donors. Strength is taken off as a
                // defence of the old province and added as a defence of the new one, so the two
                // amounts can differ.
                for (CUnit* mover : movers) {
                    const int32_t regiments = Regiments(*mover);
                    d->assignedRegiments -= regiments;
                    d->friendlyStrength -= UnitStrength(*mover, false, true, d->province, false);
                    std::erase(d->units, mover);
                    d->freeRegiments -= regiments;
                    need -= regiments;
                    m.assignedRegiments += regiments;
                    m.friendlyStrength += UnitStrength(*mover, false, true, m.province, false);
                    MoveOrSchedule(*mover, m.province, 0);
                    m.units.push_back(mover);
                }
            }
        }
    }
    // 11. The offensive waits while too many provinces stand without a free army.
    if (!active.empty()) {
        int32_t busy = 0;
        for (const CUnit* army : active)
            if (HasUnitTarget(*army) && !IsInReserve(*army)) ++busy;
        // A long front that has armies on the march and regiments to spare waits for them to
        // arrive. From seven offensive passes on the delay no longer applies, so it cannot hold
        // the attack back for good.
        if (m_targets.size() > 3 && activeRegiments > provinceCount + 5 && busy > 1 && provinceCount > 0 &&
            m_offensivePasses < 7) {
            int32_t idle = 0;
            for (const auto& record : m_provinces)
                if (CountFreeArmiesAt(record->province) == 0) ++idle;
            // With 10 provinces, one without a free army (0.10) is tolerated and two (0.20) put
            // the offensive off.
            if (static_cast<float>(idle) / static_cast<float>(provinceCount) > 0.15f) m_deferOffensive = true;
        }
    }
    // From the next evaluation on this allows reinforcement requests against an AI enemy, and
    // limits redistribution to times when offensive passes have been counted.
    m_evaluated = true;
    m_busy = false;
}

// Depth-first walk along the neighbour links that lists provinces with more free regiments than
// their share, nearest first. total is the whole that the shares are taken from, and regiments the
// number the front has active.
void CFront::CollectDonors(CFrontProvince& donor, std::vector<CFrontProvince*>& donors,
                           std::vector<CFrontProvince*>& visited, float total, int32_t regiments, int32_t mode,
                           float defaultShare, int32_t depth) {
    if (Has(donors, &donor)) {
        // Depth-first order can reach a province by a long way round first. If this path is
        // shorter, the province leaves both lists and is walked again, so its place and those of
        // provinces beyond it can improve; an equal or longer path ends here.
        if (depth >= donor.depth) return;
        std::erase(donors, &donor);
        std::erase(visited, &donor);
    } else if (Has(visited, &donor)) {
        return;
    }
    float share = defaultShare;
    // The mode picks the share of the front's regiments the province is measured against; an
    // unknown mode uses defaultShare.
    switch (mode) {
    case 1: share = Share(donor.threat, total); break;
    case 2: share = Share(donor.value, total); break;
    case 3: share = 1.0f - Share(donor.threat, total); break;
    case 4: share = Share(static_cast<float>(donor.friendlyNeighbours), total); break;
    default: break;
    }
    const int32_t free = std::min(donor.freeRegiments, CountFreeRegimentsAt(donor.province));
    // With 5 free regiments of 10 and a share of 0.25 the excess is 0.25, which becomes 2
    // regiments below (2.5 cut down). Without regiments the excess is 0 and nobody is listed.
    const float excess = regiments > 0 ? static_cast<float>(free) / static_cast<float>(regiments) - share : 0.0f;
    if (excess > 0.0f && donor.assignedRegiments > 0) {
        const int32_t capacity = donor.GetSupplyCapacity(GetTag());
        const int32_t amount = donor.assignedRegiments > capacity ? donor.assignedRegiments - capacity
                                                                  : ToInt(excess * static_cast<float>(regiments));
        if (amount > 0) {
            donor.depth = depth;
            // Inserted before the first donor further away, which keeps the list sorted by depth
            // and leaves equals in the order they were found.
            auto it = std::find_if(donors.begin(), donors.end(), [&](const CFrontProvince* d) { return d->depth > depth; });
            donors.insert(it, &donor);
        }
    }
    // Provinces with nothing to give are marked too, and the walk goes on through them to those
    // behind. The mark is what stops it from circling.
    visited.push_back(&donor);
    for (CFrontProvince* next : std::vector<CFrontProvince*>(donor.neighbours))
        CollectDonors(*next, donors, visited, total, regiments, mode, defaultShare, depth + 1);
}

// The staging list is built anew each time, while the reserve carries over from call to call and
// is only checked, filled up and thinned out. Armies still in it at the end are left out of the
// active list in Evaluate.
void CFront::ManageReserves() {
    CCountry* country = Country();
    CAIKing* king = GetKing();
    if (!country || !king) return;
    // 1. Staging provinces: friendly land behind the front, away from the enemy.
    m_staging.clear();
    for (const auto& record : m_provinces) {
        const CProvince* province = record->GetProvince();
        if (!province) continue;
        for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
            const CProvince* neighbour = adjacency.type == ADJACENCY_IMPASSABLE ? nullptr : MapProvince(adjacency.neighbour);
            if (!neighbour || !neighbour->IsLand() || !IsOwned(*neighbour) || !IsFriendly(neighbour->GetController()) ||
                BordersEnemy(neighbour->GetId()) || Has(m_staging, neighbour->GetId()))
                continue;
            m_staging.push_back(neighbour->GetId());
        }
    }
    // With nowhere to rest there is no reserve; its armies become active again in the same
    // evaluation.
    if (m_staging.empty()) {
        m_reserve.clear();
        return;
    }
    // Half as many staging provinces as front provinces, rounded down but at least one: 7 give 3,
    // and 1 gives 1.
    const size_t keep = static_cast<size_t>(std::max(1, GetProvinceCount() / 2));
    // Looks at the list as it stands, so the answers change while provinces are struck off below.
    auto stagingNeighbours = [&](int32_t id) {
        std::vector<int32_t> found;
        if (const CProvince* province = MapProvince(id))
            for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies())
                if (Has(m_staging, adjacency.neighbour) && !Has(found, adjacency.neighbour)) found.push_back(adjacency.neighbour);
        return found;
    };
    // 2-3. Dead ends go first.
    std::vector<int32_t> kept;
    for (const int32_t id : std::vector<int32_t>(m_staging)) {
        if (m_staging.size() <= keep) break;
        const std::vector<int32_t> next = stagingNeighbours(id);
        // A dead end has exactly one staging neighbour. That neighbour is then protected in this
        // pass, so a chain loses its ends and is not eaten up link by link: of A-B-C, with room
        // for one, A and C go and B stays. The capital is never removed here.
        if (next.size() == 1 && id != country->GetCapitalId() && !Has(kept, id)) {
            std::erase(m_staging, id);
            kept.push_back(next.front());
        }
    }
    // 4. Then the least useful, until keep remain.
    while (m_staging.size() > keep) {
        int32_t worst = 0;
        int32_t worstScore = 100000;
        for (const int32_t id : m_staging) {
            // One point off for each staging neighbour, one on for each adjacent province beside
            // the enemy, five for the capital; the lowest goes. With three staging neighbours and
            // one border province a score of -2 goes before one of +1, so places close to the
            // front survive.
            int32_t score = -static_cast<int32_t>(stagingNeighbours(id).size());
            if (const CProvince* province = MapProvince(id))
                for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies())
                    if (BordersEnemy(adjacency.neighbour)) ++score;
            if (id == country->GetCapitalId()) score += 5;
            if (score < worstScore) {
                worstScore = score;
                worst = id;
            }
        }
        if (worst == 0) break;
        std::erase(m_staging, worst);
    }
    // 5. The reserve as it stands.
    const int32_t regiments = GetRegiments();
    // A fifth of the regiments may rest, rounded down: 24 give 4.
    const int32_t quota = static_cast<int32_t>(static_cast<float>(regiments) * 0.2f);
    std::vector<CUnit*> reserve;
    std::vector<SObjectId> ids;
    for (const SObjectId& id : m_reserve) {
        CUnit* unit = AIFindUnit(id);
        // Two lists: reserve holds the units that exist, ids also the armies still being created.
        // A unit no longer in this front drops out of both.
        if (unit && m_armies.Contains(unit)) reserve.push_back(unit);
        // An army being split off stays listed until it exists.
        if (unit ? m_armies.Contains(unit) : Has(m_pendingArmies, id)) ids.push_back(id);
    }
    m_reserve = ids;
    auto reserveRegiments = [&] {
        int32_t count = 0;
        for (const CUnit* unit : reserve) count += unit->GetSubUnitCount();
        return count;
    };
    const int32_t landMorale = LandMorale(country);
    // 6. The most tired armies rest.
    if (regiments > 5 && landMorale > 0) {
        // Stops one regiment short of the quota, so a quota of 4 is content with 3. It ends
        // because each army picked enters m_reserve and is then passed over.
        while (reserveRegiments() < quota - 1) {
            CUnit* pick = nullptr;
            float best = -50.0f;
            for (CUnit* army : Copy(m_armies)) {
                const CProvince* location = army->GetLocation();
                if (!location || location->GetId() == 0 || location->HasCombat() || army->IsInCombat() ||
                    army->IsRetreating() || HasUnitTarget(*army) || IsInReserve(*army))
                    continue;
                // The last free army of a border province is not taken away, however tired, as
                // that would open the line.
                if (BordersEnemy(location->GetId()) && CountFreeArmiesAt(location->GetId()) < 2) continue;
                const float fatigue =
                    100.0f * (1.0f - static_cast<float>(army->GetAverageMorale().GetRaw()) / static_cast<float>(landMorale)) +
                    1.0f;
                // An army at 70 percent of the country's land morale scores 31. The limit of 20
                // corresponds to 81 percent, so fresher armies keep serving.
                if (fatigue > 20.0f && fatigue > best) {
                    best = fatigue;
                    pick = army;
                }
            }
            if (!pick) break;
            const int32_t size = Regiments(*pick);
            // An army too large for what is left of the quota gives only its worn regiments. With
            // a quota of 4, 1 already resting and an army of 6, three are split off and three stay
            // in the line.
            if (size > 1 && quota < size + reserveRegiments()) {
                const SObjectId id = StartSplit(pick->GetLocation()->GetId());
                int32_t moved = 0;
                while (quota >= reserveRegiments() + moved + 1 && Regiments(*pick) > 1) {
                    CSubUnit* worn = pick->GetMostDepletedPlannedSubUnit();
                    if (!worn) break;
                    king->TransferSubUnit(id, *worn);
                    ++moved;
                }
                // Entered by id, since the new army does not exist yet; the loop then ends because
                // its regiments would not show in reserveRegiments.
                m_reserve.push_back(id);
                break;
            }
            m_reserve.push_back(pick->GetObjectId());
            reserve.push_back(pick);
        }
    }
    // 7. Rested armies leave the reserve.
    for (CUnit* army : std::vector<CUnit*>(reserve)) {
        // The army's most depleted regiment decides, not the average, so one tired regiment keeps
        // the whole army resting.
        const CSubUnit* worn = army->GetMostDepletedPlannedSubUnit();
        if (!worn) continue;
        const int64_t max = worn->GetMaxMorale().GetRaw();
        // In thousandths of that regiment's own maximum: 2850 of 3000 gives 950, and the army is
        // released.
        if (max > 0 && worn->GetMorale().GetRaw() * 1000 / max >= 950) {
            RemoveFromReserve(*army);
            std::erase(reserve, army);
        }
    }
    // 8. The resting armies withdraw from the border.
    for (CUnit* army : reserve) {
        if (army->IsInCombat() || army->IsRetreating() || army->IsInSiege() || !army->GetLocation()) continue;
        const CProvince* target = GetUnitTarget(*army);
        // What counts is where the army is going, if anywhere: one already on its way to a quiet
        // province is left alone, one heading for the border is turned round.
        const CProvince* from = target ? target : army->GetLocation();
        if (!BordersEnemy(from->GetId())) continue;
        // Only an army that already stands there can leave a gap; one still on its way can be
        // redirected freely.
        if (army->GetLocation() == from && CountFreeArmiesAt(from->GetId()) < 2) continue;
        int32_t best = 0;
        int64_t bestDistance = 0;
        for (const int32_t id : m_staging) {
            const CProvince* staging = MapProvince(id);
            if (!staging || id == from->GetId() || staging->GetAIGarrisonScore().GetRaw() >= 1000) continue;
            const int64_t distance = from->GetDistanceTo(*staging).GetRaw();
            // The nearest suitable staging province wins. Id 0 stands for none found yet, so the
            // first one is taken at any distance.
            if (best == 0 || distance < bestDistance) {
                best = id;
                bestDistance = distance;
            }
        }
        if (CProvince* goal = MapProvince(best); goal && MoveUnit(*army, *goal, 0) == 0) SetOrder(*army, best, 0);
    }
}

// Tidies the idle armies of one province: worn regiments are split off, then armies are merged or
// filled up, depending on whether the front has more armies than provinces. True means an idle
// army was found, not that anything changed. Nothing is touched while an enemy army is in the
// province.
bool CFront::Regroup(CFrontProvince& record) {
    if (HasEnemyArmy(record.province)) return false;
    CAIKing* king = GetKing();
    if (!king) return false;
    int32_t armies = m_armies.GetCount();
    const int32_t provinces = GetProvinceCount();
    const int32_t capacity = record.GetSupplyCapacity(GetTag());
    bool done = false;
    for (CUnit* army : std::vector<CUnit*>(record.units)) {
        if (army->IsInCombat() || HasUnitTarget(*army) || army->IsRetreating()) continue;
        done = true;
        // 1. Regiments far below the army's morale are split off.
        if (!army->IsInSiege()) {
            // A copy of the planned list, because transferring a regiment changes that list during
            // the loop.
            for (CSubUnit* regiment : std::vector<CSubUnit*>(army->GetPlannedSubUnits().begin(), army->GetPlannedSubUnits().end())) {
                if (Regiments(*army) <= 1) break;
                // Below half the army's average: with an average of 100, a regiment at 40 goes and
                // one at 50 stays. The check above keeps the last regiment in place.
                if (regiment->GetMorale().GetRaw() * 2 < army->GetAverageMorale().GetRaw()) {
                    const SObjectId id = StartSplit(record.province);
                    king->TransferSubUnit(id, *regiment);
                    if (IsInReserve(*army)) m_reserve.push_back(id);
                    // The new army is not in m_armies yet, so it is counted by hand for the
                    // comparison with the number of provinces below.
                    ++armies;
                }
            }
        }
        // Regiments this army can still absorb within the supply of the province; each merge uses
        // some of it up.
        int32_t room = capacity - Regiments(*army);
        if (provinces < armies) {
            // 3. Too many armies: like ones merge.
            CList<CUnit*> merged;
            for (CUnit* other : record.units) {
                if (room <= 0 || provinces >= armies) break;
                if (other == army || !other->IsArmy() || HasUnitTarget(*other) || other->IsInCombat() ||
                    room < Regiments(*other))
                    continue;
                // A merged army marches at one pace and fights as one, so the partners must be
                // close in speed (raw difference up to 1000) and in average morale (raw difference
                // under 250).
                if (std::abs((army->GetSpeed() - other->GetSpeed()).GetRaw()) > 1000) continue;
                if (std::abs((army->GetAverageMorale() - other->GetAverageMorale()).GetRaw()) >= 250) continue;
                merged.AddTail(other);
                room -= Regiments(*other);
                --armies;
            }
            // The partners are collected first and merged in one call, so the units of the record
            // are not disturbed while they are walked.
            if (!merged.IsEmpty()) MergeUnits(*army, &merged, true);
        } else {
            // 4. Few armies: small ones are filled from this one.
            for (CUnit* other : record.units) {
                // Armies with orders or in combat are not filled up. Others receive the most worn
                // regiments of this army until they have 4: armies of 6 and 2 both end with 4.
                if (other == army || HasUnitTarget(*other) || other->IsInCombat() || !other->GetLocation()) continue;
                // (The army keeps its last regiment: an emptied army would only be filled back.)
                while (Regiments(*other) < 4 && Regiments(*army) > 1) {
                    CSubUnit* worn = army->GetMostDepletedPlannedSubUnit();
                    if (!worn) break;
                    king->TransferSubUnit(other->GetObjectId(), *worn);
                }
                if (Regiments(*army) <= 1) break;
            }
        }
    }
    return done;
}
