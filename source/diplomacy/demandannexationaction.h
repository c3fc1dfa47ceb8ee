// CDemandAnnexationAction: an overlord's demand that its vassal, held loyal for more than ten years, be
// annexed; on acceptance the overlord inherits the vassal whole (CCountry::Annex).
#pragma once

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

// What the chance of a demand of annexation is made of: a war in the recipient's record about the actor,
// the actor's relation value toward it, the recipient's stability, the actor's badboy, the months of
// the tie (none without one), both province counts and the actor's DIP.
struct SAnnexationChanceFacts {
    bool atWar = false;
    CFixedPoint relation;
    CFixedPoint recipientStability;
    CFixedPoint actorBadboy;
    bool tied = false;
    int32_t tieMonths = 0;
    int32_t actorProvinces = 0;
    int32_t recipientProvinces = 0;
    int32_t dip = 0;
};

class CDemandAnnexationAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    // A vassal tie lasts this many days before a demand may follow.
    static constexpr int32_t LeastTieDays = 3650;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // The actor is the recipient's overlord.
    bool IsStillValid() const override;
    // A diplomat; a recipient that is only the actor's subject, at peace, of the actor's religion group;
    // a relation of at least 190 and a tie older than ten years.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped: 0 at war or below a relation of 190; else 5 (10, 15 or 25 as the
    // recipient's stability falls below 0, -1 and -2), less the actor's badboy, plus the tie's age in
    // 24-month steps less 10 (at most +10), less 25 per province the recipient owns beyond the actor,
    // plus three times the actor's DIP.
    int32_t GetAcceptanceChance() const override;
    static int32_t ComputeChance(const SAnnexationChanceFacts& facts);
    // Accepted: the report, then the actor inherits the recipient; declined: the report and, for a
    // human actor, -50 relation.
    void Execute() override;

private:
    // Whether today is later than the tie's start plus ten years.
    bool IsTieOldEnough() const;
};
