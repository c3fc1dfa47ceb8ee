// Modifier sets: one fixed-point value per modifier type, plus the list of the other sets that were
// added into this one. Definitions (static modifiers, buildings, governments, ideas and the rest) are
// sets read from data blocks; the totals of a province or a country are sets rebuilt by Reset and Add,
// and the source list lets a tooltip explain a total by the leaves it was built from.
//
// A set takes its number of values from the modifier-type catalogue when it is constructed, so no
// data-driven set may be built before the catalogue is complete. A set never owns its sources: a
// source must outlive every total it was added to, or the total must be reset first. Display texts
// carry the text renderer's colour codes: the byte 0xA7 followed by G (green), R (red), Y (yellow) or
// W (back to normal).
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/list.h"
#include "base/prefetch.h"
#include "definitions/fixedpoint.h"
#include "persist/persistent.h"

class CCountryTag;
class CModifierDefinition;
class CProvince;

// The colour codes of the text renderer.
inline constexpr const char* ColourGreen = "\xA7" "G";
inline constexpr const char* ColourRed = "\xA7" "R";
inline constexpr const char* ColourYellow = "\xA7" "Y";
inline constexpr const char* ColourNormal = "\xA7" "W";

// One value of one type. A default entry has value 0 and the null type, and is given a real type
// before use.
struct CModifierEntry {
    CModifierEntry();
    CModifierEntry(CFixedPoint value, const CModifierDefinition* type) : value(value), type(type) {}

    CFixedPoint value;
    const CModifierDefinition* type;  // never owned
};

// A value as the game shows it: the colour code (green for a good value, red for a bad one, yellow
// for 0, as the type's flags say), "+" for a positive value, the number (a percent type as value x 100
// with one decimal and "%", others with two decimals) and the code back to normal. The value is
// given in thousandths and may exceed 32 bits (a percentage is scaled by 100 first).
std::string FormatModifierValue(int64_t raw, const CModifierDefinition& type);

// The measures of one country that the valuations by country read (its interests, its counts of
// provinces, cities and faithful, its standing and its yearly envoys), taken once (modifierworth.cpp):
// a decision that values many sets for one country measures it once and values each set against the
// measure, with the results of the valuations by tag. A measure holds while the country is unchanged.
class CModifierCountryMeasure {
public:
    // A tag without a country measures zeros, as the valuations by tag read for it.
    explicit CModifierCountryMeasure(const CCountryTag& tag);
    ~CModifierCountryMeasure();
    CModifierCountryMeasure(const CModifierCountryMeasure&) = delete;
    CModifierCountryMeasure& operator=(const CModifierCountryMeasure&) = delete;

    struct SNeeds;
    const SNeeds& GetNeeds() const { return *m_needs; }
    // The country's liking of a set whose values that are not 0 lie at these types, each given as
    // 2 x type plus 1 for a positive value: the set's GetCountryPreference against this measure (0
    // for no type).
    CFixedPoint GetPreferenceOfTypes(std::span<const int32_t> signedTypes) const;

private:
    std::unique_ptr<SNeeds> m_needs;
};

class CModifier : public CPersistent {
public:
    // All values 0, one per type in the catalogue now; no sources; icon 0.
    CModifier();
    // The same sources in the same order (none flagged as removed, not locked), values and icon.
    CModifier(const CModifier& other);
    CModifier& operator=(const CModifier& other);
    ~CModifier() override = default;

    // Nothing is written: modifier sets are never saved, they are rebuilt from definitions.
    // Reads one key of a modifier block: "icon", a modifier type's key, or an unknown key, which is
    // logged as "unknown modifier" under "Error" and skipped.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The set's own name; empty here, the localised name in the definitions that derive from it.
    virtual std::string GetName() const;
    // One line per non-zero value in type order, "<type name>: <value>", separated by line feeds.
    virtual std::string GetValuesText() const;
    // "<set name>: <value>" for the type's value times factor (1000 shows the stored value).
    virtual std::string GetValueText(int32_t typeIndex, CFixedPoint factor) const;
    // The type's value explained by its sources, recursively, one line per leaf that holds a value; a
    // set without sources shows its own value line when the value is not 0.
    virtual std::string GetTypeSourcesText(int32_t typeIndex, CFixedPoint factor) const;
    // True for the modifiers that belong to one province; their source lines name the province.
    virtual bool IsProvinceModifier() const { return false; }
    // The name of the province of a province modifier, put before its source lines; empty here.
    virtual std::string GetProvinceName() const { return std::string(); }

