// The computer player's three valuations of a modifier set: its worth placed in a province, the
// country's average liking of the types it touches, and its value-weighted worth for a country. Each
// walks the set's values by type index and weighs each type by how much the country needs it; the
// tables are the game's tuning. Every product is a fixed-point product truncated toward zero, several
// factors applied left to right.
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "country/country.h"
#include "country/countrytag.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/modifier.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technologystatus.h"
#include "map/province.h"

// The measures of the country that the tables read. A set weighed for no country (a province without
// owner) reads zeros. The measures that walk the country's provinces are taken when a table first
// reads one: most sets touch none of them.
struct CModifierCountryMeasure::SNeeds {
    const CCountry* country = nullptr;
    CFixedPoint land;
    int32_t cities = 0;
    int32_t owned = 0;
    int32_t faithful = 0;
    int32_t ownerAreas = 0;
    CFixedPoint stability, inflation, badboy, badboyLimit;
    CFixedPoint colonists, missionaries, spies, merchants;
    CFixedPoint tradeEfficiency, infantryFire;
    bool religiousGovernment = false;
    bool blockade = false;

    CFixedPoint Naval() const { return Taken(m_naval, &CCountry::GetNavalInterest); }
    CFixedPoint Trade() const { return Taken(m_trade, &CCountry::GetTradeInterest); }
    CFixedPoint Production() const { return Taken(m_production, &CCountry::GetProductionInterest); }
    CFixedPoint Colonial() const { return Taken(m_colonial, &CCountry::GetColonialInterest); }
    CFixedPoint DirectTax() const { return Taken(m_directTax, &CCountry::GetDirectTaxIncome); }
    int32_t Area() const {
        if (!m_area) m_area = country ? country->GetNumProvincesInCapitalArea() : 0;
        return *m_area;
    }

    bool IsSpreadOut() const { return Area() < cities / 2; }
    bool IsReligiouslyMixed() const { return faithful < owned; }

private:
    CFixedPoint Taken(std::optional<CFixedPoint>& kept, CFixedPoint (CCountry::*measure)() const) const {
        if (!kept) kept = country ? (country->*measure)() : CFixedPoint();
        return *kept;
    }

    mutable std::optional<CFixedPoint> m_naval, m_trade, m_production, m_colonial, m_directTax;
    mutable std::optional<int32_t> m_area;
};

