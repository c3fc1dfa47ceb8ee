// The country identity effects: reading their names, running them through the recording setters, and
// their descriptions.
#include "event/countryidentityeffect.h"

#include <vector>

#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/culture.h"
#include "definitions/flags.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/policy.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "event/countryvalueeffect.h"
#include "event/effecttext.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/token.h"

namespace {

// The definition found for the value; a name that none has is logged and gives none.
template <class TDefinition>
TDefinition* Found(TDefinition* definition, const char* kind, const CToken& value) {
    // SetValue calls this while the effect is read, so a bad name is logged then and not at each
    // run. The null it returns is kept, and later gives an empty description and an execution that
    // changes nothing.
    if (!definition) LOG(LOG_ERROR) << "Unknown " << kind << " '" << value.GetText() << "' in an effect" << std::endl;
    return definition;
}

// The name of the province of the id; empty for an id outside the map.
std::string ProvinceName(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || id < 0 || id >= state->GetProvinceCount()) return std::string();
    const CProvince* province = state->GetProvince(id);
    // An id within the range can still have no province, which gives an empty name as well.
    return province ? province->GetName() : std::string();
}

// The name of a definition as its description shows it.
std::string NameOf(const CGovernment& government) { return government.GetName(); }
template <class TDefinition>
std::string NameOf(const TDefinition& definition) {
    // Needs GetLocalizedName on the definition. A government goes to the plain overload above
    // instead, since overload resolution prefers a non-template function for an exact match.
    return definition.GetLocalizedName();
}

// The key with the definition's name as its one parameter; empty without a definition.
template <class TDefinition>
std::string DescribeNamed(const char* key, const char* parameter, const TDefinition* definition) {
    if (!definition) return std::string();
    return FormatEffectText(key, {{parameter, NameOf(*definition)}});
}

// The recording setter of the scope's country called with the definition; nothing without either.
template <class TDefinition>
void SetOnCountry(const CEventScope& scope, const TDefinition* definition, void (CCountry::*setter)(const TDefinition&, bool)) {
    CCountry* country = ScopeCountry(scope);
    // Both checks sit here so that the effects built on this need none of their own: a missing
    // country or an unknown name simply changes nothing.
    if (country && definition) (country->*setter)(*definition, true);
}

}  // namespace

std::string CCapitalEffect::GetOwnDescription(CEventScope&) const {
    // The value is in thousandths, so 12000 names province 12.
    return FormatEffectText("CAPITAL_CHANGE", {{"NEW", ProvinceName(m_value / 1000)}});
}

void CCapitalEffect::Execute(CEventScope& scope) const {
    // The same division as in the description, so the text and the change mean the same province.
    if (CCountry* country = ScopeCountry(scope)) country->SetCapital(m_value / 1000, true);
}

std::string CPolicyEffect::GetOwnDescription(CEventScope&) const {
    // The sign picks the slider's end, with zero counting as right, so the number is shown without
    // it: -2000 becomes 2000 under the left text. Dividing before negating keeps the lowest 32-bit
    // value in range: -2147483648 gives 2147483000, where plain negation would overflow. A
    // negative value thereby loses its fraction, so -1500 shows as 1000.
    return FormatEffectText("POLICY_CHANGE", {{"SLIDER", m_value < 0 ? m_policy->GetLeftText() : m_policy->GetRightText()},
                                              Direction(false),
                                              // The magnitude in whole steps, which the lowest value has too.
                                              {"VALUE", FixedToStringGeneral(m_value < 0 ? -(m_value / 1000) * 1000 : m_value)}});
}

void CPolicyEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    const int32_t index = m_policy->GetIndex();
    const CPolicy* policy = country ? country->GetPolicy(index) : nullptr;
    // The value is a step from the present position, not a new position: from 2, a value of -3000
    // leads to -1. A policy found here implies that the country exists, so it needs no second
    // check.
    if (policy) country->SetPolicy(index, policy->GetPosition() + m_value / 1000, true);
}

std::string CTechnologyInvestmentEffect::GetOwnDescription(CEventScope&) const {
    // Unlike the policy text, the value keeps its sign here, and the sign also decides the
    // direction.
    return FormatEffectText("TECH_INVEST", {{"TECH", m_table->GetLocalizedName()},
                                            Direction(m_value < 0),
                                            {"VALUE", FixedToStringGeneral(m_value)}});
}

void CTechnologyInvestmentEffect::Execute(CEventScope& scope) const {
    // The raw value is passed without dividing by 1000, so a fraction survives: 2500 is not cut
    // down to 2.
    if (CCountry* country = ScopeCountry(scope))
        country->GetTechnologyStatus().Invest(*m_table, CFixedPoint::FromRaw(m_value));
}

void CTechnologyGroupEffect::SetValue(const CToken& value) {
    m_group = Found(CTechnologyDatabase::GetInstance().FindGroup(value.GetText()), "technology group", value);
}

std::string CTechnologyGroupEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("GROUP_CHANGE", "GROUP", m_group);
}

