// Integer triggers on dates, provinces, forces and definitions: each member's number and line.
#include "trigger/provinceinttrigger.h"

#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/building.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/tradegoods.h"
#include "event/eventscope.h"
#include "map/mapprovince.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "military/unitlist.h"
#include "persist/keywordids.h"
#include "persist/token.h"
#include "text/textdatabase.h"

namespace {

using Form = SIntTriggerForm;

// The sub-unit categories and the leader types.
enum : int32_t { Infantry, Cavalry, Artillery, BigShip, LightShip, Galley, Transport };
// The values go as plain numbers to GetNumLeadersOfType, so the order of the names is the
// contract: General is 0 and Explorer is 3. Inserting or moving a name changes which leaders the
// four leader members count.
enum : int32_t { General, Admiral, Conquistador, Explorer };

// The sub-units of a category in the units of the list that are armies (or navies), each counting 1.
int64_t CountSubUnits(const CUnitList& units, bool navies, int32_t category) {
    int64_t count = 0;
    for (const CUnit* unit : units) {
        // Null entries are skipped, and so is a unit of the other kind. With `navies` false, a
        // navy's sub-units are left out even when their category matches.
        if (!unit || (navies ? !unit->IsNavy() : !unit->IsArmy())) continue;
        // A sub-unit without a definition has no category and adds nothing. Strength is not read:
        // two armies listing three and two sub-units of the category give 5, however depleted
        // these are.
        for (const auto& subUnit : unit->GetSubUnits())
            if (subUnit->GetDefinition() && subUnit->GetDefinition()->GetCategory() == category) ++count;
    }
    return count;
}

// A form holds the plain key, then the negated key, then optionally the comparison, the scale of
// the value and what the line appends. Fields left out keep the defaults of SIntTriggerForm.
const Form YearForm{"THE_YEAR_IS_AFTER", "THE_YEAR_IS_BEFORE"};
// The scale brings the value to the units of the raw number that GetCount returns. A value of 5 is
// compared as 5000, so a raw risk of 5000 fails and 5001 holds.
const Form RevoltRiskForm{"REVOLT_RISK_HIGHER_THAN", "REVOLT_RISK_LOWER_THAN", Form::Greater, 1000};
const Form PureRevoltRiskForm{"PURE_REVOLT_RISK_HIGHER_THAN", "PURE_REVOLT_RISK_LOWER_THAN", Form::Greater, 1000};
// The scale of 1 is spelled out only because the fields are positional and the appended number
// comes after it.
const Form GeneralsForm{"HAVE_MORE_GENERALS_THAN", "HAVE_LESS_GENERALS_THAN", Form::AtLeast, 1, Form::CurrentNumber};
const Form AdmiralsForm{"HAVE_MORE_ADMIRALS_THAN", "HAVE_LESS_ADMIRALS_THAN", Form::AtLeast, 1, Form::CurrentNumber};
const Form ConquistadorsForm{"HAVE_MORE_CONQUISTADORS_THAN", "HAVE_LESS_CONQUISTADORS_THAN", Form::AtLeast, 1,
                             Form::CurrentNumber};
const Form ExplorersForm{"HAVE_MORE_EXPLORERS_THAN", "HAVE_LESS_EXPLORERS_THAN", Form::AtLeast, 1,
                         Form::CurrentNumber};
// The strength forms hold from the value upwards: a value of 3 becomes 3000, reached by three full
// sub-units or by four at 0.750 each.
const Form InfantryForm{"HAVE_MORE_INFANTRY_THAN", "HAVE_LESS_INFANTRY_THAN", Form::AtLeast, 1000};
const Form CavalryForm{"HAVE_MORE_CAVALRY_THAN", "HAVE_LESS_CAVALRY_THAN", Form::AtLeast, 1000};
const Form ArtilleryForm{"HAVE_MORE_ARTILLERY_THAN", "HAVE_LESS_ARTILLERY_THAN", Form::AtLeast, 1000};
const Form BigShipsForm{"HAVE_MORE_BIG_SHIPS_THAN", "HAVE_LESS_BIG_SHIPS_THAN", Form::AtLeast, 1000};
const Form LightShipsForm{"HAVE_MORE_LIGHT_SHIPS_THAN", "HAVE_LESS_LIGHT_SHIPS_THAN", Form::AtLeast, 1000};
const Form GalleysForm{"HAVE_MORE_GALLEYS_SHIPS_THAN", "HAVE_LESS_GALLEYS_SHIPS_THAN", Form::AtLeast, 1000};
const Form TransportsForm{"HAVE_MORE_TRANSPORTS_THAN", "HAVE_LESS_TRANSPORTS_THAN", Form::AtLeast, 1000};
const Form NativeSizeForm{"NATIVE_SIZE_LARGER_THAN", "NATIVE_SIZE_SMALLER_THAN", Form::Greater, 1000};
// Ferocity and hostileness have no 1000 here because their getters return the number itself, not a
// raw fixed-point one. The scale in a form and the use of GetRaw in GetCount have to change
// together.
const Form NativeFerocityForm{"NATIVE_FEROCITY_LARGER_THAN", "NATIVE_FEROCITY_SMALLER_THAN", Form::Greater};
const Form NativeHostilenessForm{"NATIVE_HOSTILENESS_LARGER_THAN", "NATIVE_HOSTILENESS_SMALLER_THAN", Form::Greater};
const Form CitySizeForm{"CITY_LARGER_THAN", "CITY_SMALLER_THAN", Form::Greater, 1000};
const Form UnitsInProvinceForm{"HAVE_MORE_UNITS_IN_THAN", "HAVE_LESS_UNITS_IN_THAN"};
const Form InfantryInProvinceForm{"HAVE_MORE_THAN_INFANTRY_IN", "HAVE_LESS_THAN_INFANTRY_IN", Form::AtLeast, 1,
                                  Form::Nothing};
const Form GalleysInProvinceForm{"HAVE_MORE_THAN_GALLEYS_IN", "HAVE_LESS_THAN_GALLEYS_IN", Form::AtLeast, 1,
                                 Form::Nothing};
// Ids are names, not amounts, so only equality makes sense: a value of 12 holds for province 12
// and fails for 13.
const Form ProvinceIdForm{"PROVINCE_IS", "PROVINCE_IS_NOT", Form::Equal};
const Form IsCoreForm{"HAVE_CORE_IN", "HAVENT_CORE"};
const Form PoliciesForm{"POLICIESTRIGGER_GREATER_THAN", "POLICIESTRIGGER_LESS_THAN"};
const Form TechnologyForm{"TECHNOLOGY_HIGHER_THAN", "TECHNOLOGY_LOWER_THAN"};
// The keys select texts by their exact spelling, so a letter changed here needs the same change in
// the text data.
const Form BuildingCountForm{"HAVE_MORE_BULDINGS_THEN", "HAVE_LESS_BULDINGS_THEN"};
const Form TradeGoodsCountForm{"HAVE_MORE_PROVINCE_THAT_PRODUCES_THEN", "HAVE_LESS_PROVINCE_THAT_PRODUCES_THEN"};
const Form AdvisorSkillForm{"ADVISOR_HAVE_HIGHER_SKILL_THAN", "ADVISOR_HAVE_LOWER_SKILL_THAN"};

}  // namespace

