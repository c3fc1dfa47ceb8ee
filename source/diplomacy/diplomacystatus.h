// One country's status toward another: the other country's tag, the relation value, the relations
// that link the two (alliance, personal union or vassal tie, royal marriage, trade agreement,
// guarantee, warning, subsidies, open market), the war between them, the casus belli it holds against
// the other (a standing flag and a list), trade refusal, military access, the war-ally flag, the day
// until which its diplomat is under way and the last day the two were at war.
//
// Every country keeps one status per country of the database (CCountry::GetRelation); the queries
// answer from the status's own country A toward the other country B. The status only refers to the
// relations and the war: the diplomacy register and the game own them, and one that has gone reads
// as none here. Relations enter and leave through their Apply and Remove; the daily and monthly
// passes end those that ran out (CheckDependencyExpiry, CheckExpiredRelations).
//
// Saved form (inside A's block under B's tag): "value" with three decimals, "trade_refusal" and
// "military_access" when set, "last_send_diplomat" and "last_war" as date blocks when their year is
// above 1. The relations come back with the register's block, the war with the wars.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CAlliance;
class CCountry;
class CCasusBelli;
class CDependency;
class CGuarantee;
class COpenMarket;
class CRelation;
class CRoyalMarriage;
class CSubsidies;
class CTradeAgreement;
class CWar;
class CWarning;

// What a country's table keeps of each of its statuses, side by side for all of them (so that the
// month's pass over every pair walks the table, not the statuses): the relation value, and the count
// of ended open markets, plus one, when the status's open market was last seen lasting (0: not seen
// since it was stored; set by SetOpenMarket and HasOpenMarket). A status of no table keeps its own.
struct SDiplomacyStatusCell {
    CFixedPoint value;
    uint64_t openMarketSeenAt = 0;
};

// The values of a status (CDiplomacyStatus below): a copy of a status copies these whole, and the
// status's link to its country's mirror of the slots apart from them.
struct SDiplomacyStatusValues {
    // The other country, the value, the flags, which slots are filled, the war and where the open
    // market lies lead, within the status's first cache line: the passes over every pair of countries
    // read and write the other country's status toward this one for these alone
    // (CCountry::PrefetchRelationValue fetches that line), the queries of empty slots read nothing
    // else, and the war test of the daily steps reads only the war. The slots follow, in the order
    // the monthly pass reads them most (PrefetchFilledSlots fetches the lines of those filled).
    CCountryTag m_tag;
    // The value and the open market's sighting of a status that belongs to no country's table; one in
    // a table keeps them there (AttachTo), and this goes unused.
    mutable SDiplomacyStatusCell m_own;
    bool m_standingCasusBelli = false;
    bool m_tradeRefusal = false;
    bool m_militaryAccess = false;
    bool m_warAlly = false;
    bool m_changed = false;
    // Which slots were given a relation (that may have gone since) and whether the casus-belli list
    // holds entries: set and cleared by every writer of the slots and the list (Store, SetSubsidies,
    // the list's changes; Reset clears it with them), so that the queries of an empty slot, which
    // most are, read this line alone.
    uint16_t m_filled = 0;
    std::weak_ptr<CWar> m_war;
    std::weak_ptr<COpenMarket> m_openMarket;
    std::weak_ptr<CSubsidies> m_subsidies;
    std::weak_ptr<CAlliance> m_alliance;
    std::weak_ptr<CDependency> m_dependency;
    std::weak_ptr<CRoyalMarriage> m_royalMarriage;
    std::weak_ptr<CTradeAgreement> m_tradeAgreement;
    std::weak_ptr<CGuarantee> m_guarantee;
    std::weak_ptr<CWarning> m_warning;
    std::vector<std::weak_ptr<CCasusBelli>> m_casusBelli;
    CZAMDate m_lastSendDiplomat;
    CZAMDate m_lastWar;
};

// Each status starts a cache line, so that its first line holds the values named first above.
class alignas(64) CDiplomacyStatus : public CPersistent, private SDiplomacyStatusValues {
public:
    // The relation value's bounds.
    static constexpr int32_t MaxValue = 200'000;
    // A truce lasts this many days from the last day of a war.
    static constexpr int32_t TruceDays = 1825;

