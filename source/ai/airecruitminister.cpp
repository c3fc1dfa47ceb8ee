// The recruit minister.
#include "ai/airecruitminister.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "ai/aiking.h"
#include "ai/airandom.h"
#include "ai/aiweights.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/defines.h"
#include "definitions/monarch.h"
#include "definitions/idea.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/diplomacystatus.h"
#include "gamestate/courtcommands.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "map/militaryconstruction.h"
#include "map/ownerarea.h"
#include "map/province.h"
#include "military/leader.h"
#include "military/mercenarypool.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"

namespace {

// The economy list's upkeep factor of a regiment (its cost times it, by the year's twelve months).
constexpr int32_t DEFINE_UPKEEP_FACTOR = 11;
// Where the garrison minister keeps the regiments present in an owner area.
constexpr size_t PRESENT_GARRISON_WORD = 2;

// The land categories must stay 0 to 2 and in this order: loops run from INFANTRY to ARTILLERY and
// the counting arrays have one place for each.
enum : int32_t { INFANTRY = 0, CAVALRY = 1, ARTILLERY = 2, BIG_SHIP = 3, LIGHT_SHIP = 4, GALLEY = 5, TRANSPORT = 6 };

float UnitCost(const CCountry& country, int32_t category, bool mercenary = false) {
    CFixedPoint cost;
    country.GetUnitCost(cost, category, mercenary);
    return AIFloat(cost);
}

// Raw values count thousandths and the division cuts towards zero, so 2.999 gives 2.
int32_t Whole(CFixedPoint value) { return value.GetRaw() / 1000; }

bool UnderSiege(const CProvince& province) { return province.GetSiege() != nullptr; }
bool HasBattle(const CProvince& province) { return province.GetCombat() != nullptr; }

// Gives a result only when the unit type is there too, so callers may dereference GetUnitType
// without a test of their own.
const CMilitaryConstruction* AsUnitConstruction(const CConstruction& construction) {
    if (!construction.IsMilitary()) return nullptr;
    const auto* unit = dynamic_cast<const CMilitaryConstruction*>(&construction);
    return unit && unit->GetUnitType() ? unit : nullptr;
}

// The sub-units of the category over the country's units.
int32_t CountCategory(const CCountry& country, int32_t category) {
    // Summed in 64 bits and cut to the 32-bit maximum at the end, so a huge total cannot wrap
    // round to a negative count.
    int64_t count = 0;
    for (const auto& unit : country.GetUnits()) count += unit->CountSubUnitsOfCategory(category);
    return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}

// The regiments over the country's units: each category counted as CountCategory counts it, in one
// walk over the sub-units.
int32_t CountLand(const CCountry& country) {
    int64_t counts[ARTILLERY + 1] = {0, 0, 0};
    for (const auto& unit : country.GetUnits())
        for (const auto& subUnit : unit->GetSubUnits())
            if (const CSubUnitDefinition* type = subUnit->GetDefinition();
                type && type->GetCategory() >= INFANTRY && type->GetCategory() <= ARTILLERY)
                ++counts[type->GetCategory()];
    const auto clamped = [](int64_t count) {
        return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    };
    return clamped(counts[INFANTRY]) + clamped(counts[CAVALRY]) + clamped(counts[ARTILLERY]);
}

// Calls the action with each unit construction under way in the country's owned provinces (those
// under siege left out when asked).
template <class Action>
void ForEachUnitConstruction(const CCountry& country, bool skipBesieged, Action action) {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    for (const int32_t id : country.GetOwnedProvinces()) {
        const CProvince* province = state->GetProvince(id);
        if (!province || province->GetConstructions().empty() || (skipBesieged && UnderSiege(*province))) continue;
        for (const auto& construction : province->GetConstructions())
            if (const CMilitaryConstruction* unit = AsUnitConstruction(*construction)) action(*unit->GetUnitType());
    }
}

// Besieged provinces count here, unlike in the regiment counts: a ship held up by a siege still
// takes its place under the limit. Each comparison adds 0 or 1.
int32_t CountQueued(const CCountry& country, int32_t category) {
    int32_t count = 0;
    ForEachUnitConstruction(country, false, [&](const CSubUnitDefinition& type) { count += type.GetCategory() == category; });
    return count;
}

// A port anywhere in the capital's owner area is enough; the capital itself may lie inland.
// Without a capital or an area the answer is no.
bool CapitalAreaHasPort(const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    const COwnerArea* area = capital ? capital->GetOwnerArea() : nullptr;
    if (!area) return false;
    return std::any_of(area->GetProvinces().begin(), area->GetProvinces().end(),
                       [](const CProvince* province) { return province && province->HasPort(); });
}

bool MayExplore(const CCountry& country) {
    return std::any_of(country.GetIdeas().begin(), country.GetIdeas().end(),
                       [](const CIdea* idea) { return idea && idea->MayExplore(); });
}

// The first type of the category among the types, else none.
const CSubUnitDefinition* OfCategory(const std::vector<const CSubUnitDefinition*>& types, int32_t category) {
    // The order of the list decides between several types of one category, since the first match
    // wins.
    for (const CSubUnitDefinition* type : types)
        if (type && type->GetCategory() == category) return type;
    return nullptr;
}

}  // namespace

