// A country's economic and military capacity: the changers that keep prestige, badboy, war exhaustion,
// inflation, manpower and the traditions within bounds, and the getters of tax base, stability cost,
// bank loans, building costs, force limits, upkeep, maintenance, manpower and military power; the click
// on a battle report.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "application/ingameidler.h"
#include "country/country.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/building.h"
#include "definitions/defines.h"
#include "definitions/idea.h"
#include "definitions/modifierdefinition.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/province.h"
#include "message/messagehandler.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "military/unitlist.h"

namespace {

// Keeps a country's changing values within their bounds and works out from its provinces, units
// and modifiers what it can afford. The figures build on one another: tax base gives the force
// limits, these and the units' strengths give the share over the limit, and that share raises
// maintenance. Values are fixed-point with three decimals, so a raw 1000 is 1.000. Most changers
// end in RebuildForChangedSource, while manpower, the traditions and maintenance are only stored.
// UpdateMaxManpower has to run before GetMilitaryPower for the latter to see current provinces,
// since it reads the stored maximum.
constexpr int32_t RulerSetting = 0;
constexpr int32_t InflationSetting = 6;
constexpr int32_t MaxBankLoans = 5;
// A raw value, so 200.000 in the units of a building's cost.
constexpr int32_t AIBuildingCostCap = 200'000;
// The first of a run of defines, one per sub-unit category: the category is added to it, so
// category 3 reads define 23.
constexpr int32_t RecruitTimeDefine = 20;
constexpr int32_t MercenaryUpkeepDefine = 27;

// x + y held within the 32-bit range: a value read at a bound moves no further instead of wrapping
// round to the other sign.
CFixedPoint Sum(CFixedPoint x, CFixedPoint y) {
    // The addition runs in 64 bits, so it cannot overflow before the clamp: raw 2147483000 + 1000
    // gives 2147483647.
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(int64_t{x.GetRaw()} + y.GetRaw(), INT32_MIN, INT32_MAX)));
}

CFixedPoint Times(CFixedPoint x, CFixedPoint y) {
    x *= y;
    return x;
}

// A count as a fixed value (whole units).
CFixedPoint Count(int32_t n) {
    return CFixedPoint(n);
}

// The province of an id; none outside the game's table.
const CProvince* ProvinceOf(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    // Id 0 is refused like a negative one. Callers get null for it and skip the province.
    if (!state || id <= 0 || id >= state->GetProvinceCount()) return nullptr;
    return state->GetProvince(id);
}

// Without a game state the answer is false, so the country is then treated as not run by the AI.
bool IsAIControlled(const CCountryTag& tag) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && state->IsAIControlled(tag);
}

// (strength - limit) / strength when there is strength, else the difference; at least 0.
CFixedPoint OverLimitShare(CFixedPoint strength, CFixedPoint limit) {
    // With strength 30.000 and limit 20.000 the share is 10.000 / 30.000 = 0.333: the part of the
    // strength that is over the limit, not the excess relative to the limit. Strength 0 skips the
    // division, and a strength below the limit gives a negative share that the last line turns
    // into 0.
    CFixedPoint share = strength - limit;
    if (strength > CFixedPoint()) share.Divide(strength.GetRaw(), share);
    return std::max(share, CFixedPoint());
}

// (upkeep + upkeep x share) x (0.500 + setting / 2.000).
CFixedPoint MaintenanceCost(CFixedPoint upkeep, CFixedPoint share, CFixedPoint setting) {
    // The setting only governs half of the cost. Upkeep 12.000 with share 0.250 makes 15.000;
    // setting 1.000 charges it in full, setting 0 still charges 7.500.
    CFixedPoint half;
    setting.Divide(2000, half);
    return Times(upkeep + Times(upkeep, share), CFixedPoint::FromRaw(500) + half);
}

}  // namespace

// Holds prestige within -1.000 .. 1.000: 0.950 + 0.200 is stored as 1.000 and the surplus is lost.
// The new value is stored before the two calls, so anything they derive from prestige sees it.
void CCountry::ChangePrestige(CFixedPoint delta) {
    m_prestige = std::clamp(Sum(m_prestige, delta), CFixedPoint::FromRaw(-1000), CFixedPoint::FromRaw(1000));
    NoteDriftFacts();
    RebuildForChangedSource();
}

