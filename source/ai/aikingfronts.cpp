// The king's front planning: where its fronts lie (made, split, merged and dissolved along the border),
// which agent holds each army, the armies it sends to a front that asks, and its war events.
#include <algorithm>

#include "ai/aifront.h"
#include "ai/aigarrisonminister.h"
#include "ai/aiking.h"
#include "ai/airandom.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

namespace {

// A front leaves fronts alone after this many updates.
constexpr int32_t FrontLifetime = 8640;

CProvince* MapProvince(int32_t id) { return CUnit::FindMapProvince(id); }

// Takes a snapshot of the live entries, so a caller can hand armies to another agent inside its
// loop without walking a list that changes under it. Nodes marked removed and null values are left
// out.
std::vector<CUnit*> Copy(const CList<CUnit*>& list) {
    std::vector<CUnit*> copy;
    for (auto* node = list.GetHead(); node; node = node->next)
        if (!node->removed && node->value) copy.push_back(node->value);
    return copy;
}

// A missing group or area gives false. Through GroupOf this means that a province without an owner
// area belongs to no group, and UpdateFronts then takes it out of its front.
bool GroupContains(const CAreaGroup* group, const COwnerArea* area) {
    if (!group || !area) return false;
    const auto& areas = group->GetAreas();
    return std::find(areas.begin(), areas.end(), area) != areas.end();
}

// The country's group that holds the province's owner area; none.
CAreaGroup* GroupOf(const CCountry& country, const CProvince& province) {
    const COwnerArea* area = province.GetOwnerArea();
    for (CAreaGroup* group : country.GetAreaGroups())
        if (GroupContains(group, area)) return group;
    return nullptr;
}

}  // namespace

bool CAIKing::HasFrontInArea(const COwnerArea* area) const {
    for (const CFront* front : m_fronts)
        if (front->HasProvinceInArea(area)) return true;
    return false;
}

// Only unlinks the front: it is neither failed nor deleted here, and its armies stay with it. The
// callers make sure the front is in the list first, and then fail it or merge it into another.
void CAIKing::RemoveFront(CFront* front) { m_fronts.Remove(m_fronts.FindNode(front)); }

// The front is started before it is listed, because UpdateFronts passes over fronts that are not
// started and takes armies back from such owners. It comes back without provinces, so the caller
// must add one; an empty front is dissolved on the next update.
CFront& CAIKing::CreateFront(COwnerArea* area) {
    auto* front = new CFront(*this);
    front->SetParent(this);
    front->Start();
    front->SetOwnerArea(area);
    m_fronts.AddTail(front);
    return *front;
}

// The order matters. The garrison lets go of its armies first, then the border is redrawn, and
// only then are the king's armies dealt out, since DistributeArmies places them by the fronts that
// exist at that moment.
void CAIKing::OnWarParticipantAdded(const CCountryTag& first, const CCountryTag& second) {
    if (first != GetTag() && second != GetTag()) return;
    if (m_garrisonMinister) m_garrisonMinister->HandBackArmies(true);
    UpdateFronts();
    DistributeArmies();
}

// Acts only once the country has no war left; while another war goes on, nothing is redrawn here.
// At peace no province passes the border test, so unless a front is busy the update empties and
// dissolves the fronts, and the armies can go to the garrison minister.
void CAIKing::OnWarParticipantRemoved(const CCountryTag& first, const CCountryTag& second) {
    if (!IsStarted() || (first != GetTag() && second != GetTag())) return;
    const CCountry* country = AICountry(GetTag());
    if (!country || country->IsAtWar()) return;
    UpdateFronts();
    DistributeArmies();
}

namespace {

// The front dissolved: its armies to the king, out of the list, failed (the king deletes it).
void Dissolve(CAIKing& king, CFront& front) {
    // The armies change hands before the front fails, so they are already with the king when
    // DistributeArmies next runs.
    front.HandUnits(king, *front.GetArmies());
    king.RemoveFront(&front);
    front.Fail();
}

}  // namespace