void CAIRecruitMinister::Start() {
    SetPriority(9999.0f);
    CAIPlan::Start();
    SetCountdown(1);
}

void CAIRecruitMinister::Think() {
    // Set ahead of the early return, so a think that finds no country still asks for the next one.
    SetCountdown(1);
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    if (IsStarted()) {
        if (country->IsTechGroupValueHigh()) {
            // The unsigned cast keeps the remainder within 0 to 2 even for a negative counter.
            // Ships, army and transports take turns: a counter of 4 leaves 1, the army. Spreading
            // them over thinks lets each builder meet the money that the one before has left.
            switch (static_cast<uint32_t>(m_rotation) % 3) {
            case 0: BuildShips(); break;
            case 1: BuildArmy(); break;
            default: BuildTransports(); break;
            }
        } else {
            // Without the high tech group value there is no rotation: each started think goes to
            // the army and no ships are ordered.
            BuildArmy();
        }
        ++m_rotation;
    }
    // Outside the test for a started plan, and last, so leaders are paid for from what the
    // builders have left.
    RecruitLeaders();
}

namespace {
// The country's regiments, of which it has the count already, and those being raised in its provinces
// not under siege.
int32_t CurrentRegiments(const CCountry& country, int32_t regiments) {
    int64_t count = regiments;
    // Ships under way are left out by the land test, which adds 0 for them.
    ForEachUnitConstruction(country, true, [&](const CSubUnitDefinition& type) { count += type.IsLand(); });
    return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
}
}  // namespace

int32_t CAIRecruitMinister::GetCurrentRegiments() const {
    const CCountry* country = AICountry(GetTag());
    return country ? CurrentRegiments(*country, CountLand(*country)) : 0;
}

// A share of 0.3 of the income is set against the monthly upkeep of one infantry regiment. With
// cost 10, factor 1.5, income 50 and force limit 8, a regiment costs 10 * 1.5 / 12 = 1.25 a month
// and 15 / 1.25 = 12 are affordable. The cap is 8 * 1.25 = 10, so wartime wants 10 and peace 12 /
// 4 = 3.
int32_t CAIRecruitMinister::WantedRegiments(float infantryCost, float upkeepFactor, float income, float forceLimit,
                                            bool wartime) {
    // The cap, a whole number within 32 bits (a force limit is at least 1).
    const double capReal = std::floor(static_cast<double>(forceLimit) * 1.25);
    const int32_t cap = capReal >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                        : capReal >= 1.0                               ? static_cast<int32_t>(capReal)
                                                                       : 1;
    const double upkeep = static_cast<double>(infantryCost) * upkeepFactor / 12.0;
    // Free infantry: any income keeps as many as the cap allows.
    if (!(upkeep > 0.0)) return cap;
    const double affordable = std::trunc(0.3 * income / upkeep);
    // Kept within 32 bits before the conversion (an infinite or huge quotient is a whole force).
    constexpr double most = std::numeric_limits<int32_t>::max();
    int64_t n = affordable >= most ? static_cast<int64_t>(most)
                : affordable <= 0.0 || std::isnan(affordable) ? 0
                                                              : static_cast<int64_t>(affordable);
    // Quartered before the cap is applied, so a rich country at peace may still reach the cap.
    if (!wartime) n /= 4;
    // At least one regiment is wanted, even with no income or a negative one.
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(n, cap), 1));
}

