// Battles and sieges.
#include "military/combat.h"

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
