// CGuaranteeAction: a guarantee of the recipient's independence. Its conditions, chance and outcome come with its own rules.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CGuaranteeAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
};
