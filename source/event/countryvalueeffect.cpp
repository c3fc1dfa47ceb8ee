// The country value effects: running them through the country's changers, and their descriptions.
#include "event/countryvalueeffect.h"

#include <cmath>
#include <cstdint>

#include "base/conversions.h"
#include "country/country.h"
#include "event/effecttext.h"
#include "event/eventscope.h"
#include "map/province.h"
#include "military/subunit.h"

namespace {

// The ledger categories of event money.
constexpr int32_t IncomeEvent = 8;
constexpr int32_t ExpenseEvents = 20;

// A share (1.000 = 100 %) in percent points without its sign, the change's direction and the scope's
// province: the description of prestige and the traditions.
std::string DescribePercent(CEventScope& scope, const char* key, CFixedPoint value, int32_t decimals) {
    // The raw value counts thousandths, so raw -250 is -0.250 and gives 25 percent points. The
    // sign is dropped here because the direction entry below carries it; keeping it in both places
    // would state a loss twice.
    const float percent = std::fabs(static_cast<float>(value.GetRaw()) / 1000.0f * 100.0f);
    // An effect run for a country alone has no province, and WHERE is then filled with empty text
    // instead of being left out.
    const CProvince* province = scope.GetProvince();
    return FormatEffectText(key, {{"VALUE", FloatToString(percent, decimals)},
                                  Direction(value.GetRaw() < 0),
                                  {"WHERE", province ? province->GetName() : std::string()}});
}

}  // namespace

// Resolves the scope's tag anew on each call and logs nothing when it finds no country. The
// Execute methods of this file therefore test the result and quietly do nothing on null, while the
// diplomatic effects wrap this function to add a log line.
CCountry* ScopeCountry(const CEventScope& scope) {
    return scope.GetCountry().GetCountry();
}

std::string CTreasuryEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "TREASURY_EFFECT");
}

void CTreasuryEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    if (!country) return;
    // The sign picks the side of the ledger, and the expense side is handed a positive amount: raw
    // -50000 (-50.000) is booked as an expense of 50000.
    if (m_value.GetRaw() > 0) country->AddIncome(IncomeEvent, m_value);
    // The magnitude of the lowest value would wrap to itself, a gain: it is held at the highest.
    else country->AddExpense(ExpenseEvents, CFixedPoint::FromRaw(m_value.GetRaw() == INT32_MIN ? INT32_MAX : -m_value.GetRaw()));
}

std::string CPrestigeEffect::GetOwnDescription(CEventScope& scope) const {
    // Two decimals keep the smallest step visible: raw 1 is 0.001, which is 0.1 percent points.
    return DescribePercent(scope, "PRESTIGE_EFFECT", m_value, 2);
}

void CPrestigeEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->ChangePrestige(m_value);
}

std::string CInflationEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "INFLATION_EFFECT");
}

void CInflationEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->AddInflation(m_value);
}

std::string CStabilityEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "STABILITY_EFFECT");
}

void CStabilityEffect::Execute(CEventScope& scope) const {
    // The value of an integer effect is a plain integer that already counts thousandths, so it
    // goes through FromRaw unscaled: one step of stability is 1000. Multiplying it again would
    // push even one step past the bounds.
    if (CCountry* country = ScopeCountry(scope)) country->ChangeStability(CFixedPoint::FromRaw(m_value));
}

std::string CWarexhaustionEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "WAREXHAUSTION_EFFECT");
}

void CWarexhaustionEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->AddWarExhaustion(m_value);
}

std::string CManpowerEffect::GetOwnDescription(CEventScope&) const {
    return FormatEffectText("MANPOWER_EFFECT", {{"VALUE", FormatThousands(m_value)}, Direction(m_value.GetRaw() < 0)});
}

void CManpowerEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->AddManpower(m_value);
}

std::string CArmyTraditionEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribePercent(scope, "ARMYTRADITION_EFFECT", m_value, 1);
}

void CArmyTraditionEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->AddArmyTradition(m_value);
}

std::string CNavyTraditionEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribePercent(scope, "NAVYTRADITION_EFFECT", m_value, 1);
}

void CNavyTraditionEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->AddNavyTradition(m_value);
}

std::string CBadboyEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "BADBOY_EFFECT");
}

void CBadboyEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->ChangeBadboy(m_value);
}

std::string CLoanSizeEffect::GetOwnDescription(CEventScope&) const {
    return FormatEffectText("LOAN_SIZE", {{"SIZE", FixedToStringGeneral(m_value)}});
}

void CLoanSizeEffect::Execute(CEventScope& scope) const {
    // The loan size is a plain integer, not a fixed-point number, so the thousandths are divided
    // away: 200000 becomes 200. Integer division drops any remainder.
    if (CCountry* country = ScopeCountry(scope)) country->SetLoanSize(m_value / 1000);
}

std::string CPoolEffect::GetOwnDescription(CEventScope& scope) const {
    // The key is a bare pointer that the effect does not own. It stays valid because the
    // subclasses pass string literals; a key taken from a temporary string would dangle by the
    // time the description is asked for.
    return GetValueDescription(scope, m_key);
}

void CPoolEffect::Execute(CEventScope& scope) const {
    // The pool index chosen by the subclass constructor selects the number to change. The value is
    // in thousandths like the pool's bounds, so two envoys are 2000 against the upper bound of
    // 5.000.
    if (CCountry* country = ScopeCountry(scope)) country->AddToPool(m_pool, CFixedPoint::FromRaw(m_value));
}
