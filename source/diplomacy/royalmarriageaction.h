// CRoyalMarriageAction: a royal marriage offered (value 1) or broken (value 0). An accepted offer weds
// the two royal houses; a declined one costs relations and the actor's prestige; a break, which needs
// no answer, ends the marriage at once and costs the actor stability, prestige and relations.
#pragma once

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

class CGovernment;

// What the computer player weighs in a marriage offer, gathered from the two countries.
struct SMarriageChanceFacts {
    // The recipient's relation value toward the actor, whole points.
    int32_t value = 0;
    // The recipient holds a casus belli against the actor.
    bool casusBelli = false;
    // The actor owns fewer provinces than the recipient.
    bool smallerActor = false;
    bool actorAtWar = false;
    bool sameCultureGroup = false;
    bool sameReligion = false;
    // The recipient counts the actor as a neighbour.
    bool neighbours = false;
    CFixedPoint distance;
    int32_t actorMarriages = 0;
    int32_t recipientMarriages = 0;
    // The recipient is the emperor and the actor's capital lies in the empire.
    bool emperorWithinEmpire = false;
};

class CRoyalMarriageAction final : public CDiplomaticAction {
public:
    using CDiplomaticAction::CDiplomaticAction;

    std::string GetTitle() const override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // An offer while the two are not wed, a break while they are.
    bool IsStillValid() const override;
    // A diplomat; both governments allow royal marriages; one religion group; no diplomat under way;
    // neither a subject; not at war with each other.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent within 1..99.
    int32_t GetAcceptanceChance() const override;
    // The facts of the chance with the costly one, the distance between the capitals, at its best (0;
    // a distance is never negative): their chance is the most the real one can be, so a caller that
    // weighs many countries completes them only where that most could matter. False without both
    // countries (whose chance is 1).
    bool GetBestCaseChanceFacts(SMarriageChanceFacts& facts) const;
    // The costly facts found, for facts made by GetBestCaseChanceFacts.
    void CompleteChanceFacts(SMarriageChanceFacts& facts) const;
    static int32_t ComputeChance(const SMarriageChanceFacts& facts);
    // The most a chance can be (and the least is 1).
    static constexpr int32_t MostChance = 99;
    void Execute() override;

    // The government's "royal_marriage" flag, unless the first game-play setting is 1 or more.
    static bool AllowsRoyalMarriage(const CGovernment& government);
};
