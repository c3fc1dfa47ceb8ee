// CDemandAnnexationAction: an overlord's demand that its vassal be annexed. Its conditions, chance and outcome come with its own rules.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CDemandAnnexationAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
    std::string GetMessageKey() const override;
};
