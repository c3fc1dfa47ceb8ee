// CCallAllyAction: a call to arms: the recipient is asked to join the actor's war against an enemy
// ("versus"). Declarations of war send them to the defender's guarantors, warners and overlord and to
// both sides' allies; they travel without a diplomat. Accepting puts the recipient into the war on the
// actor's side (charged the stability of declaring when that side attacks); declining costs relations
// and prestige and ends its alliance with the actor.
#pragma once

#include <cstdint>

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"
#include "message/messagehandler.h"

class CWar;

class CCallAllyAction final : public CDiplomaticActionKind {
public:
    // As the factory makes it: every tag "---".
    CCallAllyAction() = default;
    CCallAllyAction(const CCountryTag& actor, const CCountryTag& recipient, const CCountryTag& versus,
                    const CZAMDate& date);

    // The base keys, then "versus".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override;
    // Inside a personal union the call is accepted at once; otherwise the call-to-arms dialog opens
    // while the recipient can still join.
    void NotifyRecipient(CZAMIdler* idler) override;
    std::string GetMessageKey() const override;
    // The enemy is not at war with the recipient, the actor's war with the enemy goes on and the
    // recipient is not in it.
    bool IsStillValid() const override;
    std::string GetDescription() const override;
    // "CALLNEWDESC" with the recipient's name; for a call to the attacking side, the stability the
    // recipient would pay for declaring (a missing casus belli left out).
    std::string GetNewDescription() const override;
    // Whole per cent, not clamped: below 0 always declined, 100 or more always accepted.
    int32_t GetAcceptanceChance() const override;
    // The strength term of the chance: each side's power raised to at least 1.000, then
    // whole(own / enemy x 25 - 25).
    static int32_t GetStrengthTerm(CFixedPoint own, CFixedPoint enemy);
    // The answer: accepted, the recipient joins; declined, it pays for refusing.
    void Execute() override;
    // The enemy the ally is called against.
    const CCountryTag& GetVersus() const { return m_versus; }
    void SetVersus(const CCountryTag& value) { m_versus = value; }

private:
    // The war of the actor's record about the enemy; none when they are not at war.
    CWar* FindWar() const;
    void Accept(CTextParameterList& parameters);
    void Decline(CTextParameterList& parameters);

    CCountryTag m_versus;
};
