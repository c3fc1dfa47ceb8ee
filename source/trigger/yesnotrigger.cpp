// Yes/no triggers: the value, the comparison, the line, and each member's state.
#include "trigger/yesnotrigger.h"

#include <vector>

#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "definitions/empire.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "persist/keywordids.h"
#include "persist/token.h"
#include "text/textdatabase.h"

namespace {

using Form = SBoolTriggerForm;

// The province of a scope's id; none for an id of 0 or less, or without a map.
const CProvince* ScopeProvince(const CEventScope& scope) {
    // The map pointer is checked together with the id, so the lookup runs only for an id above 0
    // on an existing map. The null returned otherwise is what lets Evaluate answer false for a
    // province member.
    const CMap* map = GetMap();
    return scope.GetProvinceId() > 0 && map ? map->GetProvince(scope.GetProvinceId()) : nullptr;
}

// The name of the province of the scope's id, whatever the id (the map answers an id of no province
// with its province 0, logged); empty without a map.
std::string ScopeProvinceName(const CEventScope& scope) {
    const CMap* map = GetMap();
    const CProvince* province = map ? map->GetProvince(scope.GetProvinceId()) : nullptr;
    return province ? province->GetName() : std::string();
}

// Whether one of the tags' countries has another state religion than the country (compared by
// identity); the first such country ends the walk.
bool HasOtherReligion(const CCountry& country, const std::vector<CCountryTag>& tags) {
    for (const CCountryTag& tag : tags) {
        const CCountry* other = tag.GetCountry();
        // A tag that yields no country is skipped rather than counted as a different religion. The
        // addresses of the religion objects are compared, so two countries share a religion only
        // when both refer to the same object. An empty list gives false.
        if (other && &other->GetReligion() != &country.GetReligion()) return true;
    }
    return false;
}

// The game's emperor and revolution target; the null tag while there is no game.
CCountryTag Emperor() {
    CCurrentGameState* game = PeekCurrentGameState();
    // With no game the result is a default tag rather than an error, so callers can read its index
    // or validity without checking for a game themselves.
    return game ? game->GetEmpire().GetEmperor() : CCountryTag();
}

CCountryTag RevolutionTarget() {
    const CCurrentGameState* game = PeekCurrentGameState();
    return game ? game->GetRevolutionTarget() : CCountryTag();
}

// CBoolTrigger keeps a reference to its form, not a copy, so each form must outlive every trigger
// built on it. Constants at namespace scope do; a form made inside a constructor would leave the
// reference dangling.
const Form LuckForm{Form::Country, false, "IS_LUCKY", "ISNT_LUCKY"};
const Form WartaxesForm{Form::Country, false, "HAVEWARTAXES", "HAVNTWARTAXES"};
const Form AtWarForm{Form::Country, false, "ATWAR", "ATPEACE"};
const Form BankruptForm{Form::Country, false, "IS_BANKRUPT", "IS_NOT_BANKRUPT"};
// The subject is World although the state concerns the scope's country: the member compares tag
// indices and needs no country object. With Country instead, a tag without an object would make
// the state false before any comparison.
const Form EmperorForm{Form::World, false, "IS_EMPEROR", "ISNT_EMPEROR"};
const Form RevolutionTargetForm{Form::World, false, "REVOLUTIONARY_TARGET", "IS_NOT_REVOLUTIONARY_TARGET"};
const Form RevolutionTargetExistsForm{Form::World, false, "THERE_IS_A_REVOLUTIONARY_TARGET_IN_THE_WORLD",
                                      "THERE_IS_NOT_A_REVOLUTIONARY_TARGET_IN_THE_WORLD"};
const Form ElectorForm{Form::World, false, "IS_ELECTOR", "ISNT_ELECTOR"};
const Form IsMonarchLeaderForm{Form::Country, false, "HAVE_MONARCH_AS_LEADER", "HAVNT_MONARCH_AS_LEADER"};
const Form DefenderOfFaithForm{Form::Country, false, "IS_DEFENDER_OF_FAITH", "IS_NOT_DEFENDER_OF_FAITH"};
const Form RegencyForm{Form::Country, false, "HAVE_REGENCY_COUNCIL", "HAVNT_REGENCY_COUNCIL"};
const Form PortForm{Form::Province, false, "HAVE_NOT_A_IN", "HAVE_A_PORT_IN", Form::NameBehind};
const Form HasCotForm{Form::Province, false, "HAVE_A_COT_IN", "HAVE_NOT_A_COT_IN", Form::NameBehind};
const Form IsColonyForm{Form::Province, false, "IS_A_COLONY", "IS_NOT_A_COLONY", Form::NameInFront};
const Form HasSiegeForm{Form::Province, false, "HAVE_SIEGE_IN", "HAVE_NOT_SIEGE_IN", Form::NameBehind};
// No name placement is given, so the default NoName applies and the line doesn't say which
// province is meant.
const Form HREForm{Form::Province, false, "IS_PART_OF_HRE", "IS_NOT_PART_OF_HRE"};
const Form AtWarWithReligiousEnemyForm{Form::Country, true, "AT_WAR_WITH_RELIGIOUS_ENEMY",
                                       "AT_PEACE_WITH_RELIGIOUS_ENEMY"};
const Form HasBorderWithReligiousEnemyForm{Form::Country, true, "HAVE_BORDER_WITH_RELIGIOUS_ENEMY",
                                           "HAVE_NO_BORDER_WITH_RELIGIOUS_ENEMY"};
const Form HasEmptyAdjacentProvinceForm{Form::Province, true, "HAVE_EMPTY_ADJACENT_PROVINCE",
                                        "HAVE_NO_EMPTY_ADJACENT_PROVINCE"};
const Form IsAiForm{Form::World, false, "IS_AI", "IS_NOT_AI"};
const Form CanCreateVassalsForm{Form::Country, true, "CAN_CREATE_VASSAL", "CANT_CREATE_VASSAL"};
const Form HasAdvisorForm{Form::Country, true, "HAVE_ADVISOR", "DO_NOT_HAVE_ADVISOR"};

}  // namespace