void CTechnologyGroupEffect::Execute(CEventScope& scope) const {
    SetOnCountry(scope, m_group, &CCountry::SetTechnologyGroup);
}

void CReligionEffect::SetValue(const CToken& value) {
    // Cleared first, because the heretic keyword skips the lookup and a religion from an earlier
    // value would otherwise remain.
    m_religion = nullptr;
    m_heretic = value.IsKind(KEYWORD_HERETIC);
    if (!m_heretic) m_religion = Found(CReligionDatabase::GetInstance().FindReligion(value.GetText()), "religion", value);
}

const CReligion* CReligionEffect::PickReligion(CEventScope& scope, const CReligion& current) const {
    // A named religion ignores the current one. It is null when the name was unknown, so both
    // callers check the result.
    if (!m_heretic) return m_religion;
    const CList<CReligion*>& group = current.GetGroup().GetReligions();
    std::vector<const CReligion*> religions;
    bool another = false;
    for (const CReligion* religion : group) {
        // The list also takes the current and the disabled religions; they are rejected in the
        // draw below, so they affect how many draws are needed but never win.
        religions.push_back(religion);
        another |= religion != &current && religion->IsEnabled();
    }
    // With no other enabled religion in the group the draw could never end: the religion stays.
    if (!another) return &current;
    // The current religion doubles as the mark for "nothing picked yet", which is what the loop
    // tests.
    const CReligion* picked = &current;
    while (picked == &current) {
        const auto index = static_cast<size_t>(scope.GetRandom().Next()) % religions.size();
        // Take a group of A (current), B (disabled) and C. A draw of 3 gives index 0 and picks A
        // again, 4 gives B and changes nothing, and 5 gives C and ends the loop.
        if (religions[index]->IsEnabled()) picked = religions[index];
    }
    return picked;
}

std::string CReligionEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    if (!province) {
        // For a country the heretic form has no effect in Execute, so it has no text either.
        if (m_heretic || !m_religion) return std::string();
        return FormatEffectText("RELIGION_CHANGE", {{"NEW", m_religion->GetLocalizedName()}});
    }
    // For the heretic form this draws from the scope's generator, so describing and then executing
    // in the same scope can arrive at different religions.
    const CReligion* religion = PickReligion(scope, province->GetReligion());
    if (!religion) return std::string();
    return FormatEffectText("RELIGION_CHANGE_PROV", {{"NEW", religion->GetLocalizedName()}, {"WHERE", province->GetName()}});
}

void CReligionEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    // A province in the scope takes precedence: the country's own religion changes only when there
    // is none.
    if (!province) {
        CCountry* country = ScopeCountry(scope);
        if (country && !m_heretic && m_religion) country->SetReligion(*m_religion, true);
        return;
    }
    const CReligion& current = province->GetReligion();
    const CReligion* religion = PickReligion(scope, current);
    if (!religion) return;
    // Decided by the religion the province has before the change. The province then takes its
    // owner's primary culture; without an owner the culture stays as it is.
    if (current.HasAnnex()) {
        const CCountry* owner = province->GetOwner().GetCountry();
        if (owner) province->SetCulture(owner->GetPrimaryCulture(), true);
    }
    province->SetReligion(*religion, true);
}

void CEnableReligionEffect::SetValue(const CToken& value) {
    m_religion = Found(CReligionDatabase::GetInstance().FindReligion(value.GetText()), "religion", value);
}

std::string CEnableReligionEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("RELIGION_ENABLED", "NEW", m_religion);
}

void CEnableReligionEffect::Execute(CEventScope&) const {
    // Acts on the religion's definition and not on the scope, so it is not limited to one country.
    // PickReligion asks the same definitions whether they are enabled.
    if (m_religion) m_religion->Enable();
}

void CAddIdeaEffect::SetValue(const CToken& value) {
    m_idea = Found(CIdeaDatabase::GetInstance().FindIdea(value.GetText()), "idea", value);
}

std::string CAddIdeaEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("ADD_IDEA", "NEW", m_idea);
}

void CAddIdeaEffect::Execute(CEventScope& scope) const {
    SetOnCountry(scope, m_idea, &CCountry::AddIdea);
}

void CRemIdeaEffect::SetValue(const CToken& value) {
    m_idea = Found(CIdeaDatabase::GetInstance().FindIdea(value.GetText()), "idea", value);
}

std::string CRemIdeaEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("REM_IDEA", "LOSE", m_idea);
}

void CRemIdeaEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    // RemoveIdea takes the idea alone, which does not fit the setter type of SetOnCountry, so the
    // two checks are written out here.
    if (country && m_idea) country->RemoveIdea(*m_idea);
}

void CGovernmentEffect::SetValue(const CToken& value) {
    m_government = Found(CGovernmentDatabase::GetInstance().FindGovernment(value.GetText()), "government", value);
}

std::string CGovernmentEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("GOV_CHANGE", "GOV", m_government);
}

void CGovernmentEffect::Execute(CEventScope& scope) const {
    SetOnCountry(scope, m_government, &CCountry::SetGovernment);
}

