// The king's war planning: armies brought home, naval invasions and the defence they meet, the
// exploration of the seas, land attacks, and retreats from battles lost by far; and its dealings with
// the transport minister and the admiral.
#include <algorithm>
#include <cmath>

#include "ai/aiadmiral.h"
#include "ai/aiking.h"
#include "ai/aimilitaryplans.h"
#include "ai/airandom.h"
#include "ai/aitransportminister.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "log/logoutput.h"
#include "log/logstream.h"
#include "map/map.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/combat.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/unit.h"
#include "military/unitlist.h"

namespace {

// The leader type that PlanExploration counts, recruits and assigns.
constexpr int32_t ExplorerType = 3;

// Gives null without a game state or for an id of zero or less, so callers can pass an unset id
// and need to test only the result.
CProvince* WarProvince(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && id > 0 ? state->GetProvince(id) : nullptr;
}

// Raw distances and strengths are in thousandths: a raw value of 2500 gives 2.5.
float Away(const CProvince& a, const CProvince& b) { return static_cast<float>(a.GetDistanceTo(b).GetRaw()) / 1000.0f; }
float Strength(const CUnit& unit) { return static_cast<float>(unit.GetTotalStrength().GetRaw()) / 1000.0f; }
// A planned composition goes before the present one, so an army of 5 with 3 planned counts as 3.
// This lets a split be measured before it is carried out. An empty plan counts as no plan.
int32_t Regiments(const CUnit& unit) {
    const int32_t planned = unit.GetPlannedSubUnits().GetCount();
    return planned ? planned : unit.GetSubUnitCount();
}

// A tag that is everyone's enemy counts as at war without a war being declared. An invalid tag and
// the country's own tag give false.
bool WarBetween(const CCountry& country, const CCountryTag& other) {
    return other.IsValid() && other.GetIndex() != country.GetTag().GetIndex() &&
           (other.IsEveryonesEnemy() || country.IsAtWarWith(other));
}

bool Allied(const CCountry& country, const CCountryTag& other) {
    return other.IsValid() && other.GetIndex() != country.GetTag().GetIndex() && country.GetRelation(other).IsAllied();
}

// The land neighbours of a province (adjacencies of any type but impassable).
std::vector<CProvince*> LandNeighbours(const CProvince& province) {
    std::vector<CProvince*> neighbours;
    for (const SAdjacency& adjacency : province.GetTemplate().GetAdjacencies()) {
        if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
        if (CProvince* neighbour = WarProvince(adjacency.neighbour); neighbour && neighbour->IsLand())
            neighbours.push_back(neighbour);
    }
    return neighbours;
}

// A province next to one whose controller is at war with this one's controller.
bool BordersWar(const CProvince& province) {
    // War is judged from the side of whoever controls the province, not from the king's. An
    // uncontrolled province borders no war.
    const CCountry* controller = AICountry(province.GetController());
    if (!controller) return false;
    for (const CProvince* neighbour : LandNeighbours(province))
        if (WarBetween(*controller, neighbour->GetController())) return true;
    return false;
}

// An area is linked to itself, and to an area it shares at least one border with.
bool Linked(const COwnerArea* a, const COwnerArea* b) { return a && b && (a == b || a->GetBorderCount(*b) > 0); }

// Counts the armies of all countries present, friend and foe, by their actual and not their
// planned regiments.
int32_t RegimentsIn(const CProvince& province) {
    int32_t regiments = 0;
    for (const CUnit* unit : province.GetUnits())
        if (unit && unit->IsArmy()) regiments += unit->GetSubUnitCount();
    return regiments;
}

// Full weight up to a distance of 5, then shrinking: 10 gives 0.5 and 20 gives 0.25. The division
// is reached only from 5 on, so a distance of zero is no problem.
float Falloff(float distance) { return distance < 5.0f ? 1.0f : 5.0f / distance; }

}  // namespace

// The limits belong to the lower step: a capacity of 10 allows one invasion and 11 allows two,
// while 40 allows three and 41 allows four.
int32_t CAIKing::AllowedInvasions(int32_t capacity) {
    if (capacity <= 0) return 0;
    if (capacity <= 10) return 1;
    if (capacity <= 20) return 2;
    if (capacity <= 40) return 3;
    return 4;
}

// --- Armies home ---

