// CGuaranteeAction: a guarantee of the recipient's independence: the actor becomes its guarantor for
// 7300 days. It needs no answer and takes effect when the command of its sending executes; nothing
// withdraws it.
#pragma once

#include "diplomacy/standingtieaction.h"

class CGuaranteeAction final : public CStandingTieAction {
public:
    using CStandingTieAction::CStandingTieAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    std::string GetMessageKey() const override;

protected:
    const SStandingTieKeys& GetKeys() const override;
    bool IsLinked(const CDiplomacyStatus& record) const override;
    bool IsOwn(const CDiplomacyStatus& record) const override;
    std::shared_ptr<CRelation> MakeTie() const override;
};
