// The court and recruitment commands.
#include "gamestate/courtcommands.h"

#include <algorithm>

#include "ai/aisubscriber.h"
#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/advisor.h"
#include "definitions/advisorpool.h"
#include "definitions/building.h"
#include "definitions/defines.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/buildingconstruction.h"
#include "map/colonyconstruction.h"
#include "map/militaryconstruction.h"
#include "map/province.h"
#include "military/mercenarypool.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// The ledger categories the commands book under.
enum : int32_t {
    // Each value goes unchanged to CCountry::AddExpense as its category, so a number altered here
    // moves the booking to a different ledger entry.
    ExpenseArmy = 2,
    ExpenseFleet = 3,
    ExpenseFort = 4,
    ExpenseColonist = 5,
    ExpenseBuilding = 13,
    ExpenseCourt = 18,
};
constexpr int32_t ColonistsPool = 0;
// Military define: the manpower of one regiment.
constexpr int32_t DefineRegimentManpower = 4;
// Buildings from the fort on are booked as forts; without one, none is.
constexpr int32_t NoFortThreshold = 100000000;
// 24 * 60 * 60 * 1,000,000. The value does not fit in 32 bits, so date sums built on it must stay
// in int64_t.
constexpr int64_t MicrosecondsPerDay = 86400000000LL;

// A unit type by name; none for a name of no type.
void ReadUnitType(CReader& reader, const CSubUnitDefinition*& type) {
    std::string name;
    // A failed read leaves the type as it was. A name that was read but matches no real type
    // clears it, and the commands' IsValid then refuses the null type.
    if (!reader.ReadString(name)) return;
    const CSubUnitDefinition* found = FindSubUnitDefinition(name);
    type = found && found->IsReal() ? found : nullptr;
}

// The key is written even when there is no type, so the field is present in each saved command
// that uses this helper.
void WriteUnitType(CWriter& writer, const CSubUnitDefinition* type) {
    writer.WriteString(KEYWORD_UNIT, type ? type->GetTag() : std::string());
}

// Reads "yes" as set and anything else as clear.
void ReadFlag(CReader& reader, bool& flag) {
    // The value has to be tested before SkipValue moves the reader past it.
    flag = reader.GetValue().IsKind(KEYWORD_YES);
    reader.SkipValue();
}

CFixedPoint Treasury(const CCountry& country) {
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    return treasury;
}

// The price is asked for by category, not by the exact type, so two types of one category cost a
// country the same. The mercenary flag selects the other rate.
CFixedPoint UnitCost(const CCountry& country, const CSubUnitDefinition& type, bool mercenary) {
    CFixedPoint cost;
    country.GetUnitCost(cost, type.GetCategory(), mercenary);
    return cost;
}

bool IsAIControlled(const CCountryTag& tag) {
    return GetCurrentGameState().IsAIControlled(tag);
}

// Whether this machine holds the session's authority (the host or a single-player game).
bool IsAuthorityMachine() {
    // Without an idler or a session the answer is false, so such a machine is treated like a
    // client and does execute client-only commands.
    const CZAMIdler* idler = GetCurrentGameState().GetIdler();
    const CSession* session = idler ? idler->GetSession() : nullptr;
    return session && session->IsAuthoritative();
}

// The advisor at a position of the list; none past its end.
CAdvisor* AdvisorAt(const CList<CAdvisor*>& advisors, int32_t seat) {
    // Removed nodes are passed over without using up a position: in a list of A, a removed B and
    // C, seat 1 is C. A negative seat matches nothing and gives null.
    int32_t position = 0;
    for (auto* node = advisors.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        if (position++ == seat) return node->value;
    }
    return nullptr;
}

}  // namespace

// --- The common part ---

bool CCourtCommand::IsFreshId(const SObjectId& objectId) {
    // The registry is asked at the moment of the call, so an id that passes when a command is made
    // can fail later, once another object has registered under it. Only the pair (0, 0) is ruled
    // out by value; a zero in one half alone is accepted.
    return (objectId.type != 0 || objectId.id != 0) && CReferenceObject::FindById(objectId) == nullptr;
}