namespace {

using SCountryNeeds = CModifierCountryMeasure::SNeeds;

CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

CFixedPoint Whole(int32_t n) {
    return CFixedPoint(n);
}

// x × y, truncated toward zero.
CFixedPoint Mul(CFixedPoint x, CFixedPoint y) {
    CFixedPoint product;
    x.Multiply(y, product);
    return product;
}

// raw × 1000 / divisorRaw in 64 bits, truncated (the tables' "v × 1000 ÷ d").
CFixedPoint RawQuotient(CFixedPoint v, int32_t divisorRaw) {
    return Fixed(static_cast<int32_t>(static_cast<int64_t>(v.GetRaw()) * 1000 / divisorRaw));
}

SCountryNeeds NeedsOf(const CCountry* country) {
    SCountryNeeds needs;
    if (!country) return needs;
    needs.country = country;
    needs.land = country->GetLandInterest();
    needs.cities = country->GetNumCities();
    needs.owned = static_cast<int32_t>(country->GetOwnedProvinces().size());
    needs.faithful = country->GetProvinceCountOfReligion(country->GetReligion());
    needs.ownerAreas = static_cast<int32_t>(country->GetOwnerAreas().size());
    country->GetStability(needs.stability);
    country->GetInflation(needs.inflation);
    country->GetBadboy(needs.badboy);
    needs.badboyLimit = country->GetBadboyLimit();
    const CModifier& modifier = country->GetModifier();
    needs.colonists = modifier.GetValue(MODIFIER_COLONISTS);
    needs.missionaries = modifier.GetValue(MODIFIER_MISSIONARIES);
    needs.spies = modifier.GetValue(MODIFIER_SPIES);
    needs.merchants = modifier.GetValue(MODIFIER_MERCHANTS);
    needs.tradeEfficiency = country->GetTradeEfficiency();
    needs.infantryFire = country->GetTechnologyStatus().GetInfantryFire();
    needs.blockade = country->GetTechnologyStatus().HasBlockade();
    needs.religiousGovernment = country->GetGovernment().IsReligious();
    return needs;
}

const CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// The types that every table weighs alike: the minimum revolt risk, land and naval attrition, the
// direct tax (except in the province worth), the three cost types and every type a technology table
// appended.
bool IsPlainType(int32_t type, bool withDirectTax) {
    return type == 1 || type == 51 || type == 52 || (withDirectTax && type == 84) || type == 85 || type == 86 ||
           type == 87 || type > 89;
}

// v, or v × 0.01 when the country is spread out.
CFixedPoint SpreadScaled(CFixedPoint v, const SCountryNeeds& needs) {
    return needs.IsSpreadOut() ? Mul(v, Fixed(10)) : v;
}

CFixedPoint ProvinceContribution(int32_t type, CFixedPoint v, const CProvince& province, const SCountryNeeds& needs) {
    if (IsPlainType(type, false)) return v;
    switch (type) {
        case 7:
        case 84: return Mul(Mul(v, Whole(20)), province.GetBaseTax());
        case 6: return Mul(v, Whole(50));
        case 2:
        case 3: return Mul(-v, Whole(5));
        case 9: return Mul(-v, Fixed(200));
        case 12:
        case 13: return Mul(v, Mul(Whole(100), needs.inflation));
        case 32: return Mul(v, Whole(10));
        case 35:
        case 36: return Mul(v, Whole(2));
        case 39: return Mul(v, Fixed(250));
        case 40: return SpreadScaled(v, needs);
        case 58: return Mul(v, Whole(200));
        case 59: return Mul(SpreadScaled(v, needs), Whole(200));
        case 60:
        case 61: return Mul(v, Whole(-200));
        case 66: return v;
        case 69: return Mul(v, needs.tradeEfficiency);
        case 70: return Whole(province.GetFortWorth());
        case 75: return Mul(-SpreadScaled(v, needs), Fixed(1500));
        case 76: return Mul(-v, Fixed(1500));
        default: return Mul(v, Fixed(1));
    }
}

CFixedPoint PreferenceWeight(int32_t type, CFixedPoint v, const SCountryNeeds& needs) {
    if (IsPlainType(type, true)) return Fixed(500);
    const bool mixed = needs.IsReligiouslyMixed();
    switch (type) {
        case 2:
        case 3:
        case 72: return mixed ? Fixed(750) : CFixedPoint();
        case 4:
        case 22: return needs.Trade();
        case 5:
        case 7:
        case 8: return needs.Production();
        case 10: return mixed || needs.religiousGovernment ? Fixed(750) : CFixedPoint();
        case 11: return needs.stability < Whole(3) ? Whole(1) : CFixedPoint();
        case 12: return CFixedPoint();
        case 15:
            if (needs.Area() == 0) return CFixedPoint();
            return needs.colonists > Whole(2) ? needs.Colonial() / Whole(2) : needs.Colonial();
        case 16:
            if (needs.missionaries < Whole(1) && int64_t{10} * needs.faithful < int64_t{6} * needs.owned &&
                needs.DirectTax() > CDefines::GetInstance().GetEconomy(23))
                return Whole(1);
            return needs.religiousGovernment ? Fixed(750) : CFixedPoint();
        case 17:
        case 19:
        case 77: return Fixed(500);
        case 18: return needs.merchants < Whole(4) ? needs.Trade() : CFixedPoint();
        case 25: return needs.Colonial();
        case 29: return needs.missionaries > CFixedPoint() && mixed ? Whole(1) : CFixedPoint();
        case 33: case 41: case 58: case 63: case 64: case 79: case 88: case 89: return needs.land;
        case 34: case 42: case 65: case 80: return needs.Naval();
        case 36:
        case 37:
        case 38: return needs.cities > 5 ? needs.land : CFixedPoint();
        case 57: return needs.ownerAreas > 1 && needs.owned > 20 ? needs.Colonial() : CFixedPoint();
        case 59: return needs.IsSpreadOut() ? needs.Naval() : CFixedPoint();
        case 60: return -needs.land;
        case 61: return -needs.Naval();
        case 62: return needs.infantryFire > Whole(1) ? needs.land : CFixedPoint();
        case 68: return needs.spies;
        case 71: return needs.blockade ? needs.Naval() : CFixedPoint();
        case 73:
            if (v > CFixedPoint()) return Whole(-1);
            return needs.badboy > CFixedPoint() ? needs.badboy / needs.badboyLimit : CFixedPoint();
        default: return Whole(1);
    }
}

CFixedPoint CountryContribution(int32_t type, CFixedPoint v, const SCountryNeeds& needs) {
    if (IsPlainType(type, true)) {
        const bool percent = type < CModifierDefinition::GetDefinitionCount() &&
                             CModifierDefinition::GetDefinition(type).IsPercent();
        return Mul(v, Whole(percent ? -20 : 20));
    }
    const bool mixed = needs.IsReligiouslyMixed();
    switch (type) {
        case 2:
        case 3: return Fixed(500);
        case 4: return Mul(Mul(v, Whole(100)), needs.Trade());
        case 5: return Mul(Mul(v, Whole(10)), needs.Production());
        case 7:
        case 8: return Mul(v, Mul(Whole(25), needs.Production()));
        case 9: return Mul(-v, Fixed(10));
        case 10: return Mul(-v, Whole(2));
        case 11: return needs.stability < Whole(3) ? Mul(v, Fixed(2500)) : CFixedPoint();
        case 12: return Mul(v, Whole(1) + Mul(Whole(4), needs.inflation));
        case 15: return needs.Area() == 0 ? CFixedPoint() : v;
        case 16: case 17: case 18: case 19: case 62: case 63: return v;
        case 22: return Mul(v, Mul(Whole(2000), needs.Trade()));
        case 25: return Mul(v, Mul(Whole(2000), needs.Colonial()));
        case 29: return needs.missionaries > CFixedPoint() && mixed ? Mul(v, Whole(1500)) : v;
        case 33: case 88: case 89: return Mul(Mul(v, Whole(4)), needs.land);
        case 34: return Mul(Mul(v, Whole(4)), needs.Naval());
        case 36: case 41: case 79: return Mul(Mul(v, Whole(3)), needs.land);
        case 42: case 80: return Mul(Mul(v, Whole(3)), needs.Naval());
        case 57: return Mul(v, Mul(Whole(10), needs.Colonial()));
        case 58: return Mul(Mul(v, Whole(300)), needs.land);
        case 59: return needs.IsSpreadOut() ? Mul(Mul(v, Whole(300)), needs.Naval()) : v;
        case 60: return Mul(Mul(-v, Whole(30)), needs.land);
        case 61: return Mul(Mul(-v, Whole(30)), needs.Naval());
        case 64: return Mul(v, Fixed(1500));
        case 65: return Mul(v, needs.Naval() / Whole(2));
        case 68: return Mul(v, Mul(Whole(100), needs.spies));
        case 71: return Mul(v, Mul(Whole(4), needs.Naval()));
        case 73:
            if (v > CFixedPoint()) return RawQuotient(v, -2000);
            if (needs.badboy <= CFixedPoint()) return CFixedPoint();
            return Mul(v, Mul(Whole(-2000), needs.badboy / needs.badboyLimit));
        case 74: return RawQuotient(v, 2000);
        case 77: return Mul(v, Whole(500));
        default: return v;
    }
}

// Calls visit(index) for each marked index below count, in increasing order: every value that is not
// 0 is marked, so the walk meets each of them in type order, and a marked 0 among them.
template <class Visit>
void ForEachMarked(const uint64_t* marks, size_t count, Visit visit) {
    for (size_t word = 0; word * 64 < count; ++word) {
        for (uint64_t bits = marks[word]; bits != 0; bits &= bits - 1) {
            const size_t index = word * 64 + static_cast<size_t>(std::countr_zero(bits));
            if (index >= count) return;
            visit(index);
        }
    }
}

// The liking of a set: the average of the weights of its types that hold a value (0 for none).
CFixedPoint AverageWeight(int64_t total, int64_t count) {
    if (count == 0) return CFixedPoint();
    return Fixed(static_cast<int32_t>(total * 1000 / (count * 1000)));
}

// The liking and the worth of a set's values (by type index) against the measures; the marks are the
// set's marks of the values that may not be 0.
CFixedPoint PreferenceAgainst(const std::vector<CFixedPoint>& values, const uint64_t* marks,
                              const SCountryNeeds& needs) {
    int64_t total = 0;
    int64_t count = 0;
    ForEachMarked(marks, values.size(), [&](size_t index) {
        const CFixedPoint v = values[index];
        if (v == CFixedPoint()) return;
        total += PreferenceWeight(static_cast<int32_t>(index), v, needs).GetRaw();
        ++count;
    });
    return AverageWeight(total, count);
}

CFixedPoint WorthAgainst(const std::vector<CFixedPoint>& values, const uint64_t* marks, const SCountryNeeds& needs) {
    CFixedPoint worth;
    ForEachMarked(marks, values.size(), [&](size_t index) {
        const CFixedPoint v = values[index];
        if (v != CFixedPoint()) worth += CountryContribution(static_cast<int32_t>(index), v, needs);
    });
    return worth;
}

}  // namespace

