// The garrison minister: its think cycle, the province garrison score, the threat records, merging,
// assaults and what the king and the foreign minister ask of it.
#include "ai/aigarrisonminister.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/aifront.h"
#include "ai/aiking.h"
#include "ai/airandom.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "military/unit.h"

namespace {

CProvince* MapProvince(int32_t id) { return CUnit::FindMapProvince(id); }

// Gives the loops a list of their own, so that merging or handing over armies can change the
// minister's list while they run. An army in the copy may therefore have left the list meanwhile.
std::vector<CUnit*> Copy(const CList<CUnit*>& list) {
    std::vector<CUnit*> copy;
    for (auto* node = list.GetHead(); node; node = node->next)
        if (!node->removed && node->value) copy.push_back(node->value);
    return copy;
}

bool IsOwned(const CProvince& province) {
    const CCountryTag& owner = province.GetOwner();
    return owner.IsValid() && !owner.IsNoCountry();
}

bool Contains(const std::vector<CUnit*>& units, const CUnit* unit) {
    return std::find(units.begin(), units.end(), unit) != units.end();
}

// The front of the king's that holds the province within its own owner area.
bool InKingsFront(CAIKing& king, const CProvince& province) {
    for (CFront* front : king.GetFronts())
        if (front->GetOwnerArea() == province.GetOwnerArea() && front->FindFrontProvince(province.GetId())) return true;
    return false;
}

// A passable neighbour is owned or controlled by the country.
bool TouchesCountry(const CProvince& province, const CCountryTag& tag) {
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        // An owned neighbour counts even while another controls it, and so does a controlled one
        // that another owns.
        if (const CProvince* neighbour = MapProvince(adjacency.neighbour))
            if (neighbour->GetOwner().GetIndex() == tag.GetIndex() || neighbour->GetController().GetIndex() == tag.GetIndex())
                return true;
    }
    return false;
}

}  // namespace

void CAIGarrisonMinister::Start() {
    CAIPlan::Start();
    SetPriority(100.0f);
    // A count of 0 makes the first think merge armies and the second one plan.
    m_thinkCount = 0;
    SetCountdown(1);
}

// An army on the march is stopped before it is taken in, so that it doesn't carry on with a former
// order; a retreating one is left to finish its retreat.
bool CAIGarrisonMinister::TakeArmy(CArmy& army) {
    if (army.IsMoving() && !army.IsRetreating())
        AIPostCommand(army.GetOwner(), std::make_unique<CCancelMovementCommand>(&army));
    AssignUnit(army);
    return true;
}

bool CAIGarrisonMinister::TakeNavy(CNavy& navy) {
    AssignUnit(navy);
    return true;
}

void CAIGarrisonMinister::Think() {
    if (IsStarted()) {
        // The armies split off by SplitDownTo and GatherRegiments are known only by their id at
        // first and join the minister here. The list is swapped out beforehand, so an id added
        // meanwhile waits for the next think.
        std::vector<SObjectId> pending;
        pending.swap(m_pendingArmies);
        for (const SObjectId& id : pending)
            if (CUnit* unit = AIFindUnit(id); unit && unit->IsArmy() && !m_armies.Contains(unit))
                TakeArmy(*unit->AsArmy());
        // Even counts merge and odd ones plan, so small armies are joined before the next plan
        // spreads them. The count goes on even when the minister is not started.
        if (m_thinkCount % 2 != 0) {
            Plan();
            OrderAssaults();
        } else {
            MergeArmies();
        }
    }
    ++m_thinkCount;
    SetCountdown(AIRandom() % 5 + 1);
}

void CAIGarrisonMinister::OrderAssaults() {
    // Each besieged province is noted once, however many of the minister's armies stand in it, so
    // that it gets a single assault order.
    std::vector<CProvince*> locations;
    for (CUnit* army : Copy(m_armies))
        if (army->IsInSiege() && army->GetLocation() &&
            std::find(locations.begin(), locations.end(), army->GetLocation()) == locations.end())
            locations.push_back(army->GetLocation());
    for (CProvince* location : locations) {
        const std::shared_ptr<CSiegeCombat> siege = location->GetSiege();
        if (!siege || siege->IsAssaulting() || !siege->GetAttacker()) continue;
        const std::vector<CCountryTag>& countries = siege->GetAttacker()->GetCountries();
        // Only the country named first among the attackers gives the order, and only from raw odds
        // of 1330 upward; 1329 is refused.
        if (countries.empty() || countries.front() != GetTag() || siege->GetAssaultOdds().GetRaw() < 1330) continue;
        // The command is posted for the first live unit of the attacker, and the break keeps the
        // others from repeating it.
        for (auto* node = siege->GetAttacker()->GetUnits().GetHead(); node; node = node->next) {
            if (node->removed || !node->value) continue;
            AIPostCommand(GetTag(), std::make_unique<CAssaultCommand>(node->value));
            break;
        }
    }
}