void CBoolTrigger::SetValue(const CToken& value) {
    // An unrecognised word ends up as no without any report. That equals the member's initial
    // value, so a trigger that was never given a value behaves like one set to no.
    m_value = value.IsKind(KEYWORD_YES);
}

// Resolves what the form's subject needs, asks the member's GetState, then applies the value. The
// checks made here are the reason the GetState overrides can dereference their country or province
// directly.
bool CBoolTrigger::Evaluate(CEventScope& scope) const {
    // Only a country member reads the country.
    const CCountry* country = m_form.subject == Form::Country ? scope.GetCountry().GetCountry() : nullptr;
    // The province is looked up for every subject, so country and world members receive it too,
    // possibly as null; only province members may rely on it.
    const CProvince* province = ScopeProvince(scope);
    // Leaving before the comparison matters: a false state would equal the value no, and "port =
    // no" would hold in a scope without a province.
    if (m_form.subject == Form::Province && !province) return false;
    // A missing country, unlike a missing province, only makes the state false, so "war = no"
    // holds then (false equals false). The left operand must stay first, since it keeps GetState
    // from being called with a null country.
    const bool state = (m_form.subject != Form::Country || country) && GetState(scope, country, province);
    // With state false and value no, an ordinary member holds (false == false), while a yes only
    // member does not, because its value is never consulted.
    return m_form.yesOnly ? state : state == m_value;
}

std::string CBoolTrigger::Describe(CEventScope& scope, bool negated, int32_t) const {
    // For an ordinary member, yes outside a "not" gives true != false, hence plain; yes under a
    // "not" gives true != true, hence negated; no under a "not" gives false != true, hence plain
    // again.
    const bool plain = m_form.yesOnly ? !negated : m_value != negated;
    const std::string text = LocalizeKey(OSTREL_TEXT_SOURCE, plain ? m_form.plainKey : m_form.negatedKey);
    switch (m_form.name) {
        // Text and name are joined without a separator, so any space between them has to come from
        // the localised text or the name itself.
        case Form::NameBehind: return text + ScopeProvinceName(scope) + "\n";
        case Form::NameInFront: return ScopeProvinceName(scope) + text + "\n";
        case Form::NoName: break;
    }
    return text + "\n";
}

