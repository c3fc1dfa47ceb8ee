// The province effects: what each changes in its province and how it describes itself.
#include "event/provinceeffect.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "base/conversions.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/culture.h"
#include "definitions/empire.h"
#include "definitions/tradegoods.h"
#include "event/effectsupport.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/colonyconstruction.h"
#include "map/province.h"
#include "map/revoltmanager.h"
#include "map/trademanagement.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/subunit.h"
#include "persist/keywordids.h"
#include "persist/token.h"

namespace {

// A sum of two stored numbers, held at the int32 bounds.
int32_t Sum(int32_t value, int32_t delta) {
    // The sum is made in 64 bits, as a 32-bit overflow would be undefined. 2147483000 + 1000 gives
    // 2147484000, which is held at 2147483647.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Here the delta is in thousandths: 2.5 is raw 2500, and a delta of 500 makes it 3000, that is 3.
// The inner call takes the integer overload, so the same bounds apply to the raw number.
CFixedPoint Sum(CFixedPoint value, int32_t delta) { return CFixedPoint::FromRaw(Sum(value.GetRaw(), delta)); }

const CZAMDate& Today() { return GetCurrentGameState().GetCurrentDate(); }

// The key with "WHERE" = the province's name.
CLocalizedText TextAt(const char* key, const CProvince& province) {
    // The base of the province texts below; callers add their own parameters to the returned text
    // before formatting it.
    CLocalizedText text = EffectText(key);
    AddEffectTextParameter(text, "WHERE", province.GetName());
    return text;
}

// The key with "WHERE" and "NAME" = the text of the name; empty without a province or a name.
std::string NamedAt(const char* key, const CProvince* province, const std::string* name) {
    // The name comes as a pointer so that null can say "nothing to name". It is read before the
    // function returns, so callers may point to a local string.
    if (!province || !name) return std::string();
    CLocalizedText text = TextAt(key, *province);
    AddEffectTextParameter(text, "NAME", *name);
    return FormatEffectText(text);
}

// The key with "WHERE" and "SIZE" = the number.
std::string SizedText(const char* key, const CProvince& province, int64_t size) {
    CLocalizedText text = TextAt(key, province);
    AddEffectTextParameter(text, "SIZE", std::to_string(size));
    return FormatEffectText(text);
}

}  // namespace

// --- Cores ---

void CAddCoreEffect::SetValue(const CToken& value) {
    // "emperor" is looked for only when the value was neither "this" nor "from". These words
    // choose the country that gets the core, while a number chooses the province.
    if (!TakeThisOrFrom(value) && value.IsKind(KEYWORD_EMPEROR)) m_valueIsEmperor = true;
    m_province = value.ToInt();
}

// Shared by the description and Execute, so both speak of the same province. "from" takes the
// province of the from scope; otherwise a non-zero number names a province, and 0 means the one in
// scope.
CProvince* CAddCoreEffect::FindProvince(const CEventScope& scope) const {
    if (IsFrom() && !m_valueIsEmperor && !IsThis()) return FindEffectProvince(scope.GetFromProvince());
    return m_province != 0 ? FindEffectProvince(m_province) : scope.GetProvince();
}

std::string CAddCoreEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = FindProvince(scope);
    if (!province) return std::string();
    CLocalizedText text = EffectText(m_valueIsEmperor ? "NEW_CORE_EFFECT_EMPEROR" : "NEW_CORE_EFFECT");
    AddEffectTextParameter(text, "NEW", province->GetName());
    return FormatEffectText(text);
}

void CAddCoreEffect::Execute(CEventScope& scope) const {
    CProvince* province = FindProvince(scope);
    // The scope's country is the default, kept for a plain number and for "from". "emperor" and
    // "this" replace it, with the emperor tested first.
    CCountryTag country = scope.GetCountry();
    if (m_valueIsEmperor) country = GetCurrentGameState().GetEmpire().GetEmperor();
    else if (IsThis()) country = scope.GetCountryTag();
    // The country can be invalid, for instance when there is no valid emperor, and then no core is
    // added.
    if (!province || !country.IsValid()) return;
    province->AddCore(country, true);
    // The statistics are refreshed after the core is in place, since before it they would be
    // worked out without the new core. A valid tag may still have no country object, hence the
    // test.
    if (CCountry* owner = country.GetCountry()) owner->UpdateProvinceStatistics();
}

