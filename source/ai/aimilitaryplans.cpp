// The naval blockade plan: holds its sea zone while its squadrons last and the war goes on.
#include "ai/aimilitaryplans.h"

#include <cmath>

#include "ai/aiadmiral.h"
#include "ai/aiking.h"
#include "ai/airandom.h"
#include "country/country.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "map/provincetemplate.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unitlist.h"

// Pairs with Stop: the subscription made here is what brings OnEventKind11 calls, and Stop removes
// it again. The countdown of 1 brings the first Think sooner than the 2 that Think sets for itself
// later.
void CAINavalBlockadePlan::Start() {
    SetCountdown(1);
    CAIMilitaryPlan::Start();
    Subscribe(AI_EVENT_KIND_11, true);
}

CAIAdmiral* CAINavalBlockadePlan::GetAdmiral() const {
    CAIAgent* parent = GetParent();
    CAIMinister* minister = parent ? parent->AsMinister() : nullptr;
    return minister ? minister->AsAdmiral() : nullptr;
}

bool CAINavalBlockadePlan::TakeNavy(CNavy& navy) {
    AssignUnit(navy);
    return true;
}

void CAINavalBlockadePlan::Retarget(CProvince* seaZone, float value) {
    // A null zone leaves the plan on its present target, with its old value.
    if (!seaZone) return;
    // Read before Setup and put back after it, so that a change of zone keeps the priority the
    // plan already had.
    const float priority = GetPriority();
    Setup(seaZone, 0);
    SetPriority(priority);
    m_value = value;
}

// Sends idle navies to the zone, then checks whether the plan may go on. No ships, too little
// strength or no war each end it through Fail, and the early return means no new countdown is set.
void CAINavalBlockadePlan::Think() {
    CProvince* target = GetTargetProvince();
    // Nodes marked removed stay linked in m_navies, so the live ones are gathered here and the
    // counts below cover those alone.
    CUnitList navies;
    for (auto* node = m_navies.GetHead(); node; node = node->next)
        if (!node->removed && node->value) navies.AddTail(node->value);
    for (auto* node = navies.GetHead(); node; node = node->next) {
        CUnit* navy = node->value;
        if (target && !navy->IsMoving() && !navy->IsInCombat() && navy->GetLocation() != target) MoveUnit(*navy, *target, 0);
    }
    const int32_t ships = navies.CountSubUnits();
    if (ships == 0) {
        Fail();
        return;
    }
    // 0.33 of a ship each, as the fixed point the float product rounds down to.
    const int64_t needed = static_cast<int64_t>(std::floor((0.33f * static_cast<float>(ships) + 0.0005f) * 1000.0f));
    // Raw strength is in thousandths: ten ships need 3300, so 3300 holds the blockade and 3299
    // fails it.
    if (navies.GetTotalStrength().GetRaw() < needed) {
        Fail();
        return;
    }
    const CCountry* country = AICountry(GetTag());
    if (!country || !country->IsAtWar()) {
        Fail();
        return;
    }
    if (CAIAdmiral* admiral = GetAdmiral()) admiral->RetargetBlockade(*this);
    // Asked only after the admiral has been handed this plan, so a plan that is no longer started
    // gets no new countdown.
    if (IsStarted()) SetCountdown(2);
}

void CAINavalBlockadePlan::OnEventKind11(CUnit& unit) {
    // The event can concern a unit of another agent; only this plan's own units, and only those
    // with a location, are passed on.
    if (unit.GetAIAgent() != this || !unit.GetLocation()) return;
    if (CAIAdmiral* admiral = GetAdmiral()) admiral->SendFleetsTo(unit.GetLocation()->GetId(), false);
}

void CAINavalBlockadePlan::Stop() {
    // The navies are copied to a vector before the loop, because TakeNavy hands units to another
    // agent while we walk them. Without a parent nobody takes them over and only the base Stop
    // runs.
    if (CAIAgent* parent = GetParent())
        for (CUnit* navy : std::vector<CUnit*>(m_navies.begin(), m_navies.end()))
            if (navy && navy->AsNavy()) parent->TakeNavy(*navy->AsNavy());
    Unsubscribe(AI_EVENT_KIND_11);
    CAIMilitaryPlan::Stop();
}

namespace {

// Gives null for an id of zero or less and when there is no game state, so callers test the result
// instead of the id.
CProvince* PlanProvince(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && id > 0 ? state->GetProvince(id) : nullptr;
}

// Returns a snapshot without removed or null entries, so callers may move or hand over units
// without walking the live list.
std::vector<CUnit*> Listed(const CList<CUnit*>& units) {
    std::vector<CUnit*> list;
    for (const auto* node = units.GetHead(); node; node = node->next)
        if (!node->removed && node->value) list.push_back(node->value);
    return list;
}

}  // namespace

void CAIExploreSeaZonePlan::Start() {
    CAIPlan::Start();
    SetCountdown(1);
}

bool CAIExploreSeaZonePlan::TakeNavy(CNavy& navy) {
    AssignUnit(navy);
    return true;
}

// Navies already under way are left alone, so their orders are not repeated. The countdown is
// renewed even when the target id gives no province.
void CAIExploreSeaZonePlan::Think() {
    if (CProvince* target = PlanProvince(m_target))
        for (CUnit* navy : Listed(m_navies))
            if (!navy->IsMoving() && navy->GetLocation() != target) MoveUnit(*navy, *target, 0);
    SetCountdown(8);
}