// --- change_advisor ---

CChangeAdvisorCommand::CChangeAdvisorCommand(const CCountryTag& country, const CAdvisor* advisor, int32_t seat)
    : CCourtCommand(KEYWORD_CHANGE_ADVISOR, country), m_advisor(advisor ? advisor->GetName() : std::string()),
      m_seat(seat) {
    // The null advisor dismisses, as no advisor does.
    if (advisor && advisor->IsValid()) m_advisor.SetObjectId(advisor->GetObjectId());
}

void CChangeAdvisorCommand::WriteContents(CWriter& writer) const {
    CCourtCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_INDEX, m_seat);
    if (FindAdvisor()) writer.WriteObjectIdField(KEYWORD_ADVISOR, m_advisor.GetObjectId());
}

// Keys this class does not know, the country among them, go on to the base class. Dropping the
// default branch would lose the acting country on reading.
void CChangeAdvisorCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_INDEX: reader.ReadInt(m_seat); return;
    case KEYWORD_ADVISOR: m_advisor.Read(reader); return;
    default: CCourtCommand::HandleToken(reader, kind);
    }
}

// Here *this has its concrete type, which a shared override in CCourtCommand could not supply.
// That is why the command classes each carry this same one-line body.
std::unique_ptr<CCommand> CChangeAdvisorCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// An advisor that is registered but not valid counts as no advisor, so WriteContents, IsValid and
// Execute all see either a usable advisor or null.
CAdvisor* CChangeAdvisorCommand::FindAdvisor() const {
    CAdvisor* advisor = m_advisor.Find();
    return advisor && advisor->IsValid() ? advisor : nullptr;
}

bool CChangeAdvisorCommand::IsValid() const {
    const CCountry* country = FindCountry();
    // Only negative seats are refused here. The upper bound matters for a hiring alone and is
    // tested at the end.
    if (!country || m_seat < 0) return false;
    const CAdvisor* advisor = FindAdvisor();
    // No advisor key dismisses the seat's advisor; a key whose id names no advisor (stale or of
    // another class) is refused rather than read as a dismissal.
    if (!advisor) return m_advisor.GetObjectId() == SObjectId{};
    // Execute takes a hired advisor out of the pools, so a second command for the same advisor,
    // queued before the first ran, fails here instead of seating the advisor twice.
    if (!GetCurrentGameState().GetAdvisorManagement().IsInPool(*advisor)) return false;
    // With two advisors in the list, seats 0 and 1 are replacements and pass even when no seat is
    // free. Seat 2 or higher passes only with a free seat; Execute then finds nobody at that
    // position and simply adds the newcomer.
    return m_seat < country->GetAdvisors().GetCount() || country->HasFreeAdvisorSeat();
}

void CChangeAdvisorCommand::Execute() {
    CCountry* country = FindCountry();
    if (!country) return;
    CAdvisorManagement& pools = GetCurrentGameState().GetAdvisorManagement();
    // The seat is resolved before the list is touched, because removing and appending shift
    // positions. Replacing seat 0 of A, B with C leaves B, C, so a seat number does not stay with
    // one advisor across commands.
    CAdvisor* seated = AdvisorAt(country->GetAdvisors(), m_seat);
    CAdvisor* advisor = FindAdvisor();
    if (!advisor) {
        // A seat already empty (or held by the null advisor) has no one to dismiss.
        if (!seated || !seated->IsValid()) return;
        // One entry leaves and the null advisor takes its place in the count, so the list keeps
        // its length after a dismissal. The dismissed advisor becomes available for hire again.
        country->RemoveAdvisor(*seated);
        pools.AddAdvisor(*seated);
        country->AddAdvisor(CNullAdvisor::GetInstance());
        return;
    }
    advisor->UpdateModifier();
    pools.RemoveAdvisor(*advisor);
    if (seated) {
        country->RemoveAdvisor(*seated);
        // The null advisor only fills an empty seat. It is dropped from the list but must not
        // enter the pools, where it could be offered for hire.
        if (seated->IsValid()) pools.AddAdvisor(*seated);
    }
    country->AddAdvisor(*advisor);
    // The charge is the last step, so leaving here spares a computer-run country the cost and
    // nothing else.
    if (IsAIControlled(GetCountryTag())) return;
    country->AddExpense(ExpenseCourt, advisor->GetHiringCost(GetCountryTag(), GetCurrentGameState().GetCurrentDate()));
}