CProvince* CRemCoreEffect::FindProvince(const CEventScope& scope) const {
    if (IsThis()) return scope.GetProvince();
    if (IsFrom()) return FindEffectProvince(scope.GetFromProvince());
    // The value is stored in thousandths: 123000 stands for province 123.
    return FindEffectProvince(m_value / 1000);
}

std::string CRemCoreEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = FindProvince(scope);
    if (!province) return std::string();
    CLocalizedText text = EffectText("LOSE_CORE_EFFECT");
    AddEffectTextParameter(text, "LOSE", province->GetName());
    return FormatEffectText(text);
}

void CRemCoreEffect::Execute(CEventScope& scope) const {
    CProvince* province = FindProvince(scope);
    // Follows the same split as the province: "this" takes the tag of the this-country, the other
    // forms the country in scope.
    const CCountryTag country = IsThis() ? scope.GetCountryTag() : scope.GetCountry();
    if (province && country.IsValid()) province->RemoveCore(country, true);
}

// --- Buildings, trade goods, culture ---

std::string CAddBuildingEffect::GetOwnDescription(CEventScope& scope) const {
    // The name is held in a local string so that the pointer given to NamedAt stays valid during
    // the call. Without a building the pointer is null and the text empty.
    const std::string name = m_building ? m_building->GetName() : std::string();
    return NamedAt("ADD_BUILDING", scope.GetProvince(), m_building ? &name : nullptr);
}

void CAddBuildingEffect::Execute(CEventScope& scope) const {
    // The building is null when none was found for the effect; like a scope without a province,
    // that leaves everything unchanged.
    if (CProvince* province = scope.GetProvince(); province && m_building) province->AddBuilding(*m_building, true);
}

std::string CRemoveBuildingEffect::GetOwnDescription(CEventScope& scope) const {
    const std::string name = m_building ? m_building->GetName() : std::string();
    return NamedAt("REM_BUILDING", scope.GetProvince(), m_building ? &name : nullptr);
}

void CRemoveBuildingEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = scope.GetProvince(); province && m_building) province->RemoveBuilding(*m_building, true);
}

void CTradeGoodsEffect::SetValue(const CToken& value) {
    // An unknown name is logged once, when the value is set, and leaves m_tradeGoods null; from
    // then on the effect describes nothing and changes nothing.
    m_tradeGoods = CTradeGoodsDatabase::GetInstance().FindTradeGoods(value.GetText());
    if (!m_tradeGoods) LOG(LOG_ERROR) << "Unknown trade goods '" << value.GetText() << "' in an effect" << std::endl;
}

std::string CTradeGoodsEffect::GetOwnDescription(CEventScope& scope) const {
    // The tag is passed as the name, and its address can be used directly because GetTag returns a
    // reference to a lasting string.
    return NamedAt("GOODS_CHANGE", scope.GetProvince(), m_tradeGoods ? &m_tradeGoods->GetTag() : nullptr);
}

void CTradeGoodsEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = scope.GetProvince(); province && m_tradeGoods) province->SetTradeGoods(*m_tradeGoods, true);
}

const CCulture* CProvinceCultureEffect::FindCulture(const CEventScope& scope) const {
    // A culture given by name is fixed when the effect is read; "this" is worked out at each call,
    // so it follows the country's primary culture of the moment.
    if (!IsThis()) return m_culture;
    const CCountryTag tag = scope.GetCountryTag();
    // Index 0 is not a real country, so it is ruled out before the country is asked for.
    const CCountry* country = tag.GetIndex() > 0 ? tag.GetCountry() : nullptr;
    return country ? &country->GetPrimaryCulture() : nullptr;
}

std::string CProvinceCultureEffect::GetOwnDescription(CEventScope& scope) const {
    const CCulture* culture = FindCulture(scope);
    // A culture object can exist and still be invalid, so the pointer test alone is not enough.
    // Execute applies the same pair of tests.
    const bool valid = culture && culture->IsValid();
    return NamedAt("PCULTURE_CHANGE", scope.GetProvince(), valid ? &culture->GetTag() : nullptr);
}

void CProvinceCultureEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    const CCulture* culture = FindCulture(scope);
    if (province && culture && culture->IsValid()) province->SetCulture(*culture, true);
}

// --- Armies raised in the province ---

int32_t CCreateRevoltEffect::GetSize(const CProvince& province) const {
    // Manpower and the value are both in thousandths, so their product is divided by 1000 twice.
    // Manpower 2.5 (2500) times 2 (2000) is 5000000, giving 5. The product needs 64 bits, and the
    // division drops any fraction, so a result below one is 0.
    const int64_t size = static_cast<int64_t>(province.GetManpower().GetRaw()) * m_value / 1000 / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(size, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string CCreateRevoltEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    // The size is worked out from the province's present manpower, as Execute does again later; if
    // the manpower changes in between, the numbers differ.
    return province ? SizedText("CREATE_REVOLT", *province, GetSize(*province)) : std::string();
}

void CCreateRevoltEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = scope.GetProvince())
        CRevoltManager::GetInstance().CreateRevolt(*province, GetSize(*province));
}

std::string CCreatePirateEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    return province ? SizedText("CREATE_PIRATE", *province, m_value / 1000) : std::string();
}

void CCreatePirateEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = scope.GetProvince()) GetCurrentGameState().SpawnPirateFleet(*province);
}

std::string CCreateNativeEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    // The value is shown in whole units, the same quotient that Execute passes on.
    return province ? SizedText("CREATE_NATIVE", *province, m_value / 1000) : std::string();
}

void CCreateNativeEffect::Execute(CEventScope& scope) const {
    if (CProvince* province = scope.GetProvince())
        GetCurrentGameState().CreateNativeUprising(*province, true, m_value / 1000);
}

std::string CCreateColonyEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    return province ? SizedText("CREATE_COLONY", *province, m_value / 1000) : std::string();
}

void CCreateColonyEffect::Execute(CEventScope& scope) const {
    int32_t count = m_value / 1000;
    CProvince* province = scope.GetProvince();
    // The colonists come from the province of the root scope, the target is the province of the
    // current one. In a nested scope the two can differ.
    const CProvince* origin = scope.GetRoot().GetProvince();
    // Without an owned province of origin there is nobody to settle, and a value below 1000 gives
    // a count of 0 and ends here too.
    if (count <= 0 || !province || !origin || !origin->GetOwner().IsValid()) return;
    // The count comes from event data, so it is capped before it is turned into work: anything
    // above MaxColonies is logged with the province and settled as MaxColonies.
    if (count > MaxColonies) {
        LOG(LOG_ERROR) << "An effect settles " << count << " colonies in province " << province->GetId()
                       << ": " << MaxColonies << " are settled" << std::endl;
        count = MaxColonies;
    }
    // CFixedPoint is built from the whole count here, not from a raw number as in Sum.
    CColonyConstruction::CreateForcedColonies(CFixedPoint(count), *origin, *province);
}

// --- Natives, siege, numbers ---

std::string CNativeFerocityEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "NATIVE_FEROCITY");
}

void CNativeFerocityEffect::Execute(CEventScope& scope) const {
    // The value is brought down from thousandths to whole units first, so 2000 adds 2 and 500 adds
    // nothing.
    if (CProvince* province = scope.GetProvince())
        province->SetNativeFerocity(Sum(province->GetNativeFerocity(), m_value / 1000), true);
}

std::string CNativeHostilenessEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "NATIVE_HOSTILENESS");
}

void CNativeHostilenessEffect::Execute(CEventScope& scope) const {
    // Whole units again, with the fraction cut off toward zero: -1500 takes 1 away.
    if (CProvince* province = scope.GetProvince())
        province->SetNativeHostileness(Sum(province->GetNativeHostileness(), m_value / 1000), true);
}

