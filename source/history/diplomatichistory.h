// The diplomatic history: relations between countries that begin and end at dates of the history.
//
// The files of the history folder's "Diplomacy" list relations ("alliance", "royal_marriage",
// "union", "vassal", "casus_belli", "open_market" blocks with "first", "second", "start_date" and an
// optional "end_date") and trade refusals ("trade_refusal" blocks of the same form: the first refuses
// the second trade); any other key is passed over without a word. Each relation becomes a start
// change at its start date and, when its end date lies in year 2 or later, an end change at its end
// date; both changes hold the same relation. The head files these changes themselves, each at its own
// date, in date order across all files. Replaying forward enters a relation into the game's diplomacy
// at its start and takes it out at its end; replaying backward does the inverse. The history database
// holds one diplomatic history; the game's diplomacy holds another, which a starting game receives
// the changes up to its start date in.
//
// Written form: each change as its relation's block under its key, an end change with "cancel" = yes
// in place of the start date (an open market always without), dated entries as blocks under their
// date. Read back, a key that is a date is a dated block, "alliance" and "union" are relation changes
// (an end change when cancelled), and any other key is logged ("Unknown History Command ==>'<key>'<==
// for diplomacy: <file>") and skipped with its whole value.
#pragma once

#include <cstdint>
#include <memory>

#include "history/historyentry.h"
#include "persist/keywordids.h"

class CRelation;

// A dated entry of the diplomatic history (keyword "diplomacy"): the relation changes of its date.
class CDiplomaticHistoryEntry : public CHistoryEntry {
public:
    explicit CDiplomaticHistoryEntry(int32_t type = KEYWORD_DIPLOMACY, bool head = false) : CHistoryEntry(type, head) {}

    // Diplomatic changes keep their own dates in the head.
    bool IsDiplomaticEntry() const override { return true; }
    // The factory of a written history: "alliance" and "union" make changes added to this entry;
    // any other key is logged and skipped with its value.
    void HandleToken(CReader& reader, int32_t kind) override;
};

// The head: relation changes at their dates (and dated entries of a written history read back).
class CDiplomaticHistory final : public CDiplomaticHistoryEntry {
public:
    CDiplomaticHistory() : CDiplomaticHistoryEntry(KEYWORD_DIPLOMACY, true) {}

    // Reads a file of the history folder's "Diplomacy" (see the top of this file).
    void ReadFile(CReader& reader);
    // A written history: dated blocks, then the factory.
    void HandleToken(CReader& reader, int32_t kind) override;

protected:
    std::unique_ptr<CHistoryEntry> MakeDatedEntry() const override;
};

// A relation entering the game's diplomacy (a start change) or leaving it (an end change); its type
// is the relation's keyword (the alliance, royal marriage, union, vassal and casus belli changes). The change holds its relation; the start and end changes of one relation
// hold the same object.
class CRelationChange : public CDiplomaticHistoryEntry {
public:
    CRelationChange(std::shared_ptr<CRelation> relation, bool end);

    bool IsEnd() const { return m_end; }
    const CRelation& GetRelation() const { return *m_relation; }
    // A start change forward and an end change backward add the relation to the game's diplomacy;
    // the other two take it out.
    void Apply(bool forward) override;
    // The relation's block under its key, cancelled for an end change.
    void Write(CWriter& writer) const override;

protected:
    CRelation& GetRelationToApply() const { return *m_relation; }

private:
    std::shared_ptr<CRelation> m_relation;
    bool m_end;
};

// A trade refusal (keyword "trade_refusal"): not a relation of the game's diplomacy but the flag of the
// first country's status toward the second, which a start change forward and an end change backward
// set and the other two clear. The flag is one per pair: two refusals of one pair end with the first
// end. Written like a relation change.
class CTradeRefusalChange final : public CRelationChange {
public:
    using CRelationChange::CRelationChange;
    void Apply(bool forward) override;
};

// An open market writes its relation without the cancel mark, at its start and its end alike.
class COpenMarketChange final : public CRelationChange {
public:
    using CRelationChange::CRelationChange;
    void Write(CWriter& writer) const override;
};