// Badboy has a floor of 0 and no upper bound but that of the 32-bit value. A delta of -3.000 on
// 2.000 leaves 0, not a credit against later increases.
void CCountry::ChangeBadboy(CFixedPoint delta) {
    m_badboy = std::max(Sum(m_badboy, delta), CFixedPoint());
    RebuildForChangedSource();
}

// Bounded like badboy: at least 0, with no ceiling of its own.
void CCountry::AddWarExhaustion(CFixedPoint delta) {
    m_warExhaustion = std::max(Sum(m_warExhaustion, delta), CFixedPoint());
    RebuildForChangedSource();
}

void CCountry::AddInflation(CFixedPoint delta) {
    const CCurrentGameState* state = PeekCurrentGameState();
    // With this setting at 2 inflation is frozen in both directions, so a negative delta is
    // dropped too. Without a game state the change goes through.
    if (state && state->GetGamePlaySettings().GetSetting(InflationSetting) == 2) return;
    m_inflation = std::max(Sum(m_inflation, delta), CFixedPoint());
    RebuildForChangedSource();
}

// Only the lower bound is kept here. The value is not compared with m_maxManpower, so a caller
// that wants that ceiling has to apply it.
void CCountry::SetManpower(CFixedPoint value) {
    m_manpower = std::max(value, CFixedPoint());
}

void CCountry::AddManpower(CFixedPoint delta) {
    SetManpower(Sum(m_manpower, delta));
}

// Tradition is held within 0 .. 1.000. AddArmyTradition goes through this setter, so the range is
// kept in one place for both.
void CCountry::SetArmyTradition(CFixedPoint value) {
    m_armyTradition = std::max(std::min(value, CFixedPoint::FromRaw(1000)), CFixedPoint());
}

// Same range as the army's, and AddNavyTradition relies on it in the same way.
void CCountry::SetNavyTradition(CFixedPoint value) {
    m_navyTradition = std::max(std::min(value, CFixedPoint::FromRaw(1000)), CFixedPoint());
}

void CCountry::AddArmyTradition(CFixedPoint delta) {
    SetArmyTradition(Sum(m_armyTradition, delta));
}

void CCountry::AddNavyTradition(CFixedPoint delta) {
    SetNavyTradition(Sum(m_navyTradition, delta));
}

// Stores both settings as given, with no clamp.
void CCountry::SetMaintenance(CFixedPoint land, CFixedPoint naval) {
    m_landMaintenance = land;
    m_navalMaintenance = naval;
}

// Hands the idler to the units the country has at this moment. The pointer may be null, which
// OnBattleMessageClicked tests for.
void CCountry::SetIdler(CZAMIdler* idler) {
    m_idler = idler;
    for (const auto& unit : m_units) unit->SetIdler(idler);
}

// The report's click always answers true, whether or not a unit of the country is still there.
bool CCountry::OnBattleMessageClicked(const CMessage& message) {
    // Without an idler there is no view to move and no selection to change.
    if (!m_idler) return true;
    for (const auto& unit : m_units) {
        // A unit without a location is passed over before its province id is read. The first unit
        // in list order that stands in the message's province is taken, even if several do.
        if (!unit->GetLocation() || unit->GetLocation()->GetId() != message.GetProvinceId()) continue;
        // The old selection is cleared first, so that the unit found ends up as the only one
        // selected.
        m_idler->ClearSelection();
        m_idler->CenterOnProvince(*unit->GetLocation());
        m_idler->AddToSelection(*unit);
        return true;
    }
    return true;
}

void CCountry::AddPreviousMonarch(CMonarch* monarch) {
    // Monarchs are compared by address. One already in the list is not added again and keeps its
    // earlier place.
    if (std::find(m_previousMonarchs.begin(), m_previousMonarchs.end(), monarch) == m_previousMonarchs.end())
        m_previousMonarchs.push_back(monarch);
}

void CCountry::RemoveLastPreviousMonarch() {
    // The check is needed because pop_back on an empty vector is undefined behaviour.
    if (!m_previousMonarchs.empty()) m_previousMonarchs.pop_back();
}

