// Relations between two countries: their expiry, their entry into the statuses and their saved form.
#include "diplomacy/relation.h"

#include <algorithm>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// The status of one country about another; none for a side without a country.
CDiplomacyStatus* StatusOf(const CCountryTag& from, const CCountryTag& toward) {
    CCountry* country = from.GetCountry();
    // Each direction has a status of its own: what A records about B is a different object from
    // what B records about A. The pointer refers into the country's record and is not owned.
    return country ? &country->GetRelation(toward) : nullptr;
}

// The relation as the kind it is.
template <class Relation>
std::shared_ptr<Relation> Self(Relation& relation) {
    // Works only for a relation already owned by a shared pointer, as those from MakeRelation are;
    // for one on the stack, shared_from_this throws. The static cast holds because the argument
    // already has that type.
    return std::static_pointer_cast<Relation>(relation.shared_from_this());
}

// The relation's two countries count their relations again before the next day's passes read them.
void MarkCountsChanged(const CRelation& relation) {
    if (CCurrentGameState* state = PeekCurrentGameState()) {
        state->MarkRelationsChanged(relation.GetFirst());
        state->MarkRelationsChanged(relation.GetSecond());
    }
}

// Enters the relation into the slot of both statuses.
template <class Relation, class Slot>
void EnterBoth(Relation& relation, CDiplomacyStatus* first, CDiplomacyStatus* second,
               void (CDiplomacyStatus::*set)(const std::shared_ptr<Slot>&)) {
    // Both statuses receive the same shared object, not copies, which lets LeaveBoth recognise it
    // later by its address.
    const std::shared_ptr<Slot> self = Self(relation);
    if (first) (first->*set)(self);
    if (second) (second->*set)(self);
    MarkCountsChanged(relation);
}

// Clears the slot of both statuses where it still holds the relation (a later relation of the kind
// between the two stays).
template <class Slot>
void LeaveBoth(const Slot& relation, CDiplomacyStatus* first, CDiplomacyStatus* second,
               Slot* (CDiplomacyStatus::*get)() const, void (CDiplomacyStatus::*set)(const std::shared_ptr<Slot>&)) {
    // Example: alliance X was replaced by Y in both slots; removing X then finds Y's address and
    // clears nothing. The caller must hold its own shared pointer to the relation during the call,
    // since clearing the slots may drop the last other references and the relation is still read
    // below.
    for (CDiplomacyStatus* status : {first, second})
        if (status && (status->*get)() == &relation) (status->*set)(nullptr);
    // Runs even when neither slot held the relation; the cost is at most a needless recount.
    MarkCountsChanged(relation);
}

// The pointer refers to the date inside the game state, so it follows that state and must not be
// kept beyond it. Callers treat null as "nothing expires".
const CZAMDate* Today() {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? &state->GetCurrentDate() : nullptr;
}

// A date given as text; a text that is no date leaves the target.
void ReadDateText(CReader& reader, CZAMDate& target) {
    std::string text;
    ReadTextValue(reader, text);
    // Parsed into a local date first, so a failed parse cannot leave the target half changed.
    CZAMDate date;
    if (date.FromString(text)) target = date;
}

CCountryTag ReadTagText(CReader& reader) {
    std::string code;
    ReadTextValue(reader, code);
    // The code is resolved to a tag while reading, so the country database has to be filled before
    // relations are loaded.
    return CCountryDatabase::GetInstance().FindTag(code);
}

}  // namespace

// The order of the two matters: a casus belli is entered only with the first country, and
// CAlliance::IsExpired asks only the first one's status. Call this before Apply, which finds the
// statuses through these tags. The end date and the cancel flag stay as they were.
void CRelation::Set(const CCountryTag& first, const CCountryTag& second, const CZAMDate& start) {
    m_first = first;
    m_second = second;
    m_start = start;
}

// Looked up anew on each call, so the result follows the current tags; null when the first country
// does not exist.
CDiplomacyStatus* CRelation::GetFirstStatus() const { return StatusOf(m_first, m_second); }
CDiplomacyStatus* CRelation::GetSecondStatus() const { return StatusOf(m_second, m_first); }

bool CRelation::HasLastedOver(int64_t days) const {
    const CZAMDate* today = Today();
    if (!today) return false;
    CZAMDate end = m_start;
    end.AddDays(days);
    // The comparison is strict: with a start on the 1st and 10 days, the 11th still gives false
    // and the 12th is the first day to give true.
    return *today > end;
}

