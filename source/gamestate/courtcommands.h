// The court and recruitment commands: hiring and dismissing advisors, sending a colonist, choosing a
// preferred unit type, ordering a building, recruiting a regiment or ship (mercenaries included),
// creating a unit outright and cancelling a recruitment. Each acts for one country (a building for
// its province's owner), saved under "country" as its letters; letters that name no country read as
// the null tag, and a command for the null tag is never valid.
//
// Commands arrive from the network and from saved games: validity re-checks at execution time every
// object the execution touches (the province in the map's range, the reference of its class, the ids
// to register unused), so a stale or hostile command does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "gamestate/gamecommand.h"
#include "id/objectreference.h"
#include "persist/records.h"

class CAdvisor;
class CBuilding;
class CCountry;
class CMilitaryConstruction;
class CProvince;
class CSubUnitDefinition;

// The common part: the acting country, and the check of the ids that new objects take.
class CCourtCommand : public CCountryCommand {
public:
    using CCountryCommand::CCountryCommand;

protected:
    static CProvince* FindProvince(int32_t provinceId) { return FindMapProvince(provinceId); }
    // An id that a new object may take: not (0, 0) and nothing registered under it yet.
    static bool IsFreshId(const SObjectId& objectId);
};

// Hires an advisor into a seat, or (with no advisor) dismisses the one in the seat. A seat is a
// position in the country's advisor list.
class CChangeAdvisorCommand final : public CCourtCommand {
public:
    CChangeAdvisorCommand() : CCourtCommand(KEYWORD_CHANGE_ADVISOR, CCountryTag()) {}
    CChangeAdvisorCommand(const CCountryTag& country, const CAdvisor* advisor, int32_t seat);

    // "index", then "advisor" only while the advisor exists.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country and a seat of 0 or more; a dismissal is then always valid; a hiring needs an
    // advisor in the pools and a free seat (or the seat of one in the list).
    bool IsValid() const override;
    // Dismissal: the seat's advisor back to the pools, the null advisor appended. Hiring: out of the
    // pools, the seat's advisor back to them, the new one appended; a human-run country pays
    // EXPENSECOURT of the hiring cost.
    void Execute() override;

    const SObjectId& GetAdvisorId() const { return m_advisor.GetObjectId(); }
    int32_t GetSeat() const { return m_seat; }

private:
    CAdvisor* FindAdvisor() const;

    CObjectReference<CAdvisor> m_advisor;
    int32_t m_seat = 0;
};

// Sends a colonist from the capital to a province.
class CSendColonistCommand final : public CCourtCommand {
public:
    CSendColonistCommand() : CCourtCommand(KEYWORD_SEND_COLONIST, CCountryTag()) {}
    CSendColonistCommand(const CCountryTag& country, int32_t provinceId)
        : CCourtCommand(KEYWORD_SEND_COLONIST, country), m_province(provinceId) {}

    // "location" after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A province of the map without a pending construction, unowned or the country's own, and
    // CCountry::CanSendColonist.
    bool IsValid() const override;
    // The colony construction with the travel time, one colonist of the pool, EXPENSECOL of the cost.
    void Execute() override;

    int32_t GetProvinceId() const { return m_province; }

private:
    int32_t m_province = 0;
};

// Chooses the preferred unit type of the type's category.
class CChangePreferedUnit final : public CCourtCommand {
public:
    CChangePreferedUnit() : CCourtCommand(KEYWORD_CHANGE_PREFERED_UNIT, CCountryTag()) {}
    CChangePreferedUnit(const CCountryTag& country, const CSubUnitDefinition* type)
        : CCourtCommand(KEYWORD_CHANGE_PREFERED_UNIT, country), m_type(type) {}

    // "unit" (the type's name) after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A type among those the country's technology enabled.
    bool IsValid() const override;
    void Execute() override;

    const CSubUnitDefinition* GetUnitType() const { return m_type; }

private:
    const CSubUnitDefinition* m_type = nullptr;
};

// Orders a building in a province; the province's owner pays.
class CConstructBuildingCommand final : public CGameCommand {
public:
    CConstructBuildingCommand() : CGameCommand(KEYWORD_CONSTRUCTBUILDING) {}
    CConstructBuildingCommand(const CBuilding* building, int32_t provinceId)
        : CGameCommand(KEYWORD_CONSTRUCTBUILDING), m_building(building), m_province(provinceId) {}

    // The base keys, "building" (the database index) and "province".
    void WriteContents(CWriter& writer) const override;
    // A "building" that names no entry of the database (or the null building) reads as none.
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The province's owner (the null tag for a province out of range).
    CCountryTag GetActingCountry() const override;
    // A building, a province of the map with a real owner and no pending construction; a human-run
    // owner needs the cost in the treasury.
    bool IsValid() const override;
    // The construction, its cost booked (a computer-run owner pays at most its treasury, never below
    // 0) under EXPENSEMAN or, from "fort1" on, EXPENSEFORT.
    void Execute() override;

