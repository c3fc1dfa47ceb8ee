// Timed modifiers: a static or event modifier attached to a province or a country until a date. They
// are the only modifier objects that saved games hold: under the owner's key "modifier", a block of the
// modifier's name ("modifier") and its last date ("date").
//
// A timed modifier still applies on its own date and is dropped by the first rebuild of its owner's
// total after it; one dated NULL_DATE never expires. An entry must name a static modifier: one whose
// name no static modifier has (an effect naming a missing modifier, a saved game of another mod) is
// discarded with a log line when it is added or read, so every rebuild finds a modifier.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CModifier;
class CModifierRebuild;
class CStaticModifier;

class CTimedModifier : public CPersistent {
public:
    // No modifier, the default date.
    CTimedModifier() = default;
    CTimedModifier(const CStaticModifier& modifier, const CZAMDate& date) : m_modifier(&modifier), m_date(date) {}

    // "modifier" as the quoted name, then "date".
    void WriteContents(CWriter& writer) const override;
    // "date" (a date block) and "modifier" (a name, looked up among the static modifiers; none when
    // unknown); other keys are passed over without a message.
    void HandleToken(CReader& reader, int32_t kind) override;

    const CStaticModifier* GetModifier() const { return m_modifier; }
    const CZAMDate& GetDate() const { return m_date; }
    // True once today is later than the date (never for NULL_DATE).
    bool IsExpired(const CZAMDate& today) const;

private:
    const CStaticModifier* m_modifier = nullptr;  // owned by the static modifier database
    CZAMDate m_date;
};

// The timed modifiers of one province or country, in the order they were added.
class CTimedModifierList {
public:
    // The static modifier of that name until today + days. False, logged under "Error", when no
    // static modifier has the name: nothing is added.
    bool Add(const std::string& name, int32_t days, const CZAMDate& today);
    // Reads a saved "modifier" block and keeps it when it names a static modifier; otherwise logs and
    // discards it.
    void Read(CReader& reader);
    // Every entry under the key "modifier".
    void Write(CWriter& writer) const;
    // Removes every entry of that static modifier.
    void Remove(const CStaticModifier& modifier);
    // True when an entry holds that static modifier.
    bool Contains(const CStaticModifier& modifier) const;
    // True when an entry has expired by today (the next rebuild drops it).
    bool HasExpired(const CZAMDate& today) const;
    // Drops the entries expired today and adds the modifiers of the others to the total.
    void AddTo(CModifier& total, const CZAMDate& today);
    // The same, the others named to the rebuild of a total.
    void AddTo(CModifierRebuild& rebuild, const CZAMDate& today);

    int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
    const CTimedModifier& Get(int32_t index) const { return *m_entries.at(static_cast<size_t>(index)); }

private:
    // Lowers the earliest expiry to the entry's date unless it never expires.
    void NoteExpiry(const CTimedModifier& entry);
    // The earliest expiry taken afresh from every entry.
    void RecountExpiry();
    // Removes the entries that have expired by today.
    void DropExpired(const CZAMDate& today);

    std::vector<std::unique_ptr<CTimedModifier>> m_entries;
    // The stored count of the earliest date among the entries that can expire (the largest count when
    // none can): HasExpired asks only whether today lies beyond it.
    uint64_t m_earliestExpiry = UINT64_MAX;
};