// Works in three passes: stray armies are reclaimed, existing fronts are pruned and split by area
// group, and then the provinces of each group are tested against their neighbours to join, leave
// or merge fronts. The later passes rely on the earlier ones having cleared out dead fronts.
void CAIKing::UpdateFronts() {
    CCountry* country = AICountry(GetTag());
    if (!country) return;
    // Armies whose owner went or never started come back to the king.
    for (const auto& owned : country->GetUnits()) {
        CUnit* unit = owned.get();
        CAIAgent* owner = unit->GetAIAgent();
        // An army with no agent is passed over here; the border pass can still give it to a front
        // if it stands in or next to a border province.
        if (!unit->IsArmy() || !owner || owner == this) continue;
        // For a started owner the reverse link is mended instead: if the army names the agent but
        // is missing from the agent's list, it is appended, so the two sides agree again.
        if (owner->IsFailed() || !owner->IsStarted())
            TakeArmy(*unit->AsArmy());
        else if (CList<CUnit*>* armies = owner->GetArmies(); armies && !armies->Contains(unit))
            armies->AddTail(unit);
    }
    // The fronts as they stand.
    for (CFront* front : std::vector<CFront*>(m_fronts.begin(), m_fronts.end())) {
        // The loop runs over a copy, because fronts are added and removed inside it. A front that
        // has left the list meanwhile is skipped, and fronts created by a split are not visited in
        // this pass.
        if (!m_fronts.Contains(front)) continue;
        // A busy front ends the whole update, the border pass included. Changes already made to
        // earlier fronts stand, and the rest waits for a later call.
        if (front->IsBusy()) return;
        // An age of exactly 8640 is still kept. Where a province still points at the dissolved
        // front, the border pass finds it failed, clears the pointer and can open a new front
        // there in the same call.
        if (front->GetProvinceCount() == 0 || front->GetAge() > FrontLifetime) {
            Dissolve(*this, *front);
            continue;
        }
        // The new fronts of this split, one for each owner area. If two provinces in area X and
        // one in area Y are cut off, two fronts are made, and the one for X gets both of its
        // provinces.
        std::vector<std::pair<COwnerArea*, CFront*>> made;
        std::vector<int32_t> ids;
        // The ids are copied first because RemoveProvince changes the list they come from.
        for (const auto& record : front->GetProvinces()) ids.push_back(record->province);
        for (const int32_t id : ids) {
            CProvince* province = MapProvince(id);
            CAreaGroup* group = province ? GroupOf(*country, *province) : nullptr;
            if (!group) {
                front->RemoveProvince(id);
                continue;
            }
            // The comparison is by group, not by area: a front may span several owner areas as
            // long as one group joins them.
            if (GroupContains(group, front->GetOwnerArea())) continue;
            COwnerArea* area = province->GetOwnerArea();
            auto it = std::find_if(made.begin(), made.end(), [&](const auto& entry) { return entry.first == area; });
            CFront& to = it != made.end() ? *it->second : CreateFront(area);
            if (it == made.end()) made.emplace_back(area, &to);
            // The province leaves the old front before it joins the new one, as it carries only a
            // single front pointer.
            front->RemoveProvince(id);
            to.AddProvince(*province);
            // Armies standing in the moved province go along with it. The others stay with the old
            // front, or go to the king if that front ends up empty.
            for (CUnit* army : Copy(*front->GetArmies()))
                if (army->GetLocation() == province && army->IsArmy()) to.TakeArmy(*army->AsArmy());
        }
        if (front->GetProvinceCount() == 0) Dissolve(*this, *front);
    }
    // The border provinces of every group.
    for (CAreaGroup* group : std::vector<CAreaGroup*>(country->GetAreaGroups())) {
        std::vector<CProvince*> provinces;
        CollectAreaGroupProvinces(*group, provinces);
        for (CProvince* province : provinces) {
            // Settles who holds the province before the border test. A failed front is forgotten;
            // another king's front loses the province, unless it is busy, in which case the
            // province is skipped for this update.
            if (CFront* held = province->GetAIFront()) {
                if (held->IsFailed()) {
                    province->SetAIFront(nullptr);
                } else if (held->GetKing() != this) {
                    if (held->IsBusy()) continue;
                    held->RemoveProvince(province->GetId());
                    province->SetAIFront(nullptr);
                }
            }
            // Up to three different fronts of this king next door, in the order of the
            // adjacencies. Neighbours with fronts A, B, A, C, D fill the slots with A, B, C; D is
            // ignored. The first takes the province, the other two are candidates for merging.
            CFront* noted[3] = {nullptr, nullptr, nullptr};
            bool border = false;
            for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
                if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
                CProvince* neighbour = MapProvince(adjacency.neighbour);
                if (!neighbour || !neighbour->IsLand()) continue;
                if (CFront* front = neighbour->GetAIFront();
                    front && front->GetKing() == this && front->IsStarted() && m_fronts.Contains(front)) {
                    for (CFront*& slot : noted) {
                        if (slot == front) break;
                        if (!slot) {
                            slot = front;
                            break;
                        }
                    }
                }
                // The military controller decides, not the owner, so the country's own land under
                // an enemy's control can make a border too. Land the country has no access to does
                // not count, even in war.
                const CCountryTag controller = neighbour->GetMilitaryController();
                if (controller.IsValid() && controller != GetTag() && !country->GetRelation(controller).IsAllied() &&
                    country->IsAtWarWith(controller) && country->HasAccessToProvince(*neighbour))
                    border = true;
            }
            // A province that no longer borders an enemy leaves its front, and a front that loses
            // its last province this way is dissolved.
            if (!border) {
                if (CFront* front = province->GetAIFront(); front && front->GetKing() == this) {
                    front->RemoveProvince(province->GetId());
                    if (front->GetProvinceCount() == 0 && m_fronts.Contains(front)) Dissolve(*this, *front);
                }
                continue;
            }
            // A province that already has a front keeps it, so fronts merge only at the moment a
            // province newly joins one.
            if (province->GetAIFront()) continue;
            CFront& front = noted[0] ? *noted[0] : CreateFront(province->GetOwnerArea());
            front.AddProvince(*province);
            // Takes the country's armies in a province whether they have no agent or belong to the
            // king or a minister; only those held by a front are left alone.
            auto takeFree = [&](const CProvince& where) {
                for (auto* node = where.GetUnits().GetHead(); node; node = node->next) {
                    CUnit* unit = node->removed ? nullptr : node->value;
                    if (!unit || !unit->IsArmy() || unit->GetOwner() != GetTag()) continue;
                    if (const CAIAgent* owner = unit->GetAIAgent(); owner && owner->IsFront()) continue;
                    front.TakeArmy(*unit->AsArmy());
                }
            };
            takeFree(*province);
            for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
                if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
                const CProvince* neighbour = MapProvince(adjacency.neighbour);
                if (!neighbour) continue;
                // Ground held by another of this king's fronts is left out, so that a new border
                // province does not draw on what that front has around it.
                CFront* there = neighbour->GetAIFront();
                if (!there || there == &front || there->GetKing() != this) takeFree(*neighbour);
            }
            // Fronts that meet in the province become one, the one with more regiments (on a tie the
            // front that took the province goes into the other).
            CFront* survivor = &front;
            // The first noted front is the one that took the province, so only the other two are
            // compared. With 4 regiments against 4, the front that took the province is absorbed;
            // if the merged front then counts 8, a third front with 6 is absorbed in turn. A newly
            // created front has nothing noted and merges with none.
            for (CFront* other : {noted[1], noted[2]}) {
                if (!other || other == survivor || !m_fronts.Contains(other)) continue;
                CFront* absorbed = other->GetRegiments() >= survivor->GetRegiments() ? survivor : other;
                CFront* keeper = absorbed == survivor ? other : survivor;
                RemoveFront(absorbed);
                keeper->Merge(*absorbed);
                survivor = keeper;
            }
        }
    }
}