    // No relation, value 0, no flags, both dates the default date.
    CDiplomacyStatus() = default;
    // A copy takes the values alone: it belongs to no country's table until the country attaches it.
    // An assignment keeps the status's own country, whose mirror then takes the new values.
    CDiplomacyStatus(const CDiplomacyStatus& other) : CPersistent(other), SDiplomacyStatusValues(other) {
        m_own = other.Cell();
    }
    CDiplomacyStatus(CDiplomacyStatus&& other) noexcept
        : CPersistent(other), SDiplomacyStatusValues(std::move(static_cast<SDiplomacyStatusValues&>(other))) {
        m_own = other.Cell();
    }
    CDiplomacyStatus& operator=(const CDiplomacyStatus& other);
    CDiplomacyStatus& operator=(CDiplomacyStatus&& other) noexcept;
    ~CDiplomacyStatus() override = default;

    // Everything back to a new status but the other country's tag and the changed mark.
    void Reset();

    // The other country B.
    const CCountryTag& GetTag() const { return m_tag; }
    void SetTag(const CCountryTag& tag) {
        m_tag = tag;
        NoteMirror();
    }
    CFixedPoint GetValue() const { return Cell().value; }
    // Clamped to -200.000..200.000; marks the status changed.
    void SetValue(CFixedPoint value);
    // The value's bounds applied (what SetValue stores).
    static CFixedPoint ClampValue(CFixedPoint value) {
        return std::clamp(value, CFixedPoint::FromRaw(-MaxValue), CFixedPoint::FromRaw(MaxValue));
    }
    // Whether the status changed since the last call; clears the mark. A started game's map is
    // recoloured when it was set.
    bool TakeChanged();

    // --- The relations that link the two ---
    // Each setter stores the relation (none clears the slot) and marks the status changed, but
    // subsidies, which leave the mark alone.
    void SetAlliance(const std::shared_ptr<CAlliance>& relation);
    void SetDependency(const std::shared_ptr<CDependency>& relation);
    void SetRoyalMarriage(const std::shared_ptr<CRoyalMarriage>& relation);
    void SetTradeAgreement(const std::shared_ptr<CTradeAgreement>& relation);
    void SetGuarantee(const std::shared_ptr<CGuarantee>& relation);
    void SetWarning(const std::shared_ptr<CWarning>& relation);
    void SetSubsidies(const std::shared_ptr<CSubsidies>& relation);
    void SetOpenMarket(const std::shared_ptr<COpenMarket>& relation);
    // The relation of the slot while it lasts; none otherwise.
    CAlliance* GetAlliance() const { return Held(SlotAlliance, m_alliance); }
    CDependency* GetDependency() const { return Held(SlotDependency, m_dependency); }
    CRoyalMarriage* GetRoyalMarriage() const { return Held(SlotRoyalMarriage, m_royalMarriage); }
    CTradeAgreement* GetTradeAgreement() const { return Held(SlotTradeAgreement, m_tradeAgreement); }
    CGuarantee* GetGuarantee() const { return Held(SlotGuarantee, m_guarantee); }
    CWarning* GetWarning() const { return Held(SlotWarning, m_warning); }
    CSubsidies* GetSubsidies() const { return Held(SlotSubsidies, m_subsidies); }
    COpenMarket* GetOpenMarket() const { return Held(SlotOpenMarket, m_openMarket); }

