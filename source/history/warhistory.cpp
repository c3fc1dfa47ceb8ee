// War histories: the factory of the war changes, their replay and written form, and the filing of
// every entry read in the history database's war-history head.
#include "history/warhistory.h"

#include <utility>

#include "country/countrydatabase.h"
#include "diplomacy/battleresult.h"
#include "diplomacy/war.h"
#include "history/historydatabase.h"
#include "log/logstream.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// The default stands for KEYWORD_REM_DEFENDER, so only the four side keys may be passed in;
// MakeChange calls this from their shared case alone.
const char* SideKeyText(int32_t kind) {
    switch (kind) {
    case KEYWORD_ADD_ATTACKER: return "add_attacker";
    case KEYWORD_REM_ATTACKER: return "rem_attacker";
    case KEYWORD_ADD_DEFENDER: return "add_defender";
    default: return "rem_defender";
    }
}

}  // namespace

// Builds the change for one key without adding it anywhere; the callers do that. Null means that
// the value could not be read or the key is none of those handled here, so callers test the result
// before use.
std::shared_ptr<CHistoryEntry> CWarHistoryEntry::MakeChange(CReader& reader, int32_t kind) const {
    const std::string warName = m_war ? m_war->GetName() : std::string();
    switch (kind) {
    case KEYWORD_NAME: {
        std::string name;
        if (!reader.ReadString(name)) return nullptr;
        return std::make_shared<CNameChange>(m_war, std::move(name));
    }
    case KEYWORD_ADD_ATTACKER:
    case KEYWORD_REM_ATTACKER:
    case KEYWORD_ADD_DEFENDER:
    case KEYWORD_REM_DEFENDER: {
        std::string text;
        if (!reader.ReadString(text)) return nullptr;
        const CCountryTag tag = CCountryDatabase::GetInstance().FindTag(text);
        // An unknown tag is only logged: the change is still made and holds the tag as FindTag
        // returned it.
        if (!tag.IsValid())
            LOG(LOG_ERROR) << "Unknown countrytag for " << text << " " << SideKeyText(kind) << " in " << warName << std::endl;
        return std::make_shared<CWarSideChange>(m_war, kind, tag);
    }
    case KEYWORD_BATTLE: {
        auto result = std::make_shared<CBattleResult>();
        if (!reader.ReadBlock(*result)) return nullptr;
        // A battle without a location is logged and kept all the same.
        if (!result->GetLocation()) LOG(LOG_ERROR) << "Battleresult missing location for " << result->GetName() << std::endl;
        return std::make_shared<CBattleResultChange>(m_war, std::move(result));
    }
    default:
        // Passed over with its whole value, a block included, so that reading stays in step.
        reader.SkipValue();
        return nullptr;
    }
}

void CWarHistoryEntry::HandleToken(CReader& reader, int32_t kind) {
    if (std::shared_ptr<CHistoryEntry> change = MakeChange(reader, kind)) AddEntry(std::move(change));
}

// The key is tried as a dated block first and as an undated change only when it is not one. Either
// way the resulting entry also goes into the database's war-history head, whereas changes read by
// CWarHistoryEntry::HandleToken are added to their entry alone.
void CWarHistory::HandleToken(CReader& reader, int32_t kind) {
    std::shared_ptr<CHistoryEntry> added;
    if (!ReadDatedBlock(reader, &added)) {
        added = MakeChange(reader, kind);
        // Passed as a copy of the pointer, because the same entry is filed in the head below.
        if (added) AddEntry(added);
    }
    if (added) GetHistoryDatabase().GetWarHistoryHead().InsertEntry(std::move(added));
}

void CWarHistory::RemoveChild(const CHistoryEntry& child) {
    RemoveEntry(child);
}

std::unique_ptr<CHistoryEntry> CWarHistory::MakeDatedEntry() const {
    return std::make_unique<CWarHistoryEntry>(GetWar());
}

void CNameChange::Apply(bool forward) {
    CWar* war = GetWar();
    if (!war) return;
    if (forward) {
        // The old name is taken at each forward step, so undoing is meaningful only after the
        // change has been applied.
        m_saved = war->GetName();
        war->SetName(m_name);
    } else {
        war->SetName(m_saved);
    }
}

void CNameChange::Write(CWriter& writer) const {
    writer.WriteString(KEYWORD_NAME, m_name);
}

void CWarSideChange::Apply(bool forward) {
    CWar* war = GetWar();
    if (!war) return;
    const bool attacker = GetType() == KEYWORD_ADD_ATTACKER || GetType() == KEYWORD_REM_ATTACKER;
    const bool adds = GetType() == KEYWORD_ADD_ATTACKER || GetType() == KEYWORD_ADD_DEFENDER;
    // Undoing a removal adds, and undoing an addition removes. For rem_attacker undone, adds and
    // forward are both false, hence equal, and the attacker is added; for add_defender undone they
    // differ, and the defender is removed. No earlier state is saved.
    if (adds == forward) {
        if (attacker) war->AddAttacker(m_tag, false, false);
        else war->AddDefender(m_tag, false, false);
    } else {
        if (attacker) war->RemoveAttacker(m_tag, false);
        else war->RemoveDefender(m_tag, false);
    }
}

void CWarSideChange::Write(CWriter& writer) const {
    writer.WriteString(GetType(), m_tag.GetCode());
}

CBattleResultChange::CBattleResultChange(CWar* war, std::shared_ptr<CBattleResult> result)
    : CWarHistoryEntry(war, KEYWORD_BATTLE), m_result(std::move(result)) {}

void CBattleResultChange::Apply(bool forward) {
    CWar* war = GetWar();
    if (!war) return;
    // The change keeps its own hold on the result, so the removal can name the same object by
    // address and a later replay can add it again.
    if (forward) war->AddBattleResult(m_result, false);
    else war->RemoveBattleResult(m_result.get());
}

void CBattleResultChange::Write(CWriter& writer) const {
    writer.WriteObject(KEYWORD_BATTLE, *m_result);
}
