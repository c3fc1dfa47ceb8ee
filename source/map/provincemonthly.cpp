// The monthly step of a province: winter, modifiers and discovery, then the garrison refills, the
// population grows, a colony that has died out is given up, natives join a city, blockading fleets
// collect their share of the goods and the base revolt risk fades.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "history/provincehistory.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "base/prefetch.h"

namespace {

// Population growth a month is the yearly growth / 12, then a tenth of it (size × growth / 120); the
// tenth is built from the float once, as every product with it would build it.
constexpr int32_t MonthsPerYear = 12'000;
const CFixedPoint MonthlyGrowthShare(0.1f);
// Natives join a city at 100 people per whole native size.
constexpr int64_t PeoplePerNative = 100'000;
// A colony below this size is given up; an unowned province keeps no population (1000 people for a
// city), and its loss is recorded only from this size on.
constexpr int32_t AbandonedCitySize = 999;
constexpr int32_t RecordedLossSize = 1'000;
// The base revolt risk fades by 1.000 over twelve months: 0.083 a month.
constexpr int32_t RevoltRiskFade = 1'000 * 1'000 / 12'000;

CFixedPoint Saturated(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, INT32_MIN, INT32_MAX)));
}

}  // namespace

void CProvince::MonthlyUpdate() {
    UpdateWinter();
    RecalculateModifier();
    SpreadDiscovery(false);
    if (!HasSiege()) RefillGarrison();
    if (m_citySize.GetRaw() > 0) GrowPopulation();
    if (m_blockaded) PayBlockadeIncome();
    m_revoltRisk = CFixedPoint::FromRaw(std::max(m_revoltRisk.GetRaw() - RevoltRiskFade, 0));
}

void CProvince::PrefetchMonth() const {
    // The lines up to the end of the scaled slots' fills, whole: the month's facts, the combined
    // modifier, its rebuild, the timed modifiers and the fills (read to see whether each slot holds
    // what it held) lie side by side.
    PrefetchRange(this, &m_scaledModifiers.GetFills() + 1);
}

void CProvince::PrefetchOwnerWalk() const {
    // The owner and the constructions; the month's facts side by side, up to the combined modifier's
    // own fields.
    __builtin_prefetch(&m_owner);
    __builtin_prefetch(&m_constructions);
    PrefetchRange(&m_manpower, reinterpret_cast<const char*>(&m_modifier) + sizeof(CModifier));
}

void CProvince::PrefetchOwnerWalkHeap() const {
    m_modifier.PrefetchValues();
    PrefetchBuildingSlots();
}

void CProvince::PrefetchBuildingSlots() const {
    PrefetchSpan(m_builtSlots.data(), m_builtSlots.size() * sizeof(m_builtSlots[0]));
    PrefetchSpan(m_buildings.data(), m_buildings.size() * sizeof(m_buildings[0]));
}

void CProvince::PrefetchStatistics() const {
    // The owners and the template, the constructions, the sizes up to the slot marks, the combined
    // modifier's values (its first fields) and the port.
    __builtin_prefetch(&m_owner);
    __builtin_prefetch(&m_constructions);
    PrefetchRange(&m_manpower, &m_builtSlots + 1);
    __builtin_prefetch(&m_modifier);
    __builtin_prefetch(&m_port);
}

void CProvince::PrefetchStatisticsHeap() const {
    PrefetchSpan(m_builtSlots.data(), m_builtSlots.size() * sizeof(m_builtSlots[0]));
    m_modifier.PrefetchValue(MODIFIER_FORT_LEVEL);
    PrefetchSpan(m_constructions.data(), m_constructions.size() * sizeof(m_constructions[0]));
}

void CProvince::PrefetchMonthHeap() const {
    m_modifier.PrefetchValues();
    // The template's facts that the winter and the geography read.
    m_template.PrefetchMonthFacts();
    // The history's head, which the nationalism of a province whose owner holds no core of it reads.
    if (m_owner.IsValid() && !m_ownerCore) PrefetchSpan(m_history.get(), sizeof(CProvinceHistory));
    m_modifierRebuild.PrefetchKept();
    PrefetchBuildingSlots();
}

void CProvince::RefillGarrison() {
    const int64_t levels = m_modifier.GetValue(MODIFIER_FORT_LEVEL).ToInt();
    // Without a whole fort level the garrison's bound is 0 (SetGarrison's clamp): it holds none.
    if (levels == 0) {
        m_garrison = CFixedPoint();
        return;
    }
    CFixedPoint growth;
    m_modifier.GetValue(MODIFIER_GARRISON_GROWTH).Multiply(CDefines::GetInstance().GetMilitary(0), growth);
    SetGarrison(Saturated(int64_t{m_garrison.GetRaw()} + Saturated(growth.GetRaw() * levels).GetRaw()));
}

void CProvince::GrowPopulation() {
    const bool wasCity = IsCity();
    CFixedPoint growth;
    m_citySize.Multiply(m_modifier.GetValue(MODIFIER_POPULATION_GROWTH) + CDefines::GetInstance().GetCountry(12),
                        growth);
    growth.Divide(MonthsPerYear, growth);
    growth.Multiply(MonthlyGrowthShare, growth);
    SetCitySize(Saturated(int64_t{m_citySize.GetRaw()} + growth.GetRaw()), false, false);
    // Growth never takes a city below 1000 people.
    if (wasCity && !IsCity()) m_citySize = CFixedPoint::FromRaw(CityCitySize);
    const CZAMDate& today = GetCurrentGameState().GetCurrentDate();
    if (today.GetYear() % 10 == 0 && today.GetDayOfYear() == 0) SetCitySize(m_citySize, true, false);
    if (m_citySize.GetRaw() < AbandonedCitySize && m_owner.IsValid()) {
        SetOwner(CCountryTag(), today, true, false);
        SetController(CCountryTag(), today, true);
    }
    if (!m_owner.IsValid()) SetCitySize(CFixedPoint(), m_citySize.GetRaw() > RecordedLossSize, true);
    if (IsCity() && m_nativeSize.GetRaw() > 0) {
        AddCitySize(Saturated(m_nativeSize.GetRaw() * PeoplePerNative / 1'000));
        SetNativeSize(CFixedPoint(), true);
    }
}