    bool IsAllied() const { return Lasts(SlotAlliance, m_alliance); }
    bool HasRoyalMarriage() const { return Lasts(SlotRoyalMarriage, m_royalMarriage); }
    bool HasTradeAgreement() const { return Lasts(SlotTradeAgreement, m_tradeAgreement); }
    // An open market seen lasting still lasts while no open market has ended since (the count of those
    // ended stays): the monthly pass asks it of every pair of one faith, and the relation's holder
    // count, which the slot's own test reads, lies in memory of its own.
    bool HasOpenMarket() const {
        if (!(m_filled & SlotOpenMarket)) return false;
        const uint64_t ended = s_endedOpenMarkets.load(std::memory_order_relaxed);
        SDiplomacyStatusCell& cell = Cell();
        if (cell.openMarketSeenAt == ended + 1) return true;
        const bool lasts = !m_openMarket.expired();
        cell.openMarketSeenAt = lasts ? ended + 1 : 0;
        return lasts;
    }
    // The same from the status's mirror bits and its cell in its country's table, which tell it of an
    // open market seen lasting without reading the status; the status is asked otherwise.
    static bool HasOpenMarket(uint16_t bits, const SDiplomacyStatusCell& cell, const CDiplomacyStatus& status) {
        if (!(bits & SlotOpenMarket)) return false;
        if (cell.openMarketSeenAt == GetOpenMarketSighting()) return true;
        return status.HasOpenMarket();
    }
    // Counts an open market ended (destroyed), from its destructor.
    static void NoteOpenMarketEnded() { s_endedOpenMarkets.fetch_add(1, std::memory_order_relaxed); }
    // Asks the processor to fetch what the relation queries read beyond the status's first cache line
    // (the lines of the slots that were filled) ahead of a pass that asks every pair of countries,
    // once that first line is at hand; changes nothing, and fetches nothing for a status whose slots
    // were never filled.
    [[gnu::always_inline]] void PrefetchFilledSlots() const {
        // The second line: the open market's holder count (read only while it is not known to last),
        // the subsidies, the alliance and the dependency.
        const bool openMarketUnknown = (m_filled & SlotOpenMarket) &&
                                       Cell().openMarketSeenAt != GetOpenMarketSighting();
        if (openMarketUnknown || (m_filled & (SlotSubsidies | SlotAlliance | SlotDependency))) __builtin_prefetch(&m_subsidies);
        if (m_filled & (SlotRoyalMarriage | SlotTradeAgreement | SlotGuarantee | SlotWarning))
            __builtin_prefetch(&m_royalMarriage);
        if (m_filled & SlotCasusBelli) __builtin_prefetch(&m_casusBelli);
    }
    // A personal union or a vassal tie links the two, either way.
    bool HasDependency() const { return Lasts(SlotDependency, m_dependency); }
    bool IsInUnion() const;
    // A union whose junior partner is B; one whose senior partner is B.
    bool LeadsUnionOver() const;
    bool IsInUnionUnder() const;
    // A vassal tie whose vassal is B; one whose overlord is B.
    bool IsOverlordOf() const;
    bool IsVassalOf() const;
    // A guarantee by A of B; one of A by B.
    bool IsGuaranteeing() const;
    bool IsGuaranteedBy() const;
    // A warning by A to B; one to A by B.
    bool HasWarned() const;
    bool IsWarnedBy() const;
    // Subsidies either way; paid by A to B; paid to A by B.
    bool HasSubsidies() const { return Lasts(SlotSubsidies, m_subsidies); }
    bool IsSubsidising() const;
    bool IsSubsidisedBy() const;
    // Any of: royal marriage, trade agreement, alliance, union or vassal tie either way, military
    // access, a guarantee either way, subsidies.
    bool HasFriendlyTie() const;
    // A war, a casus belli (standing or listed) or a trade refusal.
    bool IsHostile() const;

    // --- War and truce ---
    // The war between the two; none at peace or once the war has ended.
    CWar* GetWar() const { return Held(SlotWar, m_war); }
    bool IsAtWar() const { return Lasts(SlotWar, m_war); }
    // Stores the war (none clears it); marks the status changed.
    void SetWar(const std::shared_ptr<CWar>& war);
    // The last day on which the two were at war ("last_war"); 1.1.1 when never. Set without the
    // changed mark.
    const CZAMDate& GetLastWarDate() const { return m_lastWar; }
    void SetLastWarDate(const CZAMDate& date) { m_lastWar = date; }
    // No war, and today lies in last_war .. last_war + 1824 days.
    bool HasTruce() const;
    // The two fight on the same side of a war (not saved: the wars set it again).
    bool IsWarAlly() const { return m_warAlly; }
    void SetWarAlly(bool ally) { m_warAlly = ally; }

