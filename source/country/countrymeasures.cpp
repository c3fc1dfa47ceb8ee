// What the computer player measures of a country: counts taken from its owned provinces, its tax over
// the provinces it holds, its badboy limit and the five interests (land, naval, production, trade,
// colonial) by which the worth of modifier sets is weighed.
//
// The counts are taken from the owned list when asked; the statistics that the country's monthly
// pass will keep (further centre-of-trade counts, colonial statistics) enter the interests as the
// country's counters give them, 0 until that pass fills them.
#include <algorithm>
#include <cstdint>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/province.h"

namespace {

constexpr int32_t One = 1000;

CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

CFixedPoint Product(CFixedPoint x, CFixedPoint y) {
    CFixedPoint product;
    x.Multiply(y, product);
    return product;
}

// The province of an owned id; none outside the game's table.
const CProvince* ProvinceOf(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || id <= 0 || id >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(id);
}

}  // namespace

int32_t CCountry::GetNumProvincesInCapitalArea() const {
    const CProvince* capital = GetCapitalProvince();
    if (!capital || !capital->GetOwnerArea()) return 0;
    int32_t count = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetOwner().IsValid() && province->GetOwnerArea() == capital->GetOwnerArea())
            ++count;
    }
    return count;
}

CFixedPoint CCountry::GetYearlyTaxIncome() const {
    CFixedPoint total;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetController() == m_tag) total += province->GetTaxIncome();
    }
    return total;
}

CFixedPoint CCountry::GetDirectTaxIncome() const {
    CFixedPoint total;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetController() == m_tag)
            total += Product(province->GetTaxIncome(), province->GetModifier().GetValue(MODIFIER_DIRECT_TAX_PERCENTAGE));
    }
    return total;
}

CFixedPoint CCountry::GetBadboyLimit() const {
    return CDefines::GetInstance().GetCountry(5) + m_modifier.GetValue(MODIFIER_BADBOY_LIMIT);
}

CFixedPoint CCountry::GetLandInterest() const {
    CFixedPoint interest;
    m_maxManpower.Divide(static_cast<int32_t>(std::clamp<int64_t>(int64_t{2} * m_numCities * One, 0, INT32_MAX)),
                         interest);
    return std::min(interest, Fixed(One));
}

CFixedPoint CCountry::GetNavalInterest() const {
    return std::min(Fixed(660), CFixedPoint(0.1f * static_cast<float>(GetNumProvincesInCapitalArea())));
}

CFixedPoint CCountry::GetProductionInterest() const {
    CFixedPoint taxPerCity;
    Product(Fixed(150), GetYearlyTaxIncome()).Divide(static_cast<int32_t>(std::min<int64_t>(int64_t{m_numCities} * One, INT32_MAX)),
                                                   taxPerCity);
    const CFixedPoint interest = Fixed(10) + Product(Fixed(400), GetProductionEfficiency()) +
                                 Product(Fixed(500), std::min(taxPerCity, Fixed(One)));
    return std::min(interest, Fixed(One));
}

CFixedPoint CCountry::GetTradeInterest() const {
    int32_t ownCenters = 0;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetCenterOfTrade() && province->GetCenterOfTrade()->GetLocation() == province)
            ++ownCenters;
    }
    CFixedPoint centerShare;
    CFixedPoint(5 * std::min(ownCenters, 100'000)).Divide(One, centerShare);
    const CFixedPoint interest = Fixed(10) + CFixedPoint(0.1f * static_cast<float>(GetNumOwnedCentersOfTrade())) +
                                 std::min(Fixed(600), centerShare) +
                                 CFixedPoint(0.05f * static_cast<float>(GetTotalMerchants())) +
                                 Product(Fixed(50), GetTradeEfficiency());
    return std::min(interest, Fixed(One));
}

CFixedPoint CCountry::GetColonialInterest() const {
    CFixedPoint interest = Fixed(10) + Product(Fixed(100), m_modifier.GetValue(MODIFIER_COLONISTS));
    const int32_t area = GetNumProvincesInCapitalArea();
    if (m_numCities > 2 && area > m_numCities / 2) interest += Fixed(200);
    return std::min(interest, Fixed(One));
}
