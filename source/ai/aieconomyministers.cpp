// The expansion and financial ministers and the builder.
#include "ai/aieconomyministers.h"

#include <vector>

#include "ai/aiking.h"
#include "ai/aiplans.h"
#include "ai/airandom.h"
#include "ai/aiturn.h"
#include "country/country.h"
#include "country/ledger.h"
#include "definitions/building.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitions/tradegoods.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/construction.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "map/province.h"
#include "map/trademanagement.h"

namespace {

// The economy list's base colonist cost.
constexpr int32_t DEFINE_COLONIST_COST = 19;

// The pool value comes back through the out-parameter in fixed point, and callers compare it as a
// float, so a pool of 0.9 still counts as less than one whole colonist or merchant.
float Pool(const CCountry& country, int32_t pool) {
    CFixedPoint value;
    country.GetPoolValue(value, pool);
    return AIFloat(value);
}

// Without a capital the answer is false, so such a country treats no centre of trade as overseas.
bool OnOtherContinent(const CProvince& province, const CCountry& country) {
    const CProvince* capital = country.GetCapitalProvince();
    return capital && province.GetContinent() != capital->GetContinent();
}

}  // namespace

// --- Expansion minister ---

void CAIExpansionMinister::Start() {
    CAIMinister::Start();
    ChooseColony();
    SetCountdown(1);
}

// The countdown is set before the started check, so a stopped minister keeps its rhythm; a
// non-negative draw gives 7 to 13. A new colony is chosen only when no plan is left, otherwise the
// existing plans try again, so this minister doesn't pile up plans.
void CAIExpansionMinister::Think() {
    SetCountdown(AIRandom() % 7 + 7);
    if (!IsStarted()) return;
    if (!HasChildren())
        ChooseColony();
    else
        ForEachChildPlan<CAISendColonistPlan>(*this, 23, [](CAISendColonistPlan& plan) { plan.TrySend(); });
}

void CAIExpansionMinister::Succeed() {
    // The list is emptied first because the base call stops the minister and tells the parent,
    // which drops it.
    m_candidates.Clear();
    CAIMinister::Succeed();
}

// Runs the cheap refusals first and scans the map only when the country can afford a colony. Each
// refusal simply returns, and a later think without children asks again.
void CAIExpansionMinister::ChooseColony() {
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    // Either one whole colonist in the pool or a positive colonist modifier is enough: a pool of
    // 0.4 passes while the modifier is above 0.
    if (Pool(*country, POOL_COLONISTS) < 1.0f && country->GetModifier().GetValue(MODIFIER_COLONISTS).GetRaw() <= 0)
        return;
    if (country->GetOwnedProvinces().empty() || country->GetReligion().HasAnnex()) return;
    // A coast whose ports lie mostly on inland seas leaves colonies far away: it asks more tax for them.
    CFixedPoint inland;
    country->GetInlandSeaPortShare(inland);
    const int64_t factor = inland.GetRaw() > 700 ? 5 : 2;
    // Widened to 64 bits before multiplying, so that five times the raw cost can't overflow. With
    // a cost of 20, the direct tax income must reach 40 normally and 100 at the higher factor.
    const int64_t least = int64_t{CDefines::GetInstance().GetEconomy(DEFINE_COLONIST_COST).GetRaw()} * factor;
    if (country->GetDirectTaxIncome().GetRaw() < least) return;
    const auto& interest = country->GetLedger().GetLastMonthExpense();
    CFixedPoint income;
    country->GetEstimatedMonthlyIncome(income);
    // The size check guards the read of entry 15. With an estimated income of 30, an expense there
    // of up to 10 passes and anything above it stops the choice; a ledger too short to have the
    // entry passes.
    if (interest.size() > 15 && AIFloat(interest[15]) > AIFloat(income) / 3.0f) return;
    BuildColonyList();
    if (m_candidates.GetTotal() < 1) return;
    if (const CProvince* chosen = m_candidates.Pick(AIRandom())) SendColonist(chosen->GetId());
}

