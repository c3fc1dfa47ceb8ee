// History entries: ordering, replay by date, the game-play filter, reading and writing of heads, and
// the country changes.
#include "history/historyentry.h"

#include <algorithm>
#include <atomic>

#include "gamestate/gamestate.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

std::atomic<uint64_t> g_rulerEdits{0};

// Whether the entry is a change naming a ruler or a union partner.
bool NamesARuler(const CHistoryEntry& entry) {
    return entry.GetType() == KEYWORD_MONARCH || entry.GetType() == KEYWORD_UNION;
}

// Whether adding or taking out the entry changes the rulers a tree names: it is a ruler's change or
// holds one at some depth.
bool HoldsARuler(const CHistoryEntry& entry) {
    if (NamesARuler(entry)) return true;
    const auto& children = entry.GetEntries();
    return std::any_of(children.begin(), children.end(), [](const auto& child) { return HoldsARuler(*child); });
}

}  // namespace

CHistoryEntry::~CHistoryEntry() = default;

uint64_t CHistoryEntry::GetRulerEditCount() { return g_rulerEdits.load(std::memory_order_relaxed); }

void CHistoryEntry::NoteRulerEdit() { g_rulerEdits.fetch_add(1, std::memory_order_relaxed); }

void CHistoryEntry::SetDate(const CZAMDate& date) {
    if (NamesARuler(*this)) NoteRulerEdit();
    if (!m_head)
        for (auto& child : m_entries) child->SetDate(date);
    m_date = date;
}

CHistoryEntry& CHistoryEntry::AddEntry(std::shared_ptr<CHistoryEntry> child) {
    // A child already listed keeps its date as well as its place.
    for (const auto& entry : m_entries)
        if (entry == child) return *child;
    child->SetDate(m_date);
    return InsertEntry(std::move(child));
}

CHistoryEntry& CHistoryEntry::InsertEntry(std::shared_ptr<CHistoryEntry> child) {
    for (const auto& entry : m_entries)
        if (entry == child) return *child;
    if (m_head && child->m_entries.empty() && !child->IsDiplomaticEntry() && child->GetType() != KEYWORD_ADVISOR)
        child->SetDate(CZAMDate());
    // From the tail: files and recorders that add in date order append at once.
    auto position = m_entries.end();
    while (position != m_entries.begin() && (*std::prev(position))->GetDate() > child->GetDate()) --position;
    const size_t index = static_cast<size_t>(position - m_entries.begin());
    // The cursor stays on the child it stood on.
    if (m_cursor > 0 && index < m_cursor) ++m_cursor;
    if (HoldsARuler(*child)) NoteRulerEdit();
    return **m_entries.insert(position, std::move(child));
}

void CHistoryEntry::RemoveEntry(const CHistoryEntry& child) {
    for (size_t index = 0; index < m_entries.size(); ++index) {
        if (m_entries[index].get() != &child) continue;
        if (index < m_cursor) --m_cursor;
        if (HoldsARuler(*m_entries[index])) NoteRulerEdit();
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
}

void CHistoryEntry::Reset() {
    if (!m_entries.empty()) NoteRulerEdit();
    m_entries.clear();
    m_date = CZAMDate();
    m_cursor = 0;
}

void CHistoryEntry::Apply(bool forward) {
    if (forward) {
        for (auto& child : m_entries) child->Apply(true);
    } else {
        for (auto child = m_entries.rbegin(); child != m_entries.rend(); ++child) (*child)->Apply(false);
    }
}

void CHistoryEntry::ApplyBetween(const CZAMDate& from, const CZAMDate& to) {
    if (to > from) {
        for (auto& child : m_entries)
            if (child->GetDate() > from && !(child->GetDate() > to)) child->Apply(true);
    } else {
        for (auto child = m_entries.rbegin(); child != m_entries.rend(); ++child)
            if ((*child)->GetDate() > to && !((*child)->GetDate() > from)) (*child)->Apply(false);
    }
}

void CHistoryEntry::ApplyOnDate(const CZAMDate& date, int32_t entryType, int32_t changeType) {
    for (size_t index = m_head ? m_cursor : 0; index < m_entries.size(); ++index) {
        CHistoryEntry& child = *m_entries[index];
        if (child.m_entries.empty()) {
            if (child.GetType() == changeType && child.GetDate() == date) child.Apply(true);
            continue;
        }
        if (child.GetDate() > date) break;
        if (m_head && index + 1 < m_entries.size() && date > child.GetDate()) m_cursor = index + 1;
        if (child.GetType() == entryType && child.GetDate() == date) child.ApplyOnDate(date, entryType, changeType);
    }
}

bool CHistoryEntry::IsAllowed() const {
    const CGamePlaySettings& options = GetCurrentGameState().GetGamePlaySettings();
    if (GetType() == KEYWORD_ADVISOR && options.GetSetting(1) == 1) return false;
    if (GetType() == KEYWORD_LEADER && options.GetSetting(2) == 1) return false;
    if (GetType() == KEYWORD_MONARCH && options.GetSetting(0) == 1) return false;
    return std::all_of(m_entries.begin(), m_entries.end(), [](const auto& child) { return child->IsAllowed(); });
}

void CHistoryEntry::WriteContents(CWriter& writer) const {
    for (const auto& child : m_entries) {
        if (!m_head) {
            child->Write(writer);
        } else if (!child->m_entries.empty()) {
            writer.WriteNamedObject(child->GetDate().ToString(), *child);
        } else if (child->GetType() != GetType()) {
            // A dated entry that holds nothing has no key to be written under and says nothing.
            child->Write(writer);
        }
    }
}

bool CHistoryEntry::ReadDatedBlock(CReader& reader, std::shared_ptr<CHistoryEntry>* added) {
    const std::string key = reader.GetKey().GetText();
    if (reader.GetKey().ToInt() == 0) return false;
    std::unique_ptr<CHistoryEntry> entry = MakeDatedEntry();
    if (!entry) return false;
    if (!reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        reader.ReportMalformed();
        reader.SkipValue();
        return true;
    }
    CZAMDate date;
    if (!date.FromString(key)) date = CZAMDate();
    // A key that rolls back into year 0 ("1.1.0") would be written as one that reads as no date at
    // all: it takes the default date, as an unreadable one does.
    if (date.GetYear() == 0) {
        LOG(LOG_ERROR) << "History date \"" << key << "\" falls in year 0; read as " << CZAMDate().ToString() << std::endl;
        date = CZAMDate();
    }
    if (!reader.ReadBlock(*entry) || entry->m_entries.empty()) return true;
    SetDate(date);
    std::shared_ptr<CHistoryEntry> shared(std::move(entry));
    AddEntry(shared);
    if (added) *added = std::move(shared);
    return true;
}
