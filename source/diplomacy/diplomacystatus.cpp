// One country's status toward another: its queries, setters, expiry passes and saved form.
#include "diplomacy/diplomacystatus.h"

#include <algorithm>

#include "application/ingameidler.h"
#include "country/country.h"
#include "definitions/definitiondatabase.h"
#include "diplomacy/diplomacy.h"
#include "diplomacy/relation.h"
#include "diplomacy/war.h"
#include "gamestate/countrycommands.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// A relation (none: false) whose first country is (or is not) B.
bool FirstIs(const CRelation* relation, const CCountryTag& tag) { return relation && relation->GetFirst() == tag; }
// Not the negation of FirstIs: an empty slot gives false from both, so a missing guarantee or
// warning reads as none in either direction.
bool FirstIsNot(const CRelation* relation, const CCountryTag& tag) { return relation && relation->GetFirst() != tag; }

// The dependency when it is of the kind (a union or a vassal tie).
const CDependency* DependencyOfType(const CDependency* dependency, int32_t type) {
    return dependency && dependency->GetType() == type ? dependency : nullptr;
}

// Ends a relation: out of the register (the last owner may be the register) and the statuses.
void End(const CRelation& relation) {
    // The register keeps the relation alive only until its Remove has run. Afterwards the
    // reference may dangle, so a caller without a hold of its own must not use the relation again.
    GetCurrentGameState().GetDiplomacy().RemoveRelation(relation);
}

}  // namespace

// The value is taken through Cell, because an attached status keeps it in its country's table and
// its m_own may be stale. Neither m_owner nor m_cell is assigned, so this status stays in its own
// table, while the tag and the changed mark do come from the other.
CDiplomacyStatus& CDiplomacyStatus::operator=(const CDiplomacyStatus& other) {
    const SDiplomacyStatusCell cell = other.Cell();
    CPersistent::operator=(other);
    SDiplomacyStatusValues::operator=(other);
    Cell() = cell;
    NoteMirror();
    return *this;
}

// As for the copy. The source keeps its m_filled bits while its weak pointers are emptied; those
// slots still read as none, since an empty weak pointer counts as expired.
CDiplomacyStatus& CDiplomacyStatus::operator=(CDiplomacyStatus&& other) noexcept {
    const SDiplomacyStatusCell cell = other.Cell();
    CPersistent::operator=(other);
    SDiplomacyStatusValues::operator=(std::move(static_cast<SDiplomacyStatusValues&>(other)));
    Cell() = cell;
    NoteMirror();
    return *this;
}

// Defined here because the header only declares CCountry. NoteMirror has already tested m_owner.
void CDiplomacyStatus::NoteOwnerMirror() const { m_owner->NoteRelationMirror(*this); }

void CDiplomacyStatus::Reset() {
    // Every value as a new status has it, the tag and the changed mark left, copied from one blank set:
    // a load resets every status of every country, and a new set built, moved in and destroyed for each
    // cost most of the reset. The casus belli list keeps its storage.
    static const SDiplomacyStatusValues blank;
    const CCountryTag tag = m_tag;
    const bool changed = m_changed;
    SDiplomacyStatusValues::operator=(blank);
    m_tag = tag;
    m_changed = changed;
    // Assigning the blank set reaches only m_own. An attached status has its value in the
    // country's table, where it would outlive the reset without this line.
    Cell() = SDiplomacyStatusCell();
    NoteMirror();
}

void CDiplomacyStatus::SetValue(CFixedPoint value) {
    StoreValue(ClampValue(value));
    // The mirror carries the changed mark but not the value, so the country is told only when the
    // mark goes from clear to set.
    MarkChanged();
}

bool CDiplomacyStatus::TakeChanged() {
    const bool changed = m_changed;
    // Cleared before NoteMirror, so that the mirror takes over the cleared mark.
    m_changed = false;
    if (changed) {
        NoteMirror();
        RequestMapRefresh();
    }
    return changed;
}

void CDiplomacyStatus::RequestMapRefresh() {
    const CCurrentGameState* state = PeekCurrentGameState();
    // A request made before the game has started, or without an idler, is dropped and not kept for
    // later.
    if (!state || !state->IsGameStarted()) return;
    if (CZAMIdler* idler = state->GetIdler()) idler->RequestRefresh(CZAMIdler::REFRESH_MAP_MODE, 0);
}

