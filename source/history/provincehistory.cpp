// The province history: its head, its dated entries, the keyword factory and the change classes.
#include "history/provincehistory.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <system_error>

#include "country/countrydatabase.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/building.h"
#include "definitions/technology.h"
#include "country/country.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "map/province.h"
#include "map/trademanagement.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// A change of the province for a keyword of the factory; none for a key it does not make.
std::unique_ptr<CProvinceChange> MakeChange(CProvince& province, int32_t kind) {
    // Null is no error yet: HandleToken then looks the key up as a building before it reports it
    // as unknown. The change returned still needs its value and a place in an entry.
    switch (kind) {
    case KEYWORD_BASE_TAX: return std::make_unique<CBaseTaxChange>(province);
    case KEYWORD_MANPOWER: return std::make_unique<CManpowerChange>(province);
    case KEYWORD_REVOLT_RISK: return std::make_unique<CRevoltRiskChange>(province);
    case KEYWORD_CITYSIZE: return std::make_unique<CCitySizeChange>(province);
    case KEYWORD_NATIVE_SIZE: return std::make_unique<CNativeSizeChange>(province);
    case KEYWORD_NATIVE_FEROCITY: return std::make_unique<CNativeFerocityChange>(province);
    case KEYWORD_NATIVE_HOSTILENESS: return std::make_unique<CNativeHostilenessChange>(province);
    case KEYWORD_OWNER: return std::make_unique<COwnerChange>(province);
    case KEYWORD_CONTROLLER: return std::make_unique<CControllerChange>(province);
    case KEYWORD_ADD_CORE: return std::make_unique<CAddCoreChange>(province);
    case KEYWORD_REMOVE_CORE: return std::make_unique<CRemoveCoreChange>(province);
    case KEYWORD_CULTURE: return std::make_unique<CProvinceCultureChange>(province);
    case KEYWORD_RELIGION: return std::make_unique<CProvinceReligionChange>(province);
    case KEYWORD_TRADE_GOODS: return std::make_unique<CTradeGoodsChange>(province);
    case KEYWORD_CAPITAL: return std::make_unique<CCapitalChange>(province);
    case KEYWORD_HRE: return std::make_unique<CEmpireStatusChange>(province);
    case KEYWORD_DISCOVERED_BY: return std::make_unique<CDiscoverChange>(province);
    case KEYWORD_COT: return std::make_unique<CCoTChange>(province);
    default: return nullptr;
    }
}

// The keys whose value is a number: base tax, manpower, revolt risk, city size and the natives.
bool IsNumberKey(int32_t kind) {
    // A new numeric key belongs here as well as in MakeChange. Left out, an unreadable value would
    // pass HandleToken's check and could be replayed as a 0 that the history file never gave.
    switch (kind) {
    case KEYWORD_BASE_TAX:
    case KEYWORD_MANPOWER:
    case KEYWORD_REVOLT_RISK:
    case KEYWORD_CITYSIZE:
    case KEYWORD_NATIVE_SIZE:
    case KEYWORD_NATIVE_FEROCITY:
    case KEYWORD_NATIVE_HOSTILENESS: return true;
    default: return false;
    }
}

// Whatever is not yes counts as no, without a report, so a misspelt value on a building, empire or
// trade center line reads as no. The text comparison also accepts a yes whose token does not carry
// the keyword's kind.
bool IsYes(const CToken& value) {
    return value.IsKind(KEYWORD_YES) || std::string_view(value.GetText()) == "yes";
}

}  // namespace