CYearTrigger::CYearTrigger() : CIntTrigger(YearForm) {}
std::optional<int64_t> CYearTrigger::GetNumber(const CEventScope& scope) const {
    // Month and day are dropped, so the result can change only at the turn of a year. A number is
    // returned for any scope, with or without a country or province.
    return scope.GetDate().GetYear();
}

std::optional<int64_t> CProvinceIntTrigger::GetNumber(const CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    // No number is different from 0. A count of 0 would still be compared and would hold above a
    // value of -1, whereas nullopt makes the member false whatever the value.
    if (!province) return std::nullopt;
    return GetCount(*province);
}

CRevoltRiskTrigger::CRevoltRiskTrigger() : CProvinceIntTrigger(RevoltRiskForm) {}
int64_t CRevoltRiskTrigger::GetCount(const CProvince& province) const {
    return province.GetEffectiveRevoltRisk().GetRaw();
}

CPureRevoltRiskTrigger::CPureRevoltRiskTrigger() : CProvinceIntTrigger(PureRevoltRiskForm) {}
int64_t CPureRevoltRiskTrigger::GetCount(const CProvince& province) const {
    // With a total risk of 1.000 and a province minimum of 3.000, a value of 2 fails here (1000
    // against 2000) but holds for CRevoltRiskTrigger (3000 against 2000).
    return province.GetTotalRevoltRisk().GetRaw();
}