// Deals the king's armies out, then balances the fronts of each area group against the garrison in
// three steps: strong fronts give, weak fronts receive, and a small reserve is kept back. Without
// area groups nothing is dealt.
void CAIKing::DistributeArmies() {
    CCountry* country = AICountry(GetTag());
    if (!country) return;
    // Picks a receiver in order: the front of the army's own province, then a front based in the
    // same owner area, then the garrison minister. If that is null, the army stays with the king.
    auto frontFor = [&](const CUnit& army) -> CAIAgent* {
        const CProvince* location = army.GetLocation();
        if (location)
            if (CFront* front = location->GetAIFront();
                front && front->GetKing() == this && front->IsStarted() && front->GetProvinceCount() > 0)
                return front;
        for (CFront* front : m_fronts)
            if (front->GetProvinceCount() > 0 && location && front->GetOwnerArea() == location->GetOwnerArea())
                return front;
        return m_garrisonMinister;
    };
    for (CAreaGroup* group : std::vector<CAreaGroup*>(country->GetAreaGroups())) {
        for (CUnit* army : Copy(m_armies))
            if (CAIAgent* receiver = army->IsArmy() ? frontFor(*army) : nullptr) receiver->TakeArmy(*army->AsArmy());
        std::vector<CFront*> fronts;
        for (CFront* front : m_fronts)
            if (front->GetProvinceCount() > 0 && GroupContains(group, front->GetOwnerArea())) fronts.push_back(front);
        if (fronts.empty() || !m_garrisonMinister) continue;
        bool borders = false;
        for (const COwnerArea* area : group->GetAreas()) borders = borders || area->BordersEnemy();
        if (!borders) continue;
        int32_t sum = 0;
        bool anyHuman = false;
        for (CFront* front : fronts) {
            sum += front->GetRegiments();
            anyHuman = anyHuman || front->IsEnemyHuman();
        }
        // At least 1, as it is divided by below.
        const float total = static_cast<float>(std::max(sum, 1));
        struct SBalance {
            CFront* front;
            float weight;
            float need;
        };
        std::vector<SBalance> balance;
        float lowest = 1.0f;
        float lowestRegiments = 1.0f;
        for (CFront* front : fronts) {
            front->CountEnemyRegiments();
            // Weights lean towards human enemies. Once one front of the group faces a human, that
            // front goes from 4 to 5, while one against a valid computer enemy goes from 3 to 1.5.
            float weight = front->GetMainEnemy().IsValid() && !front->IsEnemyHuman() ? 3.0f : 4.0f;
            if (anyHuman) weight *= front->IsEnemyHuman() ? 1.25f : 0.5f;
            // Two regiments more than the front has provinces, or the enemy's count if that is
            // larger: 4 provinces against 5 enemy regiments need 6, against 9 they need 9.
            const float need = static_cast<float>(
                std::max(1, std::max(front->GetEnemyRegiments(), front->GetProvinceCount() + 2)));
            balance.push_back({front, weight, need});
            // Strength relative to weighted need: 12 regiments with need 6 and weight 4 give 0.5.
            // The lowest such value below 1 sets the level the whole group is measured by.
            const float ratio = static_cast<float>(front->GetRegiments()) / need / weight;
            if (ratio < lowest) {
                lowest = ratio;
                lowestRegiments = static_cast<float>(std::max(1, front->GetRegiments()));
            }
        }
        // Moves the level halfway to 1, so 0.5 becomes 0.75.
        lowest = 1.0f - (1.0f - lowest) * 0.5f;
        // Counts only the regiments moved to or from the garrison in this balancing, not the
        // garrison's full size.
        int32_t garrisoned = 0;
        // Surplus armies of the strong fronts go to the garrison.
        for (const SBalance& entry : balance) {
            CFront& front = *entry.front;
            if (front.GetRegiments() <= front.GetProvinceCount()) continue;
            // With level 0.75, weight 4 and need 6 the bar is 4.6 regiments per point of need, so
            // the front gives from 28 deployed regiments up. It also has to keep at least as many
            // armies as provinces.
            while (lowest * (entry.weight * 1.2f) + 1.0f <= static_cast<float>(front.GetDeployedRegiments()) / entry.need &&
                   front.GetArmies()->GetCount() > front.GetProvinceCount()) {
                CUnit* army = front.PickArmyToSpare();
                if (!army || !army->IsArmy()) break;
                m_garrisonMinister->TakeArmy(*army->AsArmy());
                const int32_t regiments = CFront::Regiments(*army);
                garrisoned += regiments;
                // Each army given raises the level and so the bar for the next one: level 0.75
                // with 10 regiments behind it and an army of 2 gives 0.95. It is capped at 1.
                lowest = std::min(1.0f, lowest + static_cast<float>(regiments) / lowestRegiments);
                lowestRegiments += static_cast<float>(regiments);
            }
        }
        // Weak fronts are given garrison armies near them.
        for (const SBalance& entry : balance) {
            CFront& front = *entry.front;
            const float regiments = static_cast<float>(front.GetRegiments());
            if (!(0.95f * entry.weight * lowest > regiments / entry.need)) continue;
            // A front with fewer regiments than provinces may fill up to one each. Others share
            // only what the garrison gained beyond a fifth of the total: with 10 gained out of 20,
            // (0.5 - 0.2) * 10 allows 3.
            const float spare = front.GetRegiments() < front.GetProvinceCount()
                                    ? std::min(static_cast<float>(front.GetProvinceCount()) - regiments,
                                               static_cast<float>(garrisoned))
                                    : (static_cast<float>(garrisoned) / total - 0.2f) * static_cast<float>(garrisoned);
            const float wanted = std::min(entry.weight * entry.need - regiments, spare);
            if (!(wanted > 0.0f) || wanted >= 1.0e6f) break;
            CProvince* first = front.GetProvinces().front()->GetProvince();
            if (!first) continue;
            std::vector<CUnit*> picked;
            m_garrisonMinister->GatherRegiments(static_cast<int32_t>(wanted), *first, &picked);
            for (CUnit* army : picked) {
                if (!army->IsArmy()) continue;
                front.TakeArmy(*army->AsArmy());
                // Spreads the arrivals over the front's provinces. The count cannot be zero here,
                // since fronts without provinces were not collected.
                const int32_t index = AIRandom() % front.GetProvinceCount();
                if (CProvince* goal = front.GetProvinces()[static_cast<size_t>(index)]->GetProvince())
                    MoveUnit(*army, *goal, 0);
                garrisoned -= CFront::Regiments(*army);
            }
        }
        // The garrison keeps a tenth of the group's front regiments: small armies of strong fronts go.
        while (static_cast<float>(garrisoned) / total < 0.1f) {
            const SBalance* strongest = nullptr;
            float best = 0.0f;
            for (const SBalance& entry : balance) {
                const float ratio = static_cast<float>(entry.front->GetRegiments()) / entry.need;
                if (!strongest || ratio > best) {
                    strongest = &entry;
                    best = ratio;
                }
            }
            // Stops when even the strongest front has less than three quarters of its unweighted
            // need, or would be left without an army.
            if (!strongest || best < 0.75f || strongest->front->GetArmies()->GetCount() <= 1) break;
            CUnit* army = strongest->front->PickArmyToSpare();
            // Only an army that is small beside the number of armies in the front may go: 2
            // regiments out of 11 armies pass at 0.18, out of 10 armies they do not.
            if (!army || !army->IsArmy() ||
                !(static_cast<float>(CFront::Regiments(*army)) /
                      static_cast<float>(strongest->front->GetArmies()->GetCount()) <
                  0.2f))
                break;
            m_garrisonMinister->TakeArmy(*army->AsArmy());
            garrisoned += CFront::Regiments(*army);
        }
    }
}