// --- send_colonist ---

void CSendColonistCommand::WriteContents(CWriter& writer) const {
    CCourtCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_LOCATION, m_province);
}

void CSendColonistCommand::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_LOCATION) reader.ReadInt(m_province);
    else CCourtCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CSendColonistCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CSendColonistCommand::IsValid() const {
    const CCountry* country = FindCountry();
    const CProvince* province = FindProvince(m_province);
    // The capital is required because Execute hands it to the colony as its subject. A province
    // with something already under construction takes no colonist.
    if (!country || !province || province->HasPendingConstruction() || !country->GetCapitalProvince()) return false;
    // Owner index 0 means nobody owns the province. Any other index must be the acting country's
    // own, so another country's land is refused before CanSendColonist is asked.
    if (province->GetOwner().GetIndex() != 0 && province->GetOwner().GetIndex() != GetCountryTag().GetIndex())
        return false;
    return country->CanSendColonist(*province);
}

void CSendColonistCommand::Execute() {
    CCountry* country = FindCountry();
    CProvince* province = FindProvince(m_province);
    if (!country || !province) return;
    auto colony = std::make_unique<CColonyConstruction>();
    colony->SetCountry(GetCountryTag());
    colony->SetSubject(country->GetCapitalProvince());
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    CZAMDate arrival = today;
    // Travel time is in days: 30 days add 30 * 86,400,000,000 = 2,592,000,000,000 microseconds to
    // today. The arrival is fixed now, so later changes to the travel time do not move it.
    arrival.SetMicroseconds(today.GetMicroseconds() + int64_t{country->GetTravelTime(m_province)} * MicrosecondsPerDay);
    colony->SetDates(today, arrival);
    // The province takes ownership and the local pointer is empty afterwards, so the country,
    // subject and dates all have to be set before this line.
    province->AddConstruction(std::move(colony));
    country->UsePoolUnit(ColonistsPool);
    CFixedPoint cost;
    country->GetColonistCost(cost, *province);
    country->AddExpense(ExpenseColonist, cost);
}

// --- change_prefered_unit ---

void CChangePreferedUnit::WriteContents(CWriter& writer) const {
    CCourtCommand::WriteContents(writer);
    WriteUnitType(writer, m_type);
}

void CChangePreferedUnit::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_UNIT) ReadUnitType(reader, m_type);
    else CCourtCommand::HandleToken(reader, kind);
}

std::unique_ptr<CCommand> CChangePreferedUnit::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CChangePreferedUnit::IsValid() const {
    const CCountry* country = FindCountry();
    if (!country || !m_type) return false;
    // The type is looked up by pointer, not by name. This works because ReadUnitType resolves a
    // name to the database's own definition.
    const auto& enabled = country->GetTechnologyStatus().GetEnabledUnitTypes();
    return std::find(enabled.begin(), enabled.end(), m_type) != enabled.end();
}

void CChangePreferedUnit::Execute() {
    // The category comes from the type itself, so a type cannot be set as the preference of a
    // category it does not belong to.
    if (CCountry* country = FindCountry(); country && m_type) country->SetPreferredUnit(m_type->GetCategory(), *m_type);
}

// --- constructbuilding ---

void CConstructBuildingCommand::WriteContents(CWriter& writer) const {
    // No country is written. Each machine works out the acting country from the province's owner
    // when it needs it, so a change of owner between issue and execution changes who pays.
    CCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_BUILDING, m_building ? m_building->GetIndex() : -1);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
}

void CConstructBuildingCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_BUILDING: {
        // The preset -1 is also what WriteContents writes for no building, so a failed read and a
        // saved "none" both end as null.
        int32_t index = -1;
        reader.ReadInt(index);
        const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
        // Index 0 is the null building; an index outside the database names none.
        m_building = index > 0 && index < buildings.GetCount() ? &buildings.GetBuilding(index) : nullptr;
        return;
    }
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); return;
    default: CCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CConstructBuildingCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

CCountryTag CConstructBuildingCommand::GetActingCountry() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Valid ids run from 1 to the province count less one; 0 is not a province. The state is
    // peeked at and may be absent, in which case the null tag is returned.
    if (!state || m_province < 1 || m_province >= state->GetProvinceCount()) return CCountryTag();
    return state->GetProvince(m_province)->GetOwner();
}

CCountry* CConstructBuildingCommand::FindOwner() const {
    const CCountryTag owner = GetActingCountry();
    // Two kinds of tag stand for no country here, index 0 and the one IsNoCountry reports. Both
    // must be refused before the state is asked for the country.
    if (owner.GetIndex() == 0 || owner.IsNoCountry()) return nullptr;
    return GetCurrentGameState().GetCountry(owner);
}

bool CConstructBuildingCommand::IsValid() const {
    const CCountry* owner = FindOwner();
    if (!m_building || !m_building->IsValid() || !owner) return false;
    // The province needs no range check of its own: a non-null owner proves that GetActingCountry
    // accepted the id. Execute relies on the same fact when it dereferences the province.
    if (GetCurrentGameState().GetProvince(m_province)->HasPendingConstruction()) return false;
    // A computer-run owner passes whatever its treasury holds, since Execute limits what it pays.
    // For a human-run owner a treasury exactly equal to the cost is enough.
    if (IsAIControlled(owner->GetTag())) return true;
    CFixedPoint cost;
    owner->GetBuildingCost(cost, *m_building);
    return Treasury(*owner) >= cost;
}

void CConstructBuildingCommand::Execute() {
    CCountry* owner = FindOwner();
    if (!owner || !m_building) return;
    CProvince& province = *GetCurrentGameState().GetProvince(m_province);
    auto construction = std::make_unique<CBuildingConstruction>();
    construction->SetSubject(*m_building);
    construction->SetCountry(owner->GetTag());
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    CZAMDate completion = today;
    // Building time is counted in calendar months, unlike the day counts used for colonists and
    // recruits.
    completion.AddMonths(m_building->GetTime());
    construction->SetDates(today, completion);
    province.AddConstruction(std::move(construction));

    const CBuilding* fort = CBuildingDatabase::GetInstance().FindBuilding("fort1");
    // The split rests on the database order. If "fort1" had index 12, building 11 would be booked
    // as a building and 12 or 15 as a fort, so entries placed after the first fort count as forts
    // too.
    const int32_t fortThreshold = fort ? fort->GetIndex() : NoFortThreshold;
    CFixedPoint cost;
    owner->GetBuildingCost(cost, *m_building);
    // For a computer-run owner the cost is limited next: a cost of 100 against a treasury of 60
    // books 60, and against a treasury of -20 books 0. A human-run owner is booked the full price
    // that IsValid checked.
    const bool human = !IsAIControlled(owner->GetTag());
    // A computer player in debt pays nothing rather than a negative cost.
    if (!human) cost = std::max(std::min(cost, Treasury(*owner)), CFixedPoint());
    owner->AddExpense(m_building->GetIndex() < fortThreshold ? ExpenseBuilding : ExpenseFort, cost);
    if (human && owner->GetIdler()) owner->GetIdler()->RefreshLedger();
    owner->UpdateProvinceStatistics();
}

// --- buildunit ---