std::string CNativeSizeEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    if (!province) return std::string();
    CLocalizedText text = TextAt("NATIVE_SIZE", *province);
    // One unit of native size is shown as 100 people. The number is shown without its sign,
    // because "DIRECTION" already tells loss from gain: -3000 gives 300 and "LOSE". A value of 0
    // counts as a gain.
    const int64_t people = std::llabs(static_cast<int64_t>(m_value / 1000) * 100);
    text.AddStringParameter("VALUE", FloatToString(static_cast<float>(people), 2));
    text.AddTextParameter("DIRECTION", EffectText(m_value < 0 ? "LOSE" : "GAIN"));
    return FormatEffectText(text);
}

void CNativeSizeEffect::Execute(CEventScope& scope) const {
    // Unlike ferocity and hostileness, the value goes in undivided, so fractions of a unit are
    // kept.
    if (CProvince* province = scope.GetProvince())
        province->SetNativeSize(Sum(province->GetNativeSize(), m_value), true);
}

std::string CChangeSiegeEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    // Without a siege there is nothing to change, so the effect stays out of the description, as
    // Execute would do nothing either.
    if (!province || !province->HasSiege()) return std::string();
    CLocalizedText text = TextAt("CHANGE_SIEGE", *province);
    const int32_t size = m_value / 1000;
    // Zero and negative sizes share the text of a minor change.
    if (size <= 1) text.AddTextParameter("SIZE", EffectText("SIEGE_MINOR"));
    else if (size == 2) text.AddTextParameter("SIZE", EffectText("SIEGE_AVERAGE"));
    else if (size == 3) text.AddTextParameter("SIZE", EffectText("SIEGE_MAJOR"));
    return FormatEffectText(text);
}

void CChangeSiegeEffect::Execute(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    if (!province) return;
    // The siege is fetched once and tested, since a province need not be under siege when the
    // event runs.
    if (const auto siege = province->GetSiege()) siege->AddProgress(m_value / 1000);
}

std::string CBaseTaxEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "BASE_TAX");
}

void CBaseTaxEffect::Execute(CEventScope& scope) const {
    // Added in thousandths: a value of 1000 raises the base tax by 1, and 500 by a half.
    if (CProvince* province = scope.GetProvince()) province->SetBaseTax(Sum(province->GetBaseTax(), m_value), true);
}

std::string CCitySizeEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "CITYSIZE");
}

void CCitySizeEffect::Execute(CEventScope& scope) const {
    // The value is added undivided and the sum is held at the int32 bounds. No lower limit of zero
    // is applied here; a negative value can take the sum below it.
    if (CProvince* province = scope.GetProvince())
        province->SetCitySize(Sum(province->GetCitySize(), m_value), true, false);
}

std::string CRevoltRiskEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "REVOLTRISK_EFFECT");
}

void CRevoltRiskEffect::Execute(CEventScope& scope) const {
    // The value of this effect is itself a fixed-point number, so its raw form is what Sum expects
    // as the delta.
    if (CProvince* province = scope.GetProvince())
        province->SetRevoltRisk(Sum(province->GetRevoltRisk(), m_value.GetRaw()), true);
}

std::string CChangeManpowerEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    if (!province) return std::string();
    // The men: V x (the city-size factor / 8), each in thousandths.
    const int64_t factor = static_cast<int64_t>(province->GetCitySizeFactor().GetRaw()) * 1000 / 8000;
    const int64_t men = static_cast<int64_t>(m_value.GetRaw()) * factor / 1000;
    CLocalizedText text = TextAt("PROV_MANPOWER", *province);
    text.AddStringParameter("VALUE", FormatThousands(CFixedPoint::FromRaw(static_cast<int32_t>(
                                         std::clamp<int64_t>(men, std::numeric_limits<int32_t>::min(),
                                                             std::numeric_limits<int32_t>::max())))));
    // The direction follows V and not the computed men, so a loss too small to show is still
    // called a loss.
    text.AddTextParameter("DIRECTION", EffectText(m_value.GetRaw() < 0 ? "LOSE" : "GAIN"));
    return FormatEffectText(text);
}

void CChangeManpowerEffect::Execute(CEventScope& scope) const {
    // V itself is added to the stored manpower. The city-size factor enters just the description.
    if (CProvince* province = scope.GetProvince())
        province->SetManpower(Sum(province->GetManpower(), m_value.GetRaw()), true);
}

// --- Yes or no ---

