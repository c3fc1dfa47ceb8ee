// COfferMilitaryAccessAction: the actor offers the recipient access to the actor's land (value 1) or
// revokes it (value 0). The access is the military-access flag of the recipient's record about the
// actor; a revocation clears the flags of both records.
#pragma once

#include "diplomacy/diplomaticaction.h"

class COfferMilitaryAccessAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // Offering: the recipient holds no access yet; revoking: it holds access.
    bool IsStillValid() const override;
    // A diplomat and no war between them, then valid.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent, 0..100.
    int32_t GetAcceptanceChance() const override;
    static int32_t ComputeChance(bool atWar, int32_t value);
    void Execute() override;
};