CLuckTrigger::CLuckTrigger() : CBoolTrigger(LuckForm) {}
// The country is used unchecked, which depends on the form's Country subject: with any other
// subject Evaluate would pass null here. The same holds for the other members that read the
// country.
bool CLuckTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    return country->HasLuck();
}

CWartaxesTrigger::CWartaxesTrigger() : CBoolTrigger(WartaxesForm) {}
bool CWartaxesTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    return country->HasWarTaxes();
}

CAtWarTrigger::CAtWarTrigger() : CBoolTrigger(AtWarForm) {}
bool CAtWarTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    return country->IsAtWar();
}

CBankruptTrigger::CBankruptTrigger() : CBoolTrigger(BankruptForm) {}
bool CBankruptTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    return country->IsBankrupt();
}

CEmperorTrigger::CEmperorTrigger() : CBoolTrigger(EmperorForm) {}
bool CEmperorTrigger::GetState(const CEventScope& scope, const CCountry*, const CProvince*) const {
    // Comparing indices rather than country objects keeps this usable when either tag has no
    // country behind it, including when there is no game.
    return Emperor().GetIndex() == scope.GetCountry().GetIndex();
}

CRevolutionTargetTrigger::CRevolutionTargetTrigger() : CBoolTrigger(RevolutionTargetForm) {}
bool CRevolutionTargetTrigger::GetState(const CEventScope& scope, const CCountry*, const CProvince*) const {
    return RevolutionTarget().GetIndex() == scope.GetCountry().GetIndex();
}

CRevolutionTargetExistsTrigger::CRevolutionTargetExistsTrigger() : CBoolTrigger(RevolutionTargetExistsForm) {}
bool CRevolutionTargetExistsTrigger::GetState(const CEventScope&, const CCountry*, const CProvince*) const {
    return RevolutionTarget().IsValid();
}

CElectorTrigger::CElectorTrigger() : CBoolTrigger(ElectorForm) {}
bool CElectorTrigger::GetState(const CEventScope& scope, const CCountry*, const CProvince*) const {
    // Without a game nobody is an elector, so "elector = no" holds then and "elector = yes" does
    // not.
    CCurrentGameState* game = PeekCurrentGameState();
    return game && game->GetEmpire().IsElector(scope.GetCountry().GetIndex());
}

CIsMonarchLeaderTrigger::CIsMonarchLeaderTrigger() : CBoolTrigger(IsMonarchLeaderForm) {}
bool CIsMonarchLeaderTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    return country->GetMonarch().GetLeader() != nullptr;
}

CDefenderOfFaithTrigger::CDefenderOfFaithTrigger() : CBoolTrigger(DefenderOfFaithForm) {}
bool CDefenderOfFaithTrigger::GetState(const CEventScope& scope, const CCountry* country, const CProvince*) const {
    // The country object supplies the religion, while the scope supplies the tag whose index is
    // compared with the defender's.
    return country->GetReligion().GetDefender().GetIndex() == scope.GetCountry().GetIndex();
}

CRegencyTrigger::CRegencyTrigger() : CBoolTrigger(RegencyForm) {}
bool CRegencyTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    return country->GetMonarch().IsRegent();
}

CPortTrigger::CPortTrigger() : CBoolTrigger(PortForm) {}
// Evaluate has already returned for a province member whose scope has no province, so the pointer
// is never null here.
bool CPortTrigger::GetState(const CEventScope&, const CCountry*, const CProvince* province) const {
    return province->HasPort();
}

