// CRoyalMarriageAction: a royal marriage offered (value 1) or broken (value 0). Its conditions, chance and outcome come with its own rules.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CRoyalMarriageAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    std::string GetTitle() const override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
    std::string GetMessageKey() const override;
};