// The slot is weak and never keeps a relation alive; an empty pointer clears both the slot and its
// bit. The slot is written before the bit is noted, so the country hears of it only once the slot
// is in place.
template <class Relation>
void CDiplomacyStatus::Store(std::weak_ptr<Relation>& slot, uint16_t bit, const std::shared_ptr<Relation>& relation) {
    slot = relation;
    NoteFilled(bit, relation != nullptr);
    MarkChanged();
}

void CDiplomacyStatus::SetAlliance(const std::shared_ptr<CAlliance>& relation) {
    Store(m_alliance, SlotAlliance, relation);
}
void CDiplomacyStatus::SetDependency(const std::shared_ptr<CDependency>& relation) {
    Store(m_dependency, SlotDependency, relation);
}
void CDiplomacyStatus::SetRoyalMarriage(const std::shared_ptr<CRoyalMarriage>& relation) {
    Store(m_royalMarriage, SlotRoyalMarriage, relation);
}
void CDiplomacyStatus::SetTradeAgreement(const std::shared_ptr<CTradeAgreement>& relation) {
    Store(m_tradeAgreement, SlotTradeAgreement, relation);
}
void CDiplomacyStatus::SetGuarantee(const std::shared_ptr<CGuarantee>& relation) {
    Store(m_guarantee, SlotGuarantee, relation);
}
void CDiplomacyStatus::SetWarning(const std::shared_ptr<CWarning>& relation) {
    Store(m_warning, SlotWarning, relation);
}
// Does not use Store, which would set the changed mark. The bit must still be noted, or
// GetSubsidies and the monthly pass would take the slot for empty.
void CDiplomacyStatus::SetSubsidies(const std::shared_ptr<CSubsidies>& relation) {
    m_subsidies = relation;
    NoteFilled(SlotSubsidies, relation != nullptr);
}
void CDiplomacyStatus::SetOpenMarket(const std::shared_ptr<COpenMarket>& relation) {
    Store(m_openMarket, SlotOpenMarket, relation);
    // The pointer in hand proves that the market lasts now. With 4 markets ended so far, 5 is
    // stored, and HasOpenMarket answers from that until another ends and it compares with 6; then
    // it asks the weak pointer again. Zero stands for not seen, as the count plus one starts at 1.
    Cell().openMarketSeenAt = relation ? s_endedOpenMarkets.load(std::memory_order_relaxed) + 1 : 0;
}
void CDiplomacyStatus::SetWar(const std::shared_ptr<CWar>& war) { Store(m_war, SlotWar, war); }

bool CDiplomacyStatus::IsInUnion() const { return DependencyOfType(GetDependency(), KEYWORD_UNION) != nullptr; }

bool CDiplomacyStatus::LeadsUnionOver() const {
    const CDependency* relation = DependencyOfType(GetDependency(), KEYWORD_UNION);
    // The first country of a dependency is the senior one and the second the subordinate. With
    // m_tag being B, B in second place means that A leads.
    return relation && relation->GetSecond() == m_tag;
}

bool CDiplomacyStatus::IsInUnionUnder() const {
    const CDependency* relation = DependencyOfType(GetDependency(), KEYWORD_UNION);
    return relation && relation->GetFirst() == m_tag;
}

bool CDiplomacyStatus::IsOverlordOf() const {
    const CDependency* relation = DependencyOfType(GetDependency(), KEYWORD_VASSAL);
    return relation && relation->GetSecond() == m_tag;
}

bool CDiplomacyStatus::IsVassalOf() const {
    const CDependency* relation = DependencyOfType(GetDependency(), KEYWORD_VASSAL);
    return relation && relation->GetFirst() == m_tag;
}

// The first country gives the guarantee or warning. That it is A follows only from its not being
// B, which relies on the slot holding relations between these two alone.
bool CDiplomacyStatus::IsGuaranteeing() const { return FirstIsNot(GetGuarantee(), m_tag); }
bool CDiplomacyStatus::IsGuaranteedBy() const { return FirstIs(GetGuarantee(), m_tag); }
bool CDiplomacyStatus::HasWarned() const { return FirstIsNot(GetWarning(), m_tag); }
bool CDiplomacyStatus::IsWarnedBy() const { return FirstIs(GetWarning(), m_tag); }

bool CDiplomacyStatus::IsSubsidising() const {
    const CSubsidies* subsidies = GetSubsidies();
    // The second country receives the subsidies, so B in second place means that A pays.
    return subsidies && subsidies->GetSecond() == m_tag;
}

bool CDiplomacyStatus::IsSubsidisedBy() const {
    const CSubsidies* subsidies = GetSubsidies();
    return subsidies && subsidies->GetSecond() != m_tag;
}

