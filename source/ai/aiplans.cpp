// The plain plans: a building, a colonist, a merchant.
#include "ai/aiplans.h"

#include <memory>

#include "ai/aiking.h"
#include "ai/aiweights.h"
#include "country/country.h"
#include "definitions/building.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/courtcommands.h"
#include "gamestate/economiccommands.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/province.h"

namespace {

// Carries out single errands of the economy, each weighed against money and the game's rules and
// then posted as a command. Setup names the creator and the target, Start sets the priority, and
// later calls to TryBuild or TrySend return early to wait, fail, or finish the errand. The
// building plan posts its command from Succeed, while the send plans post just before they call
// it. The send plans keep a province id and look the province up at each use; the building plan
// holds pointers to its province and building.
CProvince* ProvinceById(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state ? state->GetProvince(id) : nullptr;
}

float Treasury(const CCountry& country) {
    CFixedPoint treasury;
    country.GetTreasury(treasury);
    return AIFloat(treasury);
}

}  // namespace

// --- Build building ---

void CAIBuildBuildingPlan::Setup(CAIAgent* builder, CProvince& province, const CBuilding& building) {
    // Going past CAIPlan::SetParent leaves the root alone. Under the builder's root, GetPriority
    // would return the builder's priority and not the one ComputePriority sets.
    CAIAgent::SetParent(builder);
    m_province = &province;
    m_building = &building;
}

void CAIBuildBuildingPlan::Start() {
    CAIAgent::Start();
    ComputePriority();
    Subscribe(AI_EVENT_WAR_PARTICIPANT_ADDED, true);
}

void CAIBuildBuildingPlan::Stop() {
    Unsubscribe(AI_EVENT_WAR_PARTICIPANT_ADDED);
    CAIPlan::Stop();
}

// Takes no money: TryBuild pays before it comes here, so another caller would have to pay first as
// well.
void CAIBuildBuildingPlan::Succeed() {
    if (m_building && m_province)
        AIPostCommand(GetTag(), std::make_unique<CConstructBuildingCommand>(m_building, m_province->GetId()));
    CAIPlan::Succeed();
}

void CAIBuildBuildingPlan::OnWarParticipantAdded(const CCountryTag& first, const CCountryTag& second) {
    if (first.GetIndex() == GetTag().GetIndex() || second.GetIndex() == GetTag().GetIndex()) Fail();
}

void CAIBuildBuildingPlan::ComputePriority() {
    const CCountry* country = AICountry(GetTag());
    if (!m_building || (country && country->IsAtWar())) {
        SetPriority(0.0f);
        return;
    }
    // Raw fixed-point values count thousandths, so 1000 is a level of 1.0.
    const bool fortOrManufactory = m_building->GetValue(MODIFIER_FORT_LEVEL).GetRaw() >= 1000 || m_building->IsOnMap();
    SetPriority(fortOrManufactory ? 100.0f : 55555.0f);
}

bool CAIBuildBuildingPlan::TryBuild() {
    ComputePriority();
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    if (!country || !king || !m_building || !m_province) return false;
    CFixedPoint costValue;
    country->GetBuildingCost(costValue, *m_building);
    const float cost = AIFloat(costValue);
    // The sum must exceed the cost: at a cost of 50, money 30 with savings 20 still waits, and
    // savings 21 goes ahead.
    if (!(king->GetMoney() + king->GetSavings() > cost)) return false;
    if (!country->CanBuildBuilding(*m_building, *m_province)) {
        Fail();
        return false;
    }
    // Savings may dip below zero for a moment and the money covers the gap: a cost of 50 against
    // savings of 20 leaves -30, so 30 comes from the money and the savings are set to 0.
    king->SpendSavings(cost);
    if (king->GetSavings() < 0.0f) {
        king->SpendMoney(-king->GetSavings());
        king->SetSavings(0.0f);
    }
    Succeed();
    return true;
}

// --- Send colonist ---

void CAISendPlan::Setup(CAIAgent* creator, int32_t provinceId) {
    SetParent(creator);
    m_target = provinceId;
}

void CAISendPlan::Start() {
    CAIPlan::Start();
    SetPriority(85.0f);
}

void CAISendColonistPlan::Start() {
    CAISendPlan::Start();
    const CCountry* country = AICountry(GetTag());
    const CProvince* province = ProvinceById(GetTarget());
    if (!country || !province) return;
    CFixedPoint cost;
    country->GetColonistCost(cost, *province);
    // The fraction is cut and one added, so the figure lies above the real cost: 12.5 gives 13,
    // and so does exactly 12.
    m_cost = static_cast<float>(cost.GetRaw() / 1000 + 1);
}

void CAISendColonistPlan::TrySend() {
    const CCountry* country = AICountry(GetTag());
    const CProvince* province = ProvinceById(GetTarget());
    if (!country || !province) return;
    CFixedPoint pool;
    country->GetPoolValue(pool, POOL_COLONISTS);
    if (pool.GetRaw() < 1000) return;
    CFixedPoint cost;
    country->GetColonistCost(cost, *province);
    // The cost is worked out afresh, since it may have moved since Start stored its figure.
    const float needed = static_cast<float>(cost.GetRaw() / 1000 + 1);
    if (Treasury(*country) < needed) return;
    AIPostCommand(GetTag(), std::make_unique<CSendColonistCommand>(GetTag(), GetTarget()));
    Succeed();
}

// May end the plan within the call, because new funds prompt a send attempt at once.
void CAISendColonistPlan::AddFunds(float amount) {
    m_funds += amount;
    TrySend();
}

// --- Send merchant ---

float CAISendMerchantPlan::MerchantCost() const {
    const CCountry* country = AICountry(GetTag());
    const CProvince* province = ProvinceById(GetTarget());
    const CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    // With no centre the cost is a token 1, which lets TrySend get as far as its own test of the
    // centre and fail there.
    if (!country || !centre) return 1.0f;
    CFixedPoint cost;
    country->GetMerchantCost(cost, *centre);
    return static_cast<float>(cost.GetRaw() / 1000 + 1);
}

void CAISendMerchantPlan::TrySend() {
    const CCountry* country = AICountry(GetTag());
    CAIKing* king = GetKing();
    if (!country || !king) return;
    CFixedPoint pool;
    country->GetPoolValue(pool, POOL_MERCHANTS);
    if (pool.GetRaw() < 1000) return;
    const float cost = MerchantCost();
    if (king->GetMoney() < cost) return;
    const CProvince* province = ProvinceById(GetTarget());
    const CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    // Tested before the payment, so a plan that fails here has cost the king nothing.
    if (!centre || !centre->GetLocation() || !country->CanSendMerchant(*centre)) {
        Fail();
        return;
    }
    king->SpendMoney(cost);
    AIPostCommand(GetTag(), std::make_unique<CSendMerchantCommand>(GetTag(), centre->GetLocation()->GetId()));
    Succeed();
}