CNativeSizeTrigger::CNativeSizeTrigger() : CProvinceIntTrigger(NativeSizeForm) {}
int64_t CNativeSizeTrigger::GetCount(const CProvince& province) const {
    return province.GetNativeSize().GetRaw();
}

CNativeFerocityTrigger::CNativeFerocityTrigger() : CProvinceIntTrigger(NativeFerocityForm) {}
int64_t CNativeFerocityTrigger::GetCount(const CProvince& province) const {
    return province.GetNativeFerocity();
}

CNativeHostilenessTrigger::CNativeHostilenessTrigger() : CProvinceIntTrigger(NativeHostilenessForm) {}
int64_t CNativeHostilenessTrigger::GetCount(const CProvince& province) const {
    return province.GetNativeHostileness();
}

CCitySizeTrigger::CCitySizeTrigger() : CProvinceIntTrigger(CitySizeForm) {}
int64_t CCitySizeTrigger::GetCount(const CProvince& province) const {
    return province.GetCitySize().GetRaw();
}

CNumOfGeneralsTrigger::CNumOfGeneralsTrigger() : CCountryIntTrigger(GeneralsForm) {}
int64_t CNumOfGeneralsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumLeadersOfType(General);
}

CNumOfAdmiralsTrigger::CNumOfAdmiralsTrigger() : CCountryIntTrigger(AdmiralsForm) {}
int64_t CNumOfAdmiralsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumLeadersOfType(Admiral);
}

CNumOfConquistadorsTrigger::CNumOfConquistadorsTrigger() : CCountryIntTrigger(ConquistadorsForm) {}
int64_t CNumOfConquistadorsTrigger::GetCount(const CCountry& country) const {
    return country.GetNumLeadersOfType(Conquistador);
}

CNumOfExplorersTrigger::CNumOfExplorersTrigger() : CCountryIntTrigger(ExplorersForm) {}
int64_t CNumOfExplorersTrigger::GetCount(const CCountry& country) const {
    return country.GetNumLeadersOfType(Explorer);
}

CNumOfInfantyTrigger::CNumOfInfantyTrigger() : CCountryIntTrigger(InfantryForm) {}
int64_t CNumOfInfantyTrigger::GetCount(const CCountry& country) const {
    // Strength is summed before the comparison, so two infantry sub-units at 0.500 give 1000 and
    // satisfy a value of 1. CInfantryInProvinceTrigger would count the same two as 2.
    return country.GetStrengthOfCategory(Infantry).GetRaw();
}

CNumOfCavalryTrigger::CNumOfCavalryTrigger() : CCountryIntTrigger(CavalryForm) {}
int64_t CNumOfCavalryTrigger::GetCount(const CCountry& country) const {
    return country.GetStrengthOfCategory(Cavalry).GetRaw();
}

CNumOfArtilleryTrigger::CNumOfArtilleryTrigger() : CCountryIntTrigger(ArtilleryForm) {}
int64_t CNumOfArtilleryTrigger::GetCount(const CCountry& country) const {
    return country.GetStrengthOfCategory(Artillery).GetRaw();
}

CNumOfBigshipsTrigger::CNumOfBigshipsTrigger() : CCountryIntTrigger(BigShipsForm) {}
int64_t CNumOfBigshipsTrigger::GetCount(const CCountry& country) const {
    return country.GetStrengthOfCategory(BigShip).GetRaw();
}

