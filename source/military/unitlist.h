// A list of units (the units of a province or a port) with the sums the game asks of it.
#pragma once

#include <cstdint>

#include "base/list.h"

class CCountryTag;
class CProvince;
class CUnit;

class CUnitList : public CList<CUnit*> {
public:
    // The sum, over the units whose owner is at war with the tag, of each unit's total strength in
    // whole units (truncated).
    int32_t SumStrengthMatching(const CCountryTag& tag) const;
    // Sets the must-leave flag of every unit whose owner may no longer stay in the province.
    void MarkUnitsWithoutAccess(const CProvince& province);
    // The number of sub-units of all units.
    int32_t CountSubUnits() const;
};
