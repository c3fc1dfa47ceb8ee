// The naval blockade plan: holds its sea zone while its squadrons last and the war goes on.
#include "ai/aimilitaryplans.h"

#include <cmath>

#include "ai/aiadmiral.h"
#include "ai/aiking.h"
#include "country/country.h"
#include "map/province.h"
#include "military/unit.h"
#include "military/unitlist.h"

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
    if (!seaZone) return;
    const float priority = GetPriority();
    Setup(seaZone, 0);
    SetPriority(priority);
    m_value = value;
}

void CAINavalBlockadePlan::Think() {
    CProvince* target = GetTargetProvince();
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
    if (IsStarted()) SetCountdown(2);
}

void CAINavalBlockadePlan::OnEventKind11(CUnit& unit) {
    if (unit.GetAIAgent() != this || !unit.GetLocation()) return;
    if (CAIAdmiral* admiral = GetAdmiral()) admiral->SendFleetsTo(unit.GetLocation()->GetId(), false);
}

void CAINavalBlockadePlan::Stop() {
    if (CAIAgent* parent = GetParent())
        for (CUnit* navy : std::vector<CUnit*>(m_navies.begin(), m_navies.end()))
            if (navy && navy->AsNavy()) parent->TakeNavy(*navy->AsNavy());
    Unsubscribe(AI_EVENT_KIND_11);
    CAIMilitaryPlan::Stop();
}
