// The orders that regroup a country's regiments and ships: disbanding a unit or one regiment, merging
// units, reinforcing them, moving a regiment or ship to another unit and pooling the strength of a
// unit's weakened regiments. Units travel as their object ids ("unit", "sub_unit") and are looked up
// again when the order runs; an id that names nothing, or names an object of another kind, makes the
// order do nothing.
//
// Each order acts for the owner of the units it names, and only on units of that one country: an
// order that names units of two countries is refused, so a client holding one country cannot reach
// another's units by listing them beside its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "country/countrytag.h"
#include "gamestate/gamecommand.h"
#include "gamestate/unitcommands.h"
#include "id/objectreference.h"
#include "persist/keywordids.h"

class CCountry;
class CProvince;
class CSubUnit;
class CUnit;

// Disbands a whole army or fleet: the owner's player hears "disband_unit" and reads "DISBAND"; a
// fleet disbanded at sea loses its admiral with it, in port he stays in the owner's service.
class CDisbandCommand final : public CUnitCommand {
public:
    explicit CDisbandCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_DISBAND_UNIT, unit) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The owner allows it (CCountry::CanDisband).
    bool IsValid() const override;
    void Execute() override;
};

// Pools the strength of the unit's weakened regiments of one type and pay: each takes from the later
// ones until it is whole; a regiment left with nothing is disbanded.
class CConsolidateCommand final : public CUnitCommand {
public:
    explicit CConsolidateCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_CONSOLIDATE, unit) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    bool IsValid() const override;
    void Execute() override;
};

// Disbands one regiment or ship of a unit that neither fights nor besieges.
class CDisbandRegimentCommand final : public CGameCommand {
public:
    explicit CDisbandRegimentCommand(const CSubUnit* subUnit = nullptr);

    // "sub_unit", then the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    CCountryTag GetActingCountry() const override;
    bool IsValid() const override;
    void Execute() override;

private:
    CObjectReference<CSubUnit> m_subUnit;
};

// The orders of several units: one "unit" per unit, in the order given.
class CUnitListCommand : public CGameCommand {
public:
    // More references than this in one order are passed over (and logged) when read.
    static constexpr size_t MaxUnits = 256;

    CUnitListCommand(int32_t typeId, const std::vector<const CUnit*>& units);

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    // The owner of the last unit named; "---" while it is not found.
    CCountryTag GetActingCountry() const override;

    size_t GetUnitCount() const { return m_units.size(); }

protected:
    // Every unit named, in order, when every one is found, none is named twice and all have one
    // owner; empty otherwise.
    std::vector<CUnit*> FindUnits() const;

private:
    std::vector<CObjectReference<CUnit>> m_units;
};

// Merges the units into the first: the others hand over their regiments or ships, the armies they
// carry and, when it rates higher, their leader, and are deleted. Armies and fleets do not mix.
class CMergeCommand final : public CUnitListCommand {
public:
    explicit CMergeCommand(const std::vector<const CUnit*>& units = {}) : CUnitListCommand(KEYWORD_MERGE_UNITS, units) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The owner allows the merge (CCountry::CanMergeUnits) and the units are all armies or all fleets.
    bool IsValid() const override;
    void Execute() override;
};

// Asks for reinforcements; the order is checked like any other and changes nothing.
class CReinforceCommand final : public CUnitListCommand {
public:
    explicit CReinforceCommand(const std::vector<const CUnit*>& units = {}) : CUnitListCommand(KEYWORD_REINFORCE, units) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The owner allows it (CCountry::AreUnitsOutOfCombat).
    bool IsValid() const override;
    void Execute() override {}
};

// Moves a regiment or ship into the destination unit. A client-only transfer is the reorganisation
// view's preview on the other machines: the machine holding the session's authority ignores it.
class CTransferSubUnitCommand final : public CGameCommand {
public:
    CTransferSubUnitCommand() : CTransferSubUnitCommand(SObjectId(), nullptr, false) {}
    CTransferSubUnitCommand(const SObjectId& destination, const CSubUnit* subUnit, bool clientOnly);

    // "unit" (the destination's id), "sub_unit", "client_only" when set, then the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The destination's owner.
    CCountryTag GetActingCountry() const override;
    // Checked when it runs.
    bool IsValid() const override { return true; }
    void Execute() override;

    bool IsClientOnly() const { return m_clientOnly; }

private:
    SObjectId m_destination;
    CObjectReference<CSubUnit> m_subUnit;
    bool m_clientOnly;
};