int32_t CAIRecruitMinister::GetWantedRegiments() const {
    const CCountry* country = AICountry(GetTag());
    // GetKing is not const, hence the cast; the king is only read here.
    const CAIKing* king = const_cast<CAIRecruitMinister*>(this)->GetKing();
    if (!country || !king) return 1;
    CFixedPoint income;
    country->GetEstimatedMonthlyIncome(income);
    // War targets or listed enemies are enough for the full wartime number, so the army grows
    // before a war has begun.
    const bool wartime = king->HasWarTargets() || country->IsAtWar() || !king->GetEnemies().empty();
    return WantedRegiments(UnitCost(*country, INFANTRY), AIFloat(CDefines::GetInstance().GetEconomy(DEFINE_UPKEEP_FACTOR)),
                           AIFloat(income), AIFloat(country->GetLandForceLimit()), wartime);
}

// Cavalry's share of the two strengths in per cent, at most 66 so that infantry keeps a part: 1
// against 3 gives 25, 9 against 1 gives 66 and not 90. No cavalry strength gives 0, which also
// avoids a division by zero.
int32_t CAIRecruitMinister::CavalryChance(float cavalry, float infantry) {
    const float sum = cavalry + infantry;
    if (!(sum > 0.0f) || !(cavalry > 0.0f)) return 0;
    const float chance = 100.0f * cavalry / sum;
    return chance >= 66.0f ? 66 : static_cast<int32_t>(chance);
}

// The king's money falls at once, so the caller's next affordability test already sees it. The
// regiment or ship gets two fresh ids, one for the unit and one for its sub-unit. A
// mercenaryProvinceId of -1 marks an ordinary recruit.
void CAIRecruitMinister::Raise(const CSubUnitDefinition& type, const CProvince& province, int32_t mercenaryProvinceId,
                               float cost) {
    if (CAIKing* king = GetKing()) king->SpendMoney(cost);
    const SObjectId unitId = CreateObjectId();
    const SObjectId subUnitId = CreateObjectId();
    AIPostCommand(GetTag(),
                  std::make_unique<CConstructUnitCommand>(GetTag(), &type, province.GetId(), mercenaryProvinceId, unitId, subUnitId));
}

