// Whether a modifier total holds what adding its sources one by one gives it, and what a rebuild afresh
// makes of it: the checks of the tests of the rebuilds that keep sums of their sources between rebuilds.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "definitions/modifier.h"
#include "definitions/modifierdefinition.h"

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

// The holder's total (a country's or a province's) as its rebuild left it, and as a rebuild afresh makes
// it (a total written since the rebuild before is built anew from its sources): the same values and the
// same sources in order.
template <class Holder>
void ExpectAsRebuiltAfresh(Holder& holder) {
    const CModifier kept(holder.GetModifier());
    CModifier& total = holder.GetModifier();
    total.SetValue(0, total.GetValue(0));
    holder.RecalculateModifier();
    for (int32_t type = 0; type < total.GetCount(); ++type)
        EXPECT_EQ(kept.GetValue(type), total.GetValue(type)) << CModifierDefinition::GetDefinition(type).GetName();
    const std::vector<const CModifier*> keptSources(kept.GetSources().begin(), kept.GetSources().end());
    const std::vector<const CModifier*> sources(total.GetSources().begin(), total.GetSources().end());
    EXPECT_EQ(keptSources, sources);
}
