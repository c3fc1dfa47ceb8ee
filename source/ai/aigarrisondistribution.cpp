// The garrison minister's plan: how many regiments each owner area needs, and the armies released from
// areas that hold more than they need sent to those that need them most.
#include <algorithm>
#include <cmath>

#include "ai/aifront.h"
#include "ai/aigarrisonminister.h"
#include "ai/aiking.h"
#include "country/country.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/unit.h"

void CAIGarrisonMinister::Plan() {
    BuildThreatRecords();
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    for (COwnerArea* area : country->GetOwnerAreas())
        for (CProvince* province : area->GetProvinces()) ComputeGarrisonScore(*province);
}