// The factors multiply, starting from the base tax. At peace, a province of tax 5 on the capital's
// continent with nothing under construction gets 5 * 3 * 10 = 150; an area of 4 provinces with 5
// regiments present makes that 150 * 4 / 2 = 300. Ties go to the earlier candidate, and a score of
// 0 is never chosen, so the result may be null.
CProvince* CAIRecruitMinister::ChooseArmyProvince(const CCountry& country, const std::vector<CProvince*>& candidates,
                                                  const std::vector<const CProvince*>& used) const {
    const CProvince* capital = country.GetCapitalProvince();
    const bool peace = !country.IsAtWar();
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (CProvince* province : candidates) {
        if (HasBattle(*province)) continue;
        float score = AIFloat(province->GetBaseTax());
        COwnerArea* area = province->GetOwnerArea();
        if (area && area->BordersEnemy()) score *= 2.0f;
        if (capital && province->GetContinent() == capital->GetContinent()) score *= 3.0f;
        const bool building = province->HasMilitaryConstruction();
        if (peace && !building) score *= 10.0f;
        // A busy province falls back sharply: one construction divides by 7, two by 12. The count
        // takes in constructions of every sort.
        if (building) score /= 5.0f * static_cast<float>(province->GetConstructions().size()) + 2.0f;
        // Halves provinces already picked in this BuildArmy call, which spreads one batch of
        // recruits over the country.
        if (std::find(used.begin(), used.end(), province) != used.end()) score *= 0.5f;
        if (area) {
            const float present = static_cast<float>(area->GetComputerPlayerWords()[PRESENT_GARRISON_WORD]);
            // Large areas with few regiments present gain: 6 provinces with 10 present give 6 / 3
            // = 2, while with none present they give 6.
            const float divisor = 1.0f + 0.2f * present;
            if (divisor > 0.0f) score *= static_cast<float>(area->GetProvinces().size()) / divisor;
        }
        // Not ruled out entirely, because in wartime a mercenary can still be raised where no core
        // unit type exists.
        if (province->GetCoreUnitTypes().empty()) score *= 0.001f;
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    return best;
}

// Works in stages: cheap reasons to stop, the upkeep budget, the number wanted, the provinces fit
// to recruit in, then a loop that raises one regiment a pass. The order of the tests matters for
// cost, since the walk over other countries' armies comes only after money and budget have allowed
// a recruit.
void CAIRecruitMinister::BuildArmy() {
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !king || !state) return;
    if (UnitCost(*country, INFANTRY) > king->GetMoney()) return;
    int32_t current = GetCurrentRegiments();
    int32_t wanted = GetWantedRegiments();
    // The same cap as in WantedRegiments, but tested once against the present count; matching an
    // enemy further down may lift the wanted number past it.
    const int32_t cap = std::max<int32_t>(1, static_cast<int32_t>(std::min(
                                                 std::floor(static_cast<double>(AIFloat(country->GetLandForceLimit())) * 1.25),
                                                 static_cast<double>(std::numeric_limits<int32_t>::max()))));
    if (current > cap) return;

    // The upkeep once what is queued stands, against the income.
    const float factor = AIFloat(CDefines::GetInstance().GetEconomy(DEFINE_UPKEEP_FACTOR));
    const auto& expenses = country->GetLedger().GetLastMonthExpense();
    // A ledger with 15 entries or fewer counts as no expense here.
    float upkeep = expenses.size() > 15 ? AIFloat(expenses[15]) : 0.0f;
    upkeep += AIFloat(country->GetLandMaintenanceCost(CFixedPoint(1))) + AIFloat(country->GetNavalMaintenanceCost(CFixedPoint(1)));
    int32_t queued[3] = {0, 0, 0};
    ForEachUnitConstruction(*country, true, [&](const CSubUnitDefinition& type) {
        if (type.IsLand() && type.GetCategory() >= 0) ++queued[type.GetCategory()];
    });
    // Adds one month's upkeep for each regiment still being raised: two infantry at cost 10 and
    // factor 1.5 add 2 * 10 * 1.5 / 12 = 2.5. Without this, orders would pile up before their
    // upkeep showed in the budget.
    for (int32_t category = INFANTRY; category <= ARTILLERY; ++category)
        upkeep += UnitCost(*country, category) * static_cast<float>(queued[category]) * factor / 12.0f;
    CFixedPoint incomeValue;
    country->GetEstimatedMonthlyIncome(incomeValue);
    const float income = AIFloat(incomeValue);
    // Upkeep may take up to 0.66 of the income: 6 against 10 goes on, 7 against 10 stops, and so
    // does an income of 0 or less. A country without regiments skips the test, so that it can
    // raise its first.
    if (current > 0 && !(income > 0.0f && upkeep / income <= 0.66f)) return;

    // As many as the strongest enemy, and a tenth more.
    for (const CCountry* other : state->GetCountries()) {
        if (!other || other == country) continue;
        const CCountryTag& tag = other->GetTag();
        const bool enemy = other->HoldsWarWith(GetTag()) || king->IsWarTarget(tag.GetIndex()) ||
                           std::any_of(king->GetEnemies().begin(), king->GetEnemies().end(),
                                       [&tag](const CCountryTag& e) { return e.GetIndex() == tag.GetIndex(); });
        if (!enemy) continue;
        const int64_t theirs = CountLand(*other);
        // The lower bound is the number wanted so far, so a weak enemy never reduces it: with 12
        // wanted, an enemy of 20 makes it 22, and one of 10 (11 with the tenth) leaves 12.
        wanted = static_cast<int32_t>(std::clamp<int64_t>(theirs + theirs / 10, wanted, std::numeric_limits<int32_t>::max()));
    }

    std::vector<CProvince*> candidates;
    // Provinces the country owns but another controls are left out, as are those under siege or in
    // battle.
    for (const int32_t id : country->GetOwnedProvinces()) {
        CProvince* province = state->GetProvince(id);
        if (province && province->GetController().GetIndex() == GetTag().GetIndex() && !UnderSiege(*province) &&
            !HasBattle(*province))
            candidates.push_back(province);
    }
    // Larger countries may order more in one think: 12 provinces allow 12 / 5 + 1 = 3 passes. A
    // pass that ends in continue uses up its attempt as well.
    int32_t attempts = static_cast<int32_t>(country->GetOwnedProvinces().size() / 5) + 1;
    // Narrower than the wartime test in GetWantedRegiments: listed enemies alone do not open the
    // way to mercenaries.
    const bool war = king->HasWarTargets() || country->IsAtWar();
    CMercenaryPool& pool = CMercenaryPool::GetInstance();
    const CTechnologyGroup& group = country->GetTechnologyGroup();
    const CTechnologyStatus& technology = country->GetTechnologyStatus();
    const int32_t cavalryChance =
        CavalryChance(AIFloat(technology.GetCavalryFire() + technology.GetCavalryShock()),
                      AIFloat(technology.GetInfantryFire() + technology.GetInfantryShock()));
    std::vector<const CProvince*> used;
    for (; current < wanted && attempts > 0; --attempts, ++current) {
        CFixedPoint manpowerValue;
        country->GetManpower(manpowerValue);
        const int32_t manpower = Whole(manpowerValue);
        // With no manpower left, going on makes sense only for a mercenary, so it takes war and no
        // hire pending.
        if (manpower < 1 && !(war && !pool.IsPending(GetTag().GetIndex()))) return;
        CProvince* province = ChooseArmyProvince(*country, candidates, used);
        if (!province) return;

        int32_t category = INFANTRY;
        // The second draw happens only when cavalry was not chosen and the country has an
        // artillery type. An added, removed or reordered draw shifts the results of the AI's later
        // draws that day.
        if (AIRandom() % 100 < cavalryChance)
            category = CAVALRY;
        else if (country->GetPreferredSubUnit(ARTILLERY).IsReal() && AIRandom() % 100 < 10)
            category = ARTILLERY;
        // A dearer category gives way to infantry; when even infantry is too dear, the next line
        // ends the batch.
        if (UnitCost(*country, category) > king->GetMoney()) category = INFANTRY;
        if (UnitCost(*country, INFANTRY) > king->GetMoney()) return;

        const std::vector<const CSubUnitDefinition*> coreTypes = province->GetCoreUnitTypes();
        // Mercenaries are a wartime stopgap for a province without core unit types or a country
        // without manpower, and need a pool with something to hire for the technology group.
        if (war && (coreTypes.empty() || manpower < 1) && !pool.IsPending(GetTag().GetIndex()) && pool.GetCount(group) > 0) {
            const CSubUnitDefinition* type = pool.GetUnitType(group, category);
            // The pool may hold no real unit of the drawn category, in which case infantry is
            // hired.
            if (!type || !type->IsReal()) type = pool.GetUnitType(group, INFANTRY);
            const CProvince* source = pool.GetFirst(group);
            if (!type || !type->IsReal() || !source) continue;
            // One hire a think; the pool's pending list is the human player's (a refused hire
            // entered there would keep the country from hiring ever after).
            Raise(*type, *province, source->GetId(), UnitCost(*country, type->GetCategory(), true));
            return;
        }
        if (coreTypes.empty() || manpower <= 0) continue;
        // Entered before the type is settled, and read by ChooseArmyProvince on the next pass.
        used.push_back(province);
        // A province that cannot raise the drawn category gives its first core type, and the price
        // below follows the type really raised, not the one drawn.
        const CSubUnitDefinition* type = OfCategory(coreTypes, category);
        if (!type) type = coreTypes.front();
        if (!type) continue;
        Raise(*type, *province, -1, UnitCost(*country, type->GetCategory()));
    }
}