CNumOfLightshipsTrigger::CNumOfLightshipsTrigger() : CCountryIntTrigger(LightShipsForm) {}
int64_t CNumOfLightshipsTrigger::GetCount(const CCountry& country) const {
    return country.GetStrengthOfCategory(LightShip).GetRaw();
}

CNumOfGalleysTrigger::CNumOfGalleysTrigger() : CCountryIntTrigger(GalleysForm) {}
int64_t CNumOfGalleysTrigger::GetCount(const CCountry& country) const {
    return country.GetStrengthOfCategory(Galley).GetRaw();
}

CNumOfTransportsTrigger::CNumOfTransportsTrigger() : CCountryIntTrigger(TransportsForm) {}
int64_t CNumOfTransportsTrigger::GetCount(const CCountry& country) const {
    return country.GetStrengthOfCategory(Transport).GetRaw();
}

CUnitsInProvinceTrigger::CUnitsInProvinceTrigger() : CUnitsInProvinceTrigger(UnitsInProvinceForm, false) {}
std::optional<int64_t> CUnitsInProvinceTrigger::GetNumber(const CEventScope& scope) const {
    // The lookup goes by id and not through scope.GetProvince(), which is what lets a scope
    // without a province read province 0. Only an id for which the map returns no province ends
    // without a number.
    const CProvince* province = MapProvince(scope.GetProvinceId());
    if (!province) return std::nullopt;
    // This virtual call is the one step the derived members replace; the choice of province and
    // the text parameters stay the same for all three.
    return CountUnits(province->GetUnits());
}

int64_t CUnitsInProvinceTrigger::CountUnits(const CUnitList& units) const {
    // Whole units count here: an army of ten infantry sub-units is 1, while
    // CInfantryInProvinceTrigger makes it 10.
    return units.GetCount();
}

void CUnitsInProvinceTrigger::AddParameters(CLocalizedText& text, const CEventScope& scope) const {
    text.AddStringParameter("PROVINCE", MapProvinceName(scope.GetProvinceId()));
    // This is the value the trigger was given, not the number of units found in the province.
    if (m_unitsParameter) text.AddStringParameter("UNITS", IntToString(GetValue()));
}

CInfantryInProvinceTrigger::CInfantryInProvinceTrigger() : CUnitsInProvinceTrigger(InfantryInProvinceForm, true) {}
int64_t CInfantryInProvinceTrigger::CountUnits(const CUnitList& units) const {
    return CountSubUnits(units, false, Infantry);
}

CGalleysInProvinceTrigger::CGalleysInProvinceTrigger() : CUnitsInProvinceTrigger(GalleysInProvinceForm, true) {}
int64_t CGalleysInProvinceTrigger::CountUnits(const CUnitList& units) const {
    return CountSubUnits(units, true, Galley);
}

CProvinceIdTrigger::CProvinceIdTrigger() : CIntTrigger(ProvinceIdForm) {}
std::optional<int64_t> CProvinceIdTrigger::GetNumber(const CEventScope& scope) const {
    // Unlike the members built on CProvinceIntTrigger, this one has a number even without a
    // province: the id is then 0, so a value of 0 holds there.
    return scope.GetProvinceId();
}

std::string CProvinceIdTrigger::GetAppendedText(const CEventScope&) const {
    return MapProvinceName(GetValue());
}

CIsCoreTrigger::CIsCoreTrigger() : CProvinceRelationTrigger(IsCoreForm) {}

void CIsCoreTrigger::SetValue(const CToken& value) {
    // The base has to see the token first, because IsThis and IsFrom below answer from what it
    // recorded.
    CIntTrigger::SetValue(value);
    // Cleared before the early return, so that "this" and "from" fall through to the scope's
    // province in GetProvinceId.
    m_province = 0;
    if (IsThis() || IsFrom()) return;
    m_province = value.ToInt();
    // A text that is no number arrives here as 0 and is tried as a tag. The lookup happens once,
    // at reading, so the country must be known to the database by then; otherwise the tag stays
    // invalid and the scope's country is tested.
    if (m_province == 0) m_tag = CCountryDatabase::GetInstance().FindTag(value.GetText());
}