void CAIKing::BringArmiesHome() {
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    // A member used as a buffer, cleared and refilled on each call. Collecting the armies first
    // means that the move and shipping orders below are not given while the country's unit list is
    // being walked.
    std::vector<CArmy*>& armies = m_homeBound;
    armies.clear();
    for (const auto& unit : country->GetUnits())
        if (CArmy* army = unit->AsArmy()) armies.push_back(army);
    for (CArmy* army : armies) {
        CProvince* here = army->GetLocation();
        if (!here || here->GetId() <= 0 || !here->GetOwner().IsValid()) continue;
        const CCountryTag& controller = here->GetController();
        if (!controller.IsValid() || controller.GetIndex() == GetTag().GetIndex()) continue;
        CAIAgent* agent = army->GetAIAgent();
        // Only armies of the king or the garrison minister are sent home. An army without an agent
        // is left where it is, like those of fronts and plans.
        if (agent != this && !(agent && agent->IsGarrisonMinister())) continue;
        if (army->IsMoving() || army->IsRetreating() || army->IsInCombat() || here->HasSiege()) continue;
        // Armies in the land of a country at war stay (the transport minister's are neither the king's
        // nor the garrison minister's, so an ally's land sends every one of these home).
        if (WarBetween(*country, controller)) continue;
        CProvince* home = nullptr;
        CProvince* port = nullptr;
        float bestHome = 0.0f;
        float bestPort = 0.0f;
        for (const COwnerArea* area : country->GetOwnerAreas()) {
            if (!area || area->GetProvinces().empty()) continue;
            // The bonus puts areas linked to the army's own area first, as they can be reached
            // without crossing others: a linked province at distance 40 scores -960 and beats an
            // unlinked one at 3.
            const float link = Linked(area, here->GetOwnerArea()) ? -1000.0f : 0.0f;
            for (CProvince* province : area->GetProvinces()) {
                if (!province) continue;
                const float score = Away(*province, *here) + link;
                if (!home || score < bestHome) {
                    bestHome = score;
                    home = province;
                }
                // The best port is tracked beside the best home, because the two may be different
                // provinces and the port is needed only if the march fails.
                if (province->HasPort() && (!port || score < bestPort)) {
                    bestPort = score;
                    port = province;
                }
            }
        }
        if (!home) continue;
        // Marching is tried first. A result other than 0 is taken as no way over land, and the
        // army is then shipped to the port, if the country has one.
        if (MoveUnit(*army, *home, 0) != 0 && port) ShipArmy(*army, port->GetId(), 0.0f);
    }
}

// --- Invasions ---

int32_t CAIKing::EstimateDefenceNeed(const CProvince& target) const {
    const COwnerArea* area = target.GetOwnerArea();
    const CCountry* country = AICountry(GetTag());
    if (!area || !country) return 0;
    // Enemy strength counts double in the target, once in its neighbours and at most a third
    // elsewhere in the area. Strength 3 in the target, 2 next door and 6 at distance 10 give 6 + 2
    // + 1 = 9, of which 8 are direct.
    float enemy = 0.0f;
    float direct = 0.0f;
    float friendly = 0.0f;
    for (const CProvince* province : area->GetProvinces()) {
        if (!province) continue;
        float strength = 0.0f;
        for (const CUnit* unit : province->GetUnits())
            if (unit && unit->IsArmy() && WarBetween(*country, unit->GetOwner())) strength += Strength(*unit);
        if (province == &target) {
            enemy += 2.0f * strength;
            direct += 2.0f * strength;
        } else if (target.GetTemplate().IsNeighbour(province->GetId())) {
            enemy += strength;
            direct += strength;
        } else {
            enemy += strength * Falloff(Away(target, *province)) / 3.0f;
        }
    }
    const CCountry* controller = AICountry(target.GetController());
    for (const SAreaNeighbour& neighbour : area->GetNeighbours()) {
        const COwnerArea* linked = neighbour.area;
        if (!linked || linked->GetProvinces().empty()) continue;
        // The owner of the first province stands for the whole neighbouring area.
        const CProvince* first = linked->GetProvinces().front();
        const CCountry* owner = first ? AICountry(first->GetOwner()) : nullptr;
        if (!owner || owner->GetOwnedProvinces().empty()) continue;
        const bool own = owner == country;
        // Areas of the king's country, or of a country at war with the target's controller, may
        // send help. Only provinces touching the target's area count, with regiments not at war
        // with the king, at half weight and less with distance.
        if (own || (controller && WarBetween(*controller, owner->GetTag()))) {
            for (const CProvince* province : linked->GetProvinces()) {
                if (!province) continue;
                int32_t regiments = 0;
                for (const CUnit* unit : province->GetUnits())
                    if (unit && unit->IsArmy() && !WarBetween(*country, unit->GetOwner())) regiments += unit->GetSubUnitCount();
                bool touches = false;
                for (const SAdjacency& adjacency : province->GetTemplate().GetAdjacencies())
                    if (adjacency.type != ADJACENCY_IMPASSABLE)
                        if (const CProvince* next = WarProvince(adjacency.neighbour); next && next->GetOwnerArea() == area)
                            touches = true;
                if (touches) friendly += static_cast<float>(regiments) * Falloff(Away(target, *province)) * 0.5f;
            }
        } else if (WarBetween(*country, owner->GetTag())) {
            // In an enemy's neighbouring area the armies count whoever owns them, at a quarter of
            // their strength or less.
            for (const CProvince* province : linked->GetProvinces()) {
                if (!province) continue;
                float strength = 0.0f;
                for (const CUnit* unit : province->GetUnits())
                    if (unit && unit->IsArmy()) strength += Strength(*unit);
                enemy += strength * Falloff(Away(target, *province)) * 0.25f;
            }
        }
    }
    // Friendly help can lower the estimate, but not below the direct defence: 9 enemy, 4 friendly
    // and 8 direct give 8. Small results are adjusted, so that 1 or 2 become 3, and zero or less
    // becomes 1.
    const int32_t c = std::max(static_cast<int32_t>(std::lround(direct)), static_cast<int32_t>(std::lround(enemy - friendly)));
    if (c == 1 || c == 2) return 3;
    if (c <= 0) return 1;
    return c;
}

