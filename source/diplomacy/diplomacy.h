// The diplomacy register: every relation of the game, in the order it was made, and the game's
// diplomatic history. The game state holds one. The register owns its relations by shared pointer
// (the diplomatic history's changes may hold the same relation); adding applies a relation to its
// countries' statuses and removing takes it out, so an ended relation is gone once nothing else holds
// it.
//
// Saved block "diplomacy": every relation that is not cancelled, as a block named by its kind
// ("alliance", "union", ...). Reading applies each relation as it is read, so the statuses are rebuilt
// from the block; "history" is read into the diplomatic history.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "persist/persistent.h"

class CDiplomaticHistory;
class CHistoryEntry;
class CRelation;

class CDiplomacy final : public CPersistent {
public:
    CDiplomacy();
    ~CDiplomacy() override;
    CDiplomacy(const CDiplomacy&) = delete;
    CDiplomacy& operator=(const CDiplomacy&) = delete;

    // Applies the relation and lists it at the end.
    void AddRelation(std::shared_ptr<CRelation> relation);
    // Takes the first listing of the relation out of the list (none: the list stays as it is), then
    // out of the statuses that hold it.
    void RemoveRelation(const CRelation& relation);
    // No relations (their statuses are not told) and an empty history: a new or a loaded game.
    void Clear();
    const std::vector<std::shared_ptr<CRelation>>& GetRelations() const { return m_relations; }

    CDiplomaticHistory& GetHistory() const { return *m_history; }
    // Files the entry in the history at its own date.
    void AddHistoryEntry(std::shared_ptr<CHistoryEntry> entry);

    // Every relation that is not cancelled, under its kind's keyword.
    void WriteContents(CWriter& writer) const override;
    // A relation's keyword: a new relation of the kind reads its block and is added (a cancelled one,
    // which no save holds, is logged and passed over); "history": the diplomatic history reads the
    // block. Any other key is logged ("Unknown tag in diplomacy field in
    // savegame <key>") and skipped with its value.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    std::vector<std::shared_ptr<CRelation>> m_relations;
    std::unique_ptr<CDiplomaticHistory> m_history;
};
