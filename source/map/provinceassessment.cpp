// Small valuations of a province that other subsystems read: the attrition a country's troops suffer
// there, the manpower and export-duty base it gives its owner, its overall value, and the computer
// player's tests of its neighbourhood. Pure functions of the province, its template's passable
// adjacencies and the countries involved.
#include <algorithm>
#include <cstdint>

#include "country/country.h"
#include "definitions/modifierdefinition.h"
#include "definitions/staticmodifier.h"
#include "map/centeroftrade.h"
#include "map/province.h"
#include "map/provincetemplate.h"

namespace {

CCountry* CountryOf(const CCountryTag& tag) {
    return tag.IsValid() ? tag.GetCountry() : nullptr;
}

// x × y / 1000 in 64 bits, truncated toward zero.
CFixedPoint Product(CFixedPoint x, CFixedPoint y) {
    CFixedPoint product;
    x.Multiply(y, product);
    return product;
}

bool IsLandProvince(const CProvince& province) {
    return province.GetTemplate().IsLand();
}

}  // namespace

// Winter attrition stays in the sum only for a country at war with the owner. For others it is
// subtracted again, and an invalid tag counts as not at war.
void CProvince::GetAttrition(CFixedPoint& out, const CCountryTag& tag) const {
    out = m_modifier.GetValue(MODIFIER_ATTRITION);
    if (!m_winterModifier) return;
    const CCountry* country = CountryOf(tag);
    const bool atWarWithOwner = country && country->IsAtWarWith(m_owner);
    if (!atWarWithOwner) out -= m_winterModifier->GetValue(MODIFIER_ATTRITION);
}

void CProvince::GetManpowerContribution(CFixedPoint& out) const {
    GetManpowerContribution(out, CountryOf(m_owner));
}

// A null owner just leaves out the country-wide modifier. With 2.000 from the city-scaled base,
// 0.500 local manpower and modifiers of 0.250 and 0.250, the result is 2.500 × 1.500 = 3.750.
void CProvince::GetManpowerContribution(CFixedPoint& out, const CCountry* owner) const {
    CFixedPoint manpower = Product(m_manpower, GetCitySizeFactorEighth());
    manpower += GetYieldValue(YIELD_LOCAL_MANPOWER);
    CFixedPoint factor = CFixedPoint::FromRaw(1000) + GetYieldValue(YIELD_LOCAL_MANPOWER_MODIFIER);
    if (owner) factor += owner->GetModifier().GetValue(MODIFIER_GLOBAL_MANPOWER_MODIFIER);
    // Clamped before the multiplication, because a negative sum times a negative factor would come
    // out positive and slip past the final clamp.
    factor = std::max(factor, CFixedPoint());
    out = std::max(Product(manpower, factor), CFixedPoint());
}

void CProvince::GetExportDutyBase(CFixedPoint& out) const {
    out = CFixedPoint();
    const CCountry* owner = CountryOf(m_owner);
    // An occupied or besieged province yields zero, as does one without a valid owner.
    if (!owner || m_controller.GetIndex() != m_owner.GetIndex() || HasSiege()) return;
    // Raw values are thousandths, so colony level 3 becomes 3.000, while a city gets its size
    // factor plus a flat 10.
    const CFixedPoint base = IsCity() ? GetCitySizeFactor() + CFixedPoint(10)
                                      : CFixedPoint::FromRaw(GetColonySizeLevel() * 1000);
    out = Product(base, owner->GetTradeEfficiency());
}

// Base tax 5, manpower 3, a centre of trade here and fort level 2 give 5 + 3 + 1 + 10 + 2 = 21,
// halved to 10 overseas. Tax and manpower become integers separately, so their fractions never add
// up to an extra point.
int32_t CProvince::GetProvinceValue() const {
    if (!m_owner.IsValid()) return 1;
    if (IsColony()) return 2;
    int32_t value = m_baseTax.ToInt() + m_manpower.ToInt() + 1;
    // The location test gives the bonus to the centre's own province, not to others that merely
    // point to it.
    if (m_centerOfTrade && m_centerOfTrade->GetLocation() == this) value += 10;
    value += GetFortLevel();
    // Overseas: measured against the owner's capital only, by owner area and continent.
    const CCountry* owner = CountryOf(m_owner);
    const CProvince* capital = owner ? owner->GetCapitalProvince() : nullptr;
    // Both area and continent must differ; sharing either with the capital keeps the full value.
    if (capital && m_ownerArea != capital->GetOwnerArea() && m_continent != capital->GetContinent()) value /= 2;
    return std::max(value, 1);
}

CFixedPoint CProvince::GetValueFor(const CCountryTag& tag) const {
    const CFixedPoint value(GetProvinceValue());
    return IsCore(tag) ? value + value : value;
}

// The quotient is held in thousandths before scaling to percent, so 1 of 3 gives 0.333 and then
// 33.3. A total of zero or less returns 1 without dividing.
CFixedPoint CProvince::GetValueShare(int32_t total) const {
    if (total <= 0) return CFixedPoint(1);
    CFixedPoint share;
    (CFixedPoint(GetProvinceValue()) / CFixedPoint(total)).Multiply(CFixedPoint(100), share);
    return share;
}

// A capital with three land neighbours, two under other owners, scores 6 + 2 = 8; with no land
// neighbour it scores 6 + 1 = 7.
int32_t CProvince::GetFortWorth() const {
    const CCountry* owner = CountryOf(m_owner);
    int32_t worth = owner && owner->GetCapitalId() == m_id ? 6 : 1;
    bool landNeighbour = false;
    // The predicate works through its captures and returns false throughout, so no neighbour
    // counts as a match and all get tallied.
    BordersWhere([this, &worth, &landNeighbour](const CProvince& neighbour) {
        if (!IsLandProvince(neighbour)) return false;
        landNeighbour = true;
        if (neighbour.GetOwner().GetIndex() != m_owner.GetIndex()) ++worth;
        return false;
    });
    return landNeighbour ? worth : worth + 1;
}

// War is tested between the two controllers, so an occupied province looks for its occupier's
// enemies. With withUnits set, units of any nationality in the neighbour suffice.
bool CProvince::HasEnemyNeighbour(bool withUnits) const {
    if (!m_owner.IsValid()) return false;
    return BordersWhere([this, withUnits](const CProvince& neighbour) {
        if (!IsLandProvince(neighbour) || !neighbour.GetOwner().IsValid()) return false;
        const CCountry* controller = CountryOf(neighbour.GetController());
        if (!controller || !controller->IsAtWarWith(m_controller)) return false;
        return !withUnits || neighbour.GetUnits().GetCount() > 0;
    });
}

// Hostility is judged for the given tag, whoever holds this province, and neighbours are not
// filtered by terrain or ownership.
bool CProvince::BordersEnemyOf(const CCountryTag& tag) const {
    const CCountry* country = CountryOf(tag);
    if (!country) return false;
    return BordersWhere([&tag, country](const CProvince& neighbour) {
        const CCountryTag& controller = neighbour.GetController();
        return controller.GetIndex() != tag.GetIndex() && country->IsAtWarWith(controller);
    });
}
