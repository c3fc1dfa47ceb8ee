// Dated history: entries and the changes they hold.
//
// A CHistoryEntry has a type (its keyword id), a date, a flag and an ordered list of children, which
// are dated entries or changes. A history head keeps its dated entries in ascending date order; adding
// a change to an entry gives the change the entry's date. A change carries the new value (an integer)
// of what it changes. So far the country changes that the definitions record are here: the level of a
// technology table, the elector status and the emperor; the history reader, applying and undoing
// entries join them with the history subsystem.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "country/countrytag.h"
#include "definitions/zamdate.h"

class CHistoryEntry {
public:
    // A head (`head` set) holds dated entries and keeps its own date when they change.
    explicit CHistoryEntry(int32_t type, bool head = false) : m_type(type), m_head(head) {}
    virtual ~CHistoryEntry();
    CHistoryEntry(const CHistoryEntry&) = delete;
    CHistoryEntry& operator=(const CHistoryEntry&) = delete;

    int32_t GetType() const { return m_type; }
    bool IsHead() const { return m_head; }
    const CZAMDate& GetDate() const { return m_date; }
    // Sets the date; an entry that is no head first gives the same date to every child.
    void SetDate(const CZAMDate& date);
    // Gives the child this entry's date, then inserts it.
    CHistoryEntry& AddEntry(std::unique_ptr<CHistoryEntry> child);
    // Inserts the child after every child of the same or an earlier date.
    CHistoryEntry& InsertEntry(std::unique_ptr<CHistoryEntry> child);
    // No children, the default date.
    void Reset();

    const std::vector<std::unique_ptr<CHistoryEntry>>& GetEntries() const { return m_entries; }
    int32_t GetValue() const { return m_value; }
    // Stores the new value of a fresh change and returns the change.
    CHistoryEntry& SetChangeValue(int32_t value) {
        m_value = value;
        return *this;
    }

private:
    int32_t m_type;
    bool m_head;
    CZAMDate m_date;
    int32_t m_value = 0;
    std::vector<std::unique_ptr<CHistoryEntry>> m_entries;
};

// A dated entry of a country's history.
class CCountryHistoryEntry final : public CHistoryEntry {
public:
    explicit CCountryHistoryEntry(const CCountryTag& tag);
    const CCountryTag& GetTag() const { return m_tag; }

private:
    CCountryTag m_tag;
};

// A change of one country's history.
class CCountryChange : public CHistoryEntry {
public:
    CCountryChange(int32_t type, const CCountryTag& tag) : CHistoryEntry(type), m_tag(tag) {}
    const CCountryTag& GetTag() const { return m_tag; }

private:
    CCountryTag m_tag;
};

// The level of one technology table (the value); its type is the table's keyword.
class CTechnologyChange final : public CCountryChange {
public:
    CTechnologyChange(const CCountryTag& tag, int32_t tableIndex, int32_t tableKeyword)
        : CCountryChange(tableKeyword, tag), m_tableIndex(tableIndex) {}
    int32_t GetTableIndex() const { return m_tableIndex; }

private:
    int32_t m_tableIndex;
};

// "elector": the value 1 makes the country an elector, 0 ends it.
class CElectorChange final : public CCountryChange {
public:
    explicit CElectorChange(const CCountryTag& tag);
};

// "emperor": the country becomes the emperor.
class CEmperorChange final : public CCountryChange {
public:
    explicit CEmperorChange(const CCountryTag& tag);
};
