// The changes to a definition found by name: each kind's look-up, each owner's getter and setter, and
// the template instantiated for the country's and the province's changes.
#include "history/definitionchange.h"

#include <string_view>

#include "country/country.h"
#include "definitions/culture.h"
#include "definitions/government.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "history/countrychanges.h"
#include "history/provincehistory.h"
#include "map/province.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// Each kind of definition: its null one, and its database's look-up of a name (none when unknown).
template <class NullDefinition, class Database, auto FindMember>
struct SDatabase {
    static const auto& Null() { return NullDefinition::GetInstance(); }
    static const auto* Find(std::string_view name) { return (Database::GetInstance().*FindMember)(name); }
};
template <class Definition>
struct SLookup;
template <> struct SLookup<CCulture> : SDatabase<CNullCulture, CCultureDatabase, &CCultureDatabase::FindCulture> {};
template <> struct SLookup<CReligion>
    : SDatabase<CNullReligion, CReligionDatabase, &CReligionDatabase::FindReligion> {};
template <> struct SLookup<CGovernment>
    : SDatabase<CNullGovernment, CGovernmentDatabase, &CGovernmentDatabase::FindGovernment> {};
template <> struct SLookup<CTechnologyGroup>
    : SDatabase<CNullTechnologyGroup, CTechnologyDatabase, &CTechnologyDatabase::FindGroup> {};
template <> struct SLookup<CTradeGoods>
    : SDatabase<CNullTradeGoods, CTradeGoodsDatabase, &CTradeGoodsDatabase::FindTradeGoods> {};

// The target's getter and setter (its history flag second) of each kind of definition: a country's
// primary culture (the accepted cultures' changes apply themselves), religion, government and
// technology group; a province's culture, religion and trade goods.
template <auto GetMember, auto SetMember>
struct SMembers {
    static constexpr auto Get = GetMember;
    static constexpr auto Set = SetMember;
};
template <class Target, class Definition>
struct SAccess;
template <> struct SAccess<CCountry, CCulture>
    : SMembers<&CCountry::GetPrimaryCulture, &CCountry::SetPrimaryCulture> {};
template <> struct SAccess<CCountry, CReligion> : SMembers<&CCountry::GetReligion, &CCountry::SetReligion> {};
template <> struct SAccess<CCountry, CGovernment> : SMembers<&CCountry::GetGovernment, &CCountry::SetGovernment> {};
template <> struct SAccess<CCountry, CTechnologyGroup>
    : SMembers<&CCountry::GetTechnologyGroup, &CCountry::SetTechnologyGroup> {};
template <> struct SAccess<CProvince, CCulture> : SMembers<&CProvince::GetCulture, &CProvince::SetCulture> {};
template <> struct SAccess<CProvince, CReligion> : SMembers<&CProvince::GetReligion, &CProvince::SetReligion> {};
template <> struct SAccess<CProvince, CTradeGoods> : SMembers<&CProvince::GetTradeGoods, &CProvince::SetTradeGoods> {};

}  // namespace

template <class Base, class Definition>
TDefinitionChange<Base, Definition>::TDefinitionChange(Target& target, int32_t type, const char* what,
                                                       const Definition* unapplied)
    : Base(target, type), m_what(what), m_definition(&SLookup<Definition>::Null()), m_saved(unapplied) {}

template <class Base, class Definition>
void TDefinitionChange<Base, Definition>::SetValue(const CToken& value) {
    if (const Definition* definition = SLookup<Definition>::Find(value.GetText())) m_definition = definition;
    else this->ReportUnknownName(m_what, value);
}

template <class Base, class Definition>
void TDefinitionChange<Base, Definition>::Write(CWriter& writer) const {
    // The definition's name as an unquoted word; one without a keyword of its own as a string.
    const int32_t keywordId = m_definition->GetKeywordId();
    if (keywordId > 0) writer.WriteKeywordValue(this->GetType(), keywordId);
    else writer.WriteString(this->GetType(), m_definition->GetTag());
}

template <class Base, class Definition>
void TDefinitionChange<Base, Definition>::Apply(bool forward) {
    using Access = SAccess<Target, Definition>;
    Target& target = this->GetTarget();
    if (forward) {
        m_saved = &(target.*Access::Get)();
        (target.*Access::Set)(*m_definition, false);
    } else if (m_saved) {
        (target.*Access::Set)(*m_saved, false);
    }
}

template class TDefinitionChange<CCountryChange, CCulture>;
template class TDefinitionChange<CCountryChange, CReligion>;
template class TDefinitionChange<CCountryChange, CGovernment>;
template class TDefinitionChange<CCountryChange, CTechnologyGroup>;
template class TDefinitionChange<CProvinceChange, CCulture>;
template class TDefinitionChange<CProvinceChange, CReligion>;
template class TDefinitionChange<CProvinceChange, CTradeGoods>;