std::string CHREEffect::GetOwnDescription(CEventScope& scope) const {
    // The province is needed for "WHERE"; without one the text is empty and Execute does nothing.
    const CProvince* province = scope.GetProvince();
    if (!province) return std::string();
    CLocalizedText text = TextAt("HRE_STATUS", *province);
    text.AddTextParameter("DIRECTION", EffectText(m_value ? "BECOME" : "NOLONGER"));
    return FormatEffectText(text);
}

void CHREEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    if (!province) return;
    // Yes and no call different methods of the province, so "no" is an active removal and not the
    // absence of an effect.
    if (m_value) province->AddToEmpire(true);
    else province->RemoveFromEmpire(true);
}

// The text names neither a country nor a province, so the scope is not used, and it is given even
// where Execute finds no valid country.
std::string CElectorEffect::GetOwnDescription(CEventScope&) const {
    return FormatEffectText(EffectText(m_value ? "BECOME_ELECTOR" : "LOSE_ELECTOR"));
}

void CElectorEffect::Execute(CEventScope& scope) const {
    // The elector is the country in scope, and the change is made on the empire of the current
    // game state, not on the country.
    const CCountryTag& country = scope.GetCountry();
    if (!country.IsValid()) return;
    CEmpire& empire = GetCurrentGameState().GetEmpire();
    if (m_value) empire.AddElector(country, true);
    else empire.RemoveElector(country, true);
}

std::string CDiscoverEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "DISCOVER");
}

void CDiscoverEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    // The country that discovers is the root scope's, while the province is the current scope's.
    // An event can thus step into a distant province and reveal it to the country it started from.
    const CCountryTag& country = scope.GetRoot().GetCountry();
    if (!province || !country.IsValid()) return;
    const CCurrentGameState& game = GetCurrentGameState();
    // Discovery is dated with the current game day, and its last argument is false in the
    // tutorial. The opposite case clears the record for this one country.
    if (m_value) province->Discover(country, game.GetCurrentDate(), true, !game.IsTutorial());
    else province->ClearDiscoveredBy(country);
}

std::string CCoTEffect::GetOwnDescription(CEventScope& scope) const {
    return GetValueDescription(scope, "COT_CHANGE");
}

void CCoTEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    if (!province) return;
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    // A centre is founded once, and only a centre is abolished.
    const bool isCentre = trade.FindCenterAt(*province) != nullptr;
    if (m_value && !isCentre) trade.CreateCenterOfTrade(*province, true);
    else if (!m_value && isCentre) trade.DestroyCenterOfTrade(*province, true);
}

// --- Countries ---

std::string CChangeControllerEffect::GetOwnDescription(CEventScope& scope) const {
    const CProvince* province = scope.GetProvince();
    if (!province) return std::string();
    CLocalizedText text = TextAt("CHANGE_CONTROLLER_EFFECT", *province);
    // The target is worked out anew from the scope here and in Execute, so the two agree as long
    // as the scope is unchanged.
    text.AddStringParameter("WHO", GetTargetTag(scope).GetName());
    return FormatEffectText(text);
}

void CChangeControllerEffect::Execute(CEventScope& scope) const {
    CProvince* province = scope.GetProvince();
    const CCountryTag country = GetTargetTag(scope);
    // Index 0 is refused, so a target that names no real country leaves the present controller in
    // place. The change is dated with the current game day.
    if (province && country.GetIndex() > 0) province->SetController(country, Today(), true);
}

std::string CSetRevolutionTargetEffect::GetOwnDescription(CEventScope& scope) const {
    const CCountryTag country = GetTargetTag(scope);
    CLocalizedText text = EffectText("SETREVOLUTIONTARGET_EFFECT");
    // Having no target is a legitimate outcome here, so it is described with the text of "NONE"
    // instead of an empty description.
    if (country.IsValid()) text.AddStringParameter("WHO", country.GetName());
    else text.AddTextParameter("WHO", EffectText("NONE"));
    return FormatEffectText(text);
}

void CSetRevolutionTargetEffect::Execute(CEventScope& scope) const {
    // The tag is passed on without a validity test, in line with the description, which also
    // covers an invalid one. No province is needed.
    GetCurrentGameState().SetRevolutionTarget(GetTargetTag(scope), true);
}
