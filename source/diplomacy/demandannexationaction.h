// CDemandAnnexationAction: an overlord's demand that its vassal, held loyal for more than ten years, be
// annexed; on acceptance the overlord inherits the vassal whole (CCountry::Annex).
#pragma once

#include "diplomacy/diplomaticaction.h"

class CDemandAnnexationAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    // A vassal tie lasts this many days before a demand may follow.
    static constexpr int32_t LeastTieDays = 3650;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CInGameIdler* idler) override;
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
    // Accepted: the report, then the actor inherits the recipient; declined: the report and, for a
    // human actor, -50 relation.
    void Execute() override;

private:
    // Whether today is later than the tie's start plus ten years.
    bool IsTieOldEnough() const;
};
