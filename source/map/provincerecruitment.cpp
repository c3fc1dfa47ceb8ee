// What a province takes part in when a country recruits: the unit types it raises, and its queue of
// constructions giving up one that is cancelled.
#include <algorithm>

#include "country/country.h"
#include "map/construction.h"
#include "map/province.h"
#include "military/subunitdefinition.h"

std::unique_ptr<CConstruction> CProvince::RemoveConstruction(const CConstruction& construction) {
    const auto found = std::find_if(m_constructions.begin(), m_constructions.end(),
                                    [&construction](const auto& held) { return held.get() == &construction; });
    if (found == m_constructions.end()) return nullptr;
    std::unique_ptr<CConstruction> taken = std::move(*found);
    m_constructions.erase(found);
    return taken;
}

bool CProvince::CanRecruitUnitType(const CSubUnitDefinition& type) const {
    const auto prefers = [&type](const CCountryTag& tag) {
        const CCountry* country = tag.GetIndex() == 0 ? nullptr : tag.GetCountry();
        return country && &country->GetPreferredSubUnit(type.GetCategory()) == &type;
    };
    if (type.IsNaval()) return prefers(m_owner);
    return std::any_of(m_cores.begin(), m_cores.end(), prefers);
}