CConstructUnitCommand::CConstructUnitCommand(const CCountryTag& country, const CSubUnitDefinition* type,
                                             int32_t provinceId, int32_t mercenaryProvinceId,
                                             const SObjectId& unitId, const SObjectId& regimentId)
    : CCourtCommand(KEYWORD_BUILDUNIT, country), m_type(type), m_province(provinceId),
      m_mercenaryProvince(mercenaryProvinceId > 0 ? mercenaryProvinceId : -1), m_unitId(unitId),
      m_regimentId(regimentId) {}

void CConstructUnitCommand::WriteContents(CWriter& writer) const {
    CCourtCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    WriteUnitType(writer, m_type);
    writer.WriteObjectIdField(KEYWORD_ID, m_unitId);
    writer.WriteObjectIdField(KEYWORD_REGIMENT, m_regimentId);
    // A regular recruit writes -1 here, the value the constructor stores for any mercenary
    // province of 0 or less.
    writer.WriteInt(KEYWORD_MERCENARY, m_mercenaryProvince);
}

void CConstructUnitCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); return;
    case KEYWORD_UNIT: ReadUnitType(reader, m_type); return;
    case KEYWORD_ID: reader.ReadObjectId(m_unitId); return;
    case KEYWORD_REGIMENT: reader.ReadObjectId(m_regimentId); return;
    // Unlike the constructor, reading does not turn 0 or less into -1; IsValid deals with such
    // values.
    case KEYWORD_MERCENARY: reader.ReadInt(m_mercenaryProvince); return;
    default: CCourtCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CConstructUnitCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CConstructUnitCommand::IsValid() const {
    const CCountry* country = FindCountry();
    const CProvince* province = FindProvince(m_province);
    if (!country || !m_type || !province) return false;
    // Both ids must be new, and different: the regiment and its unit cannot share one.
    if (!IsFreshId(m_unitId) || !IsFreshId(m_regimentId) || m_unitId == m_regimentId) return false;
    const std::string& code = GetCountryTag().GetCode();
    // These two tags skip ownership, treasury and recruitment rules, but only after the type, the
    // province and both ids have been checked, since Execute needs those for every country.
    if (code == "PIR" || code == "NAT") return true;
    if (province->GetOwner().GetIndex() != GetCountryTag().GetIndex()) return false;
    // This holds for computer-run countries as well; there is no exemption like the one for
    // buildings.
    if (Treasury(*country) < UnitCost(*country, *m_type, IsMercenary())) return false;
    // The test is against -1 and not IsMercenary(), so a value such as 0 read from a message goes
    // to the province lookup and is not taken for a regular recruit.
    if (m_mercenaryProvince != -1) {
        return FindProvince(m_mercenaryProvince) &&
               CMercenaryPool::GetInstance().GetCount(country->GetTechnologyGroup()) > 0;
    }
    return country->CanBuildUnitIn(*province, *m_type) && province->CanRecruitUnitType(*m_type);
}

