// A country's merchants in the centres of trade: whether an arriving merchant must compete, the
// rival it competes against, and its chances of competing and of settling.
#include <algorithm>
#include <climits>

#include "country/country.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technologystatus.h"
#include "map/centeroftrade.h"
#include "map/province.h"
#include "random/random.h"

namespace {

constexpr int32_t DEFINE_PLACEMENT_CHANCE = 15;
constexpr int32_t DEFINE_COMPETE_CHANCE = 16;
// The synchronised generator's caller id of the centres of trade.
constexpr int RANDOM_CENTERS_OF_TRADE = 4;

// A chance clamped to 0.010 .. 0.990, in per cent.
CFixedPoint PerCent(int64_t raw) {
    // The sum is clamped in 64 bits before it is narrowed, so large modifiers cannot overflow. Raw
    // values are thousandths, so 250 (0.250) becomes 25000, which is 25.000 per cent, while a sum
    // of 0 or less still gives 1.000.
    return CFixedPoint::FromRaw(static_cast<int32_t>(std::clamp<int64_t>(raw, 10, 990) * 100));
}

// A centre without a location belongs to nobody here, so the foreign-merchant modifiers then apply
// to both sides.
bool OwnsLocation(const CCenterOfTrade& centre, const CCountryTag& tag) {
    const CProvince* location = centre.GetLocation();
    return location && location->GetOwner() == tag;
}

}  // namespace

bool CCountry::MustCompete(const CCenterOfTrade& centre) const {
    // This comes first and draws from the synchronised generator for each eligible rival, even
    // when the level checks below then answer false. Moving it behind them would change how many
    // draws are taken.
    if (!FindCompetitor(centre)) return false;
    if (centre.GetLevel() == CCenterOfTrade::GetPlaceCount()) return true;
    if (centre.GetLevel() > CCenterOfTrade::GetMonopolyLevel()) return centre.HasMonopoly();
    return false;
}

CCountry* CCountry::FindCompetitor(const CCenterOfTrade& centre) const {
    const CProvince* location = centre.GetLocation();
    const CCountry* locationOwner = location && location->GetOwner().IsValid() ? location->GetOwner().GetCountry() : nullptr;
    const int32_t monopoly = CCenterOfTrade::GetMonopolyLevel();
    CCountry* best = nullptr;
    int64_t bestScore = 0;
    for (const auto& merchant : centre.GetMerchants()) {
        // Every skip in this loop comes before the draw below, so only eligible rivals use up a
        // random number.
        if (merchant->GetLevel() < 1 || merchant->GetTag() == m_tag) continue;
        CCountry* rival = merchant->GetTag().GetCountry();
        if (!rival) continue;
        const CDiplomacyStatus& toUs = rival->GetRelation(m_tag);
        if (toUs.HasTradeAgreement()) continue;
        // The chance is ours against this rival, so a rival we are likelier to beat scores higher.
        // With a draw of 12 and a chance of 45.000 the score starts at 12 + 5 + 45 = 62.
        int64_t score = SyncedRandom(RANDOM_CENTERS_OF_TRADE) % 20 + 5 + GetMerchantCompeteChance(centre, *rival).ToInt();
        if (merchant->GetLevel() >= monopoly) score += 50;
        if (toUs.HasCasusBelli()) score += 5;
        if (toUs.IsAtWar()) score += 10;
        if (toUs.HasDependency()) score -= 2;
        if (toUs.IsAllied()) score -= 2;
        if (toUs.HasRoyalMarriage()) score -= 2;
        if (toUs.HasTradeRefusal()) score += 50;
        if (GetRelation(rival->GetTag()).HasTradeRefusal()) score += 50;
        // Prestige counts in whole points at 20 each: 2.000 takes 40 off, and negative prestige
        // adds to the score.
        score -= int64_t{20} * rival->GetPrestige().ToInt();
        if (locationOwner && locationOwner->GetRelation(rival->GetTag()).HasTradeRefusal()) score += 100;
        // The comparison is strict and starts from 0, so the earlier merchant keeps a tie, and
        // rivals who all score 0 or less leave no competitor.
        if (score > bestScore) {
            bestScore = score;
            best = rival;
        }
    }
    return best;
}

CFixedPoint CCountry::GetMerchantCompeteChance(const CCenterOfTrade& centre, const CCountry& rival) const {
    int64_t chance = int64_t{m_modifier.GetValue(MODIFIER_MERCHANT_COMPETE_CHANCE).GetRaw()} +
                     CDefines::GetInstance().GetEconomy(DEFINE_COMPETE_CHANCE).GetRaw() -
                     rival.GetModifier().GetValue(MODIFIER_MERCHANT_COMPETE_CHANCE).GetRaw();
    // Each side's foreign modifier counts only where that side does not own the location: ours
    // raises the chance, the rival's lowers it.
    if (!OwnsLocation(centre, m_tag)) chance += m_modifier.GetValue(MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE).GetRaw();
    if (!OwnsLocation(centre, rival.GetTag()))
        chance -= rival.GetModifier().GetValue(MODIFIER_FOREIGN_MERCHANT_COMPETE_CHANCE).GetRaw();
    return PerCent(chance);
}

CFixedPoint CCountry::GetMerchantPlacementChance(const CCenterOfTrade& centre) const {
    // The zero returned here bypasses PerCent, whose floor would still leave 1.000 per cent. It
    // applies to a country without the monopoly technology whose merchant is one level below the
    // monopoly level or higher; a country with no merchant entry here gets the ordinary chance.
    const CCoTMerchant* merchant = centre.GetMerchant(m_tag.GetIndex());
    if (!m_technologyStatus->HasMonopoly() && merchant &&
        merchant->GetLevel() >= CCenterOfTrade::GetMonopolyLevel() - 1)
        return CFixedPoint();
    return PerCent(int64_t{CDefines::GetInstance().GetEconomy(DEFINE_PLACEMENT_CHANCE).GetRaw()} +
                   m_modifier.GetValue(MODIFIER_MERCHANT_PLACEMENT_CHANCE).GetRaw());
}