// Puts the null idea in the slot instead of erasing it, so the list keeps its length and the ideas
// behind it keep their positions. An idea the country does not have changes nothing and triggers
// no rebuild.
void CCountry::RemoveIdea(const CIdea& idea) {
    const auto slot = std::find(m_ideas.begin(), m_ideas.end(), &idea);
    if (slot == m_ideas.end()) return;
    *slot = &CNullIdea::GetInstance();
    RebuildForChangedSource();
}

// Compares addresses, so the argument must be the very object the list points to, not a copy of
// it.
bool CCountry::HasIdea(const CIdea& idea) const {
    return std::find(m_ideas.begin(), m_ideas.end(), &idea) != m_ideas.end();
}

int32_t CCountry::GetNumIdeas() const {
    // Counts by IsValid and not by the list's size, because a slot may hold the null idea.
    return static_cast<int32_t>(std::count_if(m_ideas.begin(), m_ideas.end(), [](const CIdea* idea) { return idea->IsValid(); }));
}

// Sums over the provinces the country both controls and owns: one it owns but has lost to an
// occupier adds nothing, nor does a foreign one it occupies. The province's tax income modifier is
// added to the base tax, not multiplied with it.
CFixedPoint CCountry::GetTaxBase() const {
    CFixedPoint base;
    for (int32_t id : m_controlledProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetOwner() == m_tag)
            base += province->GetBaseTax() + province->GetModifier().GetValue(MODIFIER_TAX_INCOME);
    }
    return base;
}

CFixedPoint CCountry::GetStabilityCost() const {
    // The first modifier is the cost itself, the second a percentage on top: 100.000 with 0.200
    // gives 120.000.
    CFixedPoint cost = Times(m_modifier.GetValue(MODIFIER_STABILITY_COST),
                             CFixedPoint(1) + m_modifier.GetValue(MODIFIER_STABILITY_COST_MODIFIER));
    // The higher step has to be tested first, as a stability of 2 also passes the test for 1. The
    // 120.000 above becomes 240.000 at stability 1 and 360.000 from 2 upwards; below 1 it is
    // unchanged.
    if (m_stability >= CFixedPoint(2)) cost *= CFixedPoint(3);
    else if (m_stability >= CFixedPoint(1)) cost *= CFixedPoint(2);
    return cost;
}

// The size is in whole units: 12 months of an income of 25.500 give 12 x 25500 / 1000 = 306.
int32_t CCountry::GetBankLoanSize() const {
    // In 64 bits: a large income times the months must not wrap round.
    const int64_t size = int64_t{m_loanSize} * m_estimatedMonthlyIncome.GetRaw() / 1000;
    // The clamp comes before the cast to 32 bits. A zero or negative income still yields a loan of
    // 1.
    return static_cast<int32_t>(std::clamp<int64_t>(size, 1, CLoan::MaxAmount));
}

int32_t CCountry::GetBankLoanInterest() const {
    // The modifier is a fraction and the result a percentage: 0.020 makes 10 + 2 = 12. The define
    // is the lowest interest that modifiers can bring it down to.
    const CFixedPoint interest = CFixedPoint(10) + Times(m_modifier.GetValue(MODIFIER_INTEREST), CFixedPoint(100));
    return std::max(interest, CDefines::GetInstance().GetEconomy(10)).ToInt();
}

int32_t CCountry::GetNumBankLoans() const {
    return static_cast<int32_t>(
        std::count_if(m_loans.begin(), m_loans.end(), [](const auto& loan) { return loan->IsBankLoan(); }));
}

// Only bank loans count towards the limit of five; loans of another kind do not block a new one.
bool CCountry::CanTakeBankLoan() const {
    return m_loans.empty() || GetNumBankLoans() < MaxBankLoans;
}

CFixedPoint CCountry::GetDefenderOfFaithCost() const {
    return Times(CDefines::GetInstance().GetDiplomacy(0), CFixedPoint(1) + m_modifier.GetValue(MODIFIER_MISSIONARY_COST));
}