void CAIExpansionMinister::BuildColonyList() {
    // Cleared before the state is looked up, so that without a game state no province pointers
    // from an earlier choice remain.
    m_candidates.Clear();
    const CCurrentGameState* state = PeekCurrentGameState();
    if (!state) return;
    const bool hidden = state->IsTerraIncognita();
    for (int32_t id = 0; id < state->GetProvinceCount(); ++id) {
        CProvince* province = state->GetProvince(id);
        if (!province || !province->IsLand()) continue;
        // Discovery matters only while terra incognita is on; otherwise undiscovered land may be a
        // candidate too.
        if (hidden && !province->IsDiscoveredBy(GetTag())) continue;
        const CCountryTag& owner = province->GetOwner();
        // Unowned land and the country's own provinces go on to the evaluation, so a colony
        // already founded can receive further colonists.
        if (owner.IsValid() && owner.GetIndex() != GetTag().GetIndex()) continue;
        m_candidates.Add(*province, EvaluateColony(*province));
    }
}

// Returns -1 for a province that can't be colonized, otherwise a weight of at least 1. Base tax
// per 100 of distance is the basis: base tax 4 at distance 200 gives 2, which the placement chance
// then multiplies.
float CAIExpansionMinister::EvaluateColony(const CProvince& province) const {
    const CCountry* country = AICountry(GetTag());
    if (!country || !country->CanColonizeProvince(province)) return -1.0f;
    CFixedPoint distance;
    country->GetDistanceFromCapital(distance, province);
    // The capital's own place, 0 away, weighs the most a candidate may.
    float value = AIDivideOrMax(AIFloat(province.GetBaseTax()), AIFloat(distance) / 100.0f);
    value *= AIFloat(country->GetColonistPlacementChance(province));
    // Written as a negation so that a NaN is raised to 1 as well, which a plain "less than 1" test
    // would let through.
    if (!(value >= 1.0f)) value = 1.0f;
    if (province.GetOwner().GetIndex() == GetTag().GetIndex()) {
        value *= 5000.0f;
        // Larger colonies draw more: at size level 3 the factor is 5000 * 4 = 20000, so finishing
        // one outweighs starting another.
        if (province.IsColony()) value *= static_cast<float>(province.GetColonySizeLevel() + 1);
        return value;
    }
    const CCurrentGameState* state = PeekCurrentGameState();
    const CProvinceTemplate& place = province.GetTemplate();
    for (int32_t index = 0; state && index < place.GetNeighbourCount(); ++index) {
        const CProvince* neighbour = state->GetProvince(place.GetNeighbour(index));
        if (!neighbour) continue;
        // A neighbour counts as near when the country owns it or has a construction under way
        // there, so a colony being founded already attracts the next one.
        bool near = neighbour->GetOwner().GetIndex() == GetTag().GetIndex();
        for (const auto& construction : neighbour->GetConstructions())
            near = near || (construction && construction->GetCountry().GetIndex() == GetTag().GetIndex());
        // The bonus applies once, however many neighbours qualify. A basic value of 3 thus becomes
        // 3000 beside the country's land, against 15000 for a province of its own and 3 elsewhere.
        if (near) return value * 1000.0f;
    }
    return value;
}

void CAIExpansionMinister::SendColonist(int32_t provinceId) {
    CAIKing* king = GetKing();
    if (!king) return;
    auto* plan = new CAISendColonistPlan(*king);
    plan->Setup(this, provinceId);
    // From here the minister owns the plan and deletes it with its other children. Linking comes
    // before starting because a plan that fails or succeeds reports to its parent; the plan isn't
    // touched after Start, as it may have ended there.
    AddChild(plan);
    plan->Start();
}

// --- Financial minister ---

void CAIFinancialMinister::Start() {
    CAIMinister::Start();
    ChooseCenterOfTrade();
    SetCountdown(1);
}

void CAIFinancialMinister::Think() {
    // A non-negative draw gives 2 to 4, a shorter wait than the expansion minister's.
    SetCountdown(AIRandom() % 3 + 2);
    if (!IsStarted()) return;
    if (!HasChildren())
        ChooseCenterOfTrade();
    else
        ForEachChildPlan<CAISendMerchantPlan>(*this, 24, [](CAISendMerchantPlan& plan) { plan.TrySend(); });
}