// Plans at most one landing per call: the transport capacity sets how many may run, then come the
// target, the port to embark from, and armies until the need is met. It needs both the transport
// minister and the admiral, whose navies are counted together.
void CAIKing::PlanNavalInvasion() {
    CCountry* country = AICountry(GetTag());
    if (!country || !m_transportMinister || !m_admiral) return;
    int32_t capacity = 0;
    for (const CList<CUnit*>* navies : {m_transportMinister->GetNavies(), m_admiral->GetNavies()})
        for (const auto* node = navies->GetHead(); node; node = node->next)
            if (!node->removed && node->value)
                if (const CNavy* navy = node->value->AsNavy()) capacity += navy->GetTransportCapacity();
    const int32_t allowed = AllowedInvasions(capacity);
    const int32_t current = m_transportMinister->CountInvasionTargets();
    // Running invasions count against the limit, so nothing new is planned until one ends or the
    // capacity grows.
    if (current >= allowed) return;
    // The home area and its port, before the candidates are gathered for nothing.
    const CProvince* capital = country->GetCapitalProvince();
    const COwnerArea* homeArea = capital ? capital->GetOwnerArea() : nullptr;
    if (!homeArea) {
        // The flag keeps the error to one log entry for as long as the home area stays missing; it
        // is cleared once an area is found, so a later loss is logged again.
        if (!m_homeAreaMissing && LogKeeps(LOG_ERROR))
            LOG(LOG_ERROR) << "No home area set for " << country->GetName() << std::endl;
        m_homeAreaMissing = true;
        return;
    }
    m_homeAreaMissing = false;
    // Its port.
    const CProvince* homePort = WarProvince(homeArea->GetRepresentative());
    // This port serves only to measure the distance to targets. The port the armies leave from is
    // chosen further down and can be another one.
    if (!homePort || !homePort->HasPort()) return;
    // Candidates.
    std::vector<CArmy*> candidates;
    int32_t candidateRegiments = 0;
    for (const auto& unit : country->GetUnits()) {
        CArmy* army = unit->AsArmy();
        if (!army || army->IsInCombat() || army->IsRetreating()) continue;
        const CProvince* here = army->GetLocation();
        // Armies at a siege or next to enemy ground stay where they are, so an invasion does not
        // open a gap on land.
        if (!here || here->GetId() <= 0 || here->HasSiege() || BordersWar(*here)) continue;
        const CAIAgent* agent = army->GetAIAgent();
        // Armies without an agent are accepted; those of a front or already with the transport
        // minister are not.
        if (agent && (agent->IsFront() || agent->IsTransportMinister())) continue;
        const COwnerArea* area = here->GetOwnerArea();
        if (!area || area->IsLandlocked()) continue;
        candidates.push_back(army);
        candidateRegiments += Regiments(*army);
    }
    // The target.
    const CProvince* target = nullptr;
    float best = -100000.0f;
    for (const CCountryTag& tag : GetEnemies()) {
        const CCountry* enemy = AICountry(tag);
        if (!enemy || !country->IsAtWarWith(tag)) continue;
        for (const COwnerArea* area : enemy->GetOwnerAreas()) {
            // An area that already has an army bound for it is passed over, so invasions go to
            // different areas.
            if (!area || area->GetProvinces().empty() || m_transportMinister->HasArmyBoundForArea(area)) continue;
            for (const CProvince* province : area->GetProvinces()) {
                if (!province || !province->HasPort() || m_transportMinister->HasArmyBoundFor(province->GetId())) continue;
                const bool island = province->GetTemplate().IsIsland();
                if (island && static_cast<float>(province->GetProvinceValue()) * 100.0f < 50.0f) continue;
                // Against rebels only ports owned by the king's own country are considered.
                if (tag.IsRebels() && province->GetOwner().GetIndex() != GetTag().GetIndex()) continue;
                const int32_t need = EstimateDefenceNeed(*province);
                // The capacity is shared between the running invasions and this one, and half the
                // need must fit: with 30 and one running, 15 are left, so a need of 31 passes and
                // one of 32 does not.
                if (candidateRegiments < need || capacity / (current + 1) < need / 2) continue;
                const int32_t regiments = RegimentsIn(*province);
                // The random part of 1 to 10 only settles near ties, as a whole unit of distance
                // already costs 10.
                float score = static_cast<float>(AIRandom() % 10 + 1) - 10.0f * Away(*province, *homePort);
                if (province->GetUnits().GetTotalStrength().GetRaw() > 0) score -= 100.0f;
                // Islands and single-province areas each gain as much as 100 units of distance,
                // and a target can gain both.
                if (island) score += 1000.0f;
                if (area->GetProvinces().size() == 1) score += 1000.0f;
                score -= static_cast<float>(regiments);
                for (const CProvince* neighbour : LandNeighbours(*province)) {
                    if (!neighbour->GetOwner().IsValid()) continue;
                    const CCountryTag& controller = neighbour->GetController();
                    if (controller.GetIndex() == GetTag().GetIndex() || Allied(*country, controller)) break;
                    if (WarBetween(*country, controller)) score -= 20.0f * static_cast<float>(regiments);
                }
                if (score > best) {
                    best = score;
                    target = province;
                }
            }
        }
    }
    if (!target) return;
    // Worked out again because the search kept only the best province, not its need. In a larger
    // area a need below 3 is raised to 3 if the armies and the ships allow it.
    int32_t need = EstimateDefenceNeed(*target);
    if (need < 3 && target->GetOwnerArea() && target->GetOwnerArea()->GetProvinces().size() > 3 && candidateRegiments > 2 &&
        capacity > 2)
        need = 3;
    int32_t total = 0;
    for (const auto& unit : country->GetUnits())
        if (unit->IsArmy()) total += Regiments(*unit);
    // The need cannot exceed what the country has, front armies included.
    need = std::min(need, total);
    // The embarkation area and its port.
    const COwnerArea* embarkArea = nullptr;
    float bestArea = 0.0f;
    for (const COwnerArea* area : country->GetOwnerAreas()) {
        if (!area || area->IsLandlocked()) continue;
        // Weighs the regiments ready in the area against the first of its computer player words,
        // which PlanLandAttack reads as a deficit; each point cancels four regiments. The cast is
        // needed because the loop holds the area as const.
        float score = -4.0f * static_cast<float>(const_cast<COwnerArea*>(area)->GetComputerPlayerWords()[0]);
        for (const CArmy* army : candidates)
            if (army->GetLocation()->GetOwnerArea() == area) score += static_cast<float>(Regiments(*army));
        // Only a positive score is doubled, since doubling a negative one would push the home area
        // down instead of up.
        if (score > 0.0f && area == homeArea) score *= 2.0f;
        if (!embarkArea || score > bestArea) {
            bestArea = score;
            embarkArea = area;
        }
    }
    if (!embarkArea) return;
    const CProvince* port = nullptr;
    float bestPort = 0.0f;
    for (const CProvince* province : embarkArea->GetProvinces()) {
        if (!province || !province->HasPort()) continue;
        // Regiments already in the port count fully and those next door by half, so the port with
        // the shortest gathering wins. The start of 1 gives a port with no troops near it a score
        // as well.
        float score = 1.0f;
        for (const CArmy* army : candidates) {
            if (army->GetLocation() == province) score += static_cast<float>(Regiments(*army));
            else if (province->GetTemplate().IsNeighbour(army->GetLocation()->GetId()))
                score += 0.5f * static_cast<float>(Regiments(*army));
        }
        if (!port || score > bestPort) {
            bestPort = score;
            port = province;
        }
    }
    if (!port) return;
    int32_t sent = 0;
    while (sent < need) {
        auto chosen = candidates.end();
        // Below the worst possible score of -999, so armies outside the embarkation area are used
        // too, but only after those inside it have run out.
        float bestArmy = -2000.0f;
        for (auto army = candidates.begin(); army != candidates.end(); ++army) {
            const CProvince* here = (*army)->GetLocation();
            float score = here->GetOwnerArea() == embarkArea ? 1.0f : -999.0f;
            if (here == port) score += static_cast<float>(Regiments(**army));
            else if (port->GetTemplate().IsNeighbour(here->GetId())) score += 0.5f * static_cast<float>(Regiments(**army));
            if (score > bestArmy) {
                bestArmy = score;
                chosen = army;
            }
        }
        if (chosen == candidates.end()) break;
        // The reference is to the army itself and not to its slot in the vector, so it stays valid
        // after the erase. Erasing is also what makes the loop end when the need cannot be met.
        CArmy& army = **chosen;
        candidates.erase(chosen);
        // An earlier march is called off before the army gets its new orders.
        if (army.IsMoving()) AIPostCommand(GetTag(), std::make_unique<CCancelMovementCommand>(&army));
        // Splits an army that is larger than the rest of the need. With 5 needed, 3 sent and an
        // army of 4, two regiments go to a new unit and two sail. The most depleted are moved out,
        // so the fuller ones make the landing. The unit is created first because the transfers
        // name its id.
        if (Regiments(army) > need - sent && army.GetLocation()) {
            const SObjectId id = CreateObjectId();
            CreateUnit(id, army.GetLocation()->GetId());
            AddPendingNewUnit(id);
            while (Regiments(army) > need - sent)
                if (CSubUnit* regiment = army.GetMostDepletedPlannedSubUnit())
                    TransferSubUnit(id, *regiment);
                else
                    break;
        }
        sent += Regiments(army);
        army.SetTarget(target->GetId());
        army.SetInvasion(true);
        // An army the transport minister does not take stays the king's without this target, so that
        // a later shipping elsewhere does not carry it here.
        if (ShipArmy(army, target->GetId(), 1.0f) != 0) {
            army.SetTarget(0);
            army.SetInvasion(false);
        }
    }
}

