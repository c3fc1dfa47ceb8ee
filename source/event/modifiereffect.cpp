// The modifier effects: adding and removing timed modifiers, and their descriptions.
#include "event/modifiereffect.h"

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/staticmodifier.h"
#include "event/countryvalueeffect.h"
#include "event/effecttext.h"
#include "event/eventscope.h"
#include "map/province.h"

namespace {

// The name of the scope's province, or of its country; empty when the scope has none.
std::string ProvinceName(const CEventScope& scope) {
    // An empty name does not suppress the description: with a known modifier the text is still
    // built, with nothing in "WHERE".
    const CProvince* province = scope.GetProvince();
    return province ? province->GetName() : std::string();
}

// Goes through ScopeCountry, as the Execute methods of the country effects do, so the text names
// the country that is changed.
std::string CountryName(const CEventScope& scope) {
    const CCountry* country = ScopeCountry(scope);
    return country ? country->GetName() : std::string();
}

// Shared by the province and country variants, which differ just in the name they pass as "WHERE".
// The duration is shown as the plain number of days, and "EFFECT" lists the modifier's values.
std::string DescribeAdded(const CStaticModifier* modifier, int32_t duration, const std::string& where) {
    // The modifier is null when its name was not found, and the empty text keeps such an effect
    // out of the description.
    if (!modifier) return std::string();
    return FormatEffectText("MODIFIER_ADDED", {{"WHERE", where},
                                               {"WHAT", modifier->GetName()},
                                               {"LONG", IntToString(duration)},
                                               {"EFFECT", modifier->GetValuesText()}});
}

std::string DescribeRemoved(const CStaticModifier* modifier, const std::string& where) {
    if (!modifier) return std::string();
    return FormatEffectText("MODIFIER_REMOVED", {{"WHERE", where}, {"WHAT", modifier->GetName()}});
}

}  // namespace

std::string CAddProvinceModifierEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeAdded(m_modifier, m_duration, ProvinceName(scope));
}

void CAddProvinceModifierEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    // Adding hands over the tag and the duration, whereas removing hands over the modifier itself.
    if (province && m_modifier) province->AddTimedModifier(m_modifier->GetTag(), m_duration);
}

std::string CAddCountryModifierEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeAdded(m_modifier, m_duration, CountryName(scope));
}

void CAddCountryModifierEffect::Execute(CEventScope& scope) const {
    // A scope may have no country, and the modifier may be unknown; either one makes the effect a
    // no-op.
    CCountry* country = ScopeCountry(scope);
    if (country && m_modifier) country->AddTimedModifier(m_modifier->GetTag(), m_duration);
}

std::string CRemoveProvinceModifierEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeRemoved(m_modifier, ProvinceName(scope));
}

void CRemoveProvinceModifierEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    // No duration plays a part here: copies that still have days to run go as well.
    if (province && m_modifier) province->RemoveTimedModifier(*m_modifier);
}

std::string CRemoveCountryModifierEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeRemoved(m_modifier, CountryName(scope));
}

// Totals read directly after this call can still include the modifier, so later effects of the
// same event should not count on the reduced values.
void CRemoveCountryModifierEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    if (country && m_modifier) country->RemoveTimedModifier(*m_modifier);
}