    // The computer player's valuations (modifierworth.cpp): the worth of the set placed in a province
    // (for its owner), the country's average liking of the set's non-zero types whatever their size,
    // and the set's value-weighted worth for the country.
    CFixedPoint GetProvinceWorth(const CProvince& province) const;
    virtual CFixedPoint GetCountryPreference(const CCountryTag& tag) const;
    virtual CFixedPoint GetCountryWorth(const CCountryTag& tag) const;
    // The set's own liking and worth (not an override's) against a measure of the country taken
    // before: the results of the two above for the measured country.
    CFixedPoint GetCountryPreference(const CModifierCountryMeasure& measure) const;
    CFixedPoint GetCountryWorth(const CModifierCountryMeasure& measure) const;

    int32_t GetCount() const { return static_cast<int32_t>(m_values.size()); }
    CFixedPoint GetValue(int32_t typeIndex) const {
        assert(typeIndex >= 0 && typeIndex < GetCount());
        return m_values[static_cast<size_t>(typeIndex)];
    }
    // Sets one value (definitions built by program code rather than read from data).
    void SetValue(int32_t typeIndex, CFixedPoint value) {
        assert(typeIndex >= 0 && typeIndex < GetCount());
        ++m_version;
        m_values[static_cast<size_t>(typeIndex)] = value;
        MarkValue(static_cast<size_t>(typeIndex), value);
    }
    // The value of the type with its type.
    CModifierEntry GetEntry(int32_t typeIndex) const;
    // True when the set has no sources and every value is 0 but the type's, which is the value given:
    // what Reset and then adding that one entry would leave.
    bool HoldsOnly(int32_t typeIndex, CFixedPoint value) const;
    int32_t GetIcon() const { return m_icon; }
    const CList<const CModifier*>& GetSources() const { return m_sources; }
    CList<const CModifier*>& GetSources() { return m_sources; }
    // A stamp of the values and marks: it changes with every operation that may change them (the
    // source list aside), and no two sets ever share one, so a set seen with the stamp it had before
    // holds the values it held then. A copy is a set of its own, with a stamp of its own.
    uint64_t GetVersion() const { return m_version; }
    // Asks the cache for the lines of the values (a hint alone).
    void PrefetchValues() const { PrefetchSpan(m_values.data(), m_values.size() * sizeof(CFixedPoint)); }
    // The line of one value (none for a type outside the set).
    void PrefetchValue(int32_t typeIndex) const {
        if (typeIndex >= 0 && typeIndex < GetCount()) __builtin_prefetch(m_values.data() + typeIndex);
    }