// --- Exploration ---

void CAIKing::PlanExploration() {
    CCountry* country = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    const CMap* map = GetMap();
    if (!country || !state || !map) return;
    // Counts down once per call and goes on in the call that reaches zero: a wait of 45 skips 44
    // calls.
    if (m_explorationWait > 0 && --m_explorationWait > 0) return;
    // Drops the running plan. The member is cleared first, so the king no longer points at a plan
    // that is being failed and dismissed.
    const auto forget = [this] {
        if (!m_explorationPlan) return;
        CAIExploreSeaZonePlan* plan = m_explorationPlan;
        m_explorationPlan = nullptr;
        if (!plan->IsFailed()) plan->Fail();
        plan->Dismiss();
    };
    // Without an explorer one is recruited, and the rest is left to a later call. If none can be
    // recruited, a running plan is given up as well.
    if (country->GetNumLeadersOfType(ExplorerType) == 0) {
        if (country->CanRecruitLeader(ExplorerType)) {
            country->RecruitLeader(ExplorerType);
            return;
        }
        forget();
        return;
    }
    if (m_explorationPlan) {
        CUnitList navies;
        for (const auto* node = m_explorationPlan->GetNavies()->GetHead(); node; node = node->next)
            if (!node->removed && node->value) navies.AddTail(node->value);
        // The plan goes on only while it has ships, has not reached its target and its first navy
        // has a colonial leader. Otherwise it is dropped, and a new zone is looked for on a later
        // call.
        const bool going = navies.CountSubUnits() > 0 && !m_explorationPlan->HasNavyAtTarget() &&
                           navies.GetHead() && navies.GetHead()->value->GetLeader().IsColonialLeader();
        if (!going) forget();
        return;
    }
    // One plan object serves to rate all the zones. It becomes the real plan only if a zone and a
    // navy are found; on the earlier returns the pointer frees it.
    auto plan = std::make_unique<CAIExploreSeaZonePlan>(*this);
    int32_t bestZone = 0;
    float bestPriority = 0.0f;
    const int32_t count = state->GetProvinceCount();
    std::vector<const CProvince*> ports;
    for (const int32_t id : country->GetOwnedProvinces())
        if (const CProvince* province = WarProvince(id); province && province->HasPort()) ports.push_back(province);
    CFixedPoint range;
    country->GetColonialRange(range);
    // A quarter beyond the colonial range: a raw range of 200000 reaches 250.
    const float reach = 1.25f * static_cast<float>(range.GetRaw()) / 1000.0f;
    for (int32_t id = std::max(1, map->GetSeaStart()); id < count; ++id) {
        const CProvince* zone = state->GetProvince(id);
        // The zone chosen last is left out, so the same one is not picked twice in a row. This
        // also holds if no navy was found for it, since the target is noted before the navy is
        // looked up.
        if (!zone || !zone->IsSeaZone() || id == m_explorationTarget || zone->GetTemplate().IsLake()) continue;
        bool inRange = false;
        for (const CProvince* port : ports)
            if (Away(*port, *zone) <= reach) inRange = true;
        if (!inRange) continue;
        plan->Evaluate(id);
        if (plan->GetPriority() > bestPriority) {
            bestPriority = plan->GetPriority();
            bestZone = id;
        }
    }
    // No zone in reach had a priority above zero, so the search over the whole sea is put off.
    if (!bestZone) {
        m_explorationWait = 45;
        return;
    }
    m_explorationTarget = bestZone;
    CNavy* navy = m_admiral ? m_admiral->GetNearestNavy(bestZone) : nullptr;
    if (!navy) return;
    CAIExploreSeaZonePlan* started = plan.release();
    started->SetParent(this);
    started->Setup(bestZone);
    // Rated again for the chosen zone, because the search left the plan with the values of the
    // last zone it looked at.
    started->Evaluate(bestZone);
    started->Start();
    started->TakeNavy(*navy);
    AddChild(started);
    m_explorationPlan = started;
    if (!navy->GetLeader().IsColonialLeader()) {
        const CLeader* explorer = nullptr;
        // The explorer with the highest maneuver is assigned; on a tie the first in the list is
        // kept. A navy that already has a colonial leader keeps it.
        for (const CLeader* leader : country->GetLeaders())
            if (leader && leader->GetType() == ExplorerType && (!explorer || leader->GetManeuver() > explorer->GetManeuver()))
                explorer = leader;
        if (explorer) AIPostCommand(GetTag(), std::make_unique<CAssignLeaderCommand>(navy, *explorer));
    }
}

