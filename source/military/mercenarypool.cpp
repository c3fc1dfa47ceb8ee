// The pool of mercenary companies.
#include "military/mercenarypool.h"

#include <algorithm>

#include "country/country.h"
#include "country/countrytag.h"

CMercenaryPool& CMercenaryPool::GetInstance() {
    static CMercenaryPool pool;
    return pool;
}

int32_t CMercenaryPool::GetCount(const CTechnologyGroup& group) const {
    const auto found = m_counts.find(&group);
    return found == m_counts.end() ? 0 : found->second;
}

void CMercenaryPool::SetCount(const CTechnologyGroup& group, int32_t count) {
    m_counts[&group] = std::max(count, 0);
}

void CMercenaryPool::TakeMercenary(const CCountryTag& tag) {
    const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
    if (country) m_counts.erase(&country->GetTechnologyGroup());
}
