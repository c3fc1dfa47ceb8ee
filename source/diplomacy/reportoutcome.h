// What the kinds of diplomatic action share when they tell and explain themselves: the outcome report
// by the local player's role, the checks on the actor's diplomat and their texts, and a localised text
// with the recipient's name.
#pragma once

#include <string>

#include "message/messagehandler.h"

class CCountry;
class CDiplomaticAction;

// The three message types of an outcome: the actor's player's, the recipient's player's, and an
// onlooker's that has discovered the actor's capital.
struct SOutcomeKeys {
    const char* actor;
    const char* recipient;
    const char* others;
};

// Posts the outcome of an action on this machine for its local player only: the parameters are the
// local player's message values, "ACTOR", "RECIPIENT", "MESSENGER" and then the extra ones. The
// actor's player reads its key at the recipient's capital, the recipient's player its key at the
// actor's capital (with the two names exchanged when asked), an onlooker that has discovered the
// actor's capital its key there; nobody else reads anything. A click centres the map on the
// province. Then a started game's map is recoloured.
void ReportOutcome(const CDiplomaticAction& action, const SOutcomeKeys& keys, const CTextParameterList& extra = {},
                   bool exchangeNamesForRecipient = false);
// The same message to the actor's player only (at the recipient's capital), then the recolouring.
void ReportToActor(const CDiplomaticAction& action, const char* key);

// The actor holds at least one whole diplomat.
bool HasDiplomat(const CCountry& actor);
// The first reason of every description: a diplomat of the actor under way to the recipient ("ENROUTE"
// with "DATE", the day its wait ends) or no diplomat ("NODIPLOMATS"); empty when neither holds.
std::string DiplomatCheckText(const CDiplomaticAction& action);
// The localised text of the key with "COUNTRY" = the recipient's name.
std::string TextWithRecipient(const CDiplomaticAction& action, const std::string& key);
// The localised text of the key formatted with the settings' parameters and nothing else.
std::string FormattedText(const std::string& key);