CHasCotTrigger::CHasCotTrigger() : CBoolTrigger(HasCotForm) {}
bool CHasCotTrigger::GetState(const CEventScope&, const CCountry*, const CProvince* province) const {
    const CCenterOfTrade* centre = province->GetCenterOfTrade();
    // Belonging to a centre is not enough. If provinces 10 and 11 both belong to a centre located
    // in 10, the state is true for 10 and false for 11. A province without a centre gives false.
    return centre && centre->GetLocation() == province;
}

CIsColonyTrigger::CIsColonyTrigger() : CBoolTrigger(IsColonyForm) {}
bool CIsColonyTrigger::GetState(const CEventScope&, const CCountry*, const CProvince* province) const {
    return province->IsColony();
}

CHasSiegeTrigger::CHasSiegeTrigger() : CBoolTrigger(HasSiegeForm) {}
bool CHasSiegeTrigger::GetState(const CEventScope&, const CCountry*, const CProvince* province) const {
    return province->HasSiege();
}

CHRETrigger::CHRETrigger() : CBoolTrigger(HREForm) {}
bool CHRETrigger::GetState(const CEventScope&, const CCountry*, const CProvince* province) const {
    return province->IsInEmpire();
}

CAtWarWithReligiousEnemyTrigger::CAtWarWithReligiousEnemyTrigger() : CBoolTrigger(AtWarWithReligiousEnemyForm) {}
bool CAtWarWithReligiousEnemyTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    // Without enemies there is nothing to compare, so peace gives false, as does a war in which
    // all enemies share the country's religion.
    return HasOtherReligion(*country, country->GetEnemies());
}

CHasBorderWithReligiousEnemyTrigger::CHasBorderWithReligiousEnemyTrigger()
    : CBoolTrigger(HasBorderWithReligiousEnemyForm) {}
bool CHasBorderWithReligiousEnemyTrigger::GetState(const CEventScope&, const CCountry* country,
                                                   const CProvince*) const {
    return HasOtherReligion(*country, country->GetNeighbours());
}

CHasEmptyAdjacentProvinceTrigger::CHasEmptyAdjacentProvinceTrigger() : CBoolTrigger(HasEmptyAdjacentProvinceForm) {}
bool CHasEmptyAdjacentProvinceTrigger::GetState(const CEventScope&, const CCountry*, const CProvince* province) const {
    // The letters count, not the country index.
    const CMap* map = GetMap();
    // The template holds the neighbours as ids, which are turned into provinces through the map.
    // The map needs no check, because ScopeProvince finds a province only when a map exists.
    const CProvinceTemplate& provinceTemplate = province->GetTemplate();
    for (int32_t i = 0; i < provinceTemplate.GetNeighbourCount(); ++i)
        if (map->GetProvince(provinceTemplate.GetNeighbour(i))->GetOwner().IsNatives()) return true;
    return false;
}

CIsAiTrigger::CIsAiTrigger() : CBoolTrigger(IsAiForm) {}
bool CIsAiTrigger::GetState(const CEventScope& scope, const CCountry*, const CProvince*) const {
    // Without a game nobody plays.
    const CCurrentGameState* game = PeekCurrentGameState();
    // The missing game counts as true here, the reverse of the elector test, so "ai = yes" holds
    // without a game.
    return !game || game->IsAIControlled(scope.GetCountry());
}

CCanCreateVassalsTrigger::CCanCreateVassalsTrigger() : CBoolTrigger(CanCreateVassalsForm) {}
bool CCanCreateVassalsTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    std::vector<CCountryTag> releasable;
    // The call fills the local list, and only whether it received an entry matters; the countries
    // themselves are dropped on return.
    country->GetReleasableCountries(releasable);
    return !releasable.empty();
}

CHasAdvisorTrigger::CHasAdvisorTrigger() : CBoolTrigger(HasAdvisorForm) {}
bool CHasAdvisorTrigger::GetState(const CEventScope&, const CCountry* country, const CProvince*) const {
    // As the form is yes only, a count of 0 fails and a count of 1 holds, even when the script
    // says "has_advisor = no".
    return country->GetAdvisors().GetCount() > 0;
}