void CAIRecruitMinister::BuildShips() {
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !king || !state) return;
    const int32_t regiments = CountLand(*country);
    // The army comes first: with 12 regiments wanted, 3 must stand or be under way before a ship
    // is ordered. The test for 0 is needed because a wanted number below 4 makes the quarter 0.
    if (regiments == 0 || CurrentRegiments(*country, regiments) < GetWantedRegiments() / 4) return;
    CFixedPoint inland;
    country->GetInlandSeaPortShare(inland);
    // A share of inland sea ports above 0.75 (750 thousandths) turns the country to galleys.
    int32_t category = inland.GetRaw() > 750 ? GALLEY : BIG_SHIP;
    int32_t limit = Whole(country->GetNavalForceLimit());
    if (category == BIG_SHIP) {
        // Big and light ships each get half the naval limit, as the halving comes before the draw
        // between them: a limit of 9 allows 4 of each. Galleys may fill the whole limit.
        limit /= 2;
        if (AIRandom() % 100 < 50 && country->GetPreferredSubUnit(LIGHT_SHIP).IsReal()) category = LIGHT_SHIP;
    }
    const float cost = UnitCost(*country, category);
    if (cost > king->GetMoney()) return;
    // Ships under way count too, or each think would order again until the first was finished.
    if (static_cast<int64_t>(CountCategory(*country, category)) + CountQueued(*country, category) >= limit) return;
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        CProvince* province = state->GetProvince(id);
        if (!province || province->GetController().GetIndex() != GetTag().GetIndex() || !province->IsCore(GetTag()) ||
            UnderSiege(*province) || HasBattle(*province) || !province->HasPort() || province->GetConstructions().size() > 5)
            continue;
        float score = AIFloat(province->GetBaseTax()) * 5.0f;
        // The danger of capture weighs heavily: tax 6 scores 30, but only 3 beside an enemy.
        if (province->BordersEnemyOf(GetTag())) score /= 10.0f;
        if (province->HasMilitaryConstruction()) score /= 2.0f * static_cast<float>(province->GetConstructions().size());
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    if (!best) return;
    // If the chosen port offers no type of the category, nothing is ordered and no money is spent,
    // since payment happens inside Raise.
    if (const CSubUnitDefinition* type = OfCategory(best->GetShipTypes(), category)) Raise(*type, *best, -1, cost);
}

