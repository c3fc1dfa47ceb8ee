// Named-object triggers: the readings, the reference objects of "this" and "from", each member's
// test and its line.
//
// The line shapes: the key's text, then the object's localised name ("government = monarchy"); the
// name first ("is_religion_enabled"); the province's name, the text and the continent's name
// ("continent"); the text with "GOODS" and "PROVINCE" filled ("has_building", "trade_goods"); the
// text and the count ("num_of_religion"); the text and the value's text (the text members); the text
// alone (the members without a value). Each ends in "\n".
#include "trigger/namedobjecttrigger.h"

#include <algorithm>

#include "base/conversions.h"
#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/government.h"
#include "definitions/idea.h"
#include "definitions/monarch.h"
#include "definitions/religion.h"
#include "definitions/settings.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "diplomacy/papacy.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/continent.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "military/leader.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "text/textdatabase.h"
#include "trigger/triggerfactory.h"

namespace {

// Nothing is put between this text and the name the callers append, so any space between the two
// has to come from the localised text itself. The callers also add the "\n".
std::string KeyText(bool negated, const char* plainKey, const char* negatedKey) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, negated ? negatedKey : plainKey);
}

// The root's province (from-province) when the root has one; the root's country (from-country),
// without the owner fall-back, is the other side of the reference.
const CProvince* ReferenceProvince(const CEventScope& scope, bool from) {
    // The reference is read from the root scope, not from the scope under test, so a "this" inside
    // a nested scope still means the object the whole evaluation began with. Both reference
    // helpers go through the root; reading the scope itself would compare an object with itself.
    const CEventScope& root = scope.GetRoot();
    const CMap* map = GetMap();
    const int32_t id = from ? root.GetFromProvince() : root.GetProvinceId();
    // Id 0 means no province here and gives null, so the callers move on to the country. This
    // differs from MemberProvince, which hands 0 on to the map. With root province 0 and a root
    // country, ReferenceReligion therefore ends at the country's religion.
    return id != 0 && map ? map->GetProvince(id) : nullptr;
}

// Returns null when the tag belongs to no country; the religion and culture helpers pass that null
// on, and the members then answer false or give an empty line.
const CCountry* ReferenceCountry(const CEventScope& scope, bool from) {
    const CEventScope& root = scope.GetRoot();
    return (from ? root.GetFromCountryTag() : root.GetCountry()).GetCountry();
}

// The religion of the province when there is one, else of the country; none without either.
const CReligion* ReligionOf(const CProvince* province, const CCountry* country) {
    // The province wins even when a country is passed too. A root with both a province and a
    // country gives the religion of the province, which may differ from the state religion.
    if (province) return &province->GetReligion();
    return country ? &country->GetReligion() : nullptr;
}

// The religion that "religion" and "religion_group" test: the scope's province's, or, without a
// province, the scope country's state religion.
const CReligion* TestedReligion(const CEventScope& scope) {
    // A scope with a province id is judged by that province alone: if GetProvince gives null, the
    // result is null and the country is not tried. The country counts only for id 0.
    if (scope.GetProvinceId() != 0) return ReligionOf(scope.GetProvince(), nullptr);
    return ReligionOf(nullptr, scope.GetCountry().GetCountry());
}

// The reference religion of "this" or "from".
const CReligion* ReferenceReligion(const CEventScope& scope, bool from) {
    // The province and the country are both looked up before the choice is made, and ReligionOf
    // then prefers the province. The result is null only when the root has neither.
    return ReligionOf(ReferenceProvince(scope, from), ReferenceCountry(scope, from));
}

// The reference culture of "this" or "from": the root province's culture, or the root country's
// primary culture.
const CCulture* ReferenceCulture(const CEventScope& scope, bool from) {
    // Same order as for religions: province first, country second. CCultureTrigger and
    // CCultureGroupTrigger use this for their tests, while their lines use DescribedCulture.
    if (const CProvince* province = ReferenceProvince(scope, from)) return &province->GetCulture();
    const CCountry* country = ReferenceCountry(scope, from);
    return country ? &country->GetPrimaryCulture() : nullptr;
}

// The culture that a flagged member describes: the primary culture of the root's country
// (from-country); the provinces are not consulted.
const CCulture* DescribedCulture(const CEventScope& scope, bool from) {
    const CCountry* country = ReferenceCountry(scope, from);
    return country ? &country->GetPrimaryCulture() : nullptr;
}