// --- Land attacks ---

void CAIKing::PlanLandAttack() {
    // Runs one land attack at a time, and only at war with no front in the capital's area. It
    // looks after the running plan first; without one it picks a target, gathers enough armies and
    // only then starts a new plan.
    CCountry* country = AICountry(GetTag());
    if (!country) return;
    const CProvince* capital = country->GetCapitalProvince();
    const COwnerArea* homeArea = capital ? capital->GetOwnerArea() : nullptr;
    // (A front in the capital's area against anyone but the rebels keeps the armies home: with the
    // fronts.)
    if (homeArea && HasFrontInArea(homeArea)) return;
    if (!country->IsAtWar()) return;
    // The wait runs down only on calls that get past the checks above, so time at peace or with a
    // front at home does not shorten it. A wait of 7 lets the seventh such call through.
    if (--m_landAttackWait >= 1) return;
    m_landAttackWait = 0;
    if (m_landAttackPlan) {
        // A plan that can no longer attack is dropped, but its successor still has to wait the
        // same 7 calls as a plan that is kept.
        if (!m_landAttackPlan->CanAttack()) {
            CAILandAttackPlan* plan = m_landAttackPlan;
            m_landAttackPlan = nullptr;
            if (!plan->IsFailed()) plan->Fail();
            plan->Dismiss();
        }
        m_landAttackWait = 7;
        return;
    }
    CProvince* target = nullptr;
    if (capital) {
        float best = 999999.0f;
        for (const CCountryTag& tag : country->GetEnemies()) {
            const CCountry* enemy = AICountry(tag);
            if (!enemy) continue;
            for (const COwnerArea* area : enemy->GetOwnerAreas()) {
                // The first province stands for the whole area in the path check below, so one
                // search covers the area instead of one for each province.
                if (!area || area->GetProvinces().empty() || !area->GetProvinces().front()) continue;
                CList<int32_t> path;
                if (!FindPathForAI(GetTag(), *const_cast<CProvince*>(capital), *area->GetProvinces().front(), path)) continue;
                for (CProvince* province : area->GetProvinces()) {
                    if (!province) continue;
                    // One regiment in the target weighs as much as one unit of distance from the
                    // capital: an empty province at 12 loses to one at 8 holding 3.
                    const float cost = Away(*province, *capital) + static_cast<float>(RegimentsIn(*province));
                    if (cost < best) {
                        best = cost;
                        target = province;
                    }
                }
            }
        }
    }
    if (!target) {
        m_landAttackWait = AIRandom() % 30 + 30;
        return;
    }
    // Two regiments more than stand in the target: 3 there ask for 5, and an empty province asks
    // for 2.
    const int32_t wanted = RegimentsIn(*target) + 2;
    std::vector<CArmy*> chosen;
    int32_t regiments = 0;
    while (regiments < wanted) {
        CArmy* pick = nullptr;
        for (const auto& unit : country->GetUnits()) {
            CArmy* army = unit->AsArmy();
            if (!army || army->IsInCombat() || army->IsRetreating()) continue;
            const CAIAgent* agent = army->GetAIAgent();
            if (agent && (agent->IsFront() || agent->IsTransportMinister())) continue;
            const CProvince* here = army->GetLocation();
            if (!here || here->GetId() <= 0 || std::find(chosen.begin(), chosen.end(), army) != chosen.end()) continue;
            // Armies next to enemy ground are not drawn away from it.
            if (BordersWar(*here)) continue;
            // An army stays in a province its country controls while the garrison is at half
            // strength or less, 500 raw being 0.5.
            if (here->GetController().GetIndex() == GetTag().GetIndex() && here->GetGarrisonRatio().GetRaw() <= 500) continue;
            COwnerArea* area = here->GetOwnerArea();
            const float deficit = area ? static_cast<float>(area->GetComputerPlayerWords()[0]) : 0.0f;
            float score = (-10.0f * deficit - Away(*here, *target)) * static_cast<float>(Regiments(*army));
            if (homeArea && area == homeArea) score += 150.0f;
            if (score > -100000.0f) pick = army;
        }
        if (!pick) break;
        chosen.push_back(pick);
        regiments += Regiments(*pick);
    }
    // The armies have only been collected so far and not ordered, so giving up here leaves them as
    // they were. The random wait of 30 to 59 spreads out the next tries.
    if (regiments < wanted) {
        m_landAttackWait = AIRandom() % 30 + 30;
        return;
    }
    auto* plan = new CAILandAttackPlan(*this);
    plan->SetParent(this);
    plan->Setup(target->GetId());
    // Started before it receives armies, because UpdateFronts takes armies back from an agent that
    // is not started.
    plan->Start();
    for (CArmy* army : chosen) plan->TakeArmy(*army);
    AddChild(plan);
    m_landAttackPlan = plan;
    m_landAttackWait = 7;
}

