// CTradeAgreementAction: a trade agreement offered (value 1) or cancelled (value 0). The recipient
// answers an offer; a cancel ends the agreement when it is sent, and an answer to it changes nothing.
#pragma once

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

// What the computer player weighs in a trade agreement offer, gathered from the two countries.
struct STradeChanceFacts {
    // The recipient's record about the actor shows a war.
    bool atWar = false;
    // The recipient's relation value toward the actor, whole points.
    int32_t value = 0;
    int32_t recipientAgreements = 0;
    int32_t actorAgreements = 0;
    bool sameReligionGroup = false;
    // The actor's trade efficiency is greater than the recipient's.
    bool actorTradesBetter = false;
    CFixedPoint distance;
};

class CTradeAgreementAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // An offer: no agreement and no war between them; a cancel: an agreement.
    bool IsStillValid() const override;
    // A diplomat, none under way, then valid.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped.
    int32_t GetAcceptanceChance() const override;
    // The facts of the chance with the costly ones at their best: the distance between the capitals
    // at 0 (a distance is never negative) and the actor trading better. Their chance is the most the
    // real one can be, so a caller that weighs many countries completes them only where that most
    // could matter. False without both countries (whose chance is 0).
    bool GetBestCaseChanceFacts(STradeChanceFacts& facts) const;
    // The costly facts found, for facts made by GetBestCaseChanceFacts.
    void CompleteChanceFacts(STradeChanceFacts& facts) const;
    static int32_t ComputeChance(const STradeChanceFacts& facts);
    void Execute() override;
};