    // Every value 0 and the source list emptied (its lock is left as it is); its nodes are kept for the
    // next additions.
    void Reset();
    // Entry i becomes the other set's entry i; the sources stay as they are.
    void CopyValues(const CModifier& other);
    // Value i += other value i; the other set is appended to the sources.
    void Add(const CModifier& other);
    // Value i += other value i, the sources left as they are: with AddSource, the additions of sets
    // summed before (sums wrap, so any grouping gives the same values, marks included).
    void AddValues(const CModifier& other);
    // Value i += other value i x factor, the sources left as they are: what adding a copy of the other
    // set scaled by the factor gives, without the copy.
    void AddScaledValues(const CModifier& other, CFixedPoint factor);
    // The other set is appended to the sources; the values stay as they are.
    void AddSource(const CModifier& other) { m_sources.AddTailReusing(&other, m_spareSources); }
    // Value i = value i x other value i; the other set is appended to the sources.
    void Multiply(const CModifier& other);
    // Value i = value i x factor; the sources stay as they are.
    void Scale(CFixedPoint factor);
    // True when every value of the set scaled by one factor is the value scaled by the other (the
    // products truncate toward zero, so a factor that moved a little may scale small values alike).
    bool ScalesAlike(CFixedPoint one, CFixedPoint other) const;
    // Value i = other value i x factor, for a set that holds the other set's values scaled by some
    // factor already (copied from it, then scaled): its values that are 0 there are 0 here and its
    // marks are the other's, so only the other's marked values are made; the marks and the sources stay.
    void RescaleFrom(const CModifier& other, CFixedPoint factor);
    // One value's move from a share scaled by one factor to the share scaled by another: the type index,
    // the raw value of the scaled set, and the raw factors before and after.
    struct SRescaledValue {
        int32_t index;
        int32_t raw;
        int32_t before;
        int32_t after;
    };
    // Appends the moves that take this set, holding the other set's values scaled by before among its
    // sums (added by AddScaledValues), to holding them scaled by after: one per value of the other set
    // that is not 0 and that this set has, in type order.
    void ListRescale(const CModifier& other, CFixedPoint before, CFixedPoint after,
                     std::vector<SRescaledValue>& moves) const;
    // For each move of a value this set has, in order: value -= raw x before, value += raw x after, the
    // marks and the sources left as they are. Sums wrap, so a set that holds the moved set's values among
    // its sums (scaled, or inside a total added whole) comes to hold them moved, as adding afresh gives.
    void ApplyRescales(const std::vector<SRescaledValue>& moves);
    // The value of the entry's type += the entry's value.
    void AddEntry(const CModifierEntry& entry);
    // Value i -= other value i; the first source node that holds the other set is removed (only
    // flagged while the list is locked); the list is unchanged when it is no source.
    void Subtract(const CModifier& other);

private:
    // The words of the mark of each value that may not be 0: inline for a catalogue of up to
    // InlineWords x 64 types, in m_moreMarks beyond.
    static constexpr size_t InlineWords = 2;
    uint64_t* Marks() { return m_markWords <= InlineWords ? m_inlineMarks : m_moreMarks.data(); }
    const uint64_t* Marks() const { return m_markWords <= InlineWords ? m_inlineMarks : m_moreMarks.data(); }
    // The value's mark set when it is not 0, cleared when it is.
    void MarkValue(size_t index, CFixedPoint value) {
        const uint64_t bit = uint64_t{1} << (index % 64);
        uint64_t& word = Marks()[index / 64];
        word = value.GetRaw() != 0 ? word | bit : word & ~bit;
    }
    // The other set's marks of the values the two sets have in common are added to this set's.
    void MarkFrom(const CModifier& other, size_t count);
    // A stamp whose high half no set has had before: each set starts a run of its own, and its
    // operations count up the low half (far fewer than 2^32 in a set's life).
    static uint64_t NewVersionRun() { return s_versionRuns.fetch_add(1, std::memory_order_relaxed) << 32; }
    static inline std::atomic<uint64_t> s_versionRuns{1};

    // One value per type, by type index: the totals are rebuilt every month by whole-set additions,
    // which run over this array alone.
    std::vector<CFixedPoint> m_values;
    // A mark for every value that may not be 0 (every value that is not 0 is marked; a mark may stay
    // on a sum that came to 0). Most values of a definition, a scaled source or a province's total are
    // 0, and adding the marked ones alone gives the sums of adding all: the totals are built from the
    // marked values, and their marks are the union of their sources'.
    size_t m_markWords = 0;
    uint64_t m_inlineMarks[InlineWords] = {};
    std::vector<uint64_t> m_moreMarks;
    CList<const CModifier*> m_sources;
    // The nodes of earlier source lists, reused by Add and Multiply: a total rebuilt every month by
    // Reset and Add allocates nothing once it has been built.
    CList<const CModifier*> m_spareSources;
    int32_t m_icon = 0;
    uint64_t m_version = NewVersionRun();
};

