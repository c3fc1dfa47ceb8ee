// What a province does as game time passes: the daily step with its constructions, the return of an
// occupied province at peace and the looting; the monthly winter roll; the spread of geographic
// knowledge; and the timed modifiers and constructions that those steps age.
#include <algorithm>
#include <climits>

#include "application/zamidler.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "map/construction.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "persist/keywordids.h"
#include "random/random.h"

namespace {

// The caller id of the winter roll's draws.
constexpr int WinterRandomCaller = 26;
// A province stays looted for this many days after the looting.
constexpr int64_t LootedDays = 180;

// Whether a looting of the date is recent on the day.
bool IsLootingRecentOn(const CZAMDate& looted, const CZAMDate& today) {
    return today.GetMicroseconds() - looted.GetMicroseconds() < LootedDays * CZAMDate::MicrosecondsPerDay;
}

// The years after which a technology group's or a religion's knowledge of a province reaches its
// countries, from the game-play setting.
int32_t DiscoveryYears(int32_t setting) {
    switch (setting) {
    case 0: return 25;
    case 1: return 50;
    case 2: return 75;
    case 3: return 100;
    case 4: return 200;
    default: return 50;
    }
}

CZAMDate YearsLater(CZAMDate date, int32_t years) {
    date.AddYears(years);
    return date;
}

// The date of the newest dated entry of the history whose changes, walked from the last, hold one that
// passes the test; the default date when none (entries of year 1 and before do not count).
template <class Test>
CZAMDate LastChangeDate(const CProvinceHistory& history, const Test& test) {
    const auto& entries = history.GetEntries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const auto& changes = (*entry)->GetEntries();
        if ((*entry)->GetDate().GetYear() <= 1) continue;
        if (std::any_of(changes.rbegin(), changes.rend(), [&test](const auto& change) { return test(*change); }))
            return (*entry)->GetDate();
    }
    return CZAMDate();
}

template <class Change>
bool NamesTag(const CHistoryEntry& change, const CCountryTag& tag) {
    const auto* tagChange = dynamic_cast<const Change*>(&change);
    return tagChange && tagChange->GetTag() == tag;
}

}  // namespace

CZAMDate CProvince::GetLastControllerChangeDate(const CCountryTag& tag) const {
    return LastChangeDate(*m_history, [&tag](const CHistoryEntry& change) { return NamesTag<CControllerChange>(change, tag); });
}

CZAMDate CProvince::GetLastCoreAddedDate(const CCountryTag& tag) const {
    return LastChangeDate(*m_history, [&tag](const CHistoryEntry& change) { return NamesTag<CAddCoreChange>(change, tag); });
}

CZAMDate CProvince::GetLastBuildingDate(const CBuilding& building) const {
    return LastChangeDate(*m_history, [&building](const CHistoryEntry& change) {
        const auto* buildingChange = dynamic_cast<const CBuildingChange*>(&change);
        return buildingChange && &buildingChange->GetBuilding() == &building;
    });
}

void CProvince::DailyUpdate() {
    CCurrentGameState& state = GetCurrentGameState();
    const CZAMDate today = state.GetCurrentDate();
    // Only the first unit under way advances; the others wait a day. Completion may add
    // constructions, so the loop reads the size afresh and the finished ones go afterwards.
    bool militaryAdvanced = false;
    std::vector<CConstruction*> finished;
    for (size_t index = 0; index < m_constructions.size(); ++index) {
        CConstruction& construction = *m_constructions[index];
        if (today < construction.GetCompletionDate()) {
            if (militaryAdvanced && construction.IsMilitary()) construction.Delay();
            else construction.UpdateProgress(today);
            if (construction.IsMilitary()) militaryAdvanced = true;
        } else if (construction.Complete()) {
            finished.push_back(&construction);
        }
    }
    if (!finished.empty()) {
        std::erase_if(m_constructions, [&finished](const auto& construction) {
            return std::find(finished.begin(), finished.end(), construction.get()) != finished.end();
        });
    }

    // An occupied province goes back to its owner once they are at peace.
    if (m_owner != m_controller) {
        const CCountry* owner = m_owner.IsValid() ? m_owner.GetCountry() : nullptr;
        if (owner && !owner->IsAtWarWith(m_controller)) SetController(m_owner, today, true);
    }
    // UpdateLooted on the day already at hand.
    m_looted = IsLootingRecentOn(m_lootedDate, today);
}

int64_t CProvince::GetDayQuietUntil(const CZAMDate& today) const {
    const int64_t day = CConstruction::GetDayCount(today);
    if (m_owner != m_controller || m_looted) return day;
    // One due completes on the day, a second unit under way waits a day: each day changes those. The
    // dates alone tell, before any progress is worked out.
    int64_t until = INT64_MAX;
    bool military = false;
    for (const auto& construction : m_constructions) {
        const int64_t due = CConstruction::GetDayCount(construction->GetCompletionDate());
        if (due <= day) return day;
        if (construction->IsMilitary()) {
            if (military) return day;
            military = true;
        }
        until = std::min(until, due);
    }
    for (const auto& construction : m_constructions) until = std::min(until, construction->GetQuietUntil(day));
    return until;
}

bool CProvince::IsLootingRecent() const {
    return IsLootingRecentOn(m_lootedDate, GetCurrentGameState().GetCurrentDate());
}

void CProvince::UpdateLooted() {
    m_looted = IsLootingRecent();
    WakeDay();
}

void CProvince::Loot() {
    m_lootedDate = GetCurrentGameState().GetCurrentDate();
    UpdateLooted();
}

void CProvince::WakeDay() const {
    if (CCurrentGameState* state = PeekCurrentGameState()) state->WakeProvinceDay(m_id);
}