    const CBuilding* GetBuilding() const { return m_building; }
    int32_t GetProvinceId() const { return m_province; }

private:
    CCountry* FindOwner() const;

    const CBuilding* m_building = nullptr;
    int32_t m_province = -1;
};

// Recruits a regiment or ship in a province, or hires a mercenary one at once. The ids the new unit
// and its regiment take are made when the command is made, so every machine registers the same.
class CConstructUnitCommand final : public CCourtCommand {
public:
    CConstructUnitCommand() : CCourtCommand(KEYWORD_BUILDUNIT, CCountryTag()) {}
    // A mercenary province of 0 or less is stored as -1 (not a mercenary).
    CConstructUnitCommand(const CCountryTag& country, const CSubUnitDefinition* type, int32_t provinceId,
                          int32_t mercenaryProvinceId, const SObjectId& unitId, const SObjectId& regimentId);

    // "province", "unit" (the type's name), "id", "regiment" and "mercenary" after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // PIR and NAT always. Otherwise a type, a province of the map that the country owns, two unused
    // ids, the country's treasury for the cost; a mercenary needs a company offered to the
    // country's technology group; a regular recruit CCountry::CanBuildUnitIn and a province that
    // takes the type.
    bool IsValid() const override;
    // A mercenary is raised at once; a recruit is queued, costing the country one regiment's
    // manpower and war exhaustion for a land type. The cost is booked under EXPENSEARMY or
    // EXPENSEFLEET.
    void Execute() override;

    const CSubUnitDefinition* GetUnitType() const { return m_type; }
    int32_t GetProvinceId() const { return m_province; }
    int32_t GetMercenaryProvinceId() const { return m_mercenaryProvince; }
    const SObjectId& GetUnitId() const { return m_unitId; }
    const SObjectId& GetRegimentId() const { return m_regimentId; }

private:
    bool IsMercenary() const { return m_mercenaryProvince > 0; }

    const CSubUnitDefinition* m_type = nullptr;
    int32_t m_province = -1;
    int32_t m_mercenaryProvince = -1;
    SObjectId m_unitId;
    SObjectId m_regimentId;
};

// Creates an empty army or navy in a province under a given id. The host issues it (pirates); one
// marked client-only is skipped on the machine with the session's authority.
class CCreateUnitCommand final : public CCourtCommand {
public:
    CCreateUnitCommand() : CCourtCommand(KEYWORD_CREATE_UNIT, CCountryTag()) {}
    CCreateUnitCommand(const CCountryTag& country, int32_t provinceId, const SObjectId& unitId, bool naval,
                       bool clientOnly)
        : CCourtCommand(KEYWORD_CREATE_UNIT, country), m_province(provinceId), m_unitId(unitId), m_naval(naval),
          m_clientOnly(clientOnly) {}

    // "province", "id", then "navy" and "client_only" when set.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // Only the host creates units.
    bool IsClientAllowed() const override { return false; }
    // A real country, a province of the map and an unused id.
    bool IsValid() const override;
    void Execute() override;

    int32_t GetProvinceId() const { return m_province; }
    const SObjectId& GetUnitId() const { return m_unitId; }
    bool IsNaval() const { return m_naval; }
    bool IsClientOnly() const { return m_clientOnly; }

private:
    int32_t m_province = -1;
    SObjectId m_unitId;
    bool m_naval = false;
    bool m_clientOnly = false;
};

// Cancels the recruitment at a position of a province's queue of units, refunding half the cost.
class CCancelUnitConstructionCommand final : public CCourtCommand {
public:
    CCancelUnitConstructionCommand() : CCourtCommand(KEYWORD_CANCEL_UNIT, CCountryTag()) {}
    CCancelUnitConstructionCommand(const CCountryTag& country, const CSubUnitDefinition* type, int32_t provinceId,
                                   int32_t position)
        : CCourtCommand(KEYWORD_CANCEL_UNIT, country), m_type(type), m_province(provinceId), m_position(position) {}

    // "province", "unit" (the type's name) and "count" (the queue position) after the country.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A real country, a type, a province of the map and a position of 0 or more.
    bool IsValid() const override;
    // The country's own recruitment of the type at the position (counting the province's military
    // constructions from 0) is removed: half the current cost back, and a land regiment's manpower.
    void Execute() override;

    const CSubUnitDefinition* GetUnitType() const { return m_type; }
    int32_t GetProvinceId() const { return m_province; }
    int32_t GetPosition() const { return m_position; }

private:
    const CSubUnitDefinition* m_type = nullptr;
    int32_t m_province = -1;
    int32_t m_position = 0;
};

// The prototypes of these commands, in the registry's order.
void RegisterCourtCommandPrototypes();
