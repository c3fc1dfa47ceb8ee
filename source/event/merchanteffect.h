// The merchant effects: "send_merchant" sends a merchant of the chosen country on its way to the
// centre of trade of the scope's province, "remove_merchant" takes one of that country's merchants out
// of it. The value chooses the country (CMerchantEffect::GetTargetCountry): "this", "from", or "random",
// a country other than those two that has merchants in the centre.
//
// No country chosen, a province without a real centre of trade (the null centre), or no province at
// all: the effects do nothing and describe nothing. No history and no message come from them.
#pragma once

#include <string>

#include "event/valueeffect.h"

class CCenterOfTrade;

// The centre of trade of the scope's province; none for the null centre or without a province.
CCenterOfTrade* FindScopeCenterOfTrade(const CEventScope& scope);

// Sends a merchant on its way today; the centre's daily update settles him later.
class CSendMerchantEffect final : public CMerchantEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};

// One merchant fewer placed in the centre; a country with none there keeps none.
class CRemoveMerchantEffect final : public CMerchantEffect {
public:
    std::string GetOwnDescription(CEventScope& scope) const override;
    void Execute(CEventScope& scope) const override;
};
