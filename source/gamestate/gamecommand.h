// The common part of the game's commands: the country a command acts for, and the sender check that
// the host makes before it relays a client's command. A client may order only for a country that one
// of its player entries holds; a class that a client never sends (the daily tick) says so, and the
// host's own machine may send anything. Nothing of this travels: the wire form is the command base's.
#pragma once

#include <cstdint>

#include "country/countrytag.h"
#include "net/command.h"

class CGameCommand : public CCommand {
public:
    // Built with the class's type id, in the ordered stream (not asynchronous).
    explicit CGameCommand(int32_t typeId) : CCommand(typeId, 0, false, 0, 0) {}

    // The country the command acts for (for a unit's order the unit's owner); "---" for a command
    // that acts for none.
    virtual CCountryTag GetActingCountry() const { return CCountryTag(); }
    // Whether a client machine may send the command at all.
    virtual bool IsClientAllowed() const { return true; }

    // The host's machine always; a client when the class allows clients and, for a command that acts
    // for a country, when one of the client's player entries holds that country.
    bool IsAllowedFrom(uint32_t senderMachineId) const override;
};