// The province of the scope's id as the province members read it: province 0 for a scope without
// one; none without a map.
const CProvince* MemberProvince(const CEventScope& scope) {
    // The id goes to the map unchecked, 0 included, so a scope without a province reads province 0
    // rather than failing. Callers need a null check only for the case without a map.
    const CMap* map = GetMap();
    return map ? map->GetProvince(scope.GetProvinceId()) : nullptr;
}

// Without a map the name is empty, and the lines that use it are still built, with nothing in the
// province's place.
std::string ProvinceName(const CEventScope& scope) {
    const CProvince* province = MemberProvince(scope);
    return province ? province->GetName() : std::string();
}

// The text of the key with the goods' and the province's names filled in.
std::string GoodsLine(const CEventScope& scope, const std::string& key, const std::string& goods) {
    // The parameters are added to this text object before Format is called, since Format is what
    // fills them in. "GOODS" is the parameter for any object's name: "has_building" passes the
    // building's name through it, "trade_goods" the name of the goods.
    CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
    text.AddStringParameter("GOODS", goods);
    text.AddStringParameter("PROVINCE", ProvinceName(scope));
    return text.Format(CSettings::GetInstance().GetTextParameters()) + "\n";
}

// Whether a unit in the scope's province meets the test.
template <class Test>
bool AnyUnit(const CEventScope& scope, Test test) {
    // The test receives the unit and the province together, so that a member can relate the two,
    // as CUnitInBattleTrigger does with their owners. Null entries in the unit list are skipped,
    // the first match ends the search, and no map or no units gives false.
    const CProvince* province = MemberProvince(scope);
    if (!province) return false;
    for (const CUnit* unit : province->GetUnits())
        if (unit && test(*unit, *province)) return true;
    return false;
}

// The static modifier of the name, or none, logged as the member refers to it.
const CStaticModifier* FindModifier(const CToken& value, const char* keyword) {
    // The keyword serves only the log message. An unknown name is reported once, while the trigger
    // is read, and null goes back to the caller; a definition member holding null evaluates to
    // false and describes itself with an empty line.
    const CStaticModifier* modifier = CStaticModifierDatabase::GetInstance().FindModifier(value.GetText());
    if (!modifier)
        LOG(LOG_ERROR) << "Unknown modifier '" << value.GetText() << "' referred to in " << keyword << " trigger."
                       << std::endl;
    return modifier;
}

}  // namespace

// "religion"

void CReligionTrigger::SetValue(const CToken& value) {
    // ReadThisOrFrom comes first so that the words "this" and "from" are not looked up as religion
    // names. Only when it returns false is the text searched in the database.
    if (!ReadThisOrFrom(value))
        m_religion = CReligionDatabase::GetInstance().FindReligion(value.GetText());
}

// "this" is checked before "from", and the named religion is used only without either flag.
// Religions are compared by address, so both sides must point to the database's own objects. The
// check on the reference matters: without it, a null reference and a null tested religion would
// count as equal.
bool CReligionTrigger::Evaluate(CEventScope& scope) const {
    const CReligion* reference = IsThis() ? ReferenceReligion(scope, false)
                                 : IsFrom() ? ReferenceReligion(scope, true)
                                            : m_religion;
    const CReligion* tested = TestedReligion(scope);
    return reference && tested == reference;
}

std::string CReligionTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    // A null religion, such as one from a lookup that found nothing, gives a wholly empty string
    // without "\n", so it adds no blank line to the text.
    if (!m_religion) return std::string();
    return KeyText(negated, "HAVE_RELIGION", "HAVE_NOT_RELIGION") + m_religion->GetLocalizedName() + "\n";
}

// "religion_group"

void CReligionGroupTrigger::SetValue(const CToken& value) {
    if (!ReadThisOrFrom(value))
        m_group = CReligionDatabase::GetInstance().FindReligionGroup(value.GetText());
}

bool CReligionGroupTrigger::Evaluate(CEventScope& scope) const {
    const CReligionGroup* reference = m_group;
    if (IsThis() || IsFrom()) {
        // One flag is known to be set here, so "not this" can only mean "from", and !IsThis()
        // serves as the from argument. Should both be set, "this" wins. The culture members use
        // the same form.
        const CReligion* religion = ReferenceReligion(scope, !IsThis());
        reference = religion ? &religion->GetGroup() : nullptr;
    }
    const CReligion* tested = TestedReligion(scope);
    // Both pointers are checked before GetGroup is called on the tested religion. Two different
    // religions match when they belong to the same group object.
    return reference && tested && &tested->GetGroup() == reference;
}