// Takes one key of a dated entry, or an undated one that THistoryHead passes on. The order of the
// tests matters: advisor goes first because its value is a block, which the next test refuses;
// numbers are checked before a change is made; building tags are tried last, when MakeChange knows
// no such key. A refused key is logged and dropped, and the rest of the entry is still read.
void CProvinceHistoryEntry::HandleToken(CReader& reader, int32_t kind) {
    const std::string key = reader.GetKey().GetText();
    if (kind == KEYWORD_ADVISOR) {
        ReadAdvisorChange(reader);
        return;
    }
    if (reader.GetValue().IsKind(TOKEN_OPEN_BRACE) || !reader.GetEquals().IsKind(TOKEN_EQUALS)) {
        LOG(LOG_ERROR) << "Unknown History Command ==>'" << key << "'<==  for province: " << reader.GetFileName()
                       << std::endl;
        reader.SkipValue();
        return;
    }
    // A value that does not begin with a number would set the province's value to 0: the key is dropped.
    if (int32_t raw = 0; IsNumberKey(kind) && !reader.GetValue().ParseFixed(raw)) {
        LOG(LOG_ERROR) << "History command '" << key << "' without a number for province: " << GetProvince().GetName()
                       << " in " << reader.GetFileName() << std::endl;
        return;
    }
    std::unique_ptr<CProvinceChange> change = MakeChange(GetProvince(), kind);
    if (!change) {
        // Buildings are looked up by the text of the key, since they come from the building
        // definitions and have no case in MakeChange.
        const CBuilding* building = CBuildingDatabase::GetInstance().FindBuilding(key);
        if (!building || !building->IsValid()) {
            LOG(LOG_ERROR) << "Unknown History Command ==>'" << key << "'<==  for province: " << reader.GetFileName()
                           << std::endl;
            return;
        }
        change = std::make_unique<CBuildingChange>(GetProvince(), *building);
    }
    change->SetValue(reader.GetValue());
    // AddEntry gives the change this entry's present date. Inside a dated block that is still the
    // default date; the real one comes down through SetDate once ReadDatedBlock has read the whole
    // block and files it. Code that needs the date must therefore read it when the change is
    // applied, as CDiscoverChange does, and not in SetValue.
    AddEntry(std::move(change));
}

void CProvinceHistoryEntry::ReadAdvisorChange(CReader& reader) {
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        LOG(LOG_ERROR) << "History command 'advisor' without a block for province: " << GetProvince().GetName()
                       << " in " << reader.GetFileName() << std::endl;
        reader.SkipValue();
        return;
    }
    auto change = std::make_unique<CAdvisorChange>(GetProvince());
    change->SetAdvisor(ReadAdvisor(reader));
    // InsertEntry leaves advisor changes out when a head re-dates its childless entries to the
    // default, so this change keeps the date AddEntry gives it even when it stands directly under
    // a head.
    AddEntry(std::move(change));
}

// The value is held in thousandths, the raw form CFixedPoint::FromRaw takes in Apply: a base tax
// of 5 is stored as 5000. Text that does not parse leaves the stored value as it was.
void CProvinceFixedChange::SetValue(const CToken& value) {
    int32_t raw = 0;
    if (value.ParseFixed(raw)) SetChangeValue(raw);
}

void CProvinceFixedChange::Write(CWriter& writer) const {
    writer.WriteFixed(GetType(), GetValue());
}

// Native size is the default case here and in Put. A new fixed-point kind needs its own case in
// both; without one it would read and overwrite the native size.
CFixedPoint CProvinceFixedChange::Current() const {
    const CProvince& province = GetProvince();
    switch (GetType()) {
    case KEYWORD_BASE_TAX: return province.GetBaseTax();
    case KEYWORD_MANPOWER: return province.GetManpower();
    case KEYWORD_REVOLT_RISK: return province.GetRevoltRisk();
    case KEYWORD_CITYSIZE: return province.GetCitySize();
    default: return province.GetNativeSize();
    }
}

// The setters run with history recording off, so that a replay is not itself recorded as something
// that happened in play.
void CProvinceFixedChange::Put(CFixedPoint value) const {
    CProvince& province = GetProvince();
    switch (GetType()) {
    case KEYWORD_BASE_TAX: province.SetBaseTax(value, false); break;
    case KEYWORD_MANPOWER: province.SetManpower(value, false); break;
    case KEYWORD_REVOLT_RISK: province.SetRevoltRisk(value, false); break;
    case KEYWORD_CITYSIZE: province.SetCitySize(value, false, false); break;
    default: province.SetNativeSize(value, false); break;
    }
}