CModifierCountryMeasure::CModifierCountryMeasure(const CCountryTag& tag)
    : m_needs(std::make_unique<SNeeds>(NeedsOf(CountryOf(tag)))) {}

CModifierCountryMeasure::~CModifierCountryMeasure() = default;

CFixedPoint CModifierCountryMeasure::GetPreferenceOfTypes(std::span<const int32_t> signedTypes) const {
    // A weight reads of a value only its sign: 0.001 of that sign stands for it.
    int64_t total = 0;
    for (const int32_t signedType : signedTypes)
        total += PreferenceWeight(signedType / 2, Fixed(signedType % 2 == 1 ? 1 : -1), *m_needs).GetRaw();
    return AverageWeight(total, static_cast<int64_t>(signedTypes.size()));
}

CFixedPoint CModifier::GetProvinceWorth(const CProvince& province) const {
    const SCountryNeeds needs = NeedsOf(CountryOf(province.GetOwner()));
    CFixedPoint worth;
    for (int32_t type = 0; type < GetCount(); ++type)
        worth += ProvinceContribution(type, GetValue(type), province, needs);
    return worth;
}

CFixedPoint CModifier::GetCountryPreference(const CCountryTag& tag) const {
    return PreferenceAgainst(m_values, Marks(), NeedsOf(CountryOf(tag)));
}

CFixedPoint CModifier::GetCountryWorth(const CCountryTag& tag) const {
    return WorthAgainst(m_values, Marks(), NeedsOf(CountryOf(tag)));
}

CFixedPoint CModifier::GetCountryPreference(const CModifierCountryMeasure& measure) const {
    return PreferenceAgainst(m_values, Marks(), measure.GetNeeds());
}

CFixedPoint CModifier::GetCountryWorth(const CModifierCountryMeasure& measure) const {
    return WorthAgainst(m_values, Marks(), measure.GetNeeds());
}