void CAIGarrisonMinister::MergeArmies() {
    std::vector<const CProvince*> handled;
    for (CUnit* army : Copy(m_armies)) {
        // The list is asked before the army itself is touched, because an earlier merge in this
        // loop may have absorbed it.
        if (!m_armies.Contains(army) || army->IsInCombat()) continue;
        const CProvince* location = army->GetLocation();
        if (!location || std::find(handled.begin(), handled.end(), location) != handled.end()) continue;
        if (location->GetUnits().GetCount() < 2) continue;
        // A province is dealt with once in a call. If its first army stands still, armies marching
        // through it are left for a later call.
        handled.push_back(location);
        CList<CUnit*> others;
        const CProvince* destination = army->GetDestination();
        for (CUnit* other : Copy(m_armies)) {
            if (other == army || other->GetLocation() != location) continue;
            // Standing armies join only standing ones, and marching armies only those with the
            // same destination, so that a merge never diverts anybody.
            if (!army->IsMoving() ? !other->IsMoving() : other->GetDestination() == destination && other->IsMoving())
                others.AddTail(other);
        }
        if (!others.IsEmpty()) MergeUnits(*army, &others, false);
    }
}

// Adds up the province's worth and dangers, stores score and flags in the province and returns the
// score. It needs the records of BuildThreatRecords and counts up their looks, so a call is not
// free of side effects. Plan ranks provinces by it, and PickArmyToRelease uses it to find the army
// least missed.
float CAIGarrisonMinister::ComputeGarrisonScore(CProvince& province) {
    bool passable = false;
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies())
        if (adjacency.type != ADJACENCY_IMPASSABLE) passable = true;
    // A province with no passable neighbour returns here without touching its stored score or
    // flags; so does one without king or country.
    if (!passable) return 0.0f;
    CAIKing* king = GetKing();
    const CCountry* country = AICountry(GetTag());
    if (!king || !country) return 0.0f;
    const bool inFront = country->IsAtWar() && InKingsFront(*king, province);
    float score = 0.0f;
    int32_t flags = 0;
    if (province.GetId() == country->GetCapitalId()) {
        flags = GARRISON_CAPITAL;
        score = 100.0f;
    }
    score += static_cast<float>(province.GetProvinceValue());
    const int32_t risk = province.GetRevoltRisk().GetRaw();
    // The risk is in thousandths: a raw 2000 is 2.0 and adds 10 points.
    score += static_cast<float>(risk) / 1000.0f * 5.0f;
    if (risk > 0) flags |= GARRISON_REVOLT;
    if (province.HasSiege()) {
        flags |= GARRISON_COMBAT;
        score += 200.0f;
    }
    // Siege and battle share one flag but add their points separately, so a province with both
    // gets 400.
    if (province.HasCombat()) {
        flags |= GARRISON_COMBAT;
        score += 200.0f;
    }
    bool besideFront = false;
    bool hostile = false;
    int32_t largest = 0;
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        CProvince* neighbour = MapProvince(adjacency.neighbour);
        if (!neighbour) continue;
        // Asked before the filters below, so a neighbour the country controls itself can also put
        // the province beside the front.
        if (neighbour->GetAIFront() && InKingsFront(*king, *neighbour)) besideFront = true;
        const CCountryTag controller = neighbour->GetController();
        if (!IsOwned(*neighbour) || controller == GetTag() || !controller.IsValid()) continue;
        const CCountry* other = AICountry(controller);
        // Allies and the country's own subjects are no danger, so they set no border flag and add
        // no threat.
        if (country->GetRelation(controller).IsAllied() || (other && other->GetOverlord() == GetTag())) continue;
        flags |= GARRISON_FOREIGN_BORDER;
        if (king->IsWarTarget(controller.GetIndex())) {
            flags |= GARRISON_HOSTILE;
            hostile = true;
        }
        for (SThreat& record : m_threats) {
            if (record.tag != controller) continue;
            // During a war only the countries fought against count; the threat of neutral
            // neighbours is ignored until peace.
            if (country->IsAtWar() && !country->IsAtWarWith(record.tag)) break;
            if (record.value <= 0.0f) break;
            ++record.looks;
            const float value = record.looks % 3 == 0 && record.value < 50.0f
                                    ? 2.0f * record.value
                                    : 2.0f * static_cast<float>(record.borders) + record.value;
            // The threats of several neighbours are not added up; the largest decides. A record of
            // threat 100 with 4 borders counts 2 * 4 + 100 = 108.
            largest = std::max(largest, static_cast<int32_t>(value));
            break;
        }
    }
    const CProvince* capital = MapProvince(country->GetCapitalId());
    // In the capital's area the king's front already holds the province, so its score is dropped.
    // The bonus for lying beside a front can still be added afterwards.
    if (inFront && capital && province.GetOwnerArea() == capital->GetOwnerArea()) {
        score = 0.0f;
    } else {
        // The threat is added only when it exceeds the score so far: 30 with a threat of 108
        // becomes 138, while 120 stays 120.
        if (score < static_cast<float>(largest)) score += static_cast<float>(largest);
        if (hostile) {
            flags |= GARRISON_HOSTILE;
            score += 250.0f;
        }
    }
    if (besideFront) {
        flags |= GARRISON_BESIDE_FRONT;
        score += 50.0f;
    }
    // Adding half a thousandth before the floor rounds to the nearest thousandth: 12.3456 is
    // stored as 12346. The returned float is not rounded.
    province.SetAIGarrisonScore(CFixedPoint::FromRaw(static_cast<int64_t>(std::floor((score + 0.0005f) * 1000.0f))));
    province.SetAIGarrisonFlags(flags);
    return score;
}

