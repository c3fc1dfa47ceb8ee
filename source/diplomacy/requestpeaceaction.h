// CRequestPeaceAction: a request for peace between two countries at war. Its conditions, chance and outcome come with its own rules.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CRequestPeaceAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
    std::string GetMessageKey() const override;
};
