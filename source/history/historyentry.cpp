// History entries and the country changes.
#include "history/historyentry.h"

#include <algorithm>

#include "persist/keywordids.h"

CHistoryEntry::~CHistoryEntry() = default;

void CHistoryEntry::SetDate(const CZAMDate& date) {
    if (!m_head)
        for (auto& child : m_entries) child->SetDate(date);
    m_date = date;
}

CHistoryEntry& CHistoryEntry::AddEntry(std::unique_ptr<CHistoryEntry> child) {
    child->SetDate(m_date);
    return InsertEntry(std::move(child));
}

CHistoryEntry& CHistoryEntry::InsertEntry(std::unique_ptr<CHistoryEntry> child) {
    const auto later = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&child](const auto& entry) { return entry->GetDate() > child->GetDate(); });
    return **m_entries.insert(later, std::move(child));
}

void CHistoryEntry::Reset() {
    m_entries.clear();
    m_date = CZAMDate();
}

CCountryHistoryEntry::CCountryHistoryEntry(const CCountryTag& tag) : CHistoryEntry(KEYWORD_DATE), m_tag(tag) {}

CElectorChange::CElectorChange(const CCountryTag& tag) : CCountryChange(KEYWORD_ELECTOR, tag) {}

CEmperorChange::CEmperorChange(const CCountryTag& tag) : CCountryChange(KEYWORD_EMPEROR, tag) {}