// Builds one record for each foreign owner beside the country's own provinces. Without a country
// or a map the list stays empty, and the scores then carry no threat.
void CAIGarrisonMinister::BuildThreatRecords() {
    m_threats.clear();
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    // The provinces as MapProvince finds them, read from the map's table.
    const CMap* map = PeekCurrentGameState() ? GetMap() : nullptr;
    if (!map) return;
    const std::vector<CMapProvince*>& provinces = map->GetProvinces();
    // Id 0, negative ids and ids past the end of the table give null, which the callers skip.
    const auto provinceOf = [&provinces](int32_t id) -> const CProvince* {
        return id > 0 && static_cast<size_t>(id) < provinces.size() ? provinces[static_cast<size_t>(id)] : nullptr;
    };
    for (const int32_t id : country->GetOwnedProvinces()) {
        const CProvince* province = provinceOf(id);
        if (!province) continue;
        for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies()) {
            if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
            const CProvince* neighbour = provinceOf(adjacency.neighbour);
            if (!neighbour || !IsOwned(*neighbour) || neighbour->GetOwner() == GetTag()) continue;
            const CCountryTag owner = neighbour->GetOwner();
            auto it = std::find_if(m_threats.begin(), m_threats.end(), [&](const SThreat& t) { return t.tag == owner; });
            // Counts adjacencies, not provinces: a foreign province touching two of the country's
            // own counts twice. The threat itself is worked out once, when the owner is first met.
            if (it != m_threats.end())
                ++it->borders;
            else
                m_threats.push_back({owner, GetThreat(owner), 1, 0});
        }
    }
}

// The strongest reason sets the level: 50 for a country at war, 100 for one with a casus belli
// against this country, 200 for one without an AI. They don't add up, so all three together still
// give 200.
float CAIGarrisonMinister::GetThreat(const CCountryTag& tag) const {
    if (!tag.IsValid() || tag == GetTag()) return 0.0f;
    CCountry* other = AICountry(tag);
    if (!other) return 0.0f;
    float threat = other->IsAtWar() ? 50.0f : 0.0f;
    if (other->GetRelation(GetTag()).HasCasusBelli() && threat <= 100.0f) threat = 100.0f;
    if (!other->HasAI() && threat <= 200.0f) threat = 200.0f;
    return threat;
}