// --- Battles ---

void CAIKing::ManageBattles() {
    // Judges each battle with the king's armies once, counting the units on their way to it as
    // well, and pulls out only when the odds are far against the king's side.
    CCountry* country = AICountry(GetTag());
    if (!country) return;
    // Several of the king's armies may fight in the same battle; this list keeps it from being
    // judged and retreated from more than once.
    std::vector<const CCombat*> handled;
    std::vector<CArmy*> armies;
    for (const auto& unit : country->GetUnits())
        if (CArmy* army = unit->AsArmy(); army && army->IsInCombat() && !army->IsTransported()) armies.push_back(army);
    for (CArmy* army : armies) {
        // The shared pointer keeps the combat alive while it is being judged.
        const std::shared_ptr<CCombat> combat = army->GetCombat();
        if (!combat || std::find(handled.begin(), handled.end(), combat.get()) != handled.end()) continue;
        handled.push_back(combat.get());
        CCombatant* attacker = combat->GetAttacker();
        CCombatant* defender = combat->GetDefender();
        CProvince* battle = combat->GetLocation();
        if (!attacker || !defender || !battle) continue;
        const bool attacking = attacker->HasUnit(*army);
        CCombatant& ownSide = attacking ? *attacker : *defender;
        CCombatant& otherSide = attacking ? *defender : *attacker;
        const int32_t ownRoll = ownSide.GetModifierTotal() + ownSide.GetDice();
        const int32_t otherRoll = otherSide.GetModifierTotal() + otherSide.GetDice();
        // Copies, so that approaching units can be added for the estimate without touching the
        // combat's own lists.
        std::vector<CUnit*> own(ownSide.GetUnits().begin(), ownSide.GetUnits().end());
        std::vector<CUnit*> other(otherSide.GetUnits().begin(), otherSide.GetUnits().end());
        std::vector<CUnit*> approaching;
        for (const CProvince* neighbour : LandNeighbours(*battle))
            for (CUnit* unit : neighbour->GetUnits()) {
                // Only units whose destination is the battle itself count, not those marching
                // past. Allies add to the king's side, but only the country's own units are noted
                // for recall, as only they take its orders.
                if (!unit || !unit->IsMoving() || unit->GetDestination() != battle) continue;
                const CCountryTag& owner = unit->GetOwner();
                if (owner.GetIndex() == GetTag().GetIndex() || Allied(*country, owner)) {
                    own.push_back(unit);
                    if (owner.GetIndex() == GetTag().GetIndex()) approaching.push_back(unit);
                } else if (WarBetween(*country, owner)) {
                    other.push_back(unit);
                }
            }
        int32_t ownRegiments = 0;
        int32_t otherRegiments = 0;
        float ownStrength = 0.0f;
        float otherStrength = 0.0f;
        for (const CUnit* unit : own)
            if (unit) {
                ownRegiments += unit->GetSubUnitCount();
                ownStrength += Strength(*unit);
            }
        for (const CUnit* unit : other)
            if (unit) {
                otherRegiments += unit->GetSubUnitCount();
                otherStrength += Strength(*unit);
            }
        // Below three quarters of the own number of regiments the enemy is not worth running from,
        // whatever the dice. At least 1 is used as divisor.
        const float ratio = static_cast<float>(otherRegiments) / static_cast<float>(std::max(ownRegiments, 1));
        if (ratio < 0.75f) continue;
        // Keeps the division below from dividing by zero when the own side has no strength left.
        if (ownStrength == 0.0f) ownStrength = 0.01f;
        // Rebels on the other side lower its strength by 30 percent, once, however many of its
        // countries are rebels.
        for (const CCountryTag& tag : otherSide.GetCountries())
            if (tag.IsRebels()) {
                otherStrength *= 0.7f;
                break;
            }
        // A lead in the rolls counts more for the own side than against it: 9 behind multiplies
        // the enemy's strength by 1.5, while 9 ahead multiplies the own strength by 3.
        const float d = static_cast<float>(otherRoll - ownRoll);
        if (d > 0.0f) otherStrength *= d / 18.0f + 1.0f;
        if (d < 0.0f) ownStrength *= 1.0f - d / 4.5f;
        // Numbers and strength are multiplied, so both matter: 20 regiments against 10 with
        // strength 18 against 6 give 2 * 3 = 6 and a retreat. With equal numbers the enemy must be
        // more than five times as strong.
        if (!(otherStrength / ownStrength * ratio > 5.0f)) continue;
        CProvince* retreat = nullptr;
        // A neighbour must score above -1 to be used, so the armies fight on rather than retreat
        // onto stronger enemies. An empty province that is both owned and controlled scores 4, and
        // an empty foreign one with access scores 0.
        float best = -1.0f;
        for (CProvince* neighbour : LandNeighbours(*battle)) {
            if (!country->HasAccessToProvince(*neighbour)) continue;
            float score = 0.0f;
            for (const CUnit* unit : neighbour->GetUnits()) {
                if (!unit) continue;
                const CCountryTag& owner = unit->GetOwner();
                const float count = static_cast<float>(unit->GetSubUnitCount());
                if (owner.GetIndex() == GetTag().GetIndex()) score += count;
                else if (WarBetween(*country, owner)) score -= count;
                else if (Allied(*country, owner)) score += 0.5f * count;
            }
            if (neighbour->GetOwner().GetIndex() == GetTag().GetIndex()) score += 2.0f;
            if (neighbour->GetController().GetIndex() == GetTag().GetIndex()) score += 2.0f;
            if (score > best) {
                best = score;
                retreat = neighbour;
            }
        }
        if (!retreat) continue;
        // Collected first, since a move order may change the province's unit list. The country's
        // units in the province are all ordered out, including those not in the combat.
        std::vector<CUnit*> standing;
        for (CUnit* unit : battle->GetUnits())
            if (unit && unit->GetOwner().GetIndex() == GetTag().GetIndex()) standing.push_back(unit);
        for (CUnit* unit : standing) MoveUnit(*unit, *retreat, 0);
        // Units still on the way are stopped, as they would otherwise arrive alone in a battle
        // just given up. Those already retreating keep their course.
        for (CUnit* unit : approaching)
            if (!unit->IsRetreating()) AIPostCommand(GetTag(), std::make_unique<CCancelMovementCommand>(unit));
    }
}