void CAIRecruitMinister::BuildTransports() {
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!country || !king || !state) return;
    const float cost = UnitCost(*country, TRANSPORT);
    if (cost > king->GetMoney() || CountLand(*country) == 0) return;
    CFixedPoint maximum;
    country->GetMaxManpower(maximum);
    // One transport for each 5 of maximum manpower and one more: 23 gives 23 / 5 + 1 = 5, and even
    // 0 gives 1.
    const int64_t wanted = static_cast<int64_t>(Whole(maximum)) / 5 + 1;
    if (static_cast<int64_t>(CountCategory(*country, TRANSPORT)) + CountQueued(*country, TRANSPORT) >= wanted) return;
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        CProvince* province = state->GetProvince(id);
        if (!province || province->GetController().GetIndex() != GetTag().GetIndex() || UnderSiege(*province) ||
            HasBattle(*province) || !province->HasPort())
            continue;
        float score = AIFloat(province->GetBaseTax());
        // Ports that are not cores stay eligible here, unlike in BuildShips, but a core counts
        // five times as much.
        if (province->IsCore(GetTag())) score *= 5.0f;
        if (score > bestScore) {
            bestScore = score;
            best = province;
        }
    }
    if (!best) return;
    if (const CSubUnitDefinition* type = OfCategory(best->GetShipTypes(), TRANSPORT)) Raise(*type, *best, -1, cost);
}

