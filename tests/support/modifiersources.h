// Whether a modifier total holds what adding its sources one by one gives it: the check of the tests of
// the rebuilds that keep sums of their sources between rebuilds.
#pragma once

#include <cstdint>

#include "definitions/modifier.h"

// The first type whose value in the total is not the sum of its sources' values of that type (sums
// wrap; a set built before the catalogue grew adds the values it has); -1 when every type's is.
inline int32_t FirstTypeApartFromItsSources(const CModifier& total) {
    for (int32_t type = 0; type < total.GetCount(); ++type) {
        CFixedPoint sum;
        for (const CModifier* source : total.GetSources())
            if (type < source->GetCount()) sum += source->GetValue(type);
        if (total.GetValue(type) != sum) return type;
    }
    return -1;
}