// The saved value is taken at the moment of going forward, so undoing has to run in the reverse
// order. With a tax of 3, a change to 5 saves 3 and a following change to 8 saves 5; undone last
// to first they give 5, then 3, while first to last would end at 5. Going forward twice without an
// undo between them loses the original value.
void CProvinceFixedChange::Apply(bool forward) {
    if (forward) {
        m_saved = Current();
        Put(CFixedPoint::FromRaw(GetValue()));
    } else {
        Put(m_saved);
    }
}

// The keyword given here is what Current, Put and Write go by, so these classes need no Apply of
// their own. Only city size and native size read their text differently.
CBaseTaxChange::CBaseTaxChange(CProvince& province) : CProvinceFixedChange(province, KEYWORD_BASE_TAX) {}
CManpowerChange::CManpowerChange(CProvince& province) : CProvinceFixedChange(province, KEYWORD_MANPOWER) {}
CRevoltRiskChange::CRevoltRiskChange(CProvince& province) : CProvinceFixedChange(province, KEYWORD_REVOLT_RISK) {}
CCitySizeChange::CCitySizeChange(CProvince& province) : CProvinceFixedChange(province, KEYWORD_CITYSIZE) {}
CNativeSizeChange::CNativeSizeChange(CProvince& province) : CProvinceFixedChange(province, KEYWORD_NATIVE_SIZE) {}

void CCitySizeChange::SetValue(const CToken& value) {
    // Rounded to the thousandth in double: a float holds no third decimal from 8192 on, and a saved
    // size would creep up by a thousandth with every load. Text that is no plain number reads as before.
    double number = value.ToFloat();
    const std::string_view text = value.GetText();
    double exact = 0.0;
    if (std::from_chars(text.data(), text.data() + text.size(), exact).ec == std::errc()) number = exact;
    // Half a thousandth is added before rounding down, which rounds to the nearest: 8192.001
    // becomes 8192001.5 and is stored as 8192001. The limits are tested while the number is still
    // a double, because casting one that does not fit an int32_t is undefined. Written with a
    // negation, the first test also catches NaN.
    const double scaled = std::floor((number + 0.0005) * 1000.0);
    // Beyond what the count holds the value saturates.
    if (!(scaled > -2147483648.0)) SetChangeValue(INT32_MIN);
    else if (!(scaled < 2147483647.0)) SetChangeValue(INT32_MAX);
    else SetChangeValue(static_cast<int32_t>(scaled));
}

void CNativeSizeChange::SetValue(const CToken& value) {
    // Whole numbers only, also at the ends of the range, so that the written value reads back alike.
    const int64_t whole = std::clamp<int64_t>(value.ToInt(), INT32_MIN / 1000, INT32_MAX / 1000);
    // The clamp keeps the product within 32 bits: the largest count, 2147483, gives 2147483000,
    // just below the limit of 2147483647.
    SetChangeValue(static_cast<int32_t>(whole * 1000));
}

// Held as a plain integer, not in thousandths as the fixed-point changes are: 5 is stored as 5 and
// written back with WriteInt.
void CProvinceIntChange::SetValue(const CToken& value) {
    SetChangeValue(value.ToInt());
}

void CProvinceIntChange::Write(CWriter& writer) const {
    writer.WriteInt(GetType(), GetValue());
}

void CProvinceIntChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    const bool ferocity = GetType() == KEYWORD_NATIVE_FEROCITY;
    // Saved only on the way forward and before the setter below runs; saving on the way back as
    // well would replace the value to be restored with the one being undone.
    if (forward) m_saved = ferocity ? province.GetNativeFerocity() : province.GetNativeHostileness();
    const int32_t value = forward ? GetValue() : m_saved;
    if (ferocity) province.SetNativeFerocity(value, false);
    else province.SetNativeHostileness(value, false);
}

CNativeFerocityChange::CNativeFerocityChange(CProvince& province)
    : CProvinceIntChange(province, KEYWORD_NATIVE_FEROCITY) {}
CNativeHostilenessChange::CNativeHostilenessChange(CProvince& province)
    : CProvinceIntChange(province, KEYWORD_NATIVE_HOSTILENESS) {}