void CAIRecruitMinister::RecruitLeaders() {
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    if (!country || !king) return;
    if (country->IsAtWar() && !country->GetMonarch().GetLeader()) {
        CFixedPoint tradition;
        country->GetArmyTradition(tradition);
        // The monarch takes command only when his military skill beats ten times the army
        // tradition: with tradition 0.4, a skill of 5 is enough and 4 is not.
        if (AIFloat(tradition) * 10.0f < static_cast<float>(country->GetMonarch().GetMIL()) &&
            country->CanConvertMonarchToGeneral()) {
            country->ConvertMonarchToGeneral();
            // Ends the think's recruiting, so no general is bought alongside the converted
            // monarch.
            return;
        }
    }
    int32_t ships = 0;
    int32_t regiments = 0;
    // Sub-units are counted, not units, and whatever is not an army goes to the ships.
    for (const auto& unit : country->GetUnits()) (unit->IsArmy() ? regiments : ships) += unit->GetSubUnitCount();
    // Both the cost floor and the full cost must be exceeded, not just met. Payment follows all
    // the tests, so a refusal leaves the money as it was.
    const auto recruit = [&](int32_t type) {
        if (!country->CanRecruitLeader(type)) return;
        // The cost reads the provinces' taxes; the money seldom reaches even its floor.
        if (!(king->GetMoney() > AIFloat(CLeader::GetLeastRecruitCost(type, GetTag())))) return;
        const float cost = AIFloat(CLeader::GetRecruitCost(type, GetTag()));
        if (!(king->GetMoney() > cost)) return;
        king->SpendMoney(cost);
        country->RecruitLeader(type);
    };
    const bool portAtHome = CapitalAreaHasPort(*country);
    // Explorers are looked at before conquistadors, and the else allows an attempt at only one of
    // the two in a think. A conquistador needs a second owner area and peace.
    if (MayExplore(*country)) {
        if (ships > 0 && country->GetNumLeadersOfType(CLeader::Explorer) == 0 && portAtHome)
            recruit(CLeader::Explorer);
        else if (country->GetOwnerAreas().size() > 1 && country->GetNumLeadersOfType(CLeader::Conquistador) == 0 &&
                 !country->IsAtWar())
            recruit(CLeader::Conquistador);
    }
    // One leader for each 10 regiments or ships in wartime, for each 40 in peace: 35 regiments
    // call for 3 generals at war and 0 at peace. The tests for 0 below still ask for a first
    // leader of each kind.
    const int32_t divisor = country->IsAtWar() ? 10 : 40;
    const int32_t generals = country->GetNumLeadersOfType(CLeader::General);
    const int32_t admirals = country->GetNumLeadersOfType(CLeader::Admiral);
    // Admirals wait until there are enough generals; a general who is wanted but cannot be
    // afforded holds them back too.
    if (generals < regiments / divisor || generals == 0)
        recruit(CLeader::General);
    else if ((admirals < ships / divisor || admirals == 0) && portAtHome)
        recruit(CLeader::Admiral);
}
