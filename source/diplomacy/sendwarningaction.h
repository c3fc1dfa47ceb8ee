// CSendWarningAction: a warning to the recipient, which stands for 7300 days. It needs no answer and
// takes effect when the command of its sending executes; nothing withdraws it.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CSendWarningAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
    void NotifyRecipient(CInGameIdler*) override {}
    // Not at war with each other, and no warning between them either way.
    bool IsStillValid() const override;
    // A diplomat, then valid.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    int32_t GetAcceptanceChance() const override { return 0; }
    // The warning from the action's date, whatever the answer, and its report.
    void Execute() override;
};