std::string CPrimaryCultureEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("CULTURE_CHANGE", "NEW", m_culture);
}

void CPrimaryCultureEffect::Execute(CEventScope& scope) const {
    SetOnCountry(scope, m_culture, &CCountry::SetPrimaryCulture);
}

std::string CAddAcceptedCultureEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("ADD_ACCEPTED_CULTURE", "NEW", m_culture);
}

void CAddAcceptedCultureEffect::Execute(CEventScope& scope) const {
    SetOnCountry(scope, m_culture, &CCountry::AddAcceptedCulture);
}

std::string CRemAcceptedCultureEffect::GetOwnDescription(CEventScope&) const {
    return DescribeNamed("REM_ACCEPTED_CULTURE", "LOSE", m_culture);
}

void CRemAcceptedCultureEffect::Execute(CEventScope& scope) const {
    // Removal takes the same second argument as adding here, so unlike the removal of an idea it
    // can go through SetOnCountry.
    SetOnCountry(scope, m_culture, &CCountry::RemoveAcceptedCulture);
}

void CChangeTagEffect::SetValue(const CToken& value) {
    // The lookup does not pass through Found, so this effect logs nothing for a name that matches
    // no country.
    m_tag = CCountryDatabase::GetInstance().FindTag(value.GetText());
}

std::string CChangeTagEffect::GetOwnDescription(CEventScope&) const {
    return FormatEffectText("TAG_CHANGE", {{"NEW", m_tag.GetName()}});
}

void CChangeTagEffect::Execute(CEventScope& scope) const {
    // The change is made by the game state and not by the country. The state is fetched as a
    // reference, so a game must exist when this runs.
    GetCurrentGameState().ChangeTag(scope.GetCountry(), m_tag);
}

void CSetCountryFlagEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->GetFlags().SetFlag(m_flag);
}

void CClrCountryFlagEffect::Execute(CEventScope& scope) const {
    if (CCountry* country = ScopeCountry(scope)) country->GetFlags().ClearFlag(m_flag);
}

void CSetProvinceFlagEffect::Execute(CEventScope& scope) const {
    // Needs a province in the scope itself; a scope with only a country leaves all province flags
    // alone.
    if (CProvince* province = scope.GetProvince()) province->GetFlags().SetFlag(m_flag);
}

void CClrProvinceFlagEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = scope.GetProvince()) province->GetFlags().ClearFlag(m_flag);
}

// The null type stands for "no particular type". The pointer is therefore never null, and
// PickAdvisor can ask it for validity without a check.
CRemoveAdvisorEffect::CRemoveAdvisorEffect() : m_advisorType(&CNullAdvisorType::GetInstance()) {}

void CRemoveAdvisorEffect::SetValue(const CToken& value) {
    const CAdvisorType* type = CAdvisorTypeDatabase::GetInstance().FindAdvisorType(value.GetText());
    // A name that no type has falls back to the null type as well and is not logged.
    m_advisorType = type ? type : &CNullAdvisorType::GetInstance();
}

CAdvisor* CRemoveAdvisorEffect::PickAdvisor(CEventScope& scope, CCountry& country) const {
    std::vector<CAdvisor*> advisors;
    // Removed entries can still be linked in the list, so they are filtered out before the count
    // is used for the draw.
    for (const auto* node = country.GetAdvisors().GetHead(); node; node = node->next)
        if (!node->removed) advisors.push_back(node->value);
    if (m_advisorType->IsValid()) {
        // With a valid type the first match in list order is taken and no number is drawn. Types
        // are compared by address, so the advisor must refer to the very definition the database
        // returned. No match gives null, not a random advisor.
        for (CAdvisor* advisor : advisors)
            if (&advisor->GetAdvisorType() == m_advisorType) return advisor;
        return nullptr;
    }
    if (advisors.empty()) return nullptr;
    // With three advisors a draw of 7 gives index 1, the second one. The check for an empty list
    // has to come first, as the modulo would otherwise divide by zero.
    return advisors[static_cast<size_t>(scope.GetRandom().Next()) % advisors.size()];
}

std::string CRemoveAdvisorEffect::GetOwnDescription(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    // Without a valid type this draws from the scope's generator, so the advisor named here can
    // differ from the one a later Execute removes.
    const CAdvisor* advisor = country ? PickAdvisor(scope, *country) : nullptr;
    if (!advisor) return std::string();
    return FormatEffectText("ADVISOR_DEAD", {{"TYPE", advisor->GetAdvisorType().GetName()}, {"WHO", advisor->GetAdvisorName()}});
}

void CRemoveAdvisorEffect::Execute(CEventScope& scope) const {
    CCountry* country = ScopeCountry(scope);
    CAdvisor* advisor = country ? PickAdvisor(scope, *country) : nullptr;
    if (!advisor) return;
    // The advisor is still used after this call, so RemoveAdvisor must take it off the country
    // without destroying it.
    country->RemoveAdvisor(*advisor);
    advisor->AnnounceDeath(country->GetTag());
}
