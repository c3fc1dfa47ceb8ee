// Timed modifiers and the lists of their owners.
#include "definitions/timedmodifier.h"

#include <algorithm>

#include "definitions/staticmodifier.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

void CTimedModifier::WriteContents(CWriter& writer) const {
    writer.WriteString(KEYWORD_MODIFIER, m_modifier ? m_modifier->GetTag() : std::string());
    writer.WriteObject(KEYWORD_DATE, m_date);
}

void CTimedModifier::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_DATE) {
        reader.ReadBlock(m_date);
    } else if (kind == KEYWORD_MODIFIER && !reader.GetValue().IsKind(TOKEN_OPEN_BRACE)) {
        // An unknown name leaves the modifier null, which is how CTimedModifierList::Read
        // recognises an entry to discard.
        m_modifier = CStaticModifierDatabase::GetInstance().FindModifier(reader.GetValue().GetText());
    } else {
        reader.SkipValue();
    }
}

bool CTimedModifier::IsExpired(const CZAMDate& today) const {
    // The comparison is strict, so the modifier still counts on its last date. NULL_DATE is tested
    // first, as it stands for no end and not for a point in time.
    return m_date != NULL_DATE && today > m_date;
}

// A name already in the list is not looked for: adding it twice keeps two entries with their own
// dates, and both count in the total.
bool CTimedModifierList::Add(const std::string& name, int32_t days, const CZAMDate& today) {
    const CStaticModifier* modifier = CStaticModifierDatabase::GetInstance().FindModifier(name);
    if (!modifier) {
        LOG(LOG_ERROR) << "Timed modifier '" << name << "' names no static modifier; not added" << std::endl;
        return false;
    }
    // Far beyond any game, and within what the date's count holds either way.
    constexpr int32_t MaxDays = 10'000'000;
    CZAMDate until = today;
    // 30 days from 1 January give 31 January as the last date. Negative days give a date already
    // past, so the entry goes at the next rebuild.
    until.AddDays(std::clamp(days, -MaxDays, MaxDays));
    m_entries.push_back(std::make_unique<CTimedModifier>(*modifier, until));
    NoteExpiry(*m_entries.back());
    return true;
}

void CTimedModifierList::Read(CReader& reader) {
    auto entry = std::make_unique<CTimedModifier>();
    if (!reader.ReadBlock(*entry)) return;
    // Nothing without a modifier may enter the list, because both AddTo methods dereference the
    // modifier unchecked.
    if (!entry->GetModifier()) {
        LOG(LOG_ERROR) << "Timed modifier without a known static modifier discarded in file "
                       << reader.GetFileName() << std::endl;
        return;
    }
    m_entries.push_back(std::move(entry));
    // The entry is taken from the list again because the local pointer is empty after the move.
    NoteExpiry(*m_entries.back());
}

void CTimedModifierList::Write(CWriter& writer) const {
    for (const auto& entry : m_entries) writer.WriteObject(KEYWORD_MODIFIER, *entry);
}

void CTimedModifierList::Remove(const CStaticModifier& modifier) {
    std::erase_if(m_entries, [&modifier](const auto& entry) { return entry->GetModifier() == &modifier; });
    // A removed entry may have held the earliest date, and NoteExpiry can only lower the stored
    // one, so it is counted afresh.
    RecountExpiry();
}

bool CTimedModifierList::Contains(const CStaticModifier& modifier) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&modifier](const auto& entry) { return entry->GetModifier() == &modifier; });
}

bool CTimedModifierList::HasExpired(const CZAMDate& today) const {
    // Answers without walking the list, which works only while every change of m_entries also
    // updates m_earliestExpiry. With nothing that can expire the bound is the largest count, so
    // the answer is false.
    return today.GetTime() > m_earliestExpiry;
}

void CTimedModifierList::DropExpired(const CZAMDate& today) {
    // Most lists are empty, and an empty one has no expiry.
    if (m_entries.empty()) {
        m_earliestExpiry = UINT64_MAX;
        return;
    }
    std::erase_if(m_entries, [&today](const auto& entry) { return entry->IsExpired(today); });
    RecountExpiry();
}

void CTimedModifierList::AddTo(CModifier& total, const CZAMDate& today) {
    // Dropping comes first so that expired entries never reach the total; this also means that
    // building a total changes the list.
    DropExpired(today);
    for (const auto& entry : m_entries) total.Add(*entry->GetModifier());
}

void CTimedModifierList::AddTo(CModifierRebuild& rebuild, const CZAMDate& today) {
    DropExpired(today);
    for (const auto& entry : m_entries) rebuild.Add(*entry->GetModifier());
}

void CTimedModifierList::NoteExpiry(const CTimedModifier& entry) {
    if (entry.GetDate() != NULL_DATE) m_earliestExpiry = std::min(m_earliestExpiry, entry.GetDate().GetTime());
}

void CTimedModifierList::RecountExpiry() {
    // Starting from the largest count lets the minimum taken by NoteExpiry work, and it remains
    // when no entry can expire.
    m_earliestExpiry = UINT64_MAX;
    for (const auto& entry : m_entries) NoteExpiry(*entry);
}
