// Sub-units.
#include "military/subunit.h"

namespace {
uint32_t g_unitObjectIdCounter = 0;
}  // namespace

SObjectId CreateUnitObjectId() {
    return {UNIT_OBJECT_ID_TYPE, ++g_unitObjectIdCounter};
}

uint32_t GetUnitObjectIdCounter() { return g_unitObjectIdCounter; }
void SetUnitObjectIdCounter(uint32_t counter) { g_unitObjectIdCounter = counter; }

bool CSubUnit::AssignNewId() {
    return Register(CreateUnitObjectId());
}

void CSubUnit::SetMorale(CFixedPoint morale) {
    m_morale = morale.GetRaw() < 0 ? CFixedPoint() : morale;
}