void CConstructUnitCommand::Execute() {
    CCountry* country = FindCountry();
    CProvince* province = FindProvince(m_province);
    if (!country || !province || !m_type) return;
    auto construction = std::make_unique<CMilitaryConstruction>();
    construction->SetSubject(*m_type);
    construction->SetIds(m_unitId, m_regimentId);
    construction->SetCountry(GetCountryTag());
    if (IsMercenary()) {
        construction->SetMercenaryProvince(FindProvince(m_mercenaryProvince));
        // Mercenaries never enter the province's queue, so no dates are set, and this branch takes
        // neither manpower nor war exhaustion. The construction is handed over here and must not
        // be used afterwards.
        CMilitaryConstruction::RaiseAtOnce(std::move(construction), *province);
        country->UpdateProvinceStatistics();
        CMercenaryPool::GetInstance().OnMercenariesHired(GetCountryTag());
    } else {
        const CZAMDate today = GetCurrentGameState().GetCurrentDate();
        CZAMDate completion = today;
        const int64_t days = country->GetRecruitmentTime(m_type->GetCategory(), *province);
        completion.SetMicroseconds(today.GetMicroseconds() + days * MicrosecondsPerDay);
        construction->SetDates(today, completion);
        // Only land types draw on manpower. Cancelling gives the same amount back for land types,
        // so the two places must stay in step.
        if (m_type->IsLand()) {
            const CFixedPoint manpower = CDefines::GetInstance().GetMilitary(DefineRegimentManpower);
            country->AddManpower(-manpower);
            CFixedPoint maxManpower;
            country->GetMaxManpower(maxManpower);
            // A floor of 1 keeps the division below from dividing by zero when a country has no
            // maximum manpower, and keeps the result from exceeding the regiment's own manpower.
            maxManpower = std::max(maxManpower, CFixedPoint(1));
            CFixedPoint exhaustion;
            // War exhaustion rises by the regiment's share of the maximum: a regiment of 1 against
            // a maximum of 20 adds 0.05, so the same recruit weighs more on a small country.
            manpower.Divide(maxManpower.GetRaw(), exhaustion);
            country->AddWarExhaustion(exhaustion);
        }
        // The pointer is empty after this move, which is why the booking below works from m_type
        // and not from the construction.
        province->AddConstruction(std::move(construction));
    }
    // Both branches end here. The whole price is booked when the order is given, at the mercenary
    // or the regular rate, and not when the unit is finished.
    country->AddExpense(m_type->IsNaval() ? ExpenseFleet : ExpenseArmy, UnitCost(*country, *m_type, IsMercenary()));
}

// --- create_unit ---

void CCreateUnitCommand::WriteContents(CWriter& writer) const {
    CCourtCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    writer.WriteObjectIdField(KEYWORD_ID, m_unitId);
    // Flags are written only when set. A missing key leaves the member at its default of false, so
    // both forms read back the same.
    if (m_naval) writer.WriteKeywordValue(KEYWORD_NAVY, KEYWORD_YES);
    if (m_clientOnly) writer.WriteKeywordValue(KEYWORD_CLIENT_ONLY, KEYWORD_YES);
}

void CCreateUnitCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); return;
    case KEYWORD_ID: reader.ReadObjectId(m_unitId); return;
    case KEYWORD_NAVY: ReadFlag(reader, m_naval); return;
    case KEYWORD_CLIENT_ONLY: ReadFlag(reader, m_clientOnly); return;
    default: CCourtCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CCreateUnitCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

bool CCreateUnitCommand::IsValid() const {
    return FindCountry() && FindProvince(m_province) && IsFreshId(m_unitId);
}

void CCreateUnitCommand::Execute() {
    // IsValid does not look at the flag, so the command counts as valid on the authority's machine
    // yet does nothing there. Leaving before anything is made also keeps the id unregistered on
    // that machine.
    if (m_clientOnly && IsAuthorityMachine()) return;
    CCountry* country = FindCountry();
    CProvince* province = FindProvince(m_province);
    if (!country || !province) return;
    // The earlier value is kept and put back at the end, not simply cleared, so a caller that had
    // already set the flag keeps it. The early returns stand above this line and leave the flag
    // untouched.
    const bool scope = GetRandomScopeFlag();
    SetRandomScopeFlag(true);
    std::unique_ptr<CUnit> made;
    if (m_naval) made = std::make_unique<CNavy>();
    else made = std::make_unique<CArmy>();
    // The unit takes the id carried by the command and not one drawn locally, so the machines that
    // execute it know the unit under the same id.
    made->Register(m_unitId);
    made->SetName(country->MakeUnitName(m_naval));
    // The country becomes the owner and `made` is empty from here on; the returned reference is
    // what the remaining steps use. The unit is named before it is handed over and placed on the
    // map after.
    CUnit& unit = country->AddUnit(std::move(made));
    unit.MoveToProvince(*province);
    // The computer players hear of the new unit (its creator's king takes it over).
    AIRaiseUnitCreated(unit);
    SetRandomScopeFlag(scope);
}

