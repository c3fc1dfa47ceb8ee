// The common part of the game's commands: the country a command acts for, and the sender check that
// the host makes before it relays a client's command. A client may order only for a country that one
// of its player entries holds, never for no country; a class that a client never sends (the daily
// tick) says so, and the host's own machine may send anything. Nothing of this travels: the wire
// form is the command base's.
//
// Most commands act for one country named under "country" (CCountryCommand); letters that name no
// country read as the null tag, and the null tag or "XXX" acts for none.
#pragma once

#include <cstdint>
#include <string>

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

    // The host's machine always; a client when the class allows clients and one of the client's player
    // entries holds the acting country. A command that acts for none is the host's alone; the session
    // commands that a client may send (set_controller, playerconnected, pausegame) check their sender
    // themselves.
    bool IsAllowedFrom(uint32_t senderMachineId) const override;
};

class CCountry;
class CProvince;

// The common part of the commands that act for one country: the country and its "country" key (its
// letters) after the base keys.
class CCountryCommand : public CGameCommand {
public:
    CCountryCommand(int32_t typeId, const CCountryTag& country) : CGameCommand(typeId), m_country(country) {}

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    CCountryTag GetActingCountry() const override { return m_country; }

    const CCountryTag& GetCountryTag() const { return m_country; }

protected:
    // The acting country of the game; none for the null tag, "XXX" or an index of no country.
    CCountry* FindCountry() const;

private:
    CCountryTag m_country;
};

// Reads a quoted tag: letters that name no country give the null tag.
void ReadCountryTag(CReader& reader, CCountryTag& tag);
// The province of a land or sea id of the map (1 up to the province count); none otherwise, and
// none before the game state exists.
CProvince* FindMapProvince(int32_t provinceId);