void CCountry::GetBuildingCost(CFixedPoint& out, const CBuilding& building) const {
    CFixedPoint cost = building.GetCost();
    // The cap applies to the bare cost, before the modifiers and the surcharge, so an AI country
    // can still pay more than 200.000 in the end.
    if (IsAIControlled(m_tag)) cost = std::min(cost, CFixedPoint::FromRaw(AIBuildingCostCap));
    cost *= CFixedPoint(1) + m_modifier.GetValue(MODIFIER_BUILD_COST);
    if (building.IsOnMap()) {
        // An index outside the vector counts as 0 buildings, so the count vectors may be shorter
        // than the list of building types.
        const auto countOf = [&building](const std::vector<int32_t>& counts) {
            const auto index = static_cast<size_t>(building.GetIndex());
            return building.GetIndex() >= 0 && index < counts.size() ? counts[index] : 0;
        };
        // Each flagged building adds 0.200 and each one of this type, standing or queued, 0.100.
        // With 1 flagged, 2 standing and 1 queued the extra is 0.500, so a cost of 100.000 becomes
        // 150.000. Counting the queue keeps several orders placed at once from all getting the
        // lower price.
        const CFixedPoint extra = Times(CFixedPoint::FromRaw(200), Count(m_flaggedBuildings)) +
                                  Times(CFixedPoint::FromRaw(100), Count(countOf(m_buildingCounts))) +
                                  Times(CFixedPoint::FromRaw(100), Count(countOf(m_queuedBuildingCounts)));
        cost *= CFixedPoint(1) + extra;
    }
    out = cost;
}

// A quarter of the tax base (raw 4000 is 4.000): 60.000 gives 15.000. Land and naval limits both
// start from it.
CFixedPoint CCountry::GetForceLimitBase() const {
    CFixedPoint base;
    GetTaxBase().Divide(4000, base);
    return base;
}

CFixedPoint CCountry::GetLandForceLimit() const {
    // The flat modifier is added before the percentage applies: (15.000 + 5.000) x 1.100 = 22.000.
    const CFixedPoint limit = Times(GetForceLimitBase() + m_modifier.GetValue(MODIFIER_LAND_FORCELIMIT),
                                    CFixedPoint(1) + m_modifier.GetValue(MODIFIER_LAND_FORCELIMIT_MODIFIER));
    // The floor of 1.000 holds even for a country without provinces or with strongly negative
    // modifiers.
    return std::max(limit, CFixedPoint(1));
}

CFixedPoint CCountry::GetNavalForceLimit() const {
    const CFixedPoint limit = Times(GetForceLimitBase() + m_modifier.GetValue(MODIFIER_NAVAL_FORCELIMIT),
                                    CFixedPoint(1) + m_modifier.GetValue(MODIFIER_NAVAL_FORCELIMIT_MODIFIER));
    return std::max(limit, CFixedPoint(1));
}

// Categories 0 to 2 are regiments and the rest ships, each group with its own speed modifier from
// the province. A define of 30 days with a modifier of -0.100 gives 27. The result is at least 1
// day, also for a category out of range.
int32_t CCountry::GetRecruitmentTime(int32_t category, const CProvince& province) const {
    if (category < 0 || category >= SubUnitCategoryCount) return 1;
    const int32_t speed = category <= 2 ? MODIFIER_REGIMENT_RECRUIT_SPEED : MODIFIER_SHIP_RECRUIT_SPEED;
    const CFixedPoint days = Times(CDefines::GetInstance().GetMilitary(RecruitTimeDefine + category),
                                   CFixedPoint(1) + province.GetModifier().GetValue(speed));
    return std::max(days.ToInt(), 1);
}

