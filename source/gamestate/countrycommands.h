// The country commands that change a country's standing on the map: releasing a country as a vassal,
// letting a country discover a province, moving the capital and renaming a province (the succession
// war has a file of its own). Countries travel as their letters and read back through the country
// database; letters that name no country read as the null tag, which no command accepts.
//
// The validity checks re-check at execution time everything the execution relies on: real and
// distinct countries, province ids of the map, and the rules of each command.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "gamestate/economiccommands.h"
#include "gamestate/gamecommand.h"
#include "message/messagehandler.h"

class CCountry;
class CProvince;

// The country of a real tag (not "---", not "XXX", a country of the game); none otherwise.
CCountry* FindRealCountry(const CCountryTag& tag);
// Whether the local player's country knows the province: always while the terra incognita is off.
bool IsDiscoveredByLocalPlayer(const CProvince* province);
// Posts a message of the type: the local player's message values first, then the parameters given;
// a click turns the map to the message's province (none: the first country's capital).
void PostCountryMessage(const char* type, const CTextParameterList& parameters, const CCountryTag& first,
                        int32_t provinceId = 0);

// The overlord releases the country as its vassal: the released country's cores that the overlord owns
// and holds (its capital excepted) pass to it (the overlord's badboy falls by one for each unless the
// released country's faith allows annexing), it declares its independence, becomes the overlord's
// vassal at the best relation (in place of any tie the two held), takes the overlord's government in place of a religious one and, with
// made-up rulers, a new ruler.
void ReleaseAsVassal(CCountry& overlord, CCountry& released);

// Releases `from` as a vassal of `to`: the cores of `from` that `to` owns and holds (its capital
// excepted) pass to `from`, which becomes `to`'s vassal.
class CCreateVassalCommand final : public CGameCommand {
public:
    CCreateVassalCommand() : CCreateVassalCommand(CCountryTag(), CCountryTag()) {}
    CCreateVassalCommand(const CCountryTag& from, const CCountryTag& to)
        : CGameCommand(KEYWORD_CREATEVASSAL), m_from(from), m_to(to) {}

    // The base keys, then "from" and "to" as letters.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return KEYWORD_CREATEVASSAL; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // Two distinct real countries, the released one owning no province yet and no subject of a third
    // country (refused with a log line: a sender cannot give a vassal a second overlord).
    bool IsValid() const override;
    // The provinces, the overlord's badboy (unless the released country's faith annexes), the vassal
    // tie, relations at their best, a religious government passed on, a new ruler under made-up
    // rulers, both countries' statistics.
    void Execute() override;
    // The overlord releases.
    CCountryTag GetActingCountry() const override { return m_to; }

    const CCountryTag& GetFrom() const { return m_from; }
    const CCountryTag& GetTo() const { return m_to; }

private:
    CCountryTag m_from;
    CCountryTag m_to;
};

// The country learns of a province (recorded in the province's history, no message).
class CDiscoverCommand final : public CCountryCommand {
public:
    CDiscoverCommand() : CDiscoverCommand(CCountryTag(), -1) {}
    CDiscoverCommand(const CCountryTag& country, int32_t provinceId)
        : CCountryCommand(KEYWORD_DISCOVERCOMMAND, country), m_province(provinceId) {}

    // "province" after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country and a province of the map that it does not know yet.
    bool IsValid() const override;
    void Execute() override;

    int32_t GetProvinceId() const { return m_province; }

private:
    int32_t m_province;
};

// Moves the capital to a core province ("location").
class CMoveCapitalCommand final : public CLocationCommand {
public:
    CMoveCapitalCommand() : CMoveCapitalCommand(CCountryTag(), 0) {}
    CMoveCapitalCommand(const CCountryTag& country, int32_t provinceId)
        : CLocationCommand(KEYWORD_MOVE_CAPITAL, country, provinceId) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country at peace, a province of the map that is one of its cores and not yet its
    // capital; a country a person plays needs stability above 1.000.
    bool IsValid() const override;
    // The capital, EXPENSEMAN of economy define 27 for a country a person plays, stability less economy
    // define 26 for every country, statistics and modifier, "CAPITALMOVED" / "CAPITALMOVEDOTHER".
    void Execute() override;
};

// Gives a province a new name and asks the map for its new label.
class CChangeProvinceNameCommand final : public CGameCommand {
public:
    CChangeProvinceNameCommand() : CChangeProvinceNameCommand(std::string(), 0) {}
    CChangeProvinceNameCommand(std::string name, int32_t provinceId)
        : CGameCommand(KEYWORD_CHANGE_PROVINCE_NAME), m_name(std::move(name)), m_province(provinceId) {}

    // The base keys, then "name" and "location".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return KEYWORD_CHANGE_PROVINCE_NAME; }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // Any name for any province of the map.
    bool IsValid() const override;
    void Execute() override;
    // The province's owner ("---" for a province of nobody or an id off the map): a client may rename
    // only a province that its country owns, never one of nobody.
    CCountryTag GetActingCountry() const override;

    const std::string& GetName() const { return m_name; }
    int32_t GetProvinceId() const { return m_province; }

private:
    std::string m_name;
    int32_t m_province;
};

// Registers the prototypes of the country commands (the succession war among them) in the registry's
// order: vassals, succession wars, discovery, capital, province names.
void RegisterCountryCommandPrototypes();
