// CAllianceAction: an alliance offered (value 1) or cancelled (value 0). Its conditions, chance and outcome come with its own rules.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CAllianceAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
    std::string GetMessageKey() const override;
};