// A total whose rebuilds name the same sources in the same order most of the time: the rebuild names
// its sources, plain or scaled, as they come, and End makes the total what a Reset and the additions in
// that order would. When the total is untouched since the rebuild before and that named the same
// sources at the same stamps, the total is left as it is (stamp included), or, where only the factors
// of scaled sources differ, those are rescaled in place: sums wrap, so taking a scaled share out and
// putting it in at another factor gives the values of adding everything afresh, and the marks, the
// union of the same sources' marks, and the source list are those a rebuild would make. A whole source
// that is the total of another rebuild (a province's in its country's) and that this rebuild saw
// before at the stamp that rebuild's last rescale started from is moved here by the same rescale.
class CModifierRebuild {
public:
    // Starts naming the sources of a rebuild of the total.
    void Begin(const CModifier& total) {
        m_same = m_total == &total && total.GetVersion() == m_totalVersion;
        m_beganSame = m_same;
        m_unmoved = m_same;
        m_next = m_kept.data();
        m_sameEnd = m_same ? m_next + m_kept.size() : m_next;
        m_differedAt = 0;
        m_rescaled.clear();
        m_moved.clear();
        m_movedValues.clear();
        m_now.clear();
        ++m_serial;
    }
    // The source is added whole. It must not change before End.
    void Add(const CModifier& source) { Name(source, source, 0); }
    // The source, the total of the other rebuild, is added whole: when that rebuild's last End only
    // rescaled it from the stamp this rebuild saw before, the same moves are made to this total.
    void AddRebuilt(const CModifier& source, const CModifierRebuild& itsRebuild) {
        Name(source, source, 0, &itsRebuild);
    }
    // The values' set scaled by the factor is added, and the named set (which holds those values) is
    // named among the total's sources. The values' set must not change before End.
    void AddScaled(const CModifier& named, const CModifier& values, CFixedPoint factor) {
        Name(named, values, FormOf(factor.GetRaw()));
    }
    // The value of the type that the total would hold after a Reset and the additions of the sources
    // named since Begin (a rebuild's later steps read it). Most rebuilds ask where the one before
    // asked, every source before matched and none rescaled or moved: the value the one before gave,
    // which is taken here without the walk (ValueSoFar).
    CFixedPoint GetValueSoFar(int32_t typeIndex) const {
        if (m_unmoved && m_endedSerial + 1 == m_serial) {
            for (SSoFar& slot : m_soFar) {
                if (slot.type != typeIndex) continue;
                if (slot.serial != m_endedSerial || slot.count != Matched()) break;
                slot.serial = m_serial;
                return CFixedPoint::FromRaw(slot.sum);
            }
        }
        return ValueSoFar(typeIndex);
    }
    // The total becomes the sum of the sources named since Begin, with them as its sources in order.
    // Most rebuilds name every source as the one before did, at its factor and stamp: the total is
    // left as it is, and only its stamp is noted.
    void End(CModifier& total) {
        if (m_unmoved && m_next == m_sameEnd) {
            m_total = &total;
            m_totalVersion = total.GetVersion();
            m_endedSerial = m_serial;
            return;
        }
        EndChanged(total);
    }
    // Asks the cache for the lines of the kept sources, which the next rebuild compares first.
    void PrefetchKept() const { PrefetchSpan(m_kept.data(), m_kept.size() * sizeof(SEntry)); }

private:
    // The stamp first, the field that differs most often. The values' set is compared as well: a set's
    // stamp counts its operations in the low half, and one written 2^32 times would run into the
    // stamps of the set made after it.
    struct SEntry {
        uint64_t version;         // the stamp of the values' set
        const CModifier* named;   // in the source list
        uint64_t form;            // 0 for a whole source, FormOf its factor for a scaled one
        const CModifier* values;  // whose values are added (the named set unless scaled)

