// The merchant effects: choosing the country, sending and removing its merchants.
#include "event/merchanteffect.h"

#include <vector>

#include "event/effectsupport.h"
#include "event/eventscope.h"
#include "gamestate/gamestate.h"
#include "map/centeroftrade.h"
#include "map/province.h"

namespace {

// The chosen country's record in the scope province's centre; none when either is missing.
CCoTMerchant* FindMerchant(const CEventScope& scope, const CCountryTag& tag) {
    CCenterOfTrade* centre = FindScopeCenterOfTrade(scope);
    if (!centre || !tag.IsValid()) return nullptr;
    // Merchant records are looked up by the country's index, hence the validity test before it.
    return centre->GetMerchant(tag.GetIndex());
}

}  // namespace

// Both a missing centre and the null centre come back as nullptr, so callers need a single test.
CCenterOfTrade* FindScopeCenterOfTrade(const CEventScope& scope) {
    const CProvince* province = scope.GetProvince();
    CCenterOfTrade* centre = province ? province->GetCenterOfTrade() : nullptr;
    return centre && centre->IsValid() ? centre : nullptr;
}

// "this" and "from" return at once, whether or not that country has merchants here; FindMerchant
// settles that later. Only "random" looks into the centre.
CCountryTag CMerchantEffect::GetTargetCountry(CEventScope& scope) const {
    if (IsThis()) return scope.GetCountryTag();
    if (IsFrom()) return scope.GetFromCountryTag();
    if (!m_valueIsRandom) return CCountryTag();
    const CCenterOfTrade* centre = FindScopeCenterOfTrade(scope);
    if (!centre) return CCountryTag();
    const int32_t thisIndex = scope.GetCountryTag().GetIndex();
    const int32_t fromIndex = scope.GetFromCountryTag().GetIndex();
    std::vector<CCountryTag> candidates;
    for (const auto& merchant : centre->GetMerchants()) {
        // Slots may be empty, and a country at level 0 has no merchant placed, so neither can be
        // drawn.
        if (!merchant || merchant->GetLevel() == 0) continue;
        const int32_t index = merchant->GetTag().GetIndex();
        if (index != thisIndex && index != fromIndex) candidates.push_back(merchant->GetTag());
    }
    if (candidates.empty()) return CCountryTag();
    // The draw advances the scope's generator, and it is made only when there is a candidate. With
    // three candidates, a draw of 7 picks index 1. The order of GetMerchants therefore decides the
    // result and must be the same on every machine.
    return candidates[static_cast<size_t>(scope.GetRandom().Next()) % candidates.size()];
}

// Choosing a random country draws from the generator here too, so describing an effect changes
// what the same scope draws next. A merchant found implies a province, which makes the unchecked
// GetProvince below valid.
std::string CMerchantEffect::DescribeMerchant(CEventScope& scope, const char* key) const {
    const CCountryTag tag = GetTargetCountry(scope);
    if (!FindMerchant(scope, tag)) return std::string();
    CLocalizedText text = EffectText(key);
    text.AddStringParameter("WHO", tag.GetName());
    text.AddStringParameter("WHERE", scope.GetProvince()->GetName());
    return FormatEffectText(text);
}

std::string CSendMerchantEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeMerchant(scope, "SEND_MERCHANT_EFFECT");
}

// The country is chosen once and passed straight on, so a random value costs one draw per
// execution.
void CSendMerchantEffect::Execute(CEventScope& scope) const {
    if (CCoTMerchant* merchant = FindMerchant(scope, GetTargetCountry(scope)))
        merchant->AddEnroute(GetCurrentGameState().GetCurrentDate());
}

std::string CRemoveMerchantEffect::GetOwnDescription(CEventScope& scope) const {
    return DescribeMerchant(scope, "REMOVE_MERCHANT_EFFECT");
}

void CRemoveMerchantEffect::Execute(CEventScope& scope) const {
    CCoTMerchant* merchant = FindMerchant(scope, GetTargetCountry(scope));
    // The level goes down by one, 3 to 2 for instance, and stops at 0.
    if (merchant && merchant->GetLevel() > 0) merchant->SetLevel(merchant->GetLevel() - 1);
}