void CAIFinancialMinister::Succeed() {
    m_candidates.Clear();
    CAIMinister::Succeed();
}

void CAIFinancialMinister::ChooseCenterOfTrade() {
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    // As with colonists, a pool below 1 is accepted while the merchant modifier is positive.
    if (Pool(*country, POOL_MERCHANTS) < 1.0f && country->GetModifier().GetValue(MODIFIER_MERCHANTS).GetRaw() <= 0)
        return;
    if (!country->GetTechnologyStatus().HasMerchants() || country->GetOwnedProvinces().empty()) return;
    BuildCenterOfTradeList();
    if (m_candidates.GetTotal() < 1) return;
    if (const CProvince* chosen = m_candidates.Pick(AIRandom())) SendMerchant(chosen->GetId());
}

// Fills the candidates in up to two passes. Each centre's value is kept in m_weighed, so the
// second pass adds the stored numbers without evaluating anything again.
void CAIFinancialMinister::BuildCenterOfTradeList() {
    m_candidates.Clear();
    m_weighed.clear();
    if (!PeekCurrentGameState()) return;
    // The centres' locations asked for ahead of their weighing; a location is weighed once.
    const std::vector<SAITradeCentre>& centres = AITradeCentres();
    for (const SAITradeCentre& centre : centres) __builtin_prefetch(centre.location);
    // Those with more than one free place join at five times their value; when none does, every
    // centre joins at its value, in the same order. A location the country has not discovered, whose
    // own centre this valid one is, has no place for its merchant.
    for (const SAITradeCentre& centre : centres) {
        // The own-centre comparison keeps the discovery test from excluding a location that now
        // belongs to a different centre; that case is left to the evaluation.
        const bool hidden =
            centre.location->GetCenterOfTrade() == centre.centre && !centre.location->IsDiscoveredBy(GetTag());
        const float value = hidden ? -1.0f : EvaluateCenterOfTrade(*centre.location);
        m_weighed.push_back({centre.location, centre.open, value});
        if (centre.open) m_candidates.Add(*centre.location, 5.0f * value);
    }
    if (!m_candidates.GetCandidates().empty()) return;
    for (const SWeighedCentre& weighed : m_weighed) m_candidates.Add(*weighed.location, weighed.value);
}

// Returns -1 when no merchant can go there, otherwise a weight from 1 to 10000. The fivefold
// weight for open centres is applied by the caller afterwards, so the list can hold up to 50000.
float CAIFinancialMinister::EvaluateCenterOfTrade(const CProvince& province) const {
    const CCountry* country = AICountry(GetTag());
    const CCenterOfTrade* centre = province.GetCenterOfTrade();
    if (!country || !centre || !country->CanPlaceMerchant(province)) return -1.0f;
    const bool overseas = OnOtherContinent(province, *country);
    // A technology group value below 0.8 rules out centres on another continent altogether.
    if (country->GetTechnologyGroup().GetValue().GetRaw() < 800 && overseas) return -1.0f;
    float value = AIFloat(centre->GetValue());
    // A centre without value is weighed by the price of its province's goods, since the
    // multiplications below would otherwise leave it at zero.
    if (value == 0.0f) value = AIFloat(province.GetTradeGoods().GetPrice());
    CFixedPoint costValue;
    country->GetMerchantCost(costValue, *centre);
    const float cost = AIFloat(costValue);
    // Dividing only by costs above 1 avoids a division by zero and keeps very low costs from
    // inflating the value. Value 200 at cost 4 gives 50, and a chance of 60 percent makes that 30.
    if (cost > 1.0f) value /= cost;
    value *= AIFloat(country->GetMerchantPlacementChance(*centre)) * 0.01f;
    const float free = static_cast<float>(CCenterOfTrade::GetPlaceCount()) - static_cast<float>(centre->GetLevel());
    // Five free places multiply by 1.5. With none the factor is 1 and the next line cuts the value
    // to a tenth.
    value *= free * 0.1f + 1.0f;
    if (free <= 0.0f) value /= 10.0f;
    const CCountry* owner = province.GetOwner().IsValid() ? province.GetOwner().GetCountry() : nullptr;
    // The groups are compared by address, so they must be the same object. A centre without a
    // valid owner takes the other branch.
    if (owner && &owner->GetReligion().GetGroup() == &country->GetReligion().GetGroup()) {
        const CCoTMerchant* merchant = centre->GetMerchant(GetTag().GetIndex());
        // An existing presence attracts more merchants: merchant level 2 triples the value, and
        // none leaves it unchanged.
        value *= static_cast<float>((merchant ? merchant->GetLevel() : 0) + 1);
    } else {
        value *= 0.5f;
        // The floor below lifts this zero to 1, so such a centre stays a candidate with the lowest
        // weight.
        if (overseas) value = 0.0f;
    }
    if (province.GetOwner().GetIndex() == GetTag().GetIndex()) value *= 500.0f;
    if (!(value >= 1.0f)) value = 1.0f;
    // The cap bounds the bonus for own centres: 30 * 500 = 15000 is cut to 10000.
    return value > 10000.0f ? 10000.0f : value;
}