        bool IsScaled() const { return form != 0; }
        int32_t GetFactor() const { return static_cast<int32_t>(static_cast<uint32_t>(form)); }
    };
    // A scaled source's form: a bit above its raw factor's 32, so that it is never 0.
    static constexpr uint64_t FormOf(int32_t factor) {
        return uint64_t{1} << 32 | static_cast<uint32_t>(factor);
    }
    // A scaled source of the rebuild before met again at another factor: its place and old factor.
    struct SRescaled {
        size_t index;
        int32_t before;
    };
    // A whole source met again at another stamp, that its rebuild only rescaled since: its place, and
    // the range of m_movedValues that holds its moves.
    struct SMoved {
        size_t index;
        size_t firstMove;
        size_t endMove;
    };
    // A value of a type that GetValueSoFar gave after the first count sources of the rebuild of serial.
    struct SSoFar {
        int32_t type = -1;
        int32_t sum = 0;
        size_t count = 0;
        uint64_t serial = 0;
    };
    // Most sources are met again as the rebuild before named them, at the same factor: that check
    // stays at the caller, on the source's own fields (the entry is made only for the rest, NameChanged).
    void Name(const CModifier& named, const CModifier& values, uint64_t form,
              const CModifierRebuild* rebuilt = nullptr) {
        const uint64_t version = values.GetVersion();
        if (m_next < m_sameEnd && m_next->version == version && m_next->named == &named && m_next->form == form &&
            m_next->values == &values) {
            ++m_next;
            return;
        }
        NameChanged({version, &named, form, &values}, rebuilt);
    }
    // The count of kept sources matched so far.
    size_t Matched() const { return static_cast<size_t>(m_next - m_kept.data()); }
    // End where a source differs, was rescaled or moved, or fewer were named.
    void EndChanged(CModifier& total);
    // GetValueSoFar by the walk: from the value the rebuild before gave, where it can be moved to this
    // one's, else from the first source.
    CFixedPoint ValueSoFar(int32_t typeIndex) const;
    // A source that is new at its place, or met again at another factor or stamp.
    void NameChanged(const SEntry& entry, const CModifierRebuild* rebuilt);
    // True when this rebuild's last End took the total from stamp from to stamp to by its moves alone,
    // and the total holds them still.
    bool Moved(const CModifier& total, uint64_t from, uint64_t to) const {
        return m_total == &total && m_movedFrom != 0 && m_movedFrom == from && m_totalVersion == to;
    }
    // The other rebuild's last moves, made to the source at the place Matched().
    void TakeMoves(const CModifierRebuild& other);
    // From the first source that differs on, the rebuild lists its sources in m_now.
    void Differ();
    // The sources of the rebuild before; while m_same, the first Matched() are this rebuild's too (at
    // this rebuild's factors; m_rescaled holds the factors they had). After the first that differs, this
    // rebuild's sources are those of m_now.
    std::vector<SEntry> m_kept;
    std::vector<SEntry> m_now;
    std::vector<SRescaled> m_rescaled;
    // The whole sources met again at stamps their rebuilds reached by moves, and those moves, in order.
    std::vector<SMoved> m_moved;
    std::vector<CModifier::SRescaledValue> m_movedValues;
    // From Begin to End, the kept source that the next named one may be, and the bound below which it
    // may be one: the end of the kept sources while m_same, their start after the first that differs.
    SEntry* m_next = nullptr;
    SEntry* m_sameEnd = nullptr;
    // The sources of m_now taken from m_kept when the first that differs came (all of them while m_same).
    size_t m_differedAt = 0;
    bool m_same = false;
    // m_same at Begin: the total untouched since the rebuild before, whose sources m_kept holds.
    bool m_beganSame = false;
    // m_same, and no source rescaled or moved: every source so far matched as the rebuild before named it.
    bool m_unmoved = false;
    // The total the kept sources were summed into, and its stamp after End.
    const CModifier* m_total = nullptr;
    uint64_t m_totalVersion = 0;
    // The moves the last End that changed the total made to it, from the stamp m_movedFrom (0 when
    // that End built it afresh); an End that leaves the total as it is keeps them.
    std::vector<CModifier::SRescaledValue> m_moves;
    uint64_t m_movedFrom = 0;
    // The count of rebuilds begun (and the count at the last End), and the last values GetValueSoFar
    // gave, a few types at most: a rebuild that names the sources of the one before takes the value
    // the one before gave, moves it by the rescales since and adds the sources after.
    uint64_t m_serial = 0;
    uint64_t m_endedSerial = 0;
    static constexpr size_t SoFarTypes = 4;
    mutable SSoFar m_soFar[SoFarTypes];
};