std::string CReligionGroupTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    if (!m_group) return std::string();
    return KeyText(negated, "IS", "IS_NOT") + m_group->GetLocalizedName() + "\n";
}

// "culture_group"

void CCultureGroupTrigger::SetValue(const CToken& value) {
    // FindCultureGroup returns a reference, unlike the religion lookups, so after a named value
    // m_group is not null whatever the name was.
    if (!ReadThisOrFrom(value))
        m_group = &CCultureDatabase::GetInstance().FindCultureGroup(value.GetText());
}

// The two forms test different things. A named group is compared with the primary culture of the
// scope's country only, so a scope with just a province is false. With "this" or "from", the
// province's culture can be tested as well.
bool CCultureGroupTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    if (!IsThis() && !IsFrom()) return country && m_group && &country->GetPrimaryCulture().GetGroup() == m_group;
    const CCulture* reference = ReferenceCulture(scope, !IsThis());
    const CCulture* tested = nullptr;
    // A valid country tag settles the choice: if it leads to no country, tested stays null and the
    // result is false, even when the scope has a province. The province's culture is read only
    // when the tag is not valid.
    if (scope.GetCountry().IsValid()) tested = country ? &country->GetPrimaryCulture() : nullptr;
    else if (const CProvince* province = scope.GetProvince()) tested = &province->GetCulture();
    return reference && tested && &reference->GetGroup() == &tested->GetGroup();
}

std::string CCultureGroupTrigger::Describe(CEventScope& scope, bool negated, int32_t) const {
    // Starts from the named group and replaces it when a flag is set, so a flagged trigger shows
    // the group of the root country's primary culture, or nothing when there is no such country.
    const CCultureGroup* group = m_group;
    if (IsThis() || IsFrom()) {
        const CCulture* culture = DescribedCulture(scope, !IsThis());
        group = culture ? &culture->GetGroup() : nullptr;
    }
    if (!group) return std::string();
    return KeyText(negated, "HAVE_CULTURE_GROUP", "HAVE_NOT_CULTURE_GROUP") + group->GetLocalizedName() + "\n";
}

// "primary_culture", "accepted_culture"

void CCultureTrigger::SetValue(const CToken& value) {
    if (!ReadThisOrFrom(value))
        m_culture = CCultureDatabase::GetInstance().FindCulture(value.GetText());
}

// Shared by the "primary_culture" and "accepted_culture" members: this part finds the culture and
// the scope's country, and the derived class decides in Holds. Holds takes references, so both
// pointers must be checked before the call.
bool CCultureTrigger::Evaluate(CEventScope& scope) const {
    const CCulture* culture = IsThis() ? ReferenceCulture(scope, false)
                              : IsFrom() ? ReferenceCulture(scope, true)
                                         : m_culture;
    const CCountry* country = scope.GetCountry().GetCountry();
    return culture && country && Holds(*country, *culture);
}

std::string CCultureTrigger::Describe(CEventScope& scope, bool negated, int32_t) const {
    const CCulture* culture = IsThis() || IsFrom() ? DescribedCulture(scope, !IsThis()) : m_culture;
    if (!culture) return std::string();
    return KeyText(negated, m_plainKey, m_negatedKey) + culture->GetLocalizedName() + "\n";
}

CIsPrimaryCultureTrigger::CIsPrimaryCultureTrigger() : CCultureTrigger("IS_NOT_PRIMARY_CULTURE", "IS_NOT_PRIMARY_CULTURE") {}
bool CIsPrimaryCultureTrigger::Holds(const CCountry& country, const CCulture& culture) const {
    return &country.GetPrimaryCulture() == &culture;
}

CIsAcceptedCultureTrigger::CIsAcceptedCultureTrigger()
    : CCultureTrigger("IS_ACCEPTED_CULTURE", "IS_NOT_ACCEPTED_CULTURE") {}
// The decision is left wholly to the country, in contrast to the primary culture member, which
// compares addresses itself.
bool CIsAcceptedCultureTrigger::Holds(const CCountry& country, const CCulture& culture) const {
    return country.IsAcceptedCulture(culture);
}

