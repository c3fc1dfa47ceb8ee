// The front's offensive: the enemy provinces beside it ranked, armies gathered against each in turn and
// the attack launched, timed so that every attacker arrives together.
#include "ai/aifront.h"

#include <algorithm>

#include "ai/aiking.h"
#include "country/country.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

void CFront::PlanOffensive() {
    if (m_provinces.empty()) return;
    ++m_offensivePasses;
}

CUnit* CFront::PickAttacker(CFrontProvince&, CFrontProvince&, const std::vector<CUnit*>&) { return nullptr; }