int32_t CIsCoreTrigger::GetProvinceId(const CEventScope& scope) const {
    // 0 stands for "no province named", so the map's province 0 cannot be chosen by number; it is
    // reached only through the scope's own id.
    return m_province != 0 ? m_province : scope.GetProvinceId();
}

CCountryTag CIsCoreTrigger::GetTestedCountry(const CEventScope& scope) const {
    // The order matters: "this" and "from" are settled before the tag is looked at.
    if (IsThis()) return scope.GetCountryTag();
    if (IsFrom()) return scope.GetFromCountryTag();
    // With a province number no tag is looked up, so "is_core = 151" ends here with the scope's
    // country, while a known tag replaces that country and leaves the province to the scope.
    return m_tag.IsValid() ? m_tag : scope.GetCountry();
}

bool CIsCoreTrigger::IsRelated(const CProvince& province, const CCountryTag& country) const {
    return province.IsCore(country);
}

// Only a reference is kept, so the definition must outlive the trigger.
CPoliciesTrigger::CPoliciesTrigger(const CPolicyDefinition& policy)
    : CCountryIntTrigger(PoliciesForm), m_policy(policy) {}
int64_t CPoliciesTrigger::GetCount(const CCountry& country) const {
    // A country made before the slider was defined stands at its middle.
    const CPolicy* policy = country.GetPolicy(m_policy.GetIndex());
    // A missing slider yields a real position, so the comparison still runs instead of failing for
    // want of a number.
    return policy ? policy->GetPosition() : 0;
}

std::string CPoliciesTrigger::GetNameInFront() const {
    // All sliders share the texts of PoliciesForm, which name none of them; without this name the
    // lines of two sliders would read alike.
    return m_policy.GetLocalizedName();
}

CTechnologyTrigger::CTechnologyTrigger(const CTechnologyTable& table)
    : CCountryIntTrigger(TechnologyForm), m_table(table) {}
int64_t CTechnologyTrigger::GetCount(const CCountry& country) const {
    return country.GetTechnologyStatus().GetTableEntry(m_table);
}

std::string CTechnologyTrigger::GetNameInFront() const {
    return m_table.GetLocalizedName();
}

CBuildingCountTrigger::CBuildingCountTrigger(const CBuilding& building)
    : CCountryIntTrigger(BuildingCountForm), m_building(building) {}
int64_t CBuildingCountTrigger::GetCount(const CCountry& country) const {
    // Provinces are counted, not the country's buildings in total.
    return country.GetBuildingProvinceCount(m_building);
}

CTradeGoodsCountTrigger::CTradeGoodsCountTrigger(const CTradeGoods& goods)
    : CCountryIntTrigger(TradeGoodsCountForm), m_goods(goods) {}
int64_t CTradeGoodsCountTrigger::GetCount(const CCountry& country) const {
    return country.GetTradeGoodsProvinceCount(m_goods);
}

void CTradeGoodsCountTrigger::AddParameters(CLocalizedText& text, const CEventScope&) const {
    text.AddStringParameter("GOODS", m_goods.GetLocalizedName());
}

CAdvisorSkillTrigger::CAdvisorSkillTrigger(const CAdvisorType& type) : CIntTrigger(AdvisorSkillForm), m_type(type) {}

// Replaces the base's comparison of one number, since type and skill must be met by the same
// advisor. With a value of 3, advisors of the type with skills 2 and 4 make it true through the
// second; one of another type with skill 6 does not help.
bool CAdvisorSkillTrigger::Evaluate(CEventScope& scope) const {
    const CCountry* country = ScopeCountryOf(scope);
    if (!country) return false;
    // Types are compared by address, so m_type has to be the same object that the advisors refer
    // to, not an equal copy. Null entries are passed over.
    for (const CAdvisor* advisor : country->GetAdvisors())
        if (advisor && &advisor->GetAdvisorType() == &m_type && advisor->GetSkill() >= GetValue()) return true;
    return false;
}

void CAdvisorSkillTrigger::AddParameters(CLocalizedText& text, const CEventScope&) const {
    text.AddStringParameter("ADVISORTYPE", m_type.GetName());
}