// The definition members

template <class T>
const T* CDefinitionTrigger<T>::GetDefinition() const {
    // A lookup that failed earlier is tried again on each call until it succeeds, and the result
    // is then kept. It needs the find function stored by SetDefinitionByName; without one, a null
    // definition stays null. Evaluate and Describe both come through here, so either can complete
    // the lookup.
    if (!m_definition && m_find) m_definition = m_find(m_name);
    return m_definition;
}

template <class T>
void CDefinitionTrigger<T>::SetDefinitionByName(const std::string& name, TFind find) {
    // The name and the function are stored before the first attempt, because GetDefinition repeats
    // the search with them. If an idea's name is read while its database does not yet know it, the
    // first find gives null and a later Evaluate finds the idea.
    m_name = name;
    m_find = find;
    m_definition = find(name);
}

// The common frame of the definition members: a missing definition is false before Holds is
// reached, so each Holds can rely on a valid reference and has only its country or province to
// check.
template <class T>
bool CDefinitionTrigger<T>::Evaluate(CEventScope& scope) const {
    const T* definition = GetDefinition();
    return definition && Holds(scope, *definition);
}

// Chooses the key and leaves the wording to the virtual Line. The negated key only changes the
// text; turning the result round is not done in Evaluate.
template <class T>
std::string CDefinitionTrigger<T>::Describe(CEventScope& scope, bool negated, int32_t) const {
    const T* definition = GetDefinition();
    if (!definition) return std::string();
    return Line(scope, negated ? m_negatedKey : m_plainKey, *definition);
}

// The default shape puts the key's text before the name. Members with another word order or with
// parameters override Line, while GetDefinitionName stays the one source of the name.
template <class T>
std::string CDefinitionTrigger<T>::Line(CEventScope&, const char* key, const T& definition) const {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key) + GetDefinitionName(definition) + "\n";
}

CReligionEnabledTrigger::CReligionEnabledTrigger() : CDefinitionTrigger("IS_ENABLED", "IS_DISABLED") {}
void CReligionEnabledTrigger::SetValue(const CToken& value) {
    SetDefinition(CReligionDatabase::GetInstance().FindReligion(value.GetText()));
}
// The scope is ignored: the answer depends on the religion's own state and is the same for every
// country and province.
bool CReligionEnabledTrigger::Holds(CEventScope&, const CReligion& religion) const {
    return religion.IsEnabled();
}
std::string CReligionEnabledTrigger::GetDefinitionName(const CReligion& religion) const {
    return religion.GetLocalizedName();
}
// Here the name comes first and the key's text follows, the reverse of the default Line.
std::string CReligionEnabledTrigger::Line(CEventScope&, const char* key, const CReligion& religion) const {
    return GetDefinitionName(religion) + LocalizeKey(OSTREL_TEXT_SOURCE, key) + "\n";
}

CGovernmentTrigger::CGovernmentTrigger() : CDefinitionTrigger("HAVE", "HAVE_NOT") {}
void CGovernmentTrigger::SetValue(const CToken& value) {
    SetDefinition(CGovernmentDatabase::GetInstance().FindGovernment(value.GetText()));
}
// Compares addresses, so it relies on the country referring to the same database object that
// FindGovernment returned. The technology group and trade goods members work the same way.
bool CGovernmentTrigger::Holds(CEventScope& scope, const CGovernment& government) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    return country && &country->GetGovernment() == &government;
}
std::string CGovernmentTrigger::GetDefinitionName(const CGovernment& government) const {
    return government.GetName();
}

CAdvisorTypeTrigger::CAdvisorTypeTrigger() : CDefinitionTrigger("HAVE_A", "DO_NOT_HAVE_A") {}
void CAdvisorTypeTrigger::SetValue(const CToken& value) {
    // The lambda captures nothing and receives the name as an argument, so it can be stored and
    // called again later by GetDefinition. Only this member and CIdeaTrigger are read by name; the
    // others here look up their definition once, while being read.
    SetDefinitionByName(value.GetText(), [](const std::string& name) -> const CAdvisorType* {
        return CAdvisorTypeDatabase::GetInstance().FindAdvisorType(name);
    });
}
bool CAdvisorTypeTrigger::Holds(CEventScope& scope, const CAdvisorType& type) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    if (!country) return false;
    // One advisor of the type is enough, and null entries in the list are passed over. A country
    // with no advisors gives false.
    for (const CAdvisor* advisor : country->GetAdvisors())
        if (advisor && &advisor->GetAdvisorType() == &type) return true;
    return false;
}
std::string CAdvisorTypeTrigger::GetDefinitionName(const CAdvisorType& type) const {
    return type.GetName();
}

