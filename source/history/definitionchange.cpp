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

namespace {

// Each kind of definition: the null one, and its database's look-up of a name (none when unknown).
template <class Definition>
struct SLookup;
template <>
struct SLookup<CCulture> {
    static const CCulture& Null() { return CNullCulture::GetInstance(); }
    static const CCulture* Find(std::string_view name) { return CCultureDatabase::GetInstance().FindCulture(name); }
};
template <>
struct SLookup<CReligion> {
    static const CReligion& Null() { return CNullReligion::GetInstance(); }
    static const CReligion* Find(std::string_view name) { return CReligionDatabase::GetInstance().FindReligion(name); }
};
template <>
struct SLookup<CGovernment> {
    static const CGovernment& Null() { return CNullGovernment::GetInstance(); }
    static const CGovernment* Find(std::string_view name) {
        return CGovernmentDatabase::GetInstance().FindGovernment(name);
    }
};
template <>
struct SLookup<CTechnologyGroup> {
    static const CTechnologyGroup& Null() { return CNullTechnologyGroup::GetInstance(); }
    static const CTechnologyGroup* Find(std::string_view name) {
        return CTechnologyDatabase::GetInstance().FindGroup(name);
    }
};
template <>
struct SLookup<CTradeGoods> {
    static const CTradeGoods& Null() { return CNullTradeGoods::GetInstance(); }
    static const CTradeGoods* Find(std::string_view name) {
        return CTradeGoodsDatabase::GetInstance().FindTradeGoods(name);
    }
};

}  // namespace

template <class Base, class Definition>
TDefinitionChange<Base, Definition>::TDefinitionChange(Owner& owner, int32_t type, const char* what,
                                                       const Definition* unapplied)
    : Base(owner, type), m_what(what), m_definition(&SLookup<Definition>::Null()), m_saved(unapplied) {}

template <class Base, class Definition>
void TDefinitionChange<Base, Definition>::SetValue(const CToken& value) {
    if (const Definition* definition = SLookup<Definition>::Find(value.GetText())) m_definition = definition;
    else this->ReportUnknownName(m_what, value);
}

template <class Base, class Definition>
void TDefinitionChange<Base, Definition>::Write(CWriter& writer) const {
    this->WriteName(writer, m_definition->GetKeywordId(), m_definition->GetTag());
}

template <class Base, class Definition>
void TDefinitionChange<Base, Definition>::Apply(bool forward) {
    if (forward) {
        m_saved = &Current();
        Put(*m_definition);
    } else if (m_saved) {
        Put(*m_saved);
    }
}

// A country's primary culture (the accepted cultures' changes apply themselves), religion, government
// and technology group.
using CCountryCulture = TDefinitionChange<CCountryChange, CCulture>;
using CCountryReligion = TDefinitionChange<CCountryChange, CReligion>;
using CCountryGovernment = TDefinitionChange<CCountryChange, CGovernment>;
using CCountryTechnologyGroup = TDefinitionChange<CCountryChange, CTechnologyGroup>;

template <>
const CCulture& CCountryCulture::Current() const { return GetCountry().GetPrimaryCulture(); }
template <>
void CCountryCulture::Put(const CCulture& culture) const { GetCountry().SetPrimaryCulture(culture, false); }
template <>
const CReligion& CCountryReligion::Current() const { return GetCountry().GetReligion(); }
template <>
void CCountryReligion::Put(const CReligion& religion) const { GetCountry().SetReligion(religion, false); }
template <>
const CGovernment& CCountryGovernment::Current() const { return GetCountry().GetGovernment(); }
template <>
void CCountryGovernment::Put(const CGovernment& government) const { GetCountry().SetGovernment(government, false); }
template <>
const CTechnologyGroup& CCountryTechnologyGroup::Current() const { return GetCountry().GetTechnologyGroup(); }
template <>
void CCountryTechnologyGroup::Put(const CTechnologyGroup& group) const {
    GetCountry().SetTechnologyGroup(group, false);
}

// A province's culture, religion and trade goods.
using CProvinceCulture = TDefinitionChange<CProvinceChange, CCulture>;
using CProvinceReligion = TDefinitionChange<CProvinceChange, CReligion>;
using CProvinceTradeGoods = TDefinitionChange<CProvinceChange, CTradeGoods>;

template <>
const CCulture& CProvinceCulture::Current() const { return GetProvince().GetCulture(); }
template <>
void CProvinceCulture::Put(const CCulture& culture) const { GetProvince().SetCulture(culture, false); }
template <>
const CReligion& CProvinceReligion::Current() const { return GetProvince().GetReligion(); }
template <>
void CProvinceReligion::Put(const CReligion& religion) const { GetProvince().SetReligion(religion, false); }
template <>
const CTradeGoods& CProvinceTradeGoods::Current() const { return GetProvince().GetTradeGoods(); }
template <>
void CProvinceTradeGoods::Put(const CTradeGoods& goods) const { GetProvince().SetTradeGoods(goods, false); }

template class TDefinitionChange<CCountryChange, CCulture>;
template class TDefinitionChange<CCountryChange, CReligion>;
template class TDefinitionChange<CCountryChange, CGovernment>;
template class TDefinitionChange<CCountryChange, CTechnologyGroup>;
template class TDefinitionChange<CProvinceChange, CCulture>;
template class TDefinitionChange<CProvinceChange, CReligion>;
template class TDefinitionChange<CProvinceChange, CTradeGoods>;
