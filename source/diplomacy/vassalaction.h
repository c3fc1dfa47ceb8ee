// CVassalAction: vassalisation offered (value 1), or a vassal tie ended (value 0): the overlord releases
// its vassal, or the vassal breaks free. An offer needs a royal marriage, an alliance and a relation of
// at least 190 with a recipient at peace that is nobody's subject; an ending needs the tie and no truce
// and executes at its first sending.
#pragma once

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

// What the chance of a vassalisation offer is made of: the recipient's record about the actor (a war, a
// union or vassal tie either way), both countries' province counts and stabilities, the actor's DIP,
// whether the recipient counts the actor as a neighbour, the capitals' distance and a computer-run
// actor.
struct SVassalChanceFacts {
    bool atWar = false;
    bool tied = false;
    int32_t actorProvinces = 0;
    int32_t recipientProvinces = 0;
    int32_t dip = 0;
    bool neighbour = false;
    CFixedPoint distance;
    bool computerActor = false;
    CFixedPoint actorStability;
    CFixedPoint recipientStability;
};

class CVassalAction final : public CDiplomaticActionKind {
public:
    using CDiplomaticActionKind::CDiplomaticActionKind;

    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // An offer: the recipient is no subject, the two hold no tie either way, and the offer is possible;
    // a release or break: no truce and a tie.
    bool IsStillValid() const override;
    // A diplomat, then the validity of its value.
    bool CanSend() const override;
    std::string GetDescription() const override;
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped: 0 at war, with a tie either way or when the actor owns fewer
    // provinces; else five times the actor's DIP, a quarter of the province difference, +20 for a
    // neighbour (else -10), less a fortieth of the capitals' distance and the recipient's province
    // count, +50 for a computer-run actor, and five per step of the actor's stability less the
    // recipient's.
    int32_t GetAcceptanceChance() const override;
    static int32_t ComputeChance(const SVassalChanceFacts& facts);
    // Accepted: the tie, the new vassal's ties with third countries ended; declined: -30 relation;
    // an ending (value 0): the tie ended with its costs. Reported by role.
    void Execute() override;

private:
    bool IsOfferPossible() const;
    void Accept();
    void EndTie();
};
