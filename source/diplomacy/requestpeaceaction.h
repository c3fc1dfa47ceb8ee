// CRequestPeaceAction: one party of a war proposes peace terms (a CPeaceOffer) to another. The
// recipient answers: a human through the peace dialog, the computer player by the acceptance chance;
// a recipient that controls no province accepts at once a computer player's request or a demand of
// value at most 100. An accepted request carries out the terms, restores trade and occupied land
// between the parties and takes them out of the war; a rejected one only tells the player, and costs
// the recipient stability when it refused a demand below what the war score allowed.
//
// Saved form: the base keys, then the terms as the block "terms". Every copy recomputes the terms'
// "better" flag.
#pragma once

#include <vector>

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/peaceoffer.h"

struct CTextParameter;

// What the computer player weighs in a peace request, gathered from the war and the two countries.
struct SPeaceChanceFacts {
    // The terms: their value, a demand, neither value nor annexation.
    int32_t value = 0;
    bool demand = false;
    bool valueFree = false;
    // The recipient's war score against the actor, whole points; its war resistance, 0..100.
    int32_t warScore = 0;
    int32_t resistance = 0;
    // Whole months since the war's last event and since it began.
    int32_t quietMonths = 0;
    int32_t age = 0;
    // The recipient counts the actor as a neighbour; it holds land of the actor.
    bool neighbours = false;
    bool occupying = false;
    CFixedPoint exhaustion;
    // The actor's provinces, each valued for the actor and for the recipient and halved, summed
    // (thousandths).
    int64_t provinceSum = 0;
};

class CRequestPeaceAction final : public CDiplomaticAction {
public:
    CRequestPeaceAction() = default;
    // Answer 0, value 1, a copy of the terms.
    CRequestPeaceAction(const CCountryTag& actor, const CCountryTag& recipient, const CPeaceOffer& offer,
                        const CZAMDate& date);

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // The peace: see the top of this file and requestpeaceaction.cpp.
    void Execute() override;
    // The reason it cannot be sent, or "DECWARDESC".
    std::string GetDescription() const override;
    std::string GetNewDescription() const override { return std::string(); }
    // A war with both sides, one of the two leading a side, the recipient not a subject whose overlord
    // fights the same war, neither party the claimant of a succession war of several parties.
    bool IsStillValid() const override;
    // A whole diplomat, valid, and no diplomat of the actor under way to the recipient.
    bool CanSend() const override;
    int32_t GetType() const override;
    // A copy whose "better" flag is recomputed.
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // Whole per cent; not clamped (below 0 never, above 100 always accepted). It uses one draw of the
    // computer player's generator when the war is young and even.
    int32_t GetAcceptanceChance() const override;
    bool NeedsAnswer() const override { return GetAnswer() == 0; }
    // Accepts at once for a recipient that controls no province (see the top), else opens the peace
    // dialog (kind 2).
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override { return "PEACE"; }

    // The chance from the facts, by the kind of terms: a value-free offer by the war's quiet and the
    // recipient's resistance and exhaustion, a demand by its value against the war score and
    // resistance, an offer by what it gives. A young war (under 6 to 9 months, one draw of the computer
    // player's generator) whose score lies within -9..9 gives 0. `settled` (when given) tells whether
    // the chance was decided before its formula: too early (0), or an exhausted recipient offered
    // nothing of value (100).
    static int32_t ComputeChance(const SPeaceChanceFacts& facts, bool* settled = nullptr);

    CPeaceOffer GetPeaceOffer() const { return m_offer; }
    CPeaceOffer& GetTerms() { return m_offer; }

protected:
    // The terms' "better" flag.
    void ClearRecomputed() override { m_offer.ClearBetter(); }

private:
    // The war of the actor's record about the recipient.
    CWar* GetWar() const;
    void Accept();
    void Reject();
    // The message of the outcome by the local player's role, with the sound for the actor.
    void Announce(bool accepted, const std::vector<CTextParameter>& parameters) const;

    CPeaceOffer m_offer;
};
