// The declare-war action: one country (the actor) declares war on another (the recipient) at a date,
// with or without a casus belli. Executing it starts the war between the two.
#pragma once

#include <memory>

#include "diplomacy/diplomaticaction.h"

class CWar;

class CDeclareWarAction final : public CDiplomaticAction {
public:
    // As the factory makes it: both tags "---", no casus belli.
    CDeclareWarAction();
    CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                      bool casusBelli);

    bool HasCasusBelli() const { return m_casusBelli; }

    // A new war of the game state with the actor attacking and the recipient defending, its last
    // event the action's date and its name from the sides. None (logged) when either side has no
    // country, the two are the same, or they are at war already.
    CWar* Execute() const;

private:
    bool m_casusBelli = false;
};