    // --- Casus belli, embargo, military access and the diplomat under way ---
    // A's casus belli against B: the standing flag that the statistics rebuild keeps, and the listed
    // casus-belli relations (each counts while it lasts). Both setters and the clearing mark the
    // status changed; the casus belli's own Remove takes one out of the list.
    bool HasStandingCasusBelli() const { return m_standingCasusBelli; }
    void SetStandingCasusBelli(bool standing);
    void AddCasusBelli(const std::shared_ptr<CCasusBelli>& casusBelli);
    void RemoveCasusBelli(const CCasusBelli& casusBelli);
    // Empties the list; the relations stay where they are held.
    void ClearCasusBelli();
    bool HasCasusBelli() const;
    // An embargo by A against B; A's units may enter B's land. Each marks the status changed and
    // recolours a started game's map.
    bool HasTradeRefusal() const { return m_tradeRefusal; }
    void SetTradeRefusal(bool refusal);
    bool HasMilitaryAccess() const { return m_militaryAccess; }
    void SetMilitaryAccess(bool access);
    // The day until which A's diplomat to B is under way (the default date: none sent).
    const CZAMDate& GetLastSendDiplomatDate() const { return m_lastSendDiplomat; }
    void SetLastSendDiplomatDate(const CZAMDate& date) { m_lastSendDiplomat = date; }

    // --- The passes ---
    // Daily: a union or vassal tie that ran out is ended.
    void CheckDependencyExpiry();
    // Monthly: casus belli that ran out; subsidies that ran out, whose receiver is at peace or whose
    // two countries are at war with each other; a warning or guarantee by B that ran out; an
    // alliance that ran out, with its message to the player by role. Each is ended (taken out of the
    // register and both statuses). Allocates nothing; a status without any of these slots filled
    // (most) answers from its first line.
    void CheckExpiredRelations() {
        if (m_filled & ExpiringSlots) EndExpiredRelations();
    }

    // Asks a started game's idler to recolour the map (the relations that show on it call it too).
    static void RequestMapRefresh();

