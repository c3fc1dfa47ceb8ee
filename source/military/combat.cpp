// Battles and sieges.
#include "military/combat.h"

#include <algorithm>

#include "map/province.h"
#include "military/unit.h"

CCountryTag CSiegeCombat::GetFirstBesieger() const {
    const auto* head = m_besiegers.GetHead();
    return head ? head->value->GetOwner() : CCountryTag();
}

CCombatManager& CCombatManager::GetInstance() {
    static CCombatManager manager;
    return manager;
}

void CCombatManager::HandleUnitArrival(const CUnit& unit, const CProvince& province) {
    m_lastArrival = {unit.GetObjectId(), province.GetId()};
    ++m_arrivalCount;
}

void CSiegeCombat::ChangeProgress(int32_t delta) {
    const int64_t progress = static_cast<int64_t>(m_progress) + delta;
    m_progress = static_cast<int32_t>(std::clamp<int64_t>(progress, 0, MaxProgress));
}