CIdeaTrigger::CIdeaTrigger() : CDefinitionTrigger("HAVE", "HAVE_NOT") {}
void CIdeaTrigger::SetValue(const CToken& value) {
    // Stored for a later retry like the advisor type: an idea not found now is searched for again
    // when the trigger is evaluated or described.
    SetDefinitionByName(value.GetText(), [](const std::string& name) -> const CIdea* {
        return CIdeaDatabase::GetInstance().FindIdea(name);
    });
}
bool CIdeaTrigger::Holds(CEventScope& scope, const CIdea& idea) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    return country && country->HasIdea(idea);
}
std::string CIdeaTrigger::GetDefinitionName(const CIdea& idea) const {
    return idea.GetLocalizedName();
}

CTechnologyGroupTrigger::CTechnologyGroupTrigger()
    : CDefinitionTrigger("HAVE_TECHNOLOGY_GROUP", "HAVENT_TECHNOLOGY_GROUP") {}
void CTechnologyGroupTrigger::SetValue(const CToken& value) {
    SetDefinition(CTechnologyDatabase::GetInstance().FindGroup(value.GetText()));
}
bool CTechnologyGroupTrigger::Holds(CEventScope& scope, const CTechnologyGroup& group) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    return country && &country->GetTechnologyGroup() == &group;
}
std::string CTechnologyGroupTrigger::GetDefinitionName(const CTechnologyGroup& group) const {
    return group.GetLocalizedName();
}

CHasCountryModifierTrigger::CHasCountryModifierTrigger()
    : CDefinitionTrigger("HAVE_THE_MODIFIER", "DONT_HAVE_THE_MODIFIER") {}
void CHasCountryModifierTrigger::SetValue(const CToken& value) {
    // The second argument must be this member's own keyword, since it is the only thing in the log
    // message that tells the two modifier members apart.
    SetDefinition(FindModifier(value, "has_country_modifier"));
}
bool CHasCountryModifierTrigger::Holds(CEventScope& scope, const CStaticModifier& modifier) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    return country && country->HasTimedModifier(modifier);
}
std::string CHasCountryModifierTrigger::GetDefinitionName(const CStaticModifier& modifier) const {
    return modifier.GetName();
}

CHasProvinceModifierTrigger::CHasProvinceModifierTrigger()
    : CDefinitionTrigger("HAVE_THE_PROVINCE_MODIFIER", "DONT_HAVE_THE_PROVICEN_MODIFIER") {}
void CHasProvinceModifierTrigger::SetValue(const CToken& value) {
    SetDefinition(FindModifier(value, "has_province_modifier"));
}
bool CHasProvinceModifierTrigger::Holds(CEventScope& scope, const CStaticModifier& modifier) const {
    // Reads through MemberProvince, so a scope without a province tests the modifiers of province
    // 0. The building and trade goods members do the same.
    const CProvince* province = MemberProvince(scope);
    return province && province->HasTimedModifier(modifier);
}
std::string CHasProvinceModifierTrigger::GetDefinitionName(const CStaticModifier& modifier) const {
    return modifier.GetName();
}

CHasBuildingTrigger::CHasBuildingTrigger() : CDefinitionTrigger("HAVE_A_X_INY", "DONT_HAVE_A_X_INY") {}
void CHasBuildingTrigger::SetValue(const CToken& value) {
    SetDefinition(CBuildingDatabase::GetInstance().FindBuilding(value.GetText()));
}
bool CHasBuildingTrigger::Holds(CEventScope& scope, const CBuilding& building) const {
    const CProvince* province = MemberProvince(scope);
    return province && province->HasBuilding(building);
}
std::string CHasBuildingTrigger::GetDefinitionName(const CBuilding& building) const {
    return building.GetName();
}
// Overridden because this text takes the building and the province as parameters instead of having
// the name appended. The "\n" is added by GoodsLine.
std::string CHasBuildingTrigger::Line(CEventScope& scope, const char* key, const CBuilding& building) const {
    return GoodsLine(scope, key, GetDefinitionName(building));
}