void CProvince::IncreaseWinter() {
    m_winter = std::min({m_winter + 1, 3, std::max(m_template.GetWinter(), 0)});
}

void CProvince::DecreaseWinter() {
    m_winter = std::max(m_winter - 1, 0);
}

void CProvince::UpdateWinter() {
    const int32_t severity = m_template.GetWinter();
    if (severity == 0) return;
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    const int32_t month = state->GetCurrentDate().GetMonth();
    const int32_t before = m_winter;
    if (month == 0 || month >= 9) {
        int32_t wintryNeighbours = 0;
        for (const SAdjacency& adjacency : m_template.GetAdjacencies()) {
            const CProvince* neighbour = state->GetProvince(adjacency.neighbour);
            if (neighbour && neighbour->GetId() == adjacency.neighbour && neighbour->IsWinter()) ++wintryNeighbours;
        }
        int32_t chance = severity * severity;
        if (month == 10) chance += 1;
        if (month == 11) chance += 2 + wintryNeighbours;
        if (SyncedRandom(WinterRandomCaller) % 20 < chance) IncreaseWinter();
    } else {
        const int32_t roll = SyncedRandom(WinterRandomCaller) % 20;
        if (roll >= severity * severity - 2 * month || month > 2) DecreaseWinter();
    }
    if (m_winter != before) Refresh(CZAMIdler::REFRESH_WINTER_LEVEL, m_id);
    if ((m_winter == 0) != (before == 0)) Refresh(CZAMIdler::REFRESH_WINTER, m_id);
}

void CProvince::SpreadDiscovery(bool quiet) {
    CCurrentGameState& state = GetCurrentGameState();
    if (!state.IsTerraIncognita()) return;
    const CZAMDate today = state.GetCurrentDate();
    const int32_t years = DiscoveryYears(state.GetGamePlaySettings().GetSetting(IsLand() ? 10 : 11));
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        const CCountryTag tag = countries.GetTagAt(index);
        const CCountry* country = tag.GetCountry();
        if (!country || IsDiscoveredBy(tag) || country->GetOwnedProvinces().empty()) continue;
        const CTechnologyGroup& group = country->GetTechnologyGroup();
        const CReligion& religion = country->GetReligion();
        bool discover = false;
        // A date nobody reached stays out of reach: no years are added to it.
        if (const CZAMDate known = GetDiscoveryDate(group); known != NEVER_DATE) {
            CZAMDate spread = YearsLater(known, years);
            if (!(today < spread)) {
                discover = true;
                if (spread.GetYear() <= 2 * years) spread.SetYear(1453 + years);
                SetReligionDiscoveryDate(religion, spread);
            }
        }
        if (const CZAMDate known = GetReligionDiscoveryDate(religion); !religion.HasAnnex() && known != NEVER_DATE) {
            const CZAMDate spread = YearsLater(known, 2 * years);
            if (!(today < spread)) {
                discover = true;
                SetDiscoveryDate(group, spread, false);
            }
        }
        if (!discover) continue;
        Discover(tag, today, false, false);
        if (!quiet && tag == state.GetPlayerTag()) Refresh(CZAMIdler::REFRESH_DISCOVERY, m_id);
    }
}

void CProvince::AbsorbNatives() {
    if (!IsCity() || m_nativeSize.GetRaw() <= 0) return;
    AddCitySize(CFixedPoint::FromRaw(static_cast<int32_t>(std::min<int64_t>(int64_t{m_nativeSize.GetRaw()} * 100, INT32_MAX))));
    m_nativeSize = CFixedPoint();
}

void CProvince::SetReligionDiscoveryDate(const CReligion& religion, const CZAMDate& date) {
    const int32_t index = religion.GetIndex();
    if (index < 0 || static_cast<size_t>(index) >= m_religionDiscoveryDates.size()) return;
    CZAMDate& slot = m_religionDiscoveryDates[static_cast<size_t>(index)];
    if (date < slot) slot = date;
}

void CProvince::AddTimedModifier(const std::string& name, int32_t days) {
    if (m_timedModifiers.Add(name, days, GetCurrentGameState().GetCurrentDate())) RecalculateModifier();
}

void CProvince::RemoveTimedModifier(const CStaticModifier& modifier) {
    m_timedModifiers.Remove(modifier);
}

bool CProvince::HasTimedModifier(const CStaticModifier& modifier) const {
    return m_timedModifiers.Contains(modifier);
}

void CProvince::AddConstruction(std::unique_ptr<CConstruction> construction) {
    if (!construction) return;
    for (const auto& held : m_constructions) {
        if (held.get() == construction.get()) return;
    }
    construction->SetProvince(*this);
    m_constructions.push_back(std::move(construction));
    WakeDay();
}

bool CProvince::HasMilitaryConstruction() const {
    return std::any_of(m_constructions.begin(), m_constructions.end(),
                       [](const auto& construction) { return construction->IsMilitary(); });
}

bool CProvince::HasPendingConstruction() const {
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    return std::any_of(m_constructions.begin(), m_constructions.end(), [&today](const auto& construction) {
        return !construction->IsMilitary() && today < construction->GetCompletionDate();
    });
}

CCountryTag CProvince::GetColonizingCountry() const {
    for (const auto& construction : m_constructions) {
        if (construction->GetTypeKeyword() == KEYWORD_COLONY_CONSTRUCTION) return construction->GetCountry();
    }
    return CCountryTag();
}

void CProvince::AddColonistUnderWay(CConstruction* colony) {
    if (std::find(m_colonistsUnderWay.begin(), m_colonistsUnderWay.end(), colony) == m_colonistsUnderWay.end())
        m_colonistsUnderWay.push_back(colony);
}

void CProvince::RemoveColonistUnderWay(CConstruction* colony) {
    std::erase(m_colonistsUnderWay, colony);
}
