// The state religion and the tolerance of a country as the religious commands change them.
#include <algorithm>

#include "country/country.h"
#include "definitions/religion.h"

bool CCountry::CanChangeReligionTo(const CReligion& religion) const {
    const CReligion& current = GetReligion();
    if (m_convert || &religion == &current || m_atWar) return false;
    if (m_stability < CFixedPoint()) return false;
    bool allowed = false;
    for (const CReligion* other : current.GetAllowedConversions()) allowed = allowed || other == &religion;
    return allowed && current.GetDefender() != m_tag;
}

void CCountry::SetToleranceValues(const std::vector<CFixedPoint>& values) {
    const size_t count = std::min(values.size(), m_tolerance.size());
    std::copy_n(values.begin(), count, m_tolerance.begin());
}