bool CDiplomacyStatus::HasFriendlyTie() const {
    return HasRoyalMarriage() || HasTradeAgreement() || IsAllied() || HasDependency() || m_militaryAccess ||
           Lasts(SlotGuarantee, m_guarantee) || HasSubsidies();
}

bool CDiplomacyStatus::IsHostile() const { return IsAtWar() || HasCasusBelli() || m_tradeRefusal; }

bool CDiplomacyStatus::HasTruce() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state || IsAtWar()) return false;
    const CZAMDate& today = state->GetCurrentDate();
    // A copy, as AddDays changes the date in place. With the last war on day 0, days 0 to 1824 are
    // a truce and day 1825 is not. The default date of year 1 needs no test of its own: its truce
    // has run out for any date some five years later.
    CZAMDate end = m_lastWar;
    end.AddDays(TruceDays);
    return !(today < m_lastWar) && today < end;
}

void CDiplomacyStatus::SetStandingCasusBelli(bool standing) {
    m_standingCasusBelli = standing;
    // Set directly, since MarkChanged returns early when the mark is already set and the mirror
    // would then miss the new flag. The trade refusal and military access setters do the same.
    m_changed = true;
    NoteMirror();
}

void CDiplomacyStatus::AddCasusBelli(const std::shared_ptr<CCasusBelli>& casusBelli) {
    // Those that have gone leave first, so that the list does not grow with the game.
    std::erase_if(m_casusBelli, [](const auto& entry) { return entry.expired(); });
    // Adding none still clears out the expired entries. The same casus belli added twice is listed
    // twice, and RemoveCasusBelli takes out both.
    if (casusBelli) m_casusBelli.push_back(casusBelli);
    NoteCasusBelliList();
    MarkChanged();
}

void CDiplomacyStatus::RemoveCasusBelli(const CCasusBelli& casusBelli) {
    std::erase_if(m_casusBelli, [&](const auto& entry) {
        const std::shared_ptr<CCasusBelli> held = entry.lock();
        // Expired entries leave along with the one asked for. Unlike adding and clearing, removal
        // leaves the changed mark alone.
        return !held || held.get() == &casusBelli;
    });
    NoteCasusBelliList();
}

void CDiplomacyStatus::ClearCasusBelli() {
    m_casusBelli.clear();
    NoteCasusBelliList();
    MarkChanged();
}

bool CDiplomacyStatus::HasCasusBelli() const {
    const auto lasts = [](const auto& entry) { return !entry.expired(); };
    // The bit only says that the list has entries; all of them may have expired, so each is asked.
    return m_standingCasusBelli ||
           ((m_filled & SlotCasusBelli) && std::any_of(m_casusBelli.begin(), m_casusBelli.end(), lasts));
}

void CDiplomacyStatus::SetTradeRefusal(bool refusal) {
    m_tradeRefusal = refusal;
    m_changed = true;
    NoteMirror();
    RequestMapRefresh();
}

void CDiplomacyStatus::SetMilitaryAccess(bool access) {
    m_militaryAccess = access;
    m_changed = true;
    NoteMirror();
    RequestMapRefresh();
}

void CDiplomacyStatus::CheckDependencyExpiry() {
    if (const CDependency* dependency = GetDependency(); dependency && dependency->IsExpired()) End(*dependency);
}

void CDiplomacyStatus::EndExpiredRelations() {
    // Casus belli: each that ran out leaves the list here, then the register.
    for (size_t index = 0; (m_filled & SlotCasusBelli) && index < m_casusBelli.size();) {
        const std::shared_ptr<CCasusBelli> casusBelli = m_casusBelli[index].lock();
        // The index moves on only past an entry that lasts. After an erase the next entry has slid
        // into the same place: with one expired and one lasting, the second is looked at as index
        // 0 too.
        if (casusBelli && !casusBelli->IsExpired()) {
            ++index;
            continue;
        }
        // Erased before End, because ending the casus belli takes it out of this same list and may
        // drop other expired entries. The loop therefore reads the size and the bit afresh each
        // round, and the local pointer keeps the object alive meanwhile.
        m_casusBelli.erase(m_casusBelli.begin() + static_cast<std::ptrdiff_t>(index));
        NoteCasusBelliList();
        if (casusBelli) End(*casusBelli);
    }
    if (const CSubsidies* subsidies = GetSubsidies()) {
        const CCountry* receiver = subsidies->GetSecond().GetCountry();
        // A receiver that cannot be found counts as one at peace, which ends the subsidies. The
        // last test is the war between these two countries, not any war of A.
        const bool stays = !subsidies->IsExpired() && receiver && receiver->IsAtWar() && !IsAtWar();
        if (!stays) End(*subsidies);
    }
    // A warning and a guarantee are looked at once, from the record of the country they concern.
    if (const CWarning* warning = GetWarning(); warning && warning->GetFirst() == m_tag && warning->IsExpired())
        End(*warning);
    if (const CGuarantee* guarantee = GetGuarantee(); guarantee && guarantee->GetFirst() == m_tag && guarantee->IsExpired())
        End(*guarantee);
    if (const CAlliance* alliance = GetAlliance(); alliance && alliance->IsExpired()) {
        // Must come before End, which empties the slot the message reads its countries from. End
        // also clears the partner's slot, so the partner's own pass finds no alliance and the
        // message is not repeated.
        AnnounceEndedAlliance();
        End(*alliance);
    }
}