    // --- The country's mirror of its statuses (CCountry::m_relationSlots) ---
    // What the country keeps of the status at a position of its table: the slots filled (as m_filled
    // tells them), and whether the status is tagged with the position's index, so that GetRelation
    // finds it there as it is. The status of a country's table tells its country after every change
    // of either (NoteMirror); a copy that belongs to no table tells nobody.
    // The trade refusal, the military access, the standing casus belli and the changed mark ride
    // along (the monthly drift of the value reads the statuses of pairs without ties from the mirror
    // and the table of values alone), so that another
    // country's refusal toward this one is read from that country's mirror, and the statistics pass
    // passes over the statuses it would leave as they are, without reading them.
    uint16_t GetMirrorBits(size_t position) const {
        const bool tagged = m_tag.GetIndex() >= 0 && static_cast<size_t>(m_tag.GetIndex()) == position;
        return static_cast<uint16_t>(m_filled | (tagged ? MirrorTagged : 0) | (m_tradeRefusal ? MirrorTradeRefusal : 0) |
                                     (m_militaryAccess ? MirrorMilitaryAccess : 0) |
                                     (m_standingCasusBelli ? MirrorStandingCasusBelli : 0) |
                                     (m_changed ? MirrorChanged : 0));
    }
    static bool IsMirrorTagged(uint16_t bits) { return (bits & MirrorTagged) != 0; }
    // HasTradeRefusal of the status the bits mirror.
    static bool MirrorsTradeRefusal(uint16_t bits) { return (bits & MirrorTradeRefusal) != 0; }
    // The status the bits mirror, tagged with its position, gives the statistics pass nothing to count
    // (no alliance, dependency, royal marriage, trade agreement or guarantee was given to it, it
    // refuses no trade), is marked changed and holds the standing casus belli given: setting that
    // casus belli again changes nothing (CCountry::CountRelations).
    static bool MirrorsNothingToCount(uint16_t bits, bool standingCasusBelli) {
        return (bits & CountedMirrorBits()) == NothingToCountBits(standingCasusBelli);
    }
    // The bits that MirrorsNothingToCount compares, and what they hold for it given the standing casus
    // belli: a pass over many positions compares several at a time.
    static constexpr uint16_t CountedMirrorBits() {
        return SlotAlliance | SlotDependency | SlotRoyalMarriage | SlotTradeAgreement | SlotGuarantee | MirrorTradeRefusal |
               MirrorTagged | MirrorChanged | MirrorStandingCasusBelli;
    }
    static constexpr uint16_t NothingToCountBits(bool standingCasusBelli) {
        return static_cast<uint16_t>(MirrorTagged | MirrorChanged | (standingCasusBelli ? MirrorStandingCasusBelli : 0));
    }
    // The bits that tell whether the status refuses trade (it is tagged, and refuses), and what they
    // hold where the mirror tells that it refuses none.
    static constexpr uint16_t RefusalMirrorBits() { return MirrorTagged | MirrorTradeRefusal; }
    static constexpr uint16_t NoRefusalBits() { return MirrorTagged; }
    // The status the bits mirror, tagged with its position, was given no war, no listed casus belli,
    // no dependency and no royal marriage, and holds no standing casus belli: of what the trade's
    // score asks of a status, only the trade refusal (MirrorsTradeRefusal) can hold.
    static bool MirrorsNoTradeTerms(uint16_t bits) {
        constexpr uint16_t asked = SlotWar | SlotCasusBelli | MirrorStandingCasusBelli | SlotDependency | SlotRoyalMarriage;
        return (bits & (asked | MirrorTagged)) == MirrorTagged;
    }
    // The war slot, and the subsidies slot, were given a relation (that may have gone since).
    static bool MayMirrorWar(uint16_t bits) { return (bits & SlotWar) != 0; }
    static bool MayMirrorSubsidies(uint16_t bits) { return (bits & SlotSubsidies) != 0; }
    // The status the bits mirror is marked changed (setting its value changes no more than the value).
    static bool MirrorsChanged(uint16_t bits) { return (bits & MirrorChanged) != 0; }
    // Both: the status is tagged with its position and marked changed.
    static bool MirrorsTaggedChanged(uint16_t bits) {
        return (bits & (MirrorTagged | MirrorChanged)) == (MirrorTagged | MirrorChanged);
    }
    // A slot the monthly drift of the value asks of (war, dependency, royal marriage, trade agreement,
    // guarantee) was given a relation, or military access is granted: without any, the drift reads
    // nothing of the status but its value and its trade refusal.
    static bool MayMirrorDriftTies(uint16_t bits) {
        return (bits & (SlotWar | SlotDependency | SlotRoyalMarriage | SlotTradeAgreement | SlotGuarantee |
                        MirrorMilitaryAccess)) != 0;
    }
    // CheckExpiredRelations has something to look at.
    static bool MayMirrorExpiringRelations(uint16_t bits) { return (bits & ExpiringSlots) != 0; }
    // The status the bits mirror, tagged with its position and marked changed, was given no tie the
    // monthly drift asks of (MayMirrorDriftTies) and no relation that may run out: the month's step
    // toward its country reads nothing of it but its value and its trade refusal, and setting its
    // value changes no more than the value.
    static bool MirrorsValueOnlyStep(uint16_t bits) {
        constexpr uint16_t asked = SlotWar | SlotDependency | SlotRoyalMarriage | SlotTradeAgreement | SlotGuarantee |
                                   MirrorMilitaryAccess | ExpiringSlots;
        return (bits & (asked | MirrorTagged | MirrorChanged)) == (MirrorTagged | MirrorChanged);
    }
    // What the cell of a status holds while its open market is seen lasting and no open market has
    // ended since (taken once for a pass that ends none), and whether the bits and the cell tell of
    // that: HasOpenMarket(bits, cell, status) is then true without asking the status.
    static uint64_t GetOpenMarketSighting() { return s_endedOpenMarkets.load(std::memory_order_relaxed) + 1; }
    static bool MirrorsOpenMarketSeen(uint16_t bits, const SDiplomacyStatusCell& cell, uint64_t sighting) {
        return (bits & SlotOpenMarket) && cell.openMarketSeenAt == sighting;
    }
    // The country whose table holds the status, and the entry of its table of values that holds the
    // status's value from now on (CCountry::AttachRelations, which moves the value there first).
    void AttachTo(CCountry* owner, SDiplomacyStatusCell* cell) {
        m_owner = owner;
        m_cell = cell;
    }
    // The value and the open market's sighting, wherever the status keeps them.
    SDiplomacyStatusCell& Cell() const { return m_cell ? *m_cell : m_own; }

