// The declare-war action: one country (the actor) declares war on another (the recipient) at a date,
// with or without a casus belli. Executing it starts the war between the two.
#pragma once

#include <memory>

#include "country/countrytag.h"
#include "definitions/zamdate.h"

class CWar;

class CDeclareWarAction {
public:
    CDeclareWarAction(const CCountryTag& actor, const CCountryTag& recipient, const CZAMDate& date,
                      bool casusBelli)
        : m_actor(actor), m_recipient(recipient), m_date(date), m_casusBelli(casusBelli) {}

    const CCountryTag& GetActor() const { return m_actor; }
    const CCountryTag& GetRecipient() const { return m_recipient; }
    const CZAMDate& GetDate() const { return m_date; }
    bool HasCasusBelli() const { return m_casusBelli; }

    // A new war of the game state with the actor attacking and the recipient defending, its last
    // event the action's date and its name from the sides. None (logged) when either side has no
    // country, the two are the same, or they are at war already.
    CWar* Execute() const;

private:
    CCountryTag m_actor;
    CCountryTag m_recipient;
    CZAMDate m_date;
    bool m_casusBelli;
};