void CAIExploreSeaZonePlan::Stop() {
    if (CAIAgent* parent = GetParent())
        for (CUnit* navy : Listed(m_navies))
            if (navy->AsNavy()) parent->TakeNavy(*navy->AsNavy());
    CAIPlan::Stop();
}

// One navy in the zone is enough; the others may still be elsewhere.
bool CAIExploreSeaZonePlan::HasNavyAtTarget() const {
    for (const CUnit* navy : Listed(m_navies))
        if (navy->GetLocation() && navy->GetLocation()->GetId() == m_target) return true;
    return false;
}

// Scores a sea zone by the undiscovered land around it and divides by distance from the capital.
// The result goes into the priority: 0 when the zone is ruled out, -1 when no positive distance is
// found.
void CAIExploreSeaZonePlan::Evaluate(int32_t seaZoneId) {
    ResetPriority();
    const CCurrentGameState* state = PeekCurrentGameState();
    const CProvince* zone = PlanProvince(seaZoneId);
    const CCountry* country = AICountry(GetTag());
    if (!state || !zone || !country || !state->IsTerraIncognita()) {
        SetPriority(0.0f);
        return;
    }
    const auto undiscoveredLand = [this](const CProvince* province) {
        return province && province->IsLand() && !province->IsDiscoveredBy(GetTag());
    };
    // A separate pass first, so that a zone with no undiscovered land beside it gets 0 however
    // many known seas it touches, and draws no random numbers.
    bool any = false;
    for (const SAdjacency& adjacency : zone->GetTemplate().GetAdjacencies())
        if (undiscoveredLand(PlanProvince(adjacency.neighbour))) any = true;
    if (!any) {
        SetPriority(0.0f);
        return;
    }
    float value = zone->IsDiscoveredBy(GetTag()) ? 0.0f : 1.0f;
    for (const SAdjacency& adjacency : zone->GetTemplate().GetAdjacencies()) {
        const CProvince* neighbour = PlanProvince(adjacency.neighbour);
        if (!neighbour) continue;
        if (undiscoveredLand(neighbour)) {
            // Raw values are thousandths. Base tax 3 and goods price 2 give 5, doubled to 10 if
            // unowned, and 15 if the random draw also succeeds.
            float worth = static_cast<float>(neighbour->GetBaseTax().GetRaw()) / 1000.0f;
            worth += static_cast<float>(neighbour->GetTradeGoods().GetBasePrice().GetRaw()) / 1000.0f;
            if (!neighbour->GetOwner().IsValid()) worth *= 2.0f;
            if (AIRandom() % 10 < 5) worth *= 1.5f;
            // Poor land still counts for at least 1.
            value += std::max(worth, 1.0f);
        } else if (neighbour->IsSeaZone() && neighbour->IsDiscoveredBy(GetTag())) {
            value += 5.0f;
        }
    }
    const CProvince* capital = country->GetCapitalProvince();
    CFixedPoint distance;
    if (capital) country->GetProvinceDistance(distance, *capital, *zone);
    const float away = static_cast<float>(distance.GetRaw()) / 1000.0f;
    // Distance counts in hundreds: a value of 16 at distance 200 gives 8, at distance 50 it gives
    // 32. The test also guards the division against zero.
    SetPriority(away > 0.0f ? value / (away / 100.0f) : -1.0f);
}

void CAILandAttackPlan::Start() {
    CAIPlan::Start();
    SetCountdown(1);
}

bool CAILandAttackPlan::TakeArmy(CArmy& army) {
    AssignUnit(army);
    return true;
}

// Armies that are moving, fighting or standing in a province with a siege keep to what they are
// doing; the rest are sent to the target, and the check repeats after the countdown.
void CAILandAttackPlan::Think() {
    if (CProvince* target = PlanProvince(m_target))
        for (CUnit* army : Listed(m_armies))
            if (army->GetLocation() != target && !army->IsMoving() && !army->IsInCombat() &&
                !(army->GetLocation() && army->GetLocation()->HasSiege()))
                MoveUnit(*army, *target, 0);
    SetCountdown(8);
}

void CAILandAttackPlan::Stop() {
    if (CAIAgent* parent = GetParent())
        for (CUnit* army : Listed(m_armies))
            if (army->AsArmy()) parent->TakeArmy(*army->AsArmy());
    CAIPlan::Stop();
}

// Needs a valid target, at least as many regiments as the target's matching count, and a war with
// its owner or its controller, which can differ when a province is occupied.
bool CAILandAttackPlan::CanAttack() const {
    const CProvince* target = PlanProvince(m_target);
    const CCountry* country = AICountry(GetTag());
    if (!target || !country) return false;
    CUnitList armies;
    for (CUnit* army : Listed(m_armies)) armies.AddTail(army);
    // The empty test is needed on its own: against a count of 0, no armies would pass the
    // comparison, as 0 is not less than 0. Equal numbers are enough to attack.
    if (armies.IsEmpty() || armies.CountRegiments() < target->GetUnits().CountSubUnitsMatching(GetTag())) return false;
    return country->IsAtWarWith(target->GetOwner()) || country->IsAtWarWith(target->GetController());
}
