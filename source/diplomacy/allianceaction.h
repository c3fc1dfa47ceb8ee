// CAllianceAction: an alliance offered (value 1) or cancelled (value 0). An accepted offer allies the
// two and pleases the recipient; a declined one sours it; a cancel, which needs no answer, ends the
// alliance at once and costs relations and prestige.
#pragma once

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

// What the computer player weighs in an alliance offer, gathered from the two countries.
struct SAllianceChanceFacts {
    // The recipient's relation value toward the actor, whole points.
    int32_t value = 0;
    bool sameReligion = false;
    bool sameReligionGroup = false;
    // The recipient counts the actor as a neighbour; some country borders both (found only for two
    // that are not neighbours, the only ones it matters to).
    bool neighbours = false;
    bool commonNeighbour = false;
    // The actor has a computer player; the two capitals lie on one continent.
    bool actorHasAI = false;
    bool sameContinent = false;
    bool married = false;
    bool actorAtWar = false;
    bool sameGovernment = false;
    // The recipient is the actor's vassal; the two are in a personal union.
    bool vassal = false;
    bool personalUnion = false;
    // The recipient holds a standing casus belli against the actor.
    bool casusBelli = false;
    CFixedPoint distance;
    int32_t recipientProvinces = 0;
    // The allies of each, those bound to it by a union or vassal tie left out.
    int32_t recipientAllies = 0;
    int32_t actorAllies = 0;
    // The entries common to both kings' threat lists, when both countries are computer-run.
    int32_t commonThreats = 0;
};

class CAllianceAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // An offer: no alliance and no war between them; a cancel: an alliance, no war between them and
    // neither at war with anyone. Either: the actor no subject, a subject recipient only the actor's.
    bool IsStillValid() const override;
    // A diplomat, none under way, no cancel inside a personal union, then valid.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped.
    int32_t GetAcceptanceChance() const override;
    // The facts of the chance with the costly ones at their best: the distance between the capitals
    // at 0 (a distance is never negative), no allies on either side, and every threat of the actor's
    // king common to both (when both are computer-run). Their chance is the most the real one can be,
    // so a caller that weighs many countries completes them only where that most could matter. False
    // without both countries (whose chance is 0).
    bool GetBestCaseChanceFacts(SAllianceChanceFacts& facts) const;
    // The costly facts found, for facts made by GetBestCaseChanceFacts.
    void CompleteChanceFacts(SAllianceChanceFacts& facts) const;
    // The completion in three parts, cheapest first: the allies counted, then the common threats,
    // then the distance measured. Each part leaves the facts after it at their best, so the chance
    // after each lies between the best case's and the whole one, and a caller goes on only where it
    // could still matter.
    void CountChanceAllies(SAllianceChanceFacts& facts) const;
    void CountChanceThreats(SAllianceChanceFacts& facts) const;
    void MeasureChanceDistance(SAllianceChanceFacts& facts) const;
    static int32_t ComputeChance(const SAllianceChanceFacts& facts);
    void Execute() override;
    // The country's allies whose status toward it holds no union or vassal tie.
    static int32_t CountLooseAllies(const CCountry& country);
};