    // --- Saved form (see the top of this file) ---
    void WriteContents(CWriter& writer) const override;
    // "value" through SetValue, the two flags (set by "yes"), the two dates; other keys are passed
    // over with their values.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    // The slots (and the casus-belli list) that m_filled tells about.
    enum : uint16_t {
        SlotWar = 1 << 0,
        SlotOpenMarket = 1 << 1,
        SlotSubsidies = 1 << 2,
        SlotAlliance = 1 << 3,
        SlotDependency = 1 << 4,
        SlotRoyalMarriage = 1 << 5,
        SlotTradeAgreement = 1 << 6,
        SlotGuarantee = 1 << 7,
        SlotWarning = 1 << 8,
        SlotCasusBelli = 1 << 9,
        ExpiringSlots = SlotCasusBelli | SlotSubsidies | SlotWarning | SlotGuarantee | SlotAlliance,
        // In the country's mirror only: the status grants military access; it holds the standing
        // casus belli; it is marked changed; it refuses trade; it carries its position's tag.
        MirrorMilitaryAccess = 1 << 11,
        MirrorStandingCasusBelli = 1 << 12,
        MirrorChanged = 1 << 13,
        MirrorTradeRefusal = 1 << 14,
        MirrorTagged = 1 << 15,
    };
    // The slot's relation while it lasts, and whether it lasts; an empty slot is known from m_filled
    // without reading it.
    template <class Relation>
    Relation* Held(uint16_t slot, const std::weak_ptr<Relation>& relation) const {
        return (m_filled & slot) ? relation.lock().get() : nullptr;
    }
    template <class Relation>
    bool Lasts(uint16_t slot, const std::weak_ptr<Relation>& relation) const {
        return (m_filled & slot) && !relation.expired();
    }
    void NoteFilled(uint16_t slot, bool filled) {
        const auto before = m_filled;
        m_filled = static_cast<uint16_t>(filled ? m_filled | slot : m_filled & ~slot);
        if (m_filled != before) NoteMirror();
    }
    // Marks the status changed; its country's mirror hears of it when it was not.
    void MarkChanged() {
        if (m_changed) return;
        m_changed = true;
        NoteMirror();
    }
    // Tells the status's country (when it has one) that the slots filled, the trade refusal, the
    // military access, the
    // standing casus belli, the changed mark or the tag changed.
    void NoteMirror() const {
        if (m_owner) NoteOwnerMirror();
    }
    void NoteOwnerMirror() const;
    void StoreValue(CFixedPoint value) { Cell().value = value; }
    // After every change of the casus-belli list.
    void NoteCasusBelliList() { NoteFilled(SlotCasusBelli, !m_casusBelli.empty()); }
    // Stores the relation in the slot and marks the status changed.
    template <class Relation>
    void Store(std::weak_ptr<Relation>& slot, uint16_t bit, const std::shared_ptr<Relation>& relation);
    // The message of an alliance ended by the monthly pass (the status's country A the one who is
    // not B).
    void AnnounceEndedAlliance() const;
    // CheckExpiredRelations for a status with one of its slots filled.
    void EndExpiredRelations();

    // The country whose table holds the status, and where that table keeps its value; none for a
    // copy (see the constructors), which keeps its value in m_own.
    CCountry* m_owner = nullptr;
    SDiplomacyStatusCell* m_cell = nullptr;

    // The open markets ended so far in the process (a count of no owner, never destroyed before them).
    static inline std::atomic<uint64_t> s_endedOpenMarkets{0};
};
