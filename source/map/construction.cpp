// The construction base: dates, progress, country and the saved keys.
#include "map/construction.h"

#include <algorithm>
#include <climits>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// Whole days from one date to the other in 365-day years; wide enough for any two dates.
int64_t DaysBetween(const CZAMDate& from, const CZAMDate& to) {
    return (static_cast<int64_t>(to.GetYear()) - from.GetYear()) * 365 + to.GetDayOfYear() - from.GetDayOfYear();
}

}  // namespace

void CConstruction::WriteContents(CWriter& writer) const {
    writer.WriteObject(KEYWORD_START_DATE, m_startDate);
    writer.WriteObject(KEYWORD_DATE, m_completionDate);
    if (m_country.IsValid()) writer.WriteString(KEYWORD_COUNTRY, m_country.GetCode());
}

void CConstruction::HandleToken(CReader& reader, int32_t kind) {
    const bool isBlock = reader.GetValue().IsKind(TOKEN_OPEN_BRACE);
    if (kind == KEYWORD_START_DATE && isBlock) {
        reader.ReadBlock(m_startDate);
    } else if (kind == KEYWORD_DATE && isBlock) {
        reader.ReadBlock(m_completionDate);
    } else if (kind == KEYWORD_COUNTRY && !isBlock) {
        m_country = CCountryDatabase::GetInstance().FindTag(reader.GetValue().GetText());
    } else {
        reader.SkipValue();
    }
}

void CConstruction::PostRead() {
    m_refresh = true;
    SetDates(m_startDate, m_completionDate);
}

void CConstruction::SetProvince(CProvince& province) {
    m_province = &province;
    Start();
}

void CConstruction::SetDates(const CZAMDate& start, const CZAMDate& completion) {
    m_startDate = start;
    m_completionDate = completion;
    // Dates from a saved game may lie anywhere: the count saturates.
    m_totalDays = static_cast<int32_t>(std::clamp<int64_t>(DaysBetween(start, completion), INT32_MIN, INT32_MAX));
    UpdateProgress(GetCurrentGameState().GetCurrentDate());
}

void CConstruction::UpdateProgress(const CZAMDate& date) {
    // No days to count (a construction due on its first day): it is as good as done.
    if (m_totalDays <= 0) {
        m_progress = 100;
        return;
    }
    const double elapsed = static_cast<double>(DaysBetween(m_startDate, date));
    m_progress = static_cast<int32_t>(std::clamp(elapsed / m_totalDays * 100.0, -1.0e9, 1.0e9));
}

void CConstruction::Delay() {
    m_startDate.AddDays(1);
    m_completionDate.AddDays(1);
}

void CConstruction::GetTooltipText(CTooltipText& tooltip) const {
    tooltip.text = m_completionDate.ToString();
}

void CConstruction::OnSelected(CSelection& selection) {
    SelectionRemove(selection, *this);
}