CTradeGoodsTrigger::CTradeGoodsTrigger() : CDefinitionTrigger("PROVINCE_PRODUCE", "PROVINCE_DONT_PRODUCE") {}
void CTradeGoodsTrigger::SetValue(const CToken& value) {
    SetDefinition(CTradeGoodsDatabase::GetInstance().FindTradeGoods(value.GetText()));
}
bool CTradeGoodsTrigger::Holds(CEventScope& scope, const CTradeGoods& goods) const {
    const CProvince* province = MemberProvince(scope);
    return province && &province->GetTradeGoods() == &goods;
}
std::string CTradeGoodsTrigger::GetDefinitionName(const CTradeGoods& goods) const {
    return goods.GetLocalizedName();
}
// Uses the same helper as the building line, so a change to the parameter names in GoodsLine
// affects the texts of both members.
std::string CTradeGoodsTrigger::Line(CEventScope& scope, const char* key, const CTradeGoods& goods) const {
    return GoodsLine(scope, key, GetDefinitionName(goods));
}

// "continent"

void CContinentTrigger::SetValue(const CToken& value) {
    // The name is kept because the continent can only be found through a map, and there may be
    // none yet while the trigger is read. The call that follows is made for its effect: it fills
    // the cached pointer when a map exists.
    m_name = value.GetText();
    GetContinent();
}

const CContinent* CContinentTrigger::GetContinent() const {
    // Searches only while no continent is cached. Without a map the pointer stays null and the
    // next call tries again; once found, the continent is used without asking the map any more.
    if (!m_continent)
        if (const CMap* map = GetMap()) m_continent = map->GetContinentByName(m_name);
    return m_continent;
}

bool CContinentTrigger::Evaluate(CEventScope& scope) const {
    const CProvince* province = MemberProvince(scope);
    return province && province->GetContinent() == GetContinent();
}

std::string CContinentTrigger::Describe(CEventScope& scope, bool negated, int32_t) const {
    const CContinent* continent = GetContinent();
    // The line is left out altogether, province name included, as long as the continent cannot be
    // found.
    if (!continent) return std::string();
    return ProvinceName(scope) + KeyText(negated, "IS_ON_THE_CONTINET", "IS_NOT_ON_THE_CONTINET") +
           continent->GetDisplayName() + "\n";
}

// The text members

void CStringTrigger::SetValue(const CToken& value) {
    m_text = value.GetText();
}

// The text is shown exactly as it was read, without localisation, so a flag's raw name appears in
// the line. The key's text alone is localised.
std::string CStringTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    return KeyText(negated, m_plainKey, m_negatedKey) + m_text + "\n";
}

CHasCountryFlagTrigger::CHasCountryFlagTrigger() : CStringTrigger("HAVE_COUNTRY_FLAG", "HAVE_NOT_COUNTRY_FLAG", true) {}
// Flags belong to the country object, so a tag of no country gives false before the flags are
// touched.
bool CHasCountryFlagTrigger::Evaluate(CEventScope& scope) const {
    CCountry* country = scope.GetCountry().GetCountry();
    return country && country->GetFlags().HasFlag(GetText());
}

CHasProvinceFlagTrigger::CHasProvinceFlagTrigger() : CStringTrigger("HAVE_PROVINCE_FLAG", "HAVE_NOT_PROVINCE_FLAG", true) {}
bool CHasProvinceFlagTrigger::Evaluate(CEventScope& scope) const {
    const CMap* map = GetMap();
    // The same lookup as in MemberProvince, but it keeps a pointer that is not const, which that
    // helper does not return. A scope without a province again reads province 0.
    CProvince* province = map ? map->GetProvince(scope.GetProvinceId()) : nullptr;
    return province && province->GetFlags().HasFlag(GetText());
}

CHasRulerTrigger::CHasRulerTrigger() : CStringTrigger("THE_RULER_IS", "THE_RULER_IS_NOT") {}
// The monarch's whole name has to equal the text; a part of the name is not enough.
bool CHasRulerTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    return country && country->GetMonarch().GetMonarchName() == GetText();
}

CHasLeaderTrigger::CHasLeaderTrigger() : CStringTrigger("HAVE_THE_LEADER", "HAVE_NOT_THE_LEADER") {}
bool CHasLeaderTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = scope.GetCountry().GetCountry();
    if (!country) return false;
    const auto& leaders = country->GetLeaders();
    // Stops at the first leader whose whole name equals the text. Null entries are skipped, and an
    // empty list gives false.
    return std::any_of(leaders.begin(), leaders.end(),
                       [this](const CLeader* leader) { return leader && leader->GetLeaderName() == GetText(); });
}

