// The country's war and access tests.
#include "country/country.h"

#include "map/province.h"

CDiplomacyStatus& CCountry::GetRelation(const CCountryTag& tag) {
    const auto index = static_cast<size_t>(tag.GetIndex() < 0 ? 0 : tag.GetIndex());
    if (index >= m_relations.size()) m_relations.resize(index + 1);
    return m_relations[index];
}

const CDiplomacyStatus& CCountry::GetRelation(const CCountryTag& tag) const {
    return const_cast<CCountry*>(this)->GetRelation(tag);
}

bool CCountry::IsAtWarWith(const CCountryTag& tag) const {
    if (tag == m_tag) return false;
    if (GetRelation(tag).HasWar()) return true;
    return m_tag.IsRebels() || m_tag.IsPirates() || m_tag.IsNatives() || tag.IsRebels() || tag.IsPirates() ||
           tag.IsNatives();
}

bool CCountry::HasPassage(const CCountryTag& tag) const {
    return tag == m_tag || GetRelation(tag).HasAccess();
}

bool CCountry::HasAccessToProvince(const CProvince& province) const {
    const CCountryTag& owner = province.GetOwner();
    const CCountryTag& controller = province.GetController();
    if (GetRelation(owner).HasWar() || GetRelation(controller).HasWar()) return true;
    if (province.IsSeaZone()) return true;
    if ((controller.IsValid() && HasPassage(controller)) || (owner.IsValid() && HasPassage(owner))) return true;
    if (owner.IsValid()) return m_tag.IsRebels();
    return true;
}