// An unknown code is reported, but the change stays: HandleToken files it with whatever tag
// FindTag returned. The code for no country passes without a report only where the change accepts
// it.
void CProvinceTagChange::SetValue(const CToken& value) {
    const std::string code = value.GetText();
    m_tag = CCountryDatabase::GetInstance().FindTag(code);
    if (m_tag.IsValid() || (m_acceptsNoCountry && m_tag.IsNoCountry())) return;
    if (GetType() == KEYWORD_OWNER) {
        LOG(LOG_ERROR) << "Unknown countrytag for " << code << " owner-change in " << GetProvince().GetName()
                       << std::endl;
    } else {
        LOG(LOG_ERROR) << "Unknown countrytag " << code << " for " << m_what << " in " << GetProvince().GetName()
                       << std::endl;
    }
}

void CProvinceTagChange::Write(CWriter& writer) const {
    writer.WriteString(GetType(), m_tag.GetCode());
}

// The last argument accepts the code for no country. Owner and controller take it, since a
// province can be without either; the core changes further down do not, since a core has to belong
// to some country.
COwnerChange::COwnerChange(CProvince& province) : CProvinceTagChange(province, KEYWORD_OWNER, "owner-change", true) {}
CControllerChange::CControllerChange(CProvince& province)
    : CProvinceTagChange(province, KEYWORD_CONTROLLER, "control-change", true) {}
namespace {
// "XXX" stands for no country: the null tag.
CCountryTag Settable(const CCountryTag& tag) {
    // Converted only when the change is applied. The change itself keeps the tag as read, so Write
    // puts out the same code again.
    return tag.IsNoCountry() ? CCountryTag() : tag;
}
}  // namespace

void COwnerChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    if (forward) {
        m_savedOwner = province.GetOwner();
        m_savedController = province.GetController();
        province.SetOwnerAndController(Settable(GetTag()), CZAMDate(), false);
    } else {
        // Going forward sets owner and controller together, so both are put back. The controller
        // comes last, so that it ends as saved whatever setting the owner does to it.
        province.SetOwner(m_savedOwner, CZAMDate(), false, false);
        province.SetController(m_savedController, CZAMDate(), false);
    }
}

void CControllerChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    if (!forward) {
        province.SetController(m_saved, CZAMDate(), false);
        return;
    }
    // Changes of the same date keep their order in the file, so a controller line standing above
    // the owner line of a still unowned province is reported here. The controller is set all the
    // same.
    if (!province.GetOwner().IsValid() && GetTag().IsValid())
        LOG(LOG_ERROR) << province.GetName() << "has no owner set when " << GetTag().GetCode()
                       << " is set as controller. " << std::endl;
    m_saved = province.GetController();
    province.SetController(Settable(GetTag()), CZAMDate(), false);
}

// Remembers whether the core was there before. If it was, the undo leaves it alone, since this
// change did not bring it.
void CAddCoreChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    if (forward) {
        m_hadCore = province.IsCore(GetTag());
        province.AddCore(GetTag(), false);
    } else if (!m_hadCore) {
        province.RemoveCore(GetTag(), false);
    }
}

// The mirror of CAddCoreChange: the undo gives the core back only if there was one to take away.
void CRemoveCoreChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    if (forward) {
        m_hadCore = province.IsCore(GetTag());
        province.RemoveCore(GetTag(), false);
    } else if (m_hadCore) {
        province.AddCore(GetTag(), false);
    }
}

CAddCoreChange::CAddCoreChange(CProvince& province)
    : CProvinceTagChange(province, KEYWORD_ADD_CORE, "add-core", false) {}
CRemoveCoreChange::CRemoveCoreChange(CProvince& province)
    : CProvinceTagChange(province, KEYWORD_REMOVE_CORE, "remove-core", false) {}

void CProvinceChange::ReportUnknownName(const char* what, const CToken& value) const {
    LOG(LOG_ERROR) << "Unknown " << what << " in ProvinceHistory ==>'" << value.GetText() << "'<==  for "
                   << GetProvince().GetName() << std::endl;
}