// The members without a value

std::string CNoValueTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    return KeyText(negated, m_plainKey, m_negatedKey) + "\n";
}

CUnitInBattleTrigger::CUnitInBattleTrigger() : CNoValueTrigger("HAVE_UNITS_IN_BATTLE", "HAVE_NO_UNITS_IN_BATTLE") {}
bool CUnitInBattleTrigger::Evaluate(CEventScope& scope) const {
    return AnyUnit(scope, [](const CUnit& unit, const CProvince& province) {
        // Only units of the province's own owner count. If country A owns the province and A and B
        // fight there, A's unit satisfies the test; if B fights some third country there, no unit
        // does and the result is false.
        return unit.IsInCombat() && unit.GetOwner().GetIndex() == province.GetOwner().GetIndex();
    });
}

CUnitInSiegeTrigger::CUnitInSiegeTrigger() : CNoValueTrigger("HAVE_UNITS_IN_SIEGE", "HAVE_NO_UNITS_IN_SIEGE") {}
bool CUnitInSiegeTrigger::Evaluate(CEventScope& scope) const {
    // Unlike the battle member, this one ignores the owner, so a foreign unit in a siege here
    // counts as well. The leader member below is just as broad.
    return AnyUnit(scope, [](const CUnit& unit, const CProvince&) { return unit.IsInSiege(); });
}

CUnitHasLeaderTrigger::CUnitHasLeaderTrigger()
    : CNoValueTrigger("HAVE_A_UNITS_WITH_A_LEADER", "HAVE_NO_UNITS_WITH_A_LEADER") {}
bool CUnitHasLeaderTrigger::Evaluate(CEventScope& scope) const {
    return AnyUnit(scope, [](const CUnit& unit, const CProvince&) { return unit.HasLeader(); });
}

CIsPapalControllerTrigger::CIsPapalControllerTrigger()
    : CNoValueTrigger("ARE_PAPAL_CONTROLLER", "ARE_NOT_PAPAL_CONTROLLER") {}
bool CIsPapalControllerTrigger::Evaluate(CEventScope& scope) const {
    // Without a game the curia has no controller.
    CCurrentGameState* game = PeekCurrentGameState();
    const CCountryTag controller = game ? game->GetPapacy().GetController() : CCountryTag();
    // The tags are compared by index, so no country object has to be looked up.
    return controller.GetIndex() == scope.GetCountry().GetIndex();
}

// "num_of_religion"

CNumOfReligionTrigger::CNumOfReligionTrigger() : m_religion(&CNullReligion::GetInstance()) {}

// Called with one key at a time; "religion" and "value" are stored independently and may come in
// either order. For another key the value has to be skipped, or the reader would take it for the
// next key. If a key comes twice, the later one replaces the earlier.
void CNumOfReligionTrigger::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_RELIGION && kind != KEYWORD_VALUE) {
        reader.SkipValue();
        return;
    }
    const CToken* value = TakeLeafValue(reader);
    // Without a usable value the member keeps what it had, so the null religion or an earlier
    // entry stays in place.
    if (!value) return;
    // A religion the lookup cannot find replaces the null religion with a null pointer, which is
    // why Evaluate and Describe both check for it.
    if (kind == KEYWORD_RELIGION) m_religion = CReligionDatabase::GetInstance().FindReligion(value->GetText());
    else m_count = value->ToInt();
}

// Counts provinces by religion and not by country, so the scope plays no part. The bound is
// inclusive: with a value of 5, a religion with 5 provinces holds and one with 4 does not.
bool CNumOfReligionTrigger::Evaluate(CEventScope&) const {
    return m_religion && m_religion->GetProvinceCount() >= m_count;
}

// The line shows the required count alone; the religion's name does not appear in it, though a
// null religion still suppresses the line.
std::string CNumOfReligionTrigger::Describe(CEventScope&, bool negated, int32_t) const {
    if (!m_religion) return std::string();
    return KeyText(negated, "HAVE_MORE_RELIGIONS_THAN", "HAVE_LESS_RELIGIONS_THAN") + IntToString(m_count) + "\n";
}
