// Dated history: entries and the changes they hold.
//
// A CHistoryEntry has a type (its keyword id), a date and an ordered list of children. A head (one per
// province, country, the diplomacy and each war) holds undated changes (dated 1.1.1) and dated entries
// in ascending date order; a dated entry holds the changes of its date; a change has no children, a
// target and a value, and applies itself forward (saving what it replaces) or backward (putting it
// back). Replaying the changes between two dates moves the world from one date to the other.
//
// Children are shared: the history database's heads list the entries read from the history files, and
// a starting game's live histories list the same objects beside the entries recorded in play. An entry
// lives as long as one tree lists it, so every entry is deleted exactly once, whichever tree goes first.
//
// Written form of a head: each undated change as "key = value", each dated entry as
// "1453.5.30 = { changes }". Reading it back gives the same tree.
//
// A province's and a country's histories are built on THistoryEntryOf (an entry that knows its
// target) and THistoryHead (the head that reads dated blocks into new entries of its target).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CHistoryEntry : public CPersistent {
public:
    // A head (`head` set) holds dated entries and keeps its own date when they change.
    explicit CHistoryEntry(int32_t type, bool head = false) : m_type(type), m_head(head) {}
    ~CHistoryEntry() override;
    CHistoryEntry(const CHistoryEntry&) = delete;
    CHistoryEntry& operator=(const CHistoryEntry&) = delete;

    // The keyword id of the kind (heads and dated entries) or of the change.
    int32_t GetType() const { return m_type; }
    bool IsHistory() const { return m_head; }
    // Diplomatic changes keep their own date when a head takes them (so do advisor changes).
    virtual bool IsDiplomaticEntry() const { return false; }
    const CZAMDate& GetDate() const { return m_date; }
    // Sets the date; an entry that is no head first gives the same date to every child.
    void SetDate(const CZAMDate& date);
    // Gives the child this entry's date, then inserts it.
    CHistoryEntry& AddEntry(std::shared_ptr<CHistoryEntry> child);
    // Inserts the child after every child of the same or an earlier date; a child already listed is
    // left where it is. A head re-dates a change to 1.1.1, except advisor and diplomatic changes.
    CHistoryEntry& InsertEntry(std::shared_ptr<CHistoryEntry> child);
    // Takes the child out of this entry's list (it is deleted when no other tree lists it).
    void RemoveEntry(const CHistoryEntry& child);
    // No children (those no other tree lists are deleted), the default date, no cursor.
    void Reset();
    // A count of the edits of any history tree that may change which ruler or union change it holds
    // and on what date: such a change (or an entry holding one) added or taken out, such a change
    // re-dated or given another monarch, a tree with children reset. A reign start read from a tree
    // holds while the count stands.
    static uint64_t GetRulerEditCount();
    static void NoteRulerEdit();

    const std::vector<std::shared_ptr<CHistoryEntry>>& GetEntries() const { return m_entries; }
    // True when the child at the index is listed by another tree too (the history database's, for
    // entries handed to a starting game): such an entry must not take changes recorded in play.
    bool IsSharedChild(size_t index) const { return m_entries[index].use_count() > 1; }
    int32_t GetValue() const { return m_value; }
    // Stores the new value of a fresh change and returns the change.
    CHistoryEntry& SetChangeValue(int32_t value) {
        m_value = value;
        return *this;
    }

    // Heads and dated entries: forward applies every child first to last, backward undoes them last
    // to first. Every change class overrides it: forward saves what it replaces, then sets its value;
    // backward puts the saved value back. Setters run with their history recording off.
    virtual void Apply(bool forward);
    // Heads: forward (to later than from) applies every child dated from < date <= to, first to last;
    // otherwise undoes every child dated to < date <= from, last to first. Equal dates do nothing.
    void ApplyBetween(const CZAMDate& from, const CZAMDate& to);
    // Applies the changes of `changeType` dated `date` inside dated entries of `entryType` (and those
    // listed directly). A head starts at its cursor, which moves forward past the days gone by and is
    // never moved back, so a daily call costs only that day's entries.
    void ApplyOnDate(const CZAMDate& date, int32_t entryType, int32_t changeType);
    // The game-play filter: refused when the entry, or any entry below it, is an advisor change under
    // option 1, a leader change under option 2 or a monarch change under option 0.
    bool IsAllowed() const;
    // The child from which a head's ApplyOnDate starts.
    size_t GetCursor() const { return m_cursor; }

    // A dated entry: each child through its own Write. A head: undated changes through their Write,
    // dated entries as blocks keyed by their date; an entry holding nothing is left out.
    void WriteContents(CWriter& writer) const override;

protected:
    // For heads: a key whose text begins with a non-zero number is a dated block, read into a new
    // dated entry (MakeDatedEntry) and filed by its date; a date that does not parse gives 1.1.1. A
    // block that gave no change is dropped. Returns false for any other key (the kind's factory's).
    // `added`, when given, receives the entry filed (none when nothing was).
    bool ReadDatedBlock(CReader& reader, std::shared_ptr<CHistoryEntry>* added = nullptr);
    // A new dated entry of the head's kind and target; none for classes that are no head.
    virtual std::unique_ptr<CHistoryEntry> MakeDatedEntry() const { return nullptr; }

private:
    int32_t m_type;
    bool m_head;
    CZAMDate m_date;
    int32_t m_value = 0;
    std::vector<std::shared_ptr<CHistoryEntry>> m_entries;
    size_t m_cursor = 0;
};

// An entry of the history of one target (a province, a country); `Keyword` is the kind of its dated
// entries.
template <class TargetType, int32_t KindKeyword>
class THistoryEntryOf : public CHistoryEntry {
public:
    using Target = TargetType;
    static constexpr int32_t Keyword = KindKeyword;

    explicit THistoryEntryOf(Target& target, int32_t type = Keyword, bool head = false)
        : CHistoryEntry(type, head), m_target(&target) {}

    Target& GetTarget() const { return *m_target; }

private:
    Target* m_target;
};

// The head of a target's history: undated changes and dated blocks in date order. `Entry` is the
// kind's dated entry (a THistoryEntryOf), whose keyword factory reads the undated changes.
template <class Entry>
class THistoryHead : public Entry {
public:
    explicit THistoryHead(typename Entry::Target& target) : Entry(target, Entry::Keyword, true) {}

    // A key that begins with a non-zero number is a dated block; any other key is an undated change.
    void HandleToken(CReader& reader, int32_t kind) override {
        if (!this->ReadDatedBlock(reader)) Entry::HandleToken(reader, kind);
    }

protected:
    std::unique_ptr<CHistoryEntry> MakeDatedEntry() const override {
        return std::make_unique<Entry>(this->GetTarget());
    }
};
