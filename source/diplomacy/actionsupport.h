// What the kinds of diplomatic actions share: the three-way report of an outcome (the message goes to
// the local player's machine only, by the player's role: the actor, the recipient, or an onlooker who
// has discovered the actor's capital; then the map is recoloured) and the texts of their sending checks.
#pragma once

#include <string>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "message/messagehandler.h"

// The local player's country's message values with "ACTOR", "RECIPIENT" and "MESSENGER" added.
CTextParameterList MakeOutcomeParameters(const CCountryTag& actor, const CCountryTag& recipient);
// Posts the message of the local player's role (none for a player without a country): the actor's key
// at the recipient's capital, the recipient's key at the actor's capital, the onlookers' key at the
// actor's capital when the player has discovered it. The message names the actor first and the
// recipient second; a click centres the map on its province.
void PostOutcome(const CCountryTag& actor, const CCountryTag& recipient, const char* actorKey,
                 const char* recipientKey, const char* onlookerKey, CTextParameterList parameters);
// Asks the game screen to recolour the map once the game has started.
void RequestMapRecolouring();
// Both: the message with the three parameters (and the extra ones), then the recolouring.
void ReportOutcome(const CCountryTag& actor, const CCountryTag& recipient, const char* actorKey,
                   const char* recipientKey, const char* onlookerKey, const CTextParameterList& extra = {});

// The envoy texts that come first in a description: "ENROUTE" with "DATE" while an envoy of the actor is
// on its way to the recipient, else "NODIPLOMATS" when the actor has no whole diplomat; empty when
// neither applies (or the actor has no country).
std::string DiplomatCheckText(const CCountryTag& actor, const CCountryTag& recipient);
// Whether the actor holds at least one whole diplomat.
bool HasDiplomat(const CCountryTag& actor);
// The localised text of the key with "COUNTRY" = the country's name, formatted.
std::string LocaliseWithCountry(const char* key, const CCountryTag& country);
// The whole steps of a fixed-point value, truncated toward zero.
inline int32_t WholeSteps(CFixedPoint value) { return value.GetRaw() / 1000; }
