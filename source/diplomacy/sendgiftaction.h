// CSendGiftAction: a gift of money, which needs no answer. Its cost comes from the sizes of both
// countries and the recipient ruler's diplomatic skill and is computed again when the gift is handed
// over; what it buys in relation value is drawn from the synchronised generator and grows with the
// actor ruler's diplomatic skill.
#pragma once

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

class CSendGiftAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    // "SENDGIFTTITLE" with "COST".
    std::string GetTitle() const override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    std::string GetMessageKey() const override;
    void NotifyRecipient(CZAMIdler*) override {}
    // While the two are not at war.
    bool IsStillValid() const override;
    // A diplomat, a treasury that covers the cost, no war between them.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    int32_t GetAcceptanceChance() const override { return 0; }
    // The cost paid (it may take the treasury below 0), the relation gained and the report.
    void Execute() override;

    // The cost in ducats: 20 x (the cities' ratio x the actor's size) x (1 + 0.1 x the recipient ruler's
    // DIP), within 6.600..60.000.
    CFixedPoint GetGiftCost() const;
    static CFixedPoint ComputeGiftCost(int32_t actorCities, int32_t recipientCities, int32_t recipientDip);
    // The relation gained for the draws (0..24 and 0..2) with the actor ruler's DIP.
    static CFixedPoint ComputeGain(int32_t firstDraw, int32_t dip, int32_t secondDraw);
};