CProvinceCultureChange::CProvinceCultureChange(CProvince& province)
    : TDefinitionChange(province, KEYWORD_CULTURE, "Culture") {}
CProvinceReligionChange::CProvinceReligionChange(CProvince& province)
    : TDefinitionChange(province, KEYWORD_RELIGION, "Religion") {}
CTradeGoodsChange::CTradeGoodsChange(CProvince& province)
    : TDefinitionChange(province, KEYWORD_TRADE_GOODS, "TradeGoods") {}

CCapitalChange::CCapitalChange(CProvince& province) : CProvinceChange(province, KEYWORD_CAPITAL) {}

// Any text is accepted as a name, without a lookup, so nothing is reported here.
void CCapitalChange::SetValue(const CToken& value) {
    m_name = value.GetText();
}

void CCapitalChange::Write(CWriter& writer) const {
    writer.WriteString(GetType(), m_name);
}

void CCapitalChange::Apply(bool forward) {
    if (forward) m_saved = GetProvince().GetCapitalName();
    GetProvince().SetCapitalName(forward ? m_name : m_saved, false);
}

CBuildingChange::CBuildingChange(CProvince& province, const CBuilding& building)
    : CProvinceChange(province, KEYWORD_BUILDING), m_building(&building) {}

void CBuildingChange::SetValue(const CToken& value) {
    m_built = IsYes(value);
}

// Building changes all share the type KEYWORD_BUILDING, so the type cannot serve as the written
// key. The building's own tag is written instead, which is what HandleToken looks up when the line
// is read back.
void CBuildingChange::Write(CWriter& writer) const {
    writer.WriteNamedKeyToken(m_building->GetTag(), m_built ? KEYWORD_YES : KEYWORD_NO);
}

void CBuildingChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    if (forward) m_saved = province.HasBuilding(*m_building);
    if (forward ? m_built : m_saved) province.AddBuilding(*m_building, false);
    else province.RemoveBuilding(*m_building, false);
    // This check only reports; the building stays. It asks the province again because the change
    // may just as well have removed the building, and then there is nothing to report.
    if (!m_building->IsCapitalOnly() || !province.HasBuilding(*m_building)) return;
    const CCountry* owner = province.GetOwner().IsValid() ? province.GetOwner().GetCountry() : nullptr;
    // An owner without a capital has no capital to be outside of: a replay sets the countries, and so
    // their capitals, after the provinces.
    if (owner && owner->GetCapitalId() != 0 && owner->GetCapitalId() != province.GetId())
        LOG(LOG_ERROR) << "A capital-only building '" << m_building->GetTag() << "' has been added to "
                       << province.GetName() << std::endl;
}

CEmpireStatusChange::CEmpireStatusChange(CProvince& province) : CProvinceChange(province, KEYWORD_HRE) {}

void CEmpireStatusChange::SetValue(const CToken& value) {
    m_inEmpire = IsYes(value);
}

void CEmpireStatusChange::Write(CWriter& writer) const {
    writer.WriteKeywordValue(GetType(), m_inEmpire ? KEYWORD_YES : KEYWORD_NO);
}

void CEmpireStatusChange::Apply(bool forward) {
    // The comparison holds for a yes going forward and for a no being undone, the two cases that
    // put the province into the empire.
    if (m_inEmpire == forward) GetProvince().AddToEmpire(false);
    else GetProvince().RemoveFromEmpire(false);
}

CCoTChange::CCoTChange(CProvince& province) : CProvinceChange(province, KEYWORD_COT) {}

void CCoTChange::SetValue(const CToken& value) {
    SetChangeValue(IsYes(value) ? 1 : 0);
}

void CCoTChange::Write(CWriter& writer) const {
    writer.WriteKeywordValue(GetType(), IsFounding() ? KEYWORD_YES : KEYWORD_NO);
}

