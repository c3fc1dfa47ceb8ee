// The religion minister and its missionary plans.
#include "ai/aireligionminister.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ai/aiking.h"
#include "ai/airandom.h"
#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/government.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "diplomacy/papacy.h"
#include "gamestate/gamestate.h"
#include "gamestate/religioncommands.h"
#include "gamestate/spycommands.h"
#include "map/province.h"

namespace {

// The economy list's least direct tax for missionaries (also the missionary cost's base).
constexpr int32_t DEFINE_MISSIONARY_TAX = 23;

CProvince* ProvinceById(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetProvince(id) : nullptr;
}

float MissionaryCost(const CCountry& country, const CProvince& province) {
    CFixedPoint cost;
    country.GetMissionaryCost(cost, province);
    return AIFloat(cost);
}

}  // namespace

// --- Missionary plan ---

void CAISendMissionaryPlan::TrySend() {
    const CCountry* country = AICountry(GetTag());
    const CProvince* province = ProvinceById(GetTarget());
    CAIKing* king = GetKing();
    if (!country || !king) return;
    if (!province) {
        Fail();
        return;
    }
    CFixedPoint costValue;
    country->GetMissionaryCost(costValue, *province);
    // The integer division drops the fraction before one is added, so the price booked lies above
    // the exact cost: 12.345 has raw 12345 and gives 12 + 1 = 13, and an even 12.000 gives 13 too.
    const float cost = static_cast<float>(costValue.GetRaw() / 1000 + 1);
    CFixedPoint pool;
    country->GetPoolValue(pool, POOL_MISSIONARIES);
    // Returning without Fail() leaves the plan standing, and the minister tries it again on a
    // later think at peace. A king with 12.995 for a price of 13 gets past this line, since just
    // 0.005 is lacking.
    if (cost - king->GetMoney() > 0.01f || pool.GetRaw() < 1000) return;
    // From here a refusal is final. The exact cost is tested again because the tolerance above can
    // let a short purse through: with a cost of 12.999 and 12.992 in hand, 13 - 12.992 is under
    // 0.01, yet the money does not cover the cost.
    if (!country->CanAffordMissionary(*province) || king->GetMoney() < AIFloat(costValue)) {
        Fail();
        return;
    }
    king->SpendMoney(cost);
    AIPostCommand(GetTag(), std::make_unique<CSendMissionaryCommand>(GetTag(), GetTarget()));
    Succeed();
}

// --- Religion minister ---

void CAIReligionMinister::Start() {
    CAIPlan::Start();
    PlanMissionary();
    SetPriority(25.0f);
    SetCountdown(1);
}

void CAIReligionMinister::Think() {
    // Set before the early returns, so a minister that is stopped or finds no country still thinks
    // again.
    SetCountdown(2 + AIRandom() % 3);
    if (!IsStarted()) return;
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    if (!country->IsAtWar()) {
        // One plan at a time: a new one is made when no child is left, and it first tries to send
        // on a later think at peace, not in this one.
        if (HasChildren())
            ForEachChildPlan<CAISendMissionaryPlan>(*this, 23, [](CAISendMissionaryPlan& plan) { plan.TrySend(); });
        else
            PlanMissionary();
    }
    if (country->CanClaimDefenderOfFaith()) AIPostCommand(GetTag(), std::make_unique<CClaimDefender>(GetTag()));
    if (!country->IsAtWar()) BribeCardinals();
    SetTolerance();
    ConsiderConversion();
}

void CAIReligionMinister::Succeed() {
    m_candidates.Clear();
    CAIPlan::Succeed();
}

void CAIReligionMinister::OnChildFailed(CAIAgent* child) { DropChild(child); }

float CAIReligionMinister::GetMissionaryWeight(const CProvince& province) const {
    const CCountry* country = AICountry(GetTag());
    if (!country || !country->CanSendMissionary(province)) return -1.0f;
    // Missionaries that cost nothing make the heaviest weight.
    const float chance = AIFloat(country->GetMissionaryPlacementChance(province));
    // Base tax 5, chance 0.1 and cost 2 give 5 * 0.1 / 2 + 1 = 1.25. The added 1 keeps a province
    // without tax or chance at a weight of 1 and flattens the differences between small ratios.
    return AIDivideOrMax(AIFloat(province.GetBaseTax()) * chance, MissionaryCost(*country, province)) + 1.0f;
}

void CAIReligionMinister::BuildCandidates() {
    m_candidates.Clear();
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    for (const int32_t id : country->GetOwnedProvinces()) {
        CProvince* province = ProvinceById(id);
        // Faiths are compared by address, here and in PlanMissionary(), so the same faith must
        // mean the same CReligion object.
        if (!province || &province->GetReligion() == &country->GetReligion()) continue;
        m_candidates.Add(*province, GetMissionaryWeight(*province));
    }
}

