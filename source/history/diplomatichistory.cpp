// The diplomatic history: the files of "Diplomacy", the relation changes and their replay, the written
// form and its reader.
#include "history/diplomatichistory.h"

#include <utility>

#include "diplomacy/diplomacy.h"
#include "diplomacy/diplomacystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/writer.h"

namespace {

// A trade refusal (embargo) of the first country against the second, which the history files list
// as they list relations. It is no relation of the register: the refusal is a flag of the first's
// status toward the second, saved with the country, so it enters and leaves that status alone.
class CTradeRefusal final : public CRelation {
public:
    int32_t GetType() const override { return KEYWORD_TRADE_REFUSAL; }
    void Apply() override { Refuse(true); }
    void Remove() const override { Refuse(false); }

private:
    void Refuse(bool refusal) const {
        CDiplomacyStatus* status = GetFirstStatus();
        if (!status) return;
        status->SetTradeRefusal(refusal);
        if (CCurrentGameState* state = PeekCurrentGameState()) {
            state->MarkRelationsChanged(GetFirst());
            state->MarkRelationsChanged(GetSecond());
        }
    }
};

// The relation kinds that the history files know.
bool IsHistoryRelation(int32_t kind) {
    switch (kind) {
    case KEYWORD_ALLIANCE:
    case KEYWORD_ROYAL_MARRIAGE:
    case KEYWORD_UNION:
    case KEYWORD_VASSAL:
    case KEYWORD_CASUS_BELLI:
    case KEYWORD_OPEN_MARKET:
    case KEYWORD_TRADE_REFUSAL: return true;
    default: return false;
    }
}

std::shared_ptr<CRelation> MakeHistoryRelation(int32_t kind) {
    if (kind == KEYWORD_TRADE_REFUSAL) return std::make_shared<CTradeRefusal>();
    return IsHistoryRelation(kind) ? MakeRelation(kind) : nullptr;
}

std::shared_ptr<CRelationChange> MakeChange(std::shared_ptr<CRelation> relation, bool end) {
    if (relation->GetType() == KEYWORD_OPEN_MARKET) return std::make_shared<COpenMarketChange>(std::move(relation), end);
    if (relation->GetType() == KEYWORD_TRADE_REFUSAL)
        return std::make_shared<CTradeRefusalChange>(std::move(relation), end);
    return std::make_shared<CRelationChange>(std::move(relation), end);
}

// A relation written with the cancel mark given.
class CMarkedRelation final : public CPersistent {
public:
    CMarkedRelation(const CRelation& relation, bool cancelled) : m_relation(relation), m_cancelled(cancelled) {}
    void WriteContents(CWriter& writer) const override { m_relation.WriteItems(writer, m_cancelled); }

private:
    const CRelation& m_relation;
    bool m_cancelled;
};

// A file of the history folder's "Diplomacy", read key by key into the head.
class CDiplomacyFile final : public CPersistent {
public:
    explicit CDiplomacyFile(CDiplomaticHistory& head) : m_head(head) {}

    void HandleToken(CReader& reader, int32_t kind) override {
        std::shared_ptr<CRelation> relation = MakeHistoryRelation(kind);
        if (!relation) {
            reader.SkipValue();
            return;
        }
        if (!reader.ReadBlock(*relation)) return;
        File(MakeChange(relation, false), relation->GetStartDate());
        // An end in year 1 (the default date) is no end.
        if (relation->GetEndDate().GetYear() >= 2) File(MakeChange(relation, true), relation->GetEndDate());
    }

private:
    void File(std::shared_ptr<CRelationChange> change, const CZAMDate& date) {
        m_head.SetDate(date);
        change->SetDate(date);
        m_head.AddEntry(std::move(change));
    }

    CDiplomaticHistory& m_head;
};

}  // namespace

void CDiplomaticHistoryEntry::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_ALLIANCE || kind == KEYWORD_UNION) {
        std::shared_ptr<CRelation> relation = MakeRelation(kind);
        if (reader.ReadBlock(*relation)) AddEntry(MakeChange(relation, relation->IsCancelled()));
        return;
    }
    LOG(LOG_ERROR) << "Unknown History Command ==>'" << reader.GetKey().GetText() << "'<==  for diplomacy: "
                   << reader.GetFileName() << std::endl;
    reader.SkipValue();
}

void CDiplomaticHistory::ReadFile(CReader& reader) {
    CDiplomacyFile file(*this);
    CallRead(file, reader);
}

void CDiplomaticHistory::HandleToken(CReader& reader, int32_t kind) {
    if (!ReadDatedBlock(reader)) CDiplomaticHistoryEntry::HandleToken(reader, kind);
}

std::unique_ptr<CHistoryEntry> CDiplomaticHistory::MakeDatedEntry() const {
    return std::make_unique<CDiplomaticHistoryEntry>();
}

CRelationChange::CRelationChange(std::shared_ptr<CRelation> relation, bool end)
    : CDiplomaticHistoryEntry(relation->GetType()), m_relation(std::move(relation)), m_end(end) {}

void CRelationChange::Apply(bool forward) {
    CDiplomacy& diplomacy = GetCurrentGameState().GetDiplomacy();
    if (forward != m_end) diplomacy.AddRelation(m_relation);
    else diplomacy.RemoveRelation(*m_relation);
}

void CRelationChange::Write(CWriter& writer) const {
    writer.WriteObject(GetType(), CMarkedRelation(*m_relation, m_end || m_relation->IsCancelled()));
}

void CTradeRefusalChange::Apply(bool forward) {
    if (forward != IsEnd()) GetRelationToApply().Apply();
    else GetRelationToApply().Remove();
}

void COpenMarketChange::Write(CWriter& writer) const {
    writer.WriteObject(GetType(), CMarkedRelation(GetRelation(), false));
}