// Returns the army with the lowest score, or null if none may leave. Armies that are busy, or that
// stand where the garrison is weak, are left out, as are those the caller has already chosen.
CUnit* CAIGarrisonMinister::PickArmyToRelease(const COwnerArea& area, const std::vector<CUnit*>& excluded) {
    const CCountry* country = AICountry(GetTag());
    if (!country) return nullptr;
    CUnit* best = nullptr;
    float bestScore = 0.0f;
    for (const auto& owned : country->GetUnits()) {
        CUnit* army = owned.get();
        if (!army->IsArmy() || army->GetAIAgent() != this || Contains(excluded, army)) continue;
        CProvince* location = army->GetLocation();
        const int32_t regiments = CFront::Regiments(*army);
        if (!location || location->GetOwnerArea() != &area || regiments < 1 || army->IsMoving() ||
            army->IsInCombat() || army->IsRetreating() || army->IsInSiege() || location->IsGarrisonWeakFor(GetTag()))
            continue;
        float worn = 0.0f;
        for (auto* node = army->GetPlannedSubUnits().GetHead(); node; node = node->next) {
            if (node->removed || !node->value) continue;
            const CSubUnit& regiment = *node->value;
            // Wear makes an army less likely to go. A regiment lacking 0.5 morale and at 0.8
            // strength adds 50 + 60 = 110, and the sum is averaged over the regiments, so size
            // alone doesn't count.
            worn += static_cast<float>((regiment.GetMaxMorale() - regiment.GetMorale()).GetRaw()) / 1000.0f * 100.0f +
                    (1.0f - static_cast<float>(regiment.GetStrength().GetRaw()) / 1000.0f) * 300.0f;
        }
        const float score = ComputeGarrisonScore(*location) + worn / static_cast<float>(regiments);
        if (!best || score < bestScore) {
            best = army;
            bestScore = score;
        }
    }
    return best;
}

// First asks whether any border province is manned, then compares regiments area by area. A
// bankrupt country is never ready, and one without a common border always is if it can pay.
bool CAIGarrisonMinister::IsReadyForWarWith(const CCountryTag& tag) const {
    const CCountry* country = AICountry(GetTag());
    if (!country || country->IsBankrupt()) return false;
    int32_t bordering = 0;
    int32_t held = 0;
    for (const int32_t id : country->GetControlledProvinces()) {
        const CProvince* province = MapProvince(id);
        if (!province || !TouchesCountry(*province, tag)) continue;
        ++bordering;
        if (province->GetUnits().GetTotalStrength().GetRaw() > 0) ++held;
    }
    if (bordering == 0) return true;
    if (held == 0) return false;
    const CProvince* capital = MapProvince(country->GetCapitalId());
    CAIKing* king = const_cast<CAIGarrisonMinister*>(this)->GetKing();
    if (!capital || !king) return true;
    for (COwnerArea* area : country->GetOwnerAreas()) {
        // Only areas on the capital's continent are compared, judged by the first province of
        // each.
        if (area->GetProvinces().empty() || area->GetProvinces().front()->GetContinent() != capital->GetContinent())
            continue;
        int32_t own = 0;
        for (const CProvince* province : area->GetProvinces())
            for (auto* node = province->GetUnits().GetHead(); node; node = node->next)
                if (!node->removed && node->value && node->value->IsArmy() && node->value->GetOwner() == GetTag())
                    own += node->value->GetSubUnitCount();
        int32_t enemy = 0;
        for (const SAreaNeighbour& neighbour : area->GetNeighbours()) {
            if (neighbour.area->GetController() != tag) continue;
            CList<CProvince*> provinces;
            for (CProvince* province : neighbour.area->GetProvinces()) provinces.AddTail(province);
            enemy += king->CountWarTargetRegiments(provinces);
        }
        // Equal numbers are enough: 6 against 6 passes, 5 against 6 doesn't. An area with no
        // neighbour held by that country has an enemy count of 0 and passes.
        if (own < enemy) return false;
    }
    return true;
}

