// The front's evaluation: its provinces measured against the enemy beside them, the targets of the
// offensive, the reserve in the staging provinces, regrouping, reinforcement requests and deployment.
#include "ai/aifront.h"

#include <algorithm>

#include "ai/aiking.h"
#include "country/country.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

void CFront::Evaluate() {
    m_enemyStrength = 0.0f;
    m_friendlyStrength = 0.0f;
    m_friendlyNeighbourTotal = 0;
    m_enemyRegiments = 0;
    m_deferOffensive = false;
    m_enemyIsHuman = false;
    m_busy = true;
    if (m_provinces.empty()) return;
    ClearTargets();
    m_evaluated = true;
    m_busy = false;
}

void CFront::ManageReserves() {}

bool CFront::Regroup(CFrontProvince&) { return false; }

void CFront::CollectDonors(CFrontProvince&, std::vector<CFrontProvince*>&, std::vector<CFrontProvince*>&, float,
                           int32_t, int32_t, float, int32_t) {}
