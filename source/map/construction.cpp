// The construction base: dates, progress, country and the saved keys.
#include "map/construction.h"

#include <algorithm>
#include <climits>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "map/buildingconstruction.h"
#include "map/colonyconstruction.h"
#include "map/map.h"
#include "map/militaryconstruction.h"
#include "map/missionaryconstruction.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/zamgraphics.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// Whole days from one date to the other in 365-day years; wide enough for any two dates. A date's
// year times 365 plus its day of the year is its whole-day count, so the difference of the counts is
// the same number without the calendar's divisions.
int64_t DaysBetween(const CZAMDate& from, const CZAMDate& to) {
    return CConstruction::GetDayCount(to) - CConstruction::GetDayCount(from);
}

// The truncated per cent of the days elapsed, for a positive total.
int32_t ProgressOf(int64_t elapsedDays, int32_t totalDays) {
    const double elapsed = static_cast<double>(elapsedDays);
    return static_cast<int32_t>(std::clamp(elapsed / totalDays * 100.0, -1.0e9, 1.0e9));
}

}  // namespace

CConstruction::~CConstruction() {
    DestroySiteModels();
}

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
        if (m_progressBar) m_progressBar->SetProgress(m_progress);
        return;
    }
    m_progress = ProgressOf(DaysBetween(m_startDate, date), m_totalDays);
    if (m_progressBar) m_progressBar->SetProgress(m_progress);
}

int64_t CConstruction::GetQuietUntil(int64_t day) const {
    if (m_totalDays <= 0) return INT64_MAX;
    // The per cent moves on at least every hundredth of the total (until it saturates).
    return FirstChangeAfter(day, day + m_totalDays / 100 + 2,
                            [this](int64_t at) { return ProgressOf(GetElapsedDays(at), m_totalDays); });
}

int64_t CConstruction::GetDayCount(const CZAMDate& date) {
    return date.GetMicroseconds() / CZAMDate::MicrosecondsPerDay;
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

CZAMGraphics* CConstruction::GetMapGraphics() {
    const CMap* map = GetMap();
    return map ? map->GetGraphics() : nullptr;
}

void CConstruction::DestroySiteModels() {
    if (!m_graphics) return;
    m_graphics->Destroy3dObject(m_progressBar);
    m_graphics->Destroy3dObject(m_siteModel);
    m_progressBar = nullptr;
    m_siteModel = nullptr;
}

void CConstruction::CreateSiteModels(const std::string& typeName) {
    DestroySiteModels();
    m_graphics = GetMapGraphics();
    if (!m_graphics || !m_province) return;
    const int32_t provinceId = m_province->GetId();
    m_siteModel = &m_graphics->CreateObjectOfType(typeName);
    m_siteModel->SetDisplayMode(2);
    m_siteModel->PlayAnimation("idle");
    m_siteModel->Show();
    const CProvinceTemplate& provinceTemplate = m_province->GetTemplate();
    const Point offset = provinceTemplate.GetUnitPosition() - provinceTemplate.GetCentre();
    SVector3 site{static_cast<float>(offset.x), 0.0f, static_cast<float>(offset.y)};
    if (!IsMilitary()) {
        // A negative coordinate moves one unit toward 0; the others stay.
        site.x = static_cast<float>(static_cast<int32_t>(site.x + 0.1f));
        site.z = static_cast<float>(static_cast<int32_t>(site.z + 0.1f));
    }
    m_siteModel->SetPosition(site);
    m_siteModel->SetScale(1.0f);
    m_graphics->AddProvinceModel(provinceId, *m_siteModel, 0);

    m_progressBar = &m_graphics->CreateObjectOfType("construction_bar");
    m_progressBar->SetDisplayMode(2);
    m_progressBar->Show();
    m_graphics->AddProvinceModel(provinceId, *m_progressBar, 0);
    SVector3 bar = site;
    if (IsMilitary()) {
        bar.x += IsNaval() ? 4.0f : 1.5f;
        bar.z -= 1.5f;
    } else {
        bar.x += 2.0f;
        bar.z -= 1.0f;
    }
    bar.y += 0.5f;
    m_progressBar->SetPosition(bar);
    m_progressBar->SetProgress(m_progress);
}

std::unique_ptr<CConstruction> CreateConstruction(int32_t keyword) {
    switch (keyword) {
    case KEYWORD_MILITARY_CONSTRUCTION: return std::make_unique<CMilitaryConstruction>();
    case KEYWORD_BUILDING_CONSTRUCTION: return std::make_unique<CBuildingConstruction>();
    case KEYWORD_MISSIONARY_CONSTRUCTION: return std::make_unique<CMissionaryConstruction>();
    case KEYWORD_COLONY_CONSTRUCTION: return std::make_unique<CColonyConstruction>();
    default: return nullptr;
    }
}
