// Unit lists.
#include "military/unitlist.h"

#include "country/country.h"
#include "military/unit.h"

int32_t CUnitList::SumStrengthMatching(const CCountryTag& tag) const {
    int32_t sum = 0;
    for (const CUnit* unit : *this) {
        const CCountry* owner = unit->GetOwner().GetCountry();
        if (owner && owner->IsAtWarWith(tag)) sum += unit->GetTotalStrength().GetRaw() / 1000;
    }
    return sum;
}

int32_t CUnitList::CountSubUnits() const {
    int32_t count = 0;
    for (const CUnit* unit : *this) count += unit->GetSubUnitCount();
    return count;
}

void CUnitList::MarkUnitsWithoutAccess(const CProvince& province) {
    for (CUnit* unit : *this) {
        const CCountry* owner = unit->GetOwner().GetCountry();
        if (owner && unit->GetOwner().GetIndex() != 0 && !owner->HasAccessToProvince(province)) unit->SetMustLeave(true);
    }
}
