// CInsultAction: an insult, which needs no answer: it sours the relation, hands the recipient a casus
// belli against the actor for a year and costs the actor prestige.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CInsultAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
    void NotifyRecipient(CZAMIdler*) override {}
    // While the two are not at war.
    bool IsStillValid() const override;
    // A diplomat and no war between them (the command refuses a diplomat still under way).
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    int32_t GetAcceptanceChance() const override { return 0; }
    void Execute() override;
};