void CAIFinancialMinister::SendMerchant(int32_t provinceId) {
    CAIKing* king = GetKing();
    if (!king) return;
    auto* plan = new CAISendMerchantPlan(*king);
    plan->Setup(this, provinceId);
    AddChild(plan);
    plan->Start();
}

// --- Builder ---

void CAIBuilder::Start() {
    CAIMinister::Start();
    ChooseBuilding();
    SetCountdown(1);
}

void CAIBuilder::Think() {
    if (IsStarted()) {
        // Existing plans get their try first, so when the last one ends during it, the next
        // building is chosen in the same think.
        ForEachChildPlan<CAIBuildBuildingPlan>(*this, 26, [](CAIBuildBuildingPlan& plan) { plan.TryBuild(); });
        if (!HasChildren()) ChooseBuilding();
    }
    SetCountdown(1);
}

// Compares every allowed pair of controlled province and building by worth per cost and starts a
// plan for the best one. There is no random draw, and on equal values the first pair found wins.
void CAIBuilder::ChooseBuilding() {
    const CCountry* country = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    CAIKing* king = GetKing();
    if (!country || !state || !king) return;
    const CBuildingDatabase& buildings = CBuildingDatabase::GetInstance();
    CProvince* bestProvince = nullptr;
    const CBuilding* bestBuilding = nullptr;
    float best = -1.0e11f;
    for (const int32_t id : country->GetOwnedProvinces()) {
        CProvince* province = state->GetProvince(id);
        // An owned province under another country's control is passed over.
        if (!province || province->GetController().GetIndex() != GetTag().GetIndex()) continue;
        for (int32_t index = 0; index < buildings.GetCount(); ++index) {
            const CBuilding& building = buildings.GetBuilding(index);
            if (!building.IsValid() || province->HasBuilding(building)) continue;
            if (building.IsOnMap() && !building.GetManufactoryGoods().IsEmpty() &&
                !building.ProducesGoods(province->GetTradeGoods()))
                continue;
            if (!country->CanBuildBuilding(building, *province)) continue;
            CFixedPoint cost;
            country->GetBuildingCost(cost, building);
            // A building that costs nothing is weighed at the smallest cost there is.
            float value = building.GetWorth() / (cost.GetRaw() > 0 ? AIFloat(cost) : 0.001f);
            // Buildings on the map lose value with each province that has one already, which
            // spreads the choice: worth 10 at cost 50 gives 0.2, but 0.05 when three provinces
            // have it.
            if (building.IsOnMap()) value /= static_cast<float>(country->GetBuildingProvinceCount(building) + 1);
            if (value > best) {
                best = value;
                bestProvince = province;
                bestBuilding = &building;
            }
        }
    }
    // The building is set together with the province, so this one check covers both dereferences
    // below.
    if (!bestProvince) return;
    auto* plan = new CAIBuildBuildingPlan(*king);
    plan->Setup(this, *bestProvince, *bestBuilding);
    AddChild(plan);
    plan->Start();
}
