// CUnitEntry::MayEnterInline and the base rule's kept answers: the entry of an army into land decided
// where it is asked, from what the kept answers go by, and into a sea zone without units; everything
// else is left to the rules in unit.cpp.
// Included by the path searches and by unit.cpp, whose MayEnter is the same test.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>

#include "country/countrytag.h"
#include "map/province.h"
#include "map/provinceentryfacts.h"
#include "military/unitentry.h"

// The key of the base rule's kept answers: what it reads of a province besides the countries' answers,
// the province's entry facts (its owner's and controller's indices; whether it is a sea zone, lies in
// the empire and has an owner that counts as a country: index 0 and "XXX" do not; Kept set, so that
// no key is 0) and, under terra incognita, whether the unit's owner discovered it.
// The province is provinceOf()'s, asked for under terra incognita alone.
template <class ProvinceOf>
[[gnu::always_inline]] inline uint64_t BaseEntryKey(const SUnitEntryFacts& unitFacts, const ProvinceOf& provinceOf,
                                                   const SProvinceEntryFacts& entry) {
    uint64_t key = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // The entry's first five bytes are these fields in this order: one load.
        static_assert(offsetof(SProvinceEntryFacts, controller) == 2 && offsetof(SProvinceEntryFacts, facts) == 4);
        std::memcpy(&key, &entry, sizeof key);
        key &= 0xFF'FFFF'FFFFu;
    } else {
        key = uint64_t{static_cast<uint16_t>(entry.owner)} | uint64_t{static_cast<uint16_t>(entry.controller)} << 16 |
              uint64_t{entry.facts} << 32;
    }
    if (!unitFacts.hidden) return key;
    return key | uint64_t{provinceOf().IsDiscoveredBy(*unitFacts.owner)} << 40;
}

template <class ProvinceOf>
[[gnu::always_inline]] inline bool CUnitEntry::KeptBaseAnswer(const ProvinceOf& provinceOf,
                                                             const SProvinceEntryFacts& entry) {
    const uint64_t key = BaseEntryKey(m_facts, provinceOf, entry);
    // The top bits of the key times the golden ratio pick the entry.
    static_assert(std::has_single_bit(std::tuple_size_v<decltype(m_known)>));
    constexpr int KnownBits = std::countr_zero(std::tuple_size_v<decltype(m_known)>);
    SKnownAnswer& known = m_known[(key * 0x9E3779B97F4A7C15u) >> (64 - KnownBits)];
    if (known.key == key) return known.answer;
    return LearnBaseAnswer(provinceOf(), known, key);
}

template <class ProvinceOf>
[[gnu::always_inline]] inline bool CUnitEntry::MayEnterInlineOf(const ProvinceOf& provinceOf,
                                                               const SProvinceEntryFacts& entry) {
    if (!m_army || !entry.IsKept()) return MayEnterByRules(provinceOf());
    // The army's own rule for sea zones decides alone, and needs a navy there: a sea zone without
    // units is refused without a further look.
    if (entry.IsSeaZone()) {
        const CProvince& province = provinceOf();
        return !province.GetUnits().IsEmpty() && ArmyMayBoard(province);
    }
    // The army's own rule for land: an army told to leave may enter its location owner's land; the
    // base rule decides the rest.
    if (m_facts.leaving && entry.owner == m_facts.leavingOwner) return true;
    return KeptBaseAnswer(provinceOf, entry);
}

[[gnu::always_inline]] inline bool CUnitEntry::MayEnterInline(const CProvince& province,
                                                             const SProvinceEntryFacts& entry) {
    return MayEnterInlineOf([&province]() -> const CProvince& { return province; }, entry);
}

[[gnu::always_inline]] inline bool CUnitEntry::MayEnterInline(const CProvince& province) {
    return MayEnterInline(province, province.GetEntryFacts());
}
