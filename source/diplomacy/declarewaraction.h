// The declare-war action: one country (the actor) declares war on another (the recipient). It needs
// no answer: executing it charges the attacker the stability its broken ties cost, starts the war with
// the actor attacking and the recipient defending (the war is then in their status records), changes
// relations, prestige and badboy, gives the defender's friends casus belli, ends the ties, loans and
// access between the two, calls the defender's guarantors, warners, overlord and allies and the
// attacker's allies to arms, and tells the local player.
//
// A forced declaration (the "war" effect, the succession-war command) costs no stability; every copy
// of a declaration (the command's, a pending list's) is unforced.
#pragma once

#include <string>
#include <vector>

#include "definitions/fixedpoint.h"
#include "diplomacy/diplomaticaction.h"

class CCountry;

class CDeclareWarAction final : public CDiplomaticActionKind {
public:
    // As the factory makes it: both tags "---", not forced.
    CDeclareWarAction() = default;
    CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date, bool forced);

    bool IsForced() const { return m_forced; }

    // The stability the actor pays for the declaration (1.000 a step) and one explanation line per
    // charge appended to the text; ignoreMissingCb leaves out the charge for a missing casus belli.
    void GetStabilityCost(CFixedPoint& cost, std::string& text, bool ignoreMissingCb) const;
    // Charges the country the cost: stability lowered (a cost above 0.900), then a revolt roll in each
    // of its provinces with the steps that stability could not absorb as bonus. Those steps, negated
    // (0 when stability absorbed it all).
    static int32_t ChargeStability(CCountry& country, CFixedPoint cost);

    // The declaration. A declaration on itself, on no country or on a country the actor is at war with
    // already is refused with a log line and changes nothing.
    void Execute() override;
    // No war and no alliance between the two.
    bool IsStillValid() const override;
    // A diplomat at hand and none on its way to the recipient; no war, alliance or union between the
    // two; stability of at least -2; not on the rebels; no regent; not a junior union partner; a
    // subject only on its own overlord.
    bool CanSend() const override;
    // The first reason that it cannot be sent, else "WARDESC".
    std::string GetDescription() const override;
    // "DECWARREQDESC" with the recipient's name, then the lines of the stability cost.
    std::string GetNewDescription() const override;
    int32_t GetType() const override;
    // The base fields only: a copy is never forced and has called nobody.
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override { return false; }
    std::string GetMessageKey() const override { return "WAR"; }

    // Calls to arms from the caller to each of its allies not at war with the enemy; the recipient's
    // allies already called as guarantors or warners are passed over.
    void CallAllies(const CCountryTag& caller, const CCountryTag& enemy);

private:
    void PostMessage() const;

    bool m_forced = false;
    std::vector<CCountryTag> m_calledAllies;
};

// Sends a call to arms from the caller to the called country against the enemy, dated today: its
// command is executed at once, which delivers it to the called country's pending list.
void SendCallToArms(const CCountryTag& caller, const CCountryTag& called, const CCountryTag& enemy);
// The holder's casus belli against the target are used up: out of its record and out of the
// diplomacy register, so that a saved game does not bring them back.
void UseUpCasusBelli(CCountry& holder, const CCountryTag& target);
