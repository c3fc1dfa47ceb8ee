// The declare-war action: one country (the actor) declares war on another (the recipient) at a date,
// with or without a casus belli. Executing it starts the war between the two; the war is then found in
// the actor's status record about the recipient.
#pragma once

#include "diplomacy/diplomaticaction.h"

class CDeclareWarAction final : public CDiplomaticActionKind {
public:
    // As the factory makes it: both tags "---", no casus belli.
    CDeclareWarAction() = default;
    CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                      bool casusBelli);

    bool HasCasusBelli() const { return m_casusBelli; }

    // A new war of the game state with the actor attacking and the recipient defending, its last
    // event the action's date and its name from the sides. None (logged) when either side has no
    // country, the two are the same, or they are at war already.
    void Execute() override;
    int32_t GetType() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    bool NeedsAnswer() const override { return false; }
    std::string GetMessageKey() const override { return "WAR"; }

private:
    bool m_casusBelli = false;
};
