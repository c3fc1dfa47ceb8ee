// CEmbargoAction: an embargo laid (value 1) or lifted (value 0) by the actor on its trade with the
// recipient. It needs no answer: it acts when the command of its sending executes. Laying it costs
// relations with the recipient and with every country of the recipient's faith; lifting it mends some.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CEmbargoAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
    void NotifyRecipient(CZAMIdler*) override {}
    // Laying: no embargo yet, the actor neither in a union under the recipient nor its vassal;
    // lifting: an embargo.
    bool IsStillValid() const override;
    // A diplomat, none under way, then valid.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    int32_t GetAcceptanceChance() const override { return 0; }
    void Execute() override;
};