// --- cancel_unit ---

void CCancelUnitConstructionCommand::WriteContents(CWriter& writer) const {
    CCourtCommand::WriteContents(writer);
    writer.WriteInt(KEYWORD_PROVINCE, m_province);
    WriteUnitType(writer, m_type);
    writer.WriteInt(KEYWORD_COUNT, m_position);
}

void CCancelUnitConstructionCommand::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_PROVINCE: reader.ReadInt(m_province); return;
    case KEYWORD_UNIT: ReadUnitType(reader, m_type); return;
    case KEYWORD_COUNT: reader.ReadInt(m_position); return;
    default: CCourtCommand::HandleToken(reader, kind);
    }
}

std::unique_ptr<CCommand> CCancelUnitConstructionCommand::Clone(const std::string& sourceName) const {
    return CloneCommand(*this, sourceName);
}

// Whether a matching recruitment exists is not checked here. The queue may have moved on since the
// command was issued, and Execute then finds no match and changes nothing.
bool CCancelUnitConstructionCommand::IsValid() const {
    return FindCountry() && m_type && FindProvince(m_province) && m_position >= 0;
}

void CCancelUnitConstructionCommand::Execute() {
    CCountry* country = FindCountry();
    CProvince* province = FindProvince(m_province);
    if (!country || !province || !m_type) return;
    const CMilitaryConstruction* match = nullptr;
    int32_t position = 0;
    // Positions count the military constructions of all countries and skip the others. With a
    // building, A's infantry, B's infantry and A's cavalry queued, position 2 is A's cavalry,
    // while position 1 sent by A matches nothing. The match is only remembered here, because
    // removing it inside the loop would disturb the iteration.
    for (const auto& construction : province->GetConstructions()) {
        if (!construction->IsMilitary()) continue;
        const auto* military = dynamic_cast<const CMilitaryConstruction*>(construction.get());
        // Another country's recruitment at the position is not the acting country's to cancel.
        if (position++ == m_position && military && military->GetUnitType() == m_type &&
            military->GetCountry().GetIndex() == GetCountryTag().GetIndex()) {
            match = military;
        }
    }
    if (!match) return;
    // Half of today's regular price, whatever was paid when ordering: a raw cost of 10000 gives
    // 5000, and an odd 1001 gives 500, rounded towards zero. The product is taken in 64 bits
    // because a raw cost above 2,147,483 times 1000 would overflow 32.
    const int64_t refund = int64_t{UnitCost(*country, *m_type, false).GetRaw()} * 1000 / 2000;
    country->AddExpense(m_type->IsNaval() ? ExpenseFleet : ExpenseArmy,
                        -CFixedPoint::FromRaw(static_cast<int32_t>(refund)));
    // The full regiment's manpower returns, not half. The war exhaustion added by the order is not
    // taken back.
    if (m_type->IsLand()) country->AddManpower(CDefines::GetInstance().GetMilitary(DefineRegimentManpower));
    // Removal comes last because the match points into the province's own list and must not be
    // used once it is gone.
    province->RemoveConstruction(*match);
}

void RegisterCourtCommandPrototypes() {
    // The prototypes are default-made, so they hold the null tag or no province and are not valid
    // commands themselves. The registry takes ownership of each; a command class left out here
    // would have no prototype from this function.
    RegisterCommandPrototype(std::make_unique<CChangeAdvisorCommand>());
    RegisterCommandPrototype(std::make_unique<CSendColonistCommand>());
    RegisterCommandPrototype(std::make_unique<CChangePreferedUnit>());
    RegisterCommandPrototype(std::make_unique<CConstructBuildingCommand>());
    RegisterCommandPrototype(std::make_unique<CConstructUnitCommand>());
    RegisterCommandPrototype(std::make_unique<CCreateUnitCommand>());
    RegisterCommandPrototype(std::make_unique<CCancelUnitConstructionCommand>());
}