CUnit* CAIGarrisonMinister::FindArmyNear(CProvince& province, const std::vector<CUnit*>& excluded) {
    const COwnerArea* area = province.GetOwnerArea();
    const CAreaGroup* group = area ? area->GetGroup() : nullptr;
    CUnit* best = nullptr;
    float bestScore = 0.0f;
    const float garrison = static_cast<float>(province.GetAIGarrisonScore().GetRaw()) / 1000.0f / 10.0f;
    for (CUnit* army : Copy(m_armies)) {
        if (army->IsInCombat() || army->IsRetreating() || Contains(excluded, army) || !army->GetLocation()) continue;
        const COwnerArea* at = army->GetLocation()->GetOwnerArea();
        // Only armies in the same group of areas are looked at. A province without an area or
        // group therefore finds none.
        if (!group || !at || at->GetGroup() != group) continue;
        const float score = static_cast<float>(army->GetLocation()->GetDistanceTo(province).GetRaw()) / 1000.0f + garrison;
        if (!best || score < bestScore) {
            best = army;
            bestScore = score;
        }
    }
    // The path is searched only for the army chosen, not for each one. If it has none the result
    // is null, and the next nearest is not tried.
    if (best && best->GetLocation() != &province) {
        CPathFind finder;
        CList<int32_t> path;
        if (!finder.FindPath(*best, *best->GetLocation(), province, path)) return nullptr;
    }
    return best;
}

// Leaves keep regiments in the unit and moves the rest, from the tail, into a new army at the same
// place: 5 with a keep of 2 sends 3 away. At least one regiment stays, even for a keep of 0.
void CAIGarrisonMinister::SplitDownTo(CUnit& unit, int32_t keep) {
    CAIKing* king = GetKing();
    if (!king || !unit.GetLocation() || CFront::Regiments(unit) <= keep || CFront::Regiments(unit) < 2) return;
    const SObjectId id = CreateObjectId();
    king->CreateUnit(id, unit.GetLocation()->GetId());
    // Think takes the new army over by this id; until then it is not among the minister's armies.
    m_pendingArmies.push_back(id);
    // The loop ends only because each transfer shortens the unit's planned list at once.
    while (CFront::Regiments(unit) > keep && CFront::Regiments(unit) >= 2) {
        CSubUnit* last = unit.GetPlannedSubUnits().GetTail()->value;
        king->TransferSubUnit(id, *last);
    }
}

// Takes the nearest armies whole while they fit and cuts the first that doesn't. For 5 regiments
// and armies of 2 and 4, the 2 go whole, and the 4 give one away and join with 3. If armies run
// out, less is collected.
void CAIGarrisonMinister::GatherRegiments(int32_t amount, CProvince& province, std::vector<CUnit*>* collected) {
    if (!collected) return;
    CUnit* oversized = nullptr;
    while (amount >= 1) {
        // The collected list also serves as the list of exclusions, so an army is not found twice,
        // and those the caller put in beforehand are skipped.
        CUnit* army = FindArmyNear(province, *collected);
        if (!army) break;
        if (CFront::Regiments(*army) > amount) {
            oversized = army;
            break;
        }
        collected->push_back(army);
        amount -= CFront::Regiments(*army);
    }
    if (amount >= 1 && oversized) {
        // The first regiments go into a new army; what stays is the amount asked for.
        CAIKing* king = GetKing();
        if (king && oversized->GetLocation()) {
            const SObjectId id = CreateObjectId();
            king->CreateUnit(id, oversized->GetLocation()->GetId());
            m_pendingArmies.push_back(id);
            // The number to move is fixed before the loop starts, and the regiments leave from the
            // head, unlike in SplitDownTo.
            for (int32_t moved = CFront::Regiments(*oversized) - amount; moved > 0; --moved)
                king->TransferSubUnit(id, *oversized->GetPlannedSubUnits().GetHead()->value);
        }
        collected->push_back(oversized);
    }
}

void CAIGarrisonMinister::HandBackArmies(bool keepCapital) {
    CAIKing* king = GetKing();
    if (!king) return;
    if (!keepCapital) {
        HandUnits(*king, m_armies);
        return;
    }
    const CCountry* country = AICountry(GetTag());
    const int32_t capital = country ? country->GetCapitalId() : 0;
    // An army without a location goes back to the king as well, and only those in the capital
    // stay. Navies are not handed over on this path.
    for (CUnit* army : Copy(m_armies))
        if (army->IsArmy() && (!army->GetLocation() || army->GetLocation()->GetId() != capital))
            king->TakeArmy(*army->AsArmy());
}
