// The unit and leader commands: recruiting a general, admiral, conquistador or explorer; making the
// monarch a general; putting a leader at the head of a unit or taking him off; ordering a unit to
// march; stopping it; and storming the fortress it besieges. A unit's order acts for the unit's
// owner, which the host's sender check compares with the client's countries.
//
// Units and leaders are named by their ids only: a reference resolves at execution time to an object
// of its own class, or to nothing, so a stale or hostile id never reaches an object of another kind.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "country/countrytag.h"
#include "gamestate/gamecommand.h"
#include "id/objectreference.h"
#include "military/leader.h"

class CCountry;
class CProvince;
class CUnit;

// Recruiting a leader, or the monarch becoming one: the acting country and the template whose
// values the new leader takes.
class CLeaderCommand : public CCountryCommand {
public:
    CLeaderCommand(int32_t typeId, const CCountryTag& country);
    CLeaderCommand(const CLeaderCommand& other);

    // The base keys, "country", then "leader" with the template's block.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    const CLeader& GetTemplate() const { return m_template; }

protected:
    CLeader& Template() { return m_template; }

private:
    CLeader m_template;
};

class CCreateLeaderCommand final : public CLeaderCommand {
public:
    CCreateLeaderCommand() : CLeaderCommand(KEYWORD_CREATE_LEADER, CCountryTag()) {}
    // A template of the type (0 general, 1 admiral, 2 conquistador, 3 explorer).
    CCreateLeaderCommand(const CCountryTag& country, int32_t type);

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // CCountry::CanRecruitLeader of the template's type.
    bool IsValid() const override;
    // A new leader with a monarch name, skills rolled from the tradition (army for land leaders, navy
    // otherwise) x 100; one unit of the pool used, EXPENSELEADERS of the cost, and the tradition
    // multiplied by 1 - military define 31.
    void Execute() override;
};

class CConvertKingCommand final : public CLeaderCommand {
public:
    CConvertKingCommand() : CLeaderCommand(KEYWORD_CONVERT_KING, CCountryTag()) {}
    // A general named after the country's monarch.
    explicit CConvertKingCommand(const CCountryTag& country);

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // CCountry::CanConvertMonarchToGeneral.
    bool IsValid() const override;
    // A general rolled from (0.5 + army tradition / 2) x 100 / 9 x the monarch's MIL, linked to the
    // monarch; nothing paid.
    void Execute() override;
};

// The common part of the orders to one unit: "unit" as an id block, by default written before the
// base keys.
class CUnitCommand : public CGameCommand {
public:
    CUnitCommand(int32_t typeId, const CUnit* unit);

    void WriteContents(CWriter& writer) const override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    // The unit's owner; the null tag while the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    void HandleToken(CReader& reader, int32_t kind) override;

    const SObjectId& GetUnitId() const { return m_unit.GetObjectId(); }

protected:
    // The unit, when the id names one.
    CUnit* FindUnit() const;
    void WriteUnit(CWriter& writer) const;

private:
    CObjectReference<CUnit> m_unit;
};

// Puts a leader at the head of a unit; a leader that does not resolve takes the unit's leader away.
class CAssignLeaderCommand final : public CUnitCommand {
public:
    CAssignLeaderCommand() : CUnitCommand(KEYWORD_ASSIGN_LEADER, nullptr) {}
    CAssignLeaderCommand(const CUnit* unit, const CLeader& leader);

    // The base keys, "leader" while the leader exists, then "unit".
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The unit resolves, and a leader that resolves is in its owner's list of leaders.
    bool IsValid() const override;
    // The leader leaves the unit it led (which keeps none) and leads this one.
    void Execute() override;

    const SObjectId& GetLeaderId() const { return m_leader.GetObjectId(); }

private:
    CLeader* FindLeader() const;

    CObjectReference<CLeader> m_leader;
};

// Orders a unit to a province: a new route from where it stands (clear), or a leg after its current
// destination.
class CMoveOrderCommand final : public CUnitCommand {
public:
    CMoveOrderCommand() : CUnitCommand(KEYWORD_MOVE_ORDER, nullptr) {}
    // The location is the province the unit stands in.
    CMoveOrderCommand(const CUnit* unit, int32_t provinceId, bool clear);

    // "unit", "province", "location", "clear" when set, then the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The unit resolves, the target is a province of the map and a path leads there.
    bool IsValid() const override;
    void Execute() override;

    int32_t GetProvinceId() const { return m_province; }
    int32_t GetLocationId() const { return m_location; }
    bool IsClear() const { return m_clear; }

private:
    int32_t m_province = 0;
    bool m_clear = false;
    int32_t m_location = 0;
};

class CCancelMovementCommand final : public CUnitCommand {
public:
    explicit CCancelMovementCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_CANCEL_MOVEMENT, unit) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    bool IsValid() const override { return FindUnit() != nullptr; }
    // CUnit::StopMovement.
    void Execute() override;
};

class CAssaultCommand final : public CUnitCommand {
public:
    explicit CAssaultCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_ASSAULT, unit) {}

    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // A besieging unit whose siege does not assault yet.
    bool IsValid() const override;
    void Execute() override;
};

// The prototypes of the leader commands (create_leader, convert_king, assign_leader), then those of
// the movement commands (move_order, cancel_movement, assault), each at its place in the registry.
void RegisterLeaderCommandPrototypes();
void RegisterMovementCommandPrototypes();
