// CClaimThroneAction: a claim on the throne of a country the actor is wed to, which needs no answer:
// the actor gains a casus belli against it for a year and some prestige, and pays in badboy and in
// its standing with every country it is married into.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CClaimThroneAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
    void NotifyRecipient(CZAMIdler*) override {}
    // While the two are wed.
    bool IsStillValid() const override;
    // A diplomat and a royal marriage.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    int32_t GetAcceptanceChance() const override { return 0; }
    void Execute() override;
};