void CDiplomacyStatus::AnnounceEndedAlliance() const {
    // Not tested for none: the caller must still have the alliance in its slot.
    const CAlliance* alliance = GetAlliance();
    const CCurrentGameState& state = GetCurrentGameState();
    // X is the ally that is not B.
    const CCountryTag x = alliance->GetFirst() == m_tag ? alliance->GetSecond() : alliance->GetFirst();
    const CCountry* ours = x.GetCountry();
    const CCountry* theirs = m_tag.GetCountry();
    // Without both countries there is no message, but the caller ends the alliance all the same.
    if (!ours || !theirs) return;
    const CTextParameterList parameters = {{"ACTOR", ours->GetName()},
                                           {"RECIPIENT", theirs->GetName()},
                                           {"MESSENGER", LocalizeKey(OSTREL_TEXT_SOURCE, "MESSAGE_HEAD_CHAN")}};
    const CCountryTag& player = state.GetPlayerTag();
    // A player who is one of the two allies gets the message at the other one's capital. Anyone
    // else hears of it only if A's capital province is discovered.
    if (player.GetIndex() != 0 && player == x)
        PostCountryMessage("MILALLWEBAN", parameters, x, theirs->GetCapitalId());
    else if (player.GetIndex() != 0 && player == m_tag)
        PostCountryMessage("MILALLBAN", parameters, x, ours->GetCapitalId());
    else if (IsDiscoveredByLocalPlayer(ours->GetCapitalProvince()))
        PostCountryMessage("MILALLBANOTHER", parameters, x, ours->GetCapitalId());
}

void CDiplomacyStatus::WriteContents(CWriter& writer) const {
    writer.WriteFixed(KEYWORD_VALUE, GetValue().GetRaw());
    // Flags are written only when set, so a load relies on the status having been reset
    // beforehand.
    if (m_tradeRefusal) writer.WriteBool(KEYWORD_TRADE_REFUSAL, true);
    if (m_militaryAccess) writer.WriteBool(KEYWORD_MILITARY_ACCESS, true);
    if (m_lastSendDiplomat.GetYear() > 1) writer.WriteObject(KEYWORD_LAST_SEND_DIPLOMAT, m_lastSendDiplomat);
    if (m_lastWar.GetYear() > 1) writer.WriteObject(KEYWORD_LAST_WAR, m_lastWar);
}

void CDiplomacyStatus::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_VALUE: {
        int32_t raw = 0;
        // Going through SetValue clamps a saved value that lies out of bounds; a failed read
        // leaves the value as it was.
        if (reader.ReadFixedPoint(raw)) SetValue(CFixedPoint::FromRaw(raw));
        break;
    }
    case KEYWORD_TRADE_REFUSAL:
    case KEYWORD_MILITARY_ACCESS:
        (kind == KEYWORD_TRADE_REFUSAL ? m_tradeRefusal : m_militaryAccess) = reader.GetValue().IsKind(KEYWORD_YES);
        // The flags are written without their setters, so no changed mark is set and no map
        // refresh asked for; the mirror carries both and must still be told.
        NoteMirror();
        reader.SkipValue();
        break;
    // The dates are not part of the mirror, so nothing needs noting.
    case KEYWORD_LAST_SEND_DIPLOMAT: reader.ReadBlock(m_lastSendDiplomat); break;
    case KEYWORD_LAST_WAR: reader.ReadBlock(m_lastWar); break;
    default: reader.SkipValue(); break;
    }
}
