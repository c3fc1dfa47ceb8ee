// CMarkedOpenedAction: the actor asks the recipient to open its market to the actor's merchants. An
// accepted request makes an open market; only the actor's player hears the answer.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CMarkedOpenedAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // While the recipient's record about the actor holds no open market.
    bool IsStillValid() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent within 1..99.
    int32_t GetAcceptanceChance() const override;
    // From the recipient's relation value toward the actor (whole points) and one primary culture.
    static int32_t ComputeChance(int32_t value, bool sameCulture);
    void Execute() override;
};