void CRelation::WriteContents(CWriter& writer) const { WriteItems(writer, m_cancel); }

// The flag comes in as an argument, so a caller can write the relation as cancelled without
// changing m_cancel; WriteContents passes the relation's own flag.
void CRelation::WriteItems(CWriter& writer, bool cancelled) const {
    writer.WriteString(KEYWORD_FIRST, m_first.GetCode());
    writer.WriteString(KEYWORD_SECOND, m_second.GetCode());
    const CCurrentGameState* state = PeekCurrentGameState();
    // The end date is written under the same setting that makes CUnion::IsExpired look at it;
    // other kinds of relation do not write one.
    if (GetType() == KEYWORD_UNION && state && state->GetGamePlaySettings().GetSetting(0) == 1)
        writer.WriteString(KEYWORD_END_DATE, m_end.ToString());
    // A cancellation takes the place of the start date, so a reader of that form keeps whatever
    // start date its relation already had.
    if (cancelled) writer.WriteKeywordValue(KEYWORD_CANCEL, KEYWORD_YES);
    else writer.WriteString(KEYWORD_START_DATE, m_start.ToString());
}

// Each keyword sets its own field, so the items may come in any order and a missing one keeps its
// value. An end date is accepted for every kind and whatever the setting. Unknown keywords have
// their value skipped so that reading can go on behind it.
void CRelation::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_FIRST: m_first = ReadTagText(reader); break;
    case KEYWORD_SECOND: m_second = ReadTagText(reader); break;
    case KEYWORD_START_DATE: ReadDateText(reader, m_start); break;
    case KEYWORD_END_DATE: ReadDateText(reader, m_end); break;
    case KEYWORD_CANCEL: m_cancel = ReadYesValue(reader); break;
    default: reader.SkipValue(); break;
    }
}

bool CAlliance::IsExpired() const {
    const CDiplomacyStatus* status = GetFirstStatus();
    // A value of exactly 0 keeps the alliance; it must fall below. A dependency between the two
    // holds it at any value, and without a status for the first country it does not expire.
    return status && !status->HasDependency() && status->GetValue() < CFixedPoint();
}

void CAlliance::Apply() {
    EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetAlliance);
    CDiplomacyStatus::RequestMapRefresh();
}

void CAlliance::Remove() const {
    LeaveBoth<CAlliance>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetAlliance,
                         &CDiplomacyStatus::SetAlliance);
    CDiplomacyStatus::RequestMapRefresh();
}

void CGuarantee::Apply() { EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetGuarantee); }

void CGuarantee::Remove() const {
    LeaveBoth<CGuarantee>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetGuarantee,
                          &CDiplomacyStatus::SetGuarantee);
}

void CRoyalMarriage::Apply() {
    EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetRoyalMarriage);
}

void CRoyalMarriage::Remove() const {
    LeaveBoth<CRoyalMarriage>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetRoyalMarriage,
                              &CDiplomacyStatus::SetRoyalMarriage);
}

// Both slots are set before either country updates its subject status, so no update runs while
// only one side knows of the dependency. Remove keeps the same order.
void CDependency::Apply() {
    EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetDependency);
    for (const CCountryTag& tag : {GetFirst(), GetSecond()})
        if (CCountry* country = tag.GetCountry()) country->UpdateSubjectStatus();
}

void CDependency::Remove() const {
    LeaveBoth<CDependency>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetDependency,
                           &CDiplomacyStatus::SetDependency);
    // Done for both countries even when the slots already held a later dependency and stayed as
    // they were.
    for (const CCountryTag& tag : {GetFirst(), GetSecond()})
        if (CCountry* country = tag.GetCountry()) country->UpdateSubjectStatus();
}

bool CUnion::IsExpired() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Already true on the end date itself, unlike the strict comparison in HasLastedOver. With
    // setting 0 at anything but 1, or without a game state, the union does not run out here.
    return state && state->GetGamePlaySettings().GetSetting(0) == 1 && !(state->GetCurrentDate() < GetEndDate());
}

// One-sided: only the first country records it about the second. It is added and removed by object
// instead of filling a single slot, and the relation counts are not marked as changed.
void CCasusBelli::Apply() {
    if (CDiplomacyStatus* status = GetFirstStatus()) status->AddCasusBelli(Self(*this));
}

void CCasusBelli::Remove() const {
    if (CDiplomacyStatus* status = GetFirstStatus()) status->RemoveCasusBelli(*this);
}

