// The diplomacy register: the relations of the game, their saved block and the diplomatic history.
#include "diplomacy/diplomacy.h"

#include <algorithm>
#include <string>

#include "diplomacy/relation.h"
#include "history/diplomatichistory.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

// Links relations into the game and out of it again: what AddRelation applies and lists,
// RemoveRelation unlists and then removes, and a load goes through HandleToken into the same
// AddRelation. The list's order is therefore the order in which relations are saved and applied
// again. Reading only adds to what is listed, so an old game's relations must be cleared first.
CDiplomacy::CDiplomacy() : m_history(std::make_unique<CDiplomaticHistory>()) {}

CDiplomacy::~CDiplomacy() = default;

void CDiplomacy::AddRelation(std::shared_ptr<CRelation> relation) {
    if (!relation) return;
    relation->Apply();
    m_relations.push_back(std::move(relation));
}

void CDiplomacy::RemoveRelation(const CRelation& relation) {
    // The list's hold is kept until the relation has left the statuses.
    std::shared_ptr<CRelation> held;
    // Matched by address, so another relation of the same kind and countries stays listed.
    const auto at = std::find_if(m_relations.begin(), m_relations.end(),
                                 [&relation](const std::shared_ptr<CRelation>& listed) { return listed.get() == &relation; });
    if (at != m_relations.end()) {
        held = std::move(*at);
        m_relations.erase(at);
    }
    relation.Remove();
}

void CDiplomacy::Clear() {
    m_relations.clear();
    m_history->Reset();
}

void CDiplomacy::AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry) {
    if (!entry) return;
    // The date is read before the move, which leaves the entry pointer empty.
    m_history->SetDate(entry->GetDate());
    m_history->AddEntry(std::move(entry));
}

void CDiplomacy::WriteContents(CWriter& writer) const {
    for (const auto& relation : m_relations)
        if (!relation->IsCancelled()) writer.WriteObject(relation->GetType(), *relation);
}

void CDiplomacy::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_HISTORY) {
        reader.ReadBlock(*m_history);
        return;
    }
    if (std::shared_ptr<CRelation> relation = MakeRelation(kind)) {
        // Copied before ReadBlock moves the reader on from this key; the log line below needs it.
        const std::string key = reader.GetKey().GetText();
        // A block that fails to read is dropped before Apply, so no status ever refers to it.
        if (!reader.ReadBlock(*relation)) return;
        // An end marker stands for no relation: the game never saves one.
        if (relation->IsCancelled())
            LOG(LOG_ERROR) << "A cancelled " << key << " in the diplomacy field of the savegame is passed over" << std::endl;
        else AddRelation(std::move(relation));
        return;
    }
    LOG(LOG_ERROR) << "Unknown tag in diplomacy field in savegame <" << reader.GetKey().GetText() << ">" << std::endl;
    reader.SkipValue();
}