// Gives the asking front the nearest suitable armies from the owner area of the given province,
// and returns how many regiments went. The total cannot exceed the request, because an army that
// would overshoot it is passed over.
int32_t CAIKing::SendArmiesToFront(int32_t regiments, CFront& front, int32_t provinceId) {
    CCountry* country = AICountry(GetTag());
    const CProvince* province = MapProvince(provinceId);
    if (!country || !province || front.GetProvinceCount() == 0) return 0;
    const COwnerArea* area = province->GetOwnerArea();
    int32_t all = 0;
    int32_t garrison = 0;
    for (const auto& unit : country->GetUnits()) {
        if (!unit->IsArmy() || !unit->GetLocation() || unit->GetLocation()->GetOwnerArea() != area) continue;
        // All the country's regiments in the area, whoever holds them. The return on zero below
        // also protects the division by this count.
        all += CFront::Regiments(*unit);
        if (unit->GetAIAgent() == m_garrisonMinister && m_garrisonMinister) garrison += CFront::Regiments(*unit);
    }
    if (all == 0) return 0;
    int32_t sent = 0;
    while (sent < regiments) {
        // A new goal is drawn for each army, so the reinforcements spread along the front.
        const int32_t index = AIRandom() % front.GetProvinceCount();
        CProvince* goal = front.GetProvinces()[static_cast<size_t>(index)]->GetProvince();
        if (!goal) break;
        CUnit* best = nullptr;
        float bestScore = 0.0f;
        for (const auto& owned : country->GetUnits()) {
            CUnit* army = owned.get();
            const CProvince* location = army->GetLocation();
            const int32_t size = CFront::Regiments(*army);
            if (!army->IsArmy() || army->IsInCombat() || army->IsRetreating() || !location ||
                location->GetOwnerArea() != area || army->GetAIAgent() == &front || size + sent > regiments)
                continue;
            // The score is a distance, and lower is better. An army of the transport minister
            // counts as 20 further away and one of another front as 100 further, so a garrison
            // army at 90 still goes before a front's army at 5.
            float score = static_cast<float>(location->GetDistanceTo(*goal).GetRaw()) / 1000.0f;
            CAIAgent* owner = army->GetAIAgent();
            if (owner && owner->IsTransportMinister()) score += 20.0f;
            // An integer division, on purpose: the garrison keeps its armies only when it holds none of the whole.
            if (owner && owner == m_garrisonMinister && garrison / all <= 0.25 &&
                front.GetRegiments() >= 2 * front.GetProvinceCount())
                continue;
            if (owner && owner->IsFront() && owner != &front) {
                auto* other = static_cast<CFront*>(owner);
                score += 100.0f;
                // The other front must be at least 120 old, keep a regiment for each province, and
                // have a ratio well under the asking front's: 0.7 passes against 1.0, 0.9 does
                // not.
                if (other->GetAge() < 120 || other->GetStrengthRatio() * 1.25f > front.GetStrengthRatio() ||
                    other->GetRegiments() - size < other->GetProvinceCount())
                    continue;
                if (location->HasSiege() && other->CountFreeRegimentsAt(location->GetId()) - size < 2) continue;
                // Once the asking front has a regiment per province, the giver must not end up
                // worse off than it. If the giver faces 12 with 8 regiments and loses 2, it has
                // 2.0 enemies each; against 10 enemies on 4 regiments, 2.5, that is allowed. An
                // emptied giver scores 1.0e9 and is refused.
                if (front.GetRegiments() >= front.GetProvinceCount()) {
                    const int32_t left = other->GetRegiments() - size;
                    const float after = left > 0 ? static_cast<float>(other->GetEnemyRegiments()) / static_cast<float>(left)
                                                 : 1.0e9f;
                    const float mine = static_cast<float>(front.GetEnemyRegiments()) /
                                       static_cast<float>(std::max(1, front.GetRegiments()));
                    if (after > mine) continue;
                }
            }
            // The path search comes after the simpler tests, and only for armies standing outside
            // the country's own land.
            if (location->GetOwner() != GetTag()) {
                CPathFind finder;
                CList<int32_t> path;
                if (!finder.FindPath(*army, *army->GetLocation(), *goal, path)) continue;
            }
            if (!best || score < bestScore) {
                best = army;
                bestScore = score;
            }
        }
        if (!best) break;
        sent += CFront::Regiments(*best);
        // Taking the army makes this front its agent, which keeps it from being chosen again in
        // the next round.
        front.TakeArmy(*best->AsArmy());
        MoveUnit(*best, *goal, 0);
    }
    return sent;
}