namespace {

// The strength of the sub-units of each category, each counted once: the sums the units keep, added
// up (the sums wrap at 32 bits, so they come out as a walk over every sub-unit gives them, in any
// order). A unit's record is asked for two units ahead.
std::array<CFixedPoint, SubUnitCategoryCount> StrengthByCategory(const std::vector<std::unique_ptr<CUnit>>& units) {
    // The sums are unsigned because wrapping is defined for them, while overflow of a signed
    // integer is not.
    std::array<uint32_t, SubUnitCategoryCount> raw{};
    const size_t count = units.size();
    for (size_t at = 0; at < count; ++at) {
        if (at + 2 < count) units[at + 2]->PrefetchStrengths();
        const auto& kept = units[at]->GetStrengthsByCategory();
        for (size_t category = 0; category < raw.size(); ++category)
            raw[category] += static_cast<uint32_t>(kept[category].GetRaw());
    }
    std::array<CFixedPoint, SubUnitCategoryCount> sums{};
    for (size_t category = 0; category < sums.size(); ++category)
        sums[category] = CFixedPoint::FromRaw(static_cast<int32_t>(raw[category]));
    return sums;
}

// The strength of the sub-units of the categories first..end-1 together, wrapping at 32 bits as the
// sum of their sums by category does.
CFixedPoint StrengthOfCategories(const std::vector<std::unique_ptr<CUnit>>& units, size_t first, size_t end) {
    // Adding up raw values across categories gives the same result as adding their separate sums,
    // since both wrap modulo 2^32.
    uint32_t raw = 0;
    const size_t count = units.size();
    for (size_t at = 0; at < count; ++at) {
        if (at + 2 < count) units[at + 2]->PrefetchStrengths();
        const auto& kept = units[at]->GetStrengthsByCategory();
        for (size_t category = first; category < end; ++category) raw += static_cast<uint32_t>(kept[category].GetRaw());
    }
    return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

// The strength of the sub-units of each category; a mercenary's counts `mercenaryFactor` times.
std::array<CFixedPoint, SubUnitCategoryCount> StrengthByCategory(const std::vector<std::unique_ptr<CUnit>>& units,
                                                                 CFixedPoint mercenaryFactor) {
    std::array<CFixedPoint, SubUnitCategoryCount> sums{};
    // A whole factor k multiplies each mercenary's strength exactly: the sum over the sub-units is then
    // the units' kept sums with k - 1 times their mercenaries' added, all wrapping at 32 bits as the
    // walk's sums do. A unit's record is asked for two units ahead.
    if (mercenaryFactor.GetRaw() % 1000 == 0) {
        // The kept sums already hold each mercenary once, hence k - 1. With 5.000 in all, 2.000 of
        // it mercenaries, and factor 3.000, extra is 2 and the result 5.000 + 4.000 = 9.000. A
        // factor of 0 wraps extra to 2^32 - 1, which acts as -1 and takes the mercenaries out:
        // 3.000.
        const auto extra = static_cast<uint32_t>(mercenaryFactor.GetRaw() / 1000 - 1);
        std::array<uint32_t, SubUnitCategoryCount> raw{};
        const size_t count = units.size();
        for (size_t at = 0; at < count; ++at) {
            if (at + 2 < count) units[at + 2]->PrefetchStrengths();
            const auto& kept = units[at]->GetStrengthsByCategory();
            const auto& mercenaries = units[at]->GetMercenaryStrengthsByCategory();
            for (size_t category = 0; category < raw.size(); ++category)
                raw[category] += static_cast<uint32_t>(kept[category].GetRaw()) +
                                 extra * static_cast<uint32_t>(mercenaries[category].GetRaw());
        }
        for (size_t category = 0; category < sums.size(); ++category)
            sums[category] = CFixedPoint::FromRaw(static_cast<int32_t>(raw[category]));
        return sums;
    }
    // The units and their lists of sub-units lie apart in memory, where the processor cannot guess the
    // next one: a unit's record is asked for two units ahead and its first sub-unit one unit ahead.
    const size_t count = units.size();
    for (size_t at = 0; at < count; ++at) {
        if (at + 2 < count) __builtin_prefetch(&units[at + 2]->GetSubUnits());
        if (at + 1 < count)
            if (const auto* head = units[at + 1]->GetSubUnits().GetHead()) __builtin_prefetch(head->value.get());
        for (const auto& subUnit : units[at]->GetSubUnits()) {
            const CSubUnitDefinition* definition = subUnit->GetDefinition();
            // The category is used as an index below, so a sub-unit without a definition or with a
            // category out of range is left out.
            if (!definition || definition->GetCategory() < 0 || definition->GetCategory() >= SubUnitCategoryCount)
                continue;
            CFixedPoint strength = subUnit->GetStrength();
            // A fractional factor is applied to each mercenary by itself, as each product is cut
            // to three decimals; one product on the sum could differ in the last digit.
            if (subUnit->IsMercenary()) strength *= mercenaryFactor;
            sums[static_cast<size_t>(definition->GetCategory())] += strength;
        }
    }
    return sums;
}

}  // namespace

// Works out the sums of every category to return one, so a caller that needs several does better
// to keep the array, as the upkeep methods do.
CFixedPoint CCountry::GetStrengthOfCategory(int32_t category) const {
    if (category < 0 || category >= SubUnitCategoryCount) return CFixedPoint();
    return StrengthByCategory(m_units)[static_cast<size_t>(category)];
}

CFixedPoint CCountry::GetTotalLandStrength() const { return StrengthOfCategories(m_units, 0, 3); }

CFixedPoint CCountry::GetTotalNavalStrength() const {
    return StrengthOfCategories(m_units, 3, SubUnitCategoryCount);
}

void CCountry::GetLandUpkeep(CFixedPoint& out) const {
    CFixedPoint factor;
    CDefines::GetInstance().GetEconomy(11).Divide(12'000, factor);
    const auto sums = StrengthByCategory(m_units, CDefines::GetInstance().GetMilitary(MercenaryUpkeepDefine));
    out = CFixedPoint();
    for (int32_t category = 0; category <= 2; ++category) {
        CFixedPoint cost;
        GetUnitCost(cost, category, false);
        out += Times(Times(cost, sums[static_cast<size_t>(category)]), factor);
    }
}

// Same sum for categories 3 and up with its own define. Mercenary strength gets no extra weight
// here.
void CCountry::GetNavalUpkeep(CFixedPoint& out) const {
    CFixedPoint factor;
    CDefines::GetInstance().GetEconomy(12).Divide(12'000, factor);
    const auto sums = StrengthByCategory(m_units);
    out = CFixedPoint();
    for (int32_t category = 3; category < SubUnitCategoryCount; ++category) {
        CFixedPoint cost;
        GetUnitCost(cost, category, false);
        out += Times(Times(cost, sums[static_cast<size_t>(category)]), factor);
    }
}

// Feeds the surcharge of GetLandMaintenanceCost; the limit is at least 1.000, so strength 1.000 or
// less is never over it.
CFixedPoint CCountry::GetLandOverLimitShare() const {
    return OverLimitShare(GetTotalLandStrength(), GetLandForceLimit());
}

CFixedPoint CCountry::GetNavalOverLimitShare() const {
    return OverLimitShare(GetTotalNavalStrength(), GetNavalForceLimit());
}

// Takes the setting as a parameter instead of reading m_landMaintenance, so a cost can be asked
// for a setting that is not in force.
CFixedPoint CCountry::GetLandMaintenanceCost(CFixedPoint setting) const {
    CFixedPoint upkeep;
    GetLandUpkeep(upkeep);
    return MaintenanceCost(upkeep, GetLandOverLimitShare(), setting);
}

CFixedPoint CCountry::GetNavalMaintenanceCost(CFixedPoint setting) const {
    CFixedPoint upkeep;
    GetNavalUpkeep(upkeep);
    return MaintenanceCost(upkeep, GetNavalOverLimitShare(), setting);
}

void CCountry::UpdateMaxManpower() {
    // Runs twice a month for every country: the provinces asked of the map directly, and their owner,
    // this country's tag, found once (the provinces' own look-up finds the same country).
    const CMap* map = PeekCurrentGameState() ? GetMap() : nullptr;
    // Without a map the count is 0, so each id fails the range check below and only the global
    // modifier remains.
    const int32_t count = map ? map->GetProvinceCount() : 0;
    const CCountry* owner = m_tag.IsValid() ? m_tag.GetCountry() : nullptr;
    CFixedPoint sum;
    for (int32_t id : m_controlledProvinces) {
        const CProvince* province = id > 0 && id < count ? map->GetProvince(id) : nullptr;
        if (!province || province->GetOwner() != m_tag) continue;
        CFixedPoint contribution;
        province->GetManpowerContribution(contribution, owner);
        sum += contribution;
    }
    // The country-wide modifier joins the sum before the define multiplies it, so it is scaled
    // like the provinces' contributions.
    sum += m_modifier.GetValue(MODIFIER_GLOBAL_MANPOWER);
    // The maximum is never below 1.000. Current manpower is not touched, even when the maximum
    // drops.
    m_maxManpower = std::max(Times(sum, CDefines::GetInstance().GetMilitary(5)), CFixedPoint(1));
}

// The floor of 0.010 keeps the value positive, however negative the modifier is.
CFixedPoint CCountry::GetDiscipline() const {
    return std::max(CFixedPoint(1) + m_modifier.GetValue(MODIFIER_DISCIPLINE), CFixedPoint::FromRaw(10));
}

// Takes a twenty-fourth of the maximum manpower plus the land strength, then multiplies by three
// bonuses in turn. Maximum 48.000 and strength 10.000 make 12.000; a monarch's MIL of 5 makes
// 18.000, four leaders of type 0 make 23.400, and an infantry shock of 0.500 makes 35.100.
void CCountry::GetMilitaryPower(CFixedPoint& out) const {
    CFixedPoint power;
    m_maxManpower.Divide(24'000, power);
    power += GetTotalLandStrength();
    power *= CFixedPoint(1) + Times(Count(GetMonarch().GetMIL()), CFixedPoint::FromRaw(100));
    // Each leader adds 0.100, capped at 0.300, so a fourth one changes nothing.
    power *= CFixedPoint(1) + std::min(Times(Count(m_leadersOfType[0]), CFixedPoint::FromRaw(100)), CFixedPoint::FromRaw(300));
    power *= CFixedPoint(1) + m_technologyStatus->GetInfantryShock();
    out = power;
}

// Reads the provinces' manpower directly and scales it by the technology group, so neither
// m_manpower nor m_maxManpower plays a part.
int32_t CCountry::GetManpowerEstimate() const {
    CFixedPoint sum;
    for (int32_t id : m_controlledProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (province && province->GetOwner() == m_tag) sum += province->GetManpower();
    }
    return Times(sum, GetTechnologyGroup().GetValue()).ToInt();
}

bool CCountry::IsTechGroupValueHigh() const {
    return GetTechnologyGroup().GetValue() >= CFixedPoint::FromRaw(400);
}

// Goes negative if the country holds more valid ideas than its technology allows, so callers
// should test for > 0 rather than != 0.
int32_t CCountry::GetFreeIdeaSlots() const {
    return m_technologyStatus->GetAllowedIdeas() - GetNumIdeas();
}

// The treasury's share is read from the first entry of the distribution, so the order of that list
// matters.
CFixedPoint CCountry::GetTreasurySliderShare() const {
    return m_distribution.empty() ? CFixedPoint() : m_distribution.front()->GetValue();
}

// Tests the place and the technology; the price is no part of it. An occupied province is refused
// because its owner and controller differ.
bool CCountry::CanBuildBuilding(const CBuilding& building, const CProvince& province) const {
    if (province.IsColony() || province.GetOwner() != province.GetController()) return false;
    if (province.HasBuilding(building) || !m_technologyStatus->EnablesBuilding(building)) return false;
    if (province.HasPendingConstruction()) return false;
    if (building.IsCapitalOnly() && province.GetId() != m_capitalId) return false;
    if (building.IsPortOnly() && !province.HasPort()) return false;
    // A single excluded building present is enough to refuse, whereas below each prerequisite must
    // stand. Empty lists refuse nothing, and null entries are skipped.
    for (auto* node = building.GetExclusions().GetHead(); node; node = node->next)
        if (node->value && province.HasBuilding(*node->value)) return false;
    for (auto* node = building.GetPrerequisites().GetHead(); node; node = node->next)
        if (node->value && !province.HasBuilding(*node->value)) return false;
    return true;
}

void CCountry::GetDistanceFromCapital(CFixedPoint& out, const CProvince& province) const {
    const CProvince* capital = GetCapitalProvince();
    if (!capital) {
        // A country without a capital is treated as very far from everywhere, which leads to long
        // travel times and high costs instead of a failure.
        out = CFixedPoint(2000);
        return;
    }
    GetProvinceDistance(out, *capital, province);
}

int32_t CCountry::GetMerchantTravelDays(const CCenterOfTrade& centre) const {
    // Stays in force when the centre has no location, the same distance as for a missing capital.
    CFixedPoint distance(2000);
    if (const CProvince* location = centre.GetLocation()) GetDistanceFromCapital(distance, *location);
    const int32_t days = Times(distance, CDefines::GetInstance().GetEconomy(14)).ToInt() + 1;
    // Distance 300.000 at 0.100 days each gives 31 days; 2000.000 would give 201 and is cut to 90.
    return std::clamp(days, 14, 90);
}

int32_t CCountry::GetMissionaryTravelDays(const CProvince& province) const {
    CFixedPoint distance;
    GetDistanceFromCapital(distance, province);
    // A fixed part plus a part by distance, each turned into whole days on its own. Unlike the
    // merchant's time, the result is not clamped.
    return CDefines::GetInstance().GetEconomy(24).ToInt() +
           Times(distance, CDefines::GetInstance().GetEconomy(25)).ToInt();
}

// Goes by owned provinces, so occupied ones count here although GetTaxBase leaves them out. A
// culture with 15.000 of 60.000 base tax gives 0.250.
CFixedPoint CCountry::GetCultureTaxShare(const CCulture& culture) const {
    CFixedPoint ofCulture, total;
    for (int32_t id : m_ownedProvinces) {
        const CProvince* province = ProvinceOf(id);
        if (!province) continue;
        total += province->GetBaseTax();
        if (&province->GetCulture() == &culture) ofCulture += province->GetBaseTax();
    }
    // Covers a country without provinces or with no base tax at all, where the division below
    // would be by zero.
    if (total == CFixedPoint()) return CFixedPoint();
    CFixedPoint share;
    ofCulture.Divide(total.GetRaw(), share);
    return share;
}

bool CCountry::CanBuildUnitIn(const CProvince& province, const CSubUnitDefinition& definition) const {
    if (province.GetController() != m_tag) return false;
    // Manpower is asked for land units only; ships need just the money.
    if (definition.IsLand() && m_manpower < CFixedPoint(1)) return false;
    CFixedPoint cost;
    GetUnitCost(cost, definition.GetCategory(), false);
    return m_treasury >= cost && !province.GetCombat();
}

bool CCountry::CanMergeUnits(const CUnitList& units) const {
    // This check also makes sure that the list has a head before it is read on the next line.
    if (units.GetCount() < 2) return false;
    const CProvince* location = units.GetHead()->value ? units.GetHead()->value->GetLocation() : nullptr;
    for (auto* node = units.GetHead(); node; node = node->next) {
        const CUnit* unit = node->value;
        // Each unit is compared with the location of the first, so one unit elsewhere, fighting or
        // retreating refuses the whole merge.
        if (!unit || unit->IsInCombat() || unit->IsRetreating() || unit->GetLocation() != location) return false;
    }
    return true;
}

bool CCountry::AreUnitsOutOfCombat(const CUnitList& units) const {
    // An empty list answers false: there must be at least one unit to act on.
    if (units.GetCount() < 1) return false;
    for (auto* node = units.GetHead(); node; node = node->next)
        if (!node->value || node->value->IsInCombat()) return false;
    return true;
}

bool CCountry::CanUnitAttackNatives(const CUnit& unit) const {
    const CProvince* province = unit.GetLocation();
    if (unit.IsInCombat() || !province || province->GetNativeSize() < CFixedPoint(1)) return false;
    // Passes a province whose owner tag has index 0 or one of this country's own; natives in
    // another country's province cannot be attacked.
    if (province->GetOwner().GetIndex() != 0 && province->GetOwner() != m_tag) return false;
    return !unit.IsMoving() && !unit.IsRetreating();
}

bool CCountry::CanUnitTakeColony(const CUnit& unit) const {
    const CProvince* province = unit.GetLocation();
    if (unit.IsInCombat() || !province || !province->IsColony()) return false;
    // The colony must belong to an enemy and already be under this country's control.
    return IsAtWarWith(province->GetOwner()) && province->GetController() == m_tag;
}

bool CCountry::CanConvertMonarchToGeneral() const {
    const CCurrentGameState* state = PeekCurrentGameState();
    // The setting is checked first and rules out the conversion for each monarch; without a game
    // state it is not applied.
    if (state && state->GetGamePlaySettings().GetSetting(RulerSetting) >= 1) return false;
    const CMonarch& monarch = GetMonarch();
    return monarch.IsValid() && !monarch.GetLeader() && !monarch.IsFemale() && !monarch.IsRegent() && !m_isUnionJunior;
}

bool CCountry::HasColonyConstruction(const CConstruction* construction) const {
    return std::find(m_colonyConstructions.begin(), m_colonyConstructions.end(), construction) !=
           m_colonyConstructions.end();
}

// The country keeps ownership of the policy, so the pointer must not be deleted. An index out of
// range gives null.
const CPolicy* CCountry::GetPolicy(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_policies.size()) return nullptr;
    return m_policies[static_cast<size_t>(index)].get();
}
