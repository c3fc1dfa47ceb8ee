// Merchants sent for the player: the centre of trade where one more merchant is worth most, by the
// priorities the player gave the centres, chosen with the C library's generator on the player's own
// machine and sent as an ordinary send-merchant order; and whether the treasury lasts the year.
#include <algorithm>

#include "ai/airandom.h"
#include "country/country.h"
#include "country/countryorders.h"
#include "definitions/technologystatus.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/province.h"
#include "map/trademanagement.h"

namespace {

// Below any score a centre can reach.
constexpr int64_t NoScore = -1'000'000;
// What a priority weighs: p x p of it.
constexpr int64_t PriorityWeight = 1'000'000;

// The centre's yearly income for one more merchant of the record's country.
CFixedPoint ExpectedIncome(const CCenterOfTrade& centre, const CCoTMerchant& record) {
    CFixedPoint income;
    for (const CProvince* member : centre.GetMembers()) income += centre.GetExtraMerchantIncome(*member, record);
    return income;
}

}  // namespace

bool CCountry::IsTreasuryExhaustedThisYear(float amount) const {
    const float balance = GetMonthlyTreasuryBalance();
    if (!(balance < -0.05f)) return false;
    // Beyond a year either way the answer no longer changes: the months are kept within it.
    const float months = std::clamp((m_treasury.ToFloat() - amount) / -balance, -13.0f, 13.0f);
    const CZAMDate today = GetCurrentGameState().GetCurrentDate();
    CZAMDate end = today;
    end.AddMonths(static_cast<int32_t>(months));
    return end.GetYear() == today.GetYear();
}

void CCountry::AutoSendMerchant() {
    if (GetPool(POOL_MERCHANTS) < CFixedPoint(1)) return;
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    const bool mayHoldMonopoly = m_technologyStatus->HasMonopoly();
    const auto& centres = GetCurrentGameState().GetTradeManagement().GetCentersOfTrade();
    int64_t best = NoScore;
    const CCenterOfTrade* chosen = nullptr;
    for (int32_t priority = 3; priority >= 1; --priority) {
        for (auto* node = centres.GetHead(); node; node = node->next) {
            const CCenterOfTrade& centre = *node->value;
            const CCoTMerchant* record = centre.GetMerchant(m_tag.GetIndex());
            const CCountry* owner = centre.GetLocation() ? centre.GetLocation()->GetOwner().GetCountry() : nullptr;
            if (node->removed || !record || !owner || !owner->GetRelation(m_tag).HasOpenMarket()) continue;
            const int32_t merchants = record->GetLevel() + record->GetEnroute().GetCount();
            if (merchants >= monopoly || (!mayHoldMonopoly && merchants >= monopoly - 1)) continue;
            if (priority != 3 && merchants >= monopoly - 1) continue;
            if (record->GetPriority() != priority) continue;

            CFixedPoint income;
            ExpectedIncome(centre, *record).Multiply(GetMerchantPlacementChance(centre), income);
            CFixedPoint cost;
            GetMerchantCost(cost, centre);
            int64_t score = int64_t{income.GetRaw()} - cost.GetRaw() + int64_t{priority} * priority * PriorityWeight;
            if (record->GetLevel() >= monopoly) score = score * 1000 / 1'000'000;
            if (record->GetLevel() == monopoly - 1) score = score * 1000 / 500'000;
            score = std::max<int64_t>(score, 1000);
            score += (AIRandom() % (score / 1000 + 1)) * 1000;
            if (score > best && CanSendMerchant(centre)) {
                best = score;
                chosen = &centre;
            }
        }
    }
    if (!chosen || !CanSendMerchant(*chosen)) return;
    CFixedPoint cost;
    GetMerchantCost(cost, *chosen);
    if (IsTreasuryExhaustedThisYear(cost.ToFloat() + 0.05f)) return;
    SEconomicOrder order{EEconomicOrder::SendMerchant};
    order.location = chosen->GetLocation()->GetId();
    PostEconomicOrder(*this, order);
}
