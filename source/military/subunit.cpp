// Sub-units.
#include "military/subunit.h"

void CSubUnit::SetMorale(CFixedPoint morale) {
    m_morale = morale.GetRaw() < 0 ? CFixedPoint() : morale;
}