void CCoTChange::Apply(bool forward) {
    if (forward) {
        // Looked up before Found changes anything. Where a center already stood, a founding change
        // does nothing in either direction: Found(true) creates none forward, and the undo calls
        // Found(true) again.
        m_hadCenter = GetCurrentGameState().GetTradeManagement().FindCenterAt(GetProvince()) != nullptr;
        Found(IsFounding());
    } else {
        Found(m_hadCenter);
    }
}

void CCoTChange::Found(bool found) const {
    CTradeManagement& trade = GetCurrentGameState().GetTradeManagement();
    // A center is created only where none stands, so founding twice still leaves one.
    if (!found) trade.DestroyCenterOfTrade(GetProvince(), false);
    else if (!trade.FindCenterAt(GetProvince())) trade.CreateCenterOfTrade(GetProvince(), false);
}

// The group starts as the null group object instead of a null pointer, so Write and Apply can use
// it without a test when the change names a country.
CDiscoverChange::CDiscoverChange(CProvince& province)
    : CProvinceChange(province, KEYWORD_DISCOVERED_BY), m_group(&CNullTechnologyGroup::GetInstance()) {}

void CDiscoverChange::SetValue(const CToken& value) {
    // Technology groups are tried first, so a name that is both a group and a country tag is read
    // as the group.
    if (const CTechnologyGroup* group = CTechnologyDatabase::GetInstance().FindGroup(value.GetText())) {
        m_group = group;
        return;
    }
    m_tag = CCountryDatabase::GetInstance().FindTag(value.GetText());
}

void CDiscoverChange::Write(CWriter& writer) const {
    writer.WriteString(GetType(), m_group->IsValid() ? m_group->GetTag() : m_tag.GetCode());
}

void CDiscoverChange::Apply(bool forward) {
    CProvince& province = GetProvince();
    const CCountry* country = m_tag.IsValid() ? m_tag.GetCountry() : nullptr;
    if (!forward) {
        if (!m_applied) return;  // never applied: nothing to put back
        province.SetDiscoveryDate(*m_applied, m_saved, true);
        if (country) province.ClearDiscoveredBy(m_tag);
        m_applied = nullptr;
        return;
    }
    const CTechnologyGroup& group = country ? country->GetTechnologyGroup() : *m_group;
    // The group is remembered because a country may belong to another technology group by the time
    // the change is undone; the old date has to go back to the group it was taken from. The
    // pointer also marks the change as applied, and the undo clears it so that a second undo does
    // nothing.
    m_applied = &group;
    m_saved = province.GetDiscoveryDate(group);
    if (country) province.Discover(m_tag, GetDate(), false, false);
    else province.SetDiscoveryDate(group, GetDate(), false);
}

CAdvisorChange::CAdvisorChange(CProvince& province) : CProvinceChange(province, KEYWORD_ADVISOR) {}

CAdvisorChange::~CAdvisorChange() {
    UnpinAdvisor(m_advisor);
}

// Pins and unpins have to balance: what is pinned here is unpinned by the next SetAdvisor or by
// the destructor.
void CAdvisorChange::SetAdvisor(CAdvisor* advisor) {
    UnpinAdvisor(m_advisor);
    m_advisor = advisor;
    PinAdvisor(m_advisor);
}

// An advisor is read as a block and arrives through SetAdvisor, so there is no single value to
// take.
void CAdvisorChange::SetValue(const CToken&) {}

void CAdvisorChange::Write(CWriter& writer) const {
    if (m_advisor) writer.WriteObject(GetType(), *m_advisor);
}

void CAdvisorChange::Apply(bool forward) {
    CCurrentGameState* state = PeekCurrentGameState();
    if (!m_advisor || !state) return;
    CAdvisorManagement& pools = state->GetAdvisorManagement();
    if (state->IsGameStarted()) {
        m_advisor->UpdateModifier();
        pools.AnnounceArrival(*m_advisor);
    }
    // Taken out in both directions. Going back, that is the whole undo, so no earlier state is
    // saved; going forward, it keeps an advisor who is already in the pools from being added a
    // second time when the same day is applied again.
    pools.RemoveAdvisor(*m_advisor);
    if (forward) pools.AddAdvisor(*m_advisor);
}
