// What a game remembers of its events between two days: the candidate events of a country or a
// province (the events whose trigger held at the last monthly rebuild, tested on alternate days), and
// the firings that still wait for their answer.
//
// Both are saved with the game, so that a game loaded in the middle of a month goes on testing the
// same candidates and accepts the same answers as the game that was never interrupted: the candidates
// as a list of event ids in the country's or province's block ("candidate_events = { 1001 1002 }",
// written only when not empty), the firings as the top-level block "event_firings" after the
// diplomacy.
//
// A firing record names the event, the scope it fired in (as the option command carries it: country,
// province, "from" country and province, seed) and its date. Every machine records each firing in the
// daily pass, so every machine knows which answers are open; the option command that answers it
// consumes the record, and a command that matches no record is refused, so no machine runs an option
// of an event that never fired there, nor runs it in a scope of the sender's making (another "from",
// another seed for its random picks). One record is kept per event and scope; a firing of the same
// renews its date. A record is dropped once
// the event window's four months and one further month for its deadline's answer to arrive have
// passed.
#pragma once

#include <cstdint>
#include <vector>

#include "country/countrytag.h"
#include "definitions/zamdate.h"
#include "persist/persistent.h"

class CEvent;
class CEventScope;
class CReader;
class CWriter;

// The keys of the two saved forms (run-time keywords). They are registered before the first saved game
// is read (the game state's construction), so that its reader knows them.
int32_t CandidateEventsKeyword();
int32_t EventFiringsKeyword();
void RegisterEventRecordKeywords();

// The event of the id among the loaded events; none for an id no event holds.
const CEvent* FindEvent(int32_t id);

class CEventCandidates {
public:
    const std::vector<const CEvent*>& GetEvents() const { return m_events; }
    bool IsEmpty() const { return m_events.empty(); }
    void Add(const CEvent& event) { m_events.push_back(&event); }
    void Clear() { m_events.clear(); }

    // "candidate_events" with the event ids in order; nothing for an empty list.
    void Write(CWriter& writer) const;
    // Replaces the list by the ids of the block. An id that names no event, an event of the other kind
    // (a country event in a province's list), one that never becomes a candidate (no options, triggered
    // only) or a repeated one is logged and left out.
    void Read(CReader& reader, bool provinceEvents);

private:
    std::vector<const CEvent*> m_events;
};

struct SEventFiring {
    // The scope the event fired in, its own root, its generator at the seed.
    CEventScope GetScope() const;

    int32_t eventId = 0;
    CCountryTag country;
    int32_t provinceId = 0;
    CCountryTag fromCountry;
    int32_t fromProvince = 0;
    int32_t seed = 0;
    CZAMDate date;
};

class CEventFirings final : public CPersistent {
public:
    // The number of months a record waits for its answer: the window's four and one more.
    static constexpr int32_t MonthsKept = 5;

    // Records the firing in the scope at the date (renews the record of the same event and scope).
    void Record(int32_t eventId, const CEventScope& scope, const CZAMDate& date);
    // Whether a record of the event in the scope is open.
    bool IsOpen(int32_t eventId, const CEventScope& scope) const;
    // Removes the record of the event in the scope; false when there was none.
    bool Consume(int32_t eventId, const CEventScope& scope);
    // The same for a new scope of the country and province (no "from", the first seed).
    void Record(int32_t eventId, const CCountryTag& country, int32_t provinceId, const CZAMDate& date);
    bool IsOpen(int32_t eventId, const CCountryTag& country, int32_t provinceId) const;
    // Drops the records whose months have passed by the date.
    void DropExpired(const CZAMDate& today);
    const std::vector<SEventFiring>& GetRecords() const { return m_records; }
    void Clear() { m_records.clear(); }

    // One "firing" block per record, oldest first: "event", "country" (when valid), "province" (when
    // not 0), "from_country" (when valid), "from_province" (when not 0), "seed" (when not the first
    // seed of a new scope), "date".
    void WriteContents(CWriter& writer) const override;
    // Replaces the records by those of the block. A record naming no event, a country of no tag, a
    // province outside the map, or lacking a date is logged and left out; a repeated event and scope
    // keeps the later record.
    void Read(CReader& reader) override;
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    std::vector<SEventFiring> m_records;
};
