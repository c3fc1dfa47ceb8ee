// CUnitEntry::MayEnterInline and the base rule's kept answers: the entry of an army into land decided
// where it is asked, from what the kept answers go by; everything else is left to the rules in unit.cpp.
// Included by the path searches and by unit.cpp, whose MayEnter is the same test.
#pragma once

#include <cstdint>

#include "country/countrytag.h"
#include "map/province.h"
#include "military/unitentry.h"

// What the base rule reads of a province besides its owner's and controller's indices, as bits (bit 0
// set in every key made): whether it is a sea zone, whether it lies in the empire, whether the owner
// counts as a country (index 0 and "XXX" do not) and (under terra incognita) whether the unit's owner
// discovered it.
inline uint8_t BaseEntryFacts(const SUnitEntryFacts& unitFacts, const CProvince& province) {
    return static_cast<uint8_t>(1 | uint8_t{province.IsSeaZone()} << 1 | uint8_t{province.IsInEmpire()} << 2 |
                                uint8_t{province.GetOwner().IsValid()} << 3 |
                                uint8_t{unitFacts.hidden && province.IsDiscoveredBy(*unitFacts.owner)} << 4);
}

[[gnu::always_inline]] inline bool CUnitEntry::KeptBaseAnswer(const CProvince& province, int32_t owner,
                                                             int32_t controller) {
    const uint8_t facts = BaseEntryFacts(m_facts, province);
    SKnownAnswer& known =
        m_known[(static_cast<uint32_t>(owner) * 31 + static_cast<uint32_t>(controller) * 7 + facts) % m_known.size()];
    if (known.owner == owner && known.controller == controller && known.facts == facts) return known.answer;
    return LearnBaseAnswer(province, known, owner, controller, facts);
}

[[gnu::always_inline]] inline bool CUnitEntry::MayEnterInline(const CProvince& province) {
    // The army's own rule for land: an army told to leave may enter its location owner's land; the
    // base rule decides the rest.
    if (!m_army || province.IsSeaZone()) return MayEnterByRules(province);
    const int32_t ownerIndex = province.GetOwner().GetIndex();
    if (m_facts.leaving && ownerIndex == m_facts.leavingOwner) return true;
    const int32_t controllerIndex = province.GetController().GetIndex();
    if (ownerIndex < 0 || controllerIndex < 0) return MayEnterByRules(province);
    return KeptBaseAnswer(province, ownerIndex, controllerIndex);
}