void CTradeAgreement::Apply() {
    EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetTradeAgreement);
    // Asked for after both slots are set, so the refresh is requested with the agreement already
    // in place; Remove likewise asks once the slots are cleared.
    CDiplomacyStatus::RequestMapRefresh();
}

void CTradeAgreement::Remove() const {
    LeaveBoth<CTradeAgreement>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetTradeAgreement,
                               &CDiplomacyStatus::SetTradeAgreement);
    CDiplomacyStatus::RequestMapRefresh();
}

void CWarning::Apply() { EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetWarning); }

void CWarning::Remove() const {
    LeaveBoth<CWarning>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetWarning,
                        &CDiplomacyStatus::SetWarning);
}

bool CSubsidies::IsExpired() const {
    const CZAMDate* today = Today();
    if (!today) return false;
    CZAMDate end = GetStartDate();
    // Clamped here as well as in SetDuration, so the end date stays in range whatever the field
    // holds. Subsidies of 12 months still stand on the day 12 months after the start and expire
    // the day after; with 0 months they last through the start day.
    end.AddMonths(std::clamp(m_duration, 0, MaxDuration));
    return *today > end;
}

void CSubsidies::Apply() { EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetSubsidies); }

void CSubsidies::Remove() const {
    LeaveBoth<CSubsidies>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetSubsidies,
                          &CDiplomacyStatus::SetSubsidies);
}

void CSubsidies::SetDuration(int32_t months) { m_duration = std::clamp(months, 0, MaxDuration); }

void CSubsidies::WriteItems(CWriter& writer, bool cancelled) const {
    // The common items go first and the two of its own follow, also for a cancelled relation.
    // HandleToken mirrors this by passing every other keyword to the base class.
    CRelation::WriteItems(writer, cancelled);
    writer.WriteInt(KEYWORD_AMOUNT, m_amount);
    writer.WriteInt(KEYWORD_DURATION, m_duration);
}

void CSubsidies::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_AMOUNT) {
        reader.ReadInt(m_amount);
    } else if (kind == KEYWORD_DURATION) {
        int32_t months = 0;
        // An unreadable duration leaves the present one in place.
        if (!reader.ReadInt(months)) return;
        // Tested before the clamp so that the log shows the number as read: -3 is logged and then
        // stored as 0.
        if (months < 0 || months > MaxDuration)
            LOG(LOG_ERROR) << "Subsidies of " << months << " months in " << reader.GetFileName() << " line "
                           << reader.GetLine() << "; kept within 0 and " << MaxDuration << std::endl;
        SetDuration(months);
    } else {
        CRelation::HandleToken(reader, kind);
    }
}

// Runs when the last shared pointer goes, not when Remove clears the slots, so an open market
// still held elsewhere is noted as ended only later. One that was created but never applied is
// noted too.
COpenMarket::~COpenMarket() { CDiplomacyStatus::NoteOpenMarketEnded(); }

void COpenMarket::Apply() { EnterBoth(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::SetOpenMarket); }

void COpenMarket::Remove() const {
    LeaveBoth<COpenMarket>(*this, GetFirstStatus(), GetSecondStatus(), &CDiplomacyStatus::GetOpenMarket,
                           &CDiplomacyStatus::SetOpenMarket);
}

// Creates an empty relation of the kind; its countries come from Set or from reading, and it
// enters no status until Apply. make_shared is needed because Apply takes a shared pointer to the
// object itself. An unknown type gives null, which the caller has to check, and a new kind of
// relation needs a case here to be created.
std::shared_ptr<CRelation> MakeRelation(int32_t type) {
    switch (type) {
    case KEYWORD_ALLIANCE: return std::make_shared<CAlliance>();
    case KEYWORD_GUARANTEE: return std::make_shared<CGuarantee>();
    case KEYWORD_ROYAL_MARRIAGE: return std::make_shared<CRoyalMarriage>();
    case KEYWORD_UNION: return std::make_shared<CUnion>();
    case KEYWORD_VASSAL: return std::make_shared<CVassal>();
    case KEYWORD_CASUS_BELLI: return std::make_shared<CCasusBelli>();
    case KEYWORD_TRADE_AGREEMENT: return std::make_shared<CTradeAgreement>();
    case KEYWORD_WARNING: return std::make_shared<CWarning>();
    case KEYWORD_SUBSIDIES: return std::make_shared<CSubsidies>();
    case KEYWORD_OPEN_MARKET: return std::make_shared<COpenMarket>();
    default: return nullptr;
    }
}