void CAIReligionMinister::PlanMissionary() {
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    if (!country || !king) return;
    CFixedPoint pool;
    country->GetPoolValue(pool, POOL_MISSIONARIES);
    // A plan may be made ahead of its missionary: TrySend() holds it until the pool reaches 1000
    // thousandths. With 0.2 in the pool and no yearly missionaries nothing is planned; with some
    // yearly, even an empty pool will do.
    if (pool.GetRaw() < 250 && country->GetModifier().GetValue(MODIFIER_MISSIONARIES).GetRaw() <= 0) return;
    if (country->GetOwnedProvinces().empty()) return;
    // (A country that holds no province of another faith has no candidate: the tax, which walks every
    // province, need not be asked.)
    const auto otherFaith = [country](int32_t id) {
        const CProvince* province = ProvinceById(id);
        return province && &province->GetReligion() != &country->GetReligion();
    };
    const std::vector<int32_t>& owned = country->GetOwnedProvinces();
    if (std::none_of(owned.begin(), owned.end(), otherFaith)) {
        m_candidates.Clear();
        return;
    }
    if (country->GetDirectTaxIncome() < CDefines::GetInstance().GetEconomy(DEFINE_MISSIONARY_TAX)) return;
    BuildCandidates();
    if (m_candidates.GetTotal() < 1) return;
    const CProvince* chosen = m_candidates.Pick(AIRandom());
    if (!chosen) return;
    // The plan is given the province's id, not its pointer, and looks the province up again at
    // each try. Setup() comes before Start() so that the plan has its parent and target when it
    // begins.
    auto* plan = new CAISendMissionaryPlan(*king);
    plan->Setup(this, chosen->GetId());
    AddChild(plan);
    plan->Start();
}

void CAIReligionMinister::SetTolerance() {
    const CCountry* country = AICountry(GetTag());
    if (!country) return;
    const CReligionDatabase& religions = CReligionDatabase::GetInstance();
    // 5 for a faith of one of its provinces, else -5; the list is made only when one differs.
    const auto wantedOf = [&](int32_t index) {
        return country->GetProvinceCountOfReligion(religions.GetReligion(index)) >= 1 ? 5 : -5;
    };
    bool changed = false;
    for (int32_t index = 0; index < religions.GetReligionCount() && !changed; ++index)
        changed = country->GetTolerance(religions.GetReligion(index)).ToInt() != wantedOf(index);
    if (!changed) return;
    std::vector<CFixedPoint> wanted;
    // The command carries a value for each faith in database order, moved or not: with three
    // faiths and provinces of the first alone, the list is 5, -5, -5.
    for (int32_t index = 0; index < religions.GetReligionCount(); ++index) wanted.push_back(CFixedPoint(wantedOf(index)));
    AIPostCommand(GetTag(), std::make_unique<CChangeTolerance>(GetTag(), std::move(wanted)));
}

void CAIReligionMinister::ConsiderConversion() {
    const CCountry* country = AICountry(GetTag());
    if (!country || country->GetGovernment().IsReligious()) return;
    const CReligion& state = country->GetReligion();
    // Whether the country may change its faith now does not depend on which faith of the list it would
    // take: without that, no faith need be weighed.
    const CReligion* first = nullptr;
    for (const CReligion* religion : state.GetAllowedConversions())
        if (religion && religion->IsEnabled()) {
            first = religion;
            break;
        }
    if (!first || !country->CanChangeReligionTo(*first)) return;
    // The country measured once for every faith weighed.
    const CModifierCountryMeasure measure(GetTag());
    const CReligion* best = nullptr;
    float bestValue = 0.0f;
    for (const CReligion* religion : state.GetAllowedConversions()) {
        if (!religion || !religion->IsEnabled()) continue;
        const float value = AIFloat(religion->GetCountryWorth(GetTag(), measure));
        // Starting from 0 and asking for strictly more, the search passes over faiths worth 0 or
        // less, and of two equal ones keeps the earlier in the list.
        if (value > bestValue) {
            bestValue = value;
            best = religion;
        }
    }
    if (!best || !country->CanChangeReligionTo(*best)) return;
    // With the state religion worth 10, the other must be worth more than 11. If the state
    // religion is worth 0 or less, the bar is no higher than 0 and any faith found above passes.
    if (bestValue > 1.1f * AIFloat(state.GetCountryWorth(GetTag(), measure)))
        AIPostCommand(GetTag(), std::make_unique<CConvert>(GetTag(), best));
}

void CAIReligionMinister::BribeCardinals() {
    const CCountry* country = AICountry(GetTag());
    const CCurrentGameState* state = PeekCurrentGameState();
    CAIKing* king = GetKing();
    if (!country || !state || !king || !country->GetReligion().HasPapacy() || country->IsAtWar()) return;
    // (A game whose college was never made has no cardinal to bribe; asking would make one.)
    const CPapacy* papacy = state->PeekPapacy();
    if (!papacy) return;
    const bool missionaries = country->GetModifier().GetValue(MODIFIER_MISSIONARIES).GetRaw() > 0;
    const CCardinal* best = nullptr;
    float bestValue = 0.0f;
    float bestCost = 0.0f;
    for (const auto& cardinal : papacy->GetCardinals()) {
        if (!cardinal || cardinal->GetController().GetIndex() == GetTag().GetIndex()) continue;
        const int32_t chance = cardinal->GetBribeChance(GetTag());
        // The plain chance is tested, before the doubling for an own province: 20 per cent at home
        // does not pass as 40.
        if (chance < 33) continue;
        const float cost = AIFloat(cardinal->GetBribeCost(GetTag()));
        if (!(cost < king->GetMoney())) continue;
        const CProvince* location = cardinal->GetLocation();
        const bool own = location && location->GetOwner().GetIndex() == GetTag().GetIndex();
        if (!own && !missionaries) continue;
        // A chance of 40 at cost 20 is worth 80 / 20 = 4 in an own province and 40 / 20 = 2
        // elsewhere, so a cardinal abroad must cost half as much to draw level.
        const float value = AIDivideOrMax(static_cast<float>(own ? 2 * chance : chance), cost);
        if (value > bestValue) {
            bestValue = value;
            best = cardinal.get();
            bestCost = cost;
        }
    }
    if (!best) return;
    king->SpendMoney(bestCost);
    AIPostCommand(GetTag(), std::make_unique<CBribeCardinalCommand>(GetTag(), best));
}
