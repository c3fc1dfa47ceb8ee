// The orders a unit carries out where it stands, and the renames: attacking the natives of the
// province, burning or seizing an enemy colony it holds, and renaming a unit or one of its regiments
// or ships. Units travel as their object ids and are looked up again when the order runs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "definitions/fixedpoint.h"
#include "gamestate/reorganisecommands.h"

// The natives of the unit's province rise against it.
class CAttackNativesCommand final : public CUnitCommand {
public:
    explicit CAttackNativesCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_ATTACK_NATIVES, unit) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // CCountry::CanUnitAttackNatives of the owner.
    bool IsValid() const override;
    void Execute() override;
};

// Burns the colony the unit holds: the burner's badboy rises, the province is left empty, unowned and
// uncontrolled.
class CBurnColonyCommand final : public CUnitCommand {
public:
    explicit CBurnColonyCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_BURN_COLONY, unit) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // CCountry::CanUnitTakeColony of the owner.
    bool IsValid() const override;
    void Execute() override;
};

// Seizes the colony (or, from a religion that allows annexing, the city) the unit holds for its
// owner. Only countries that people play gain or lose badboy by it.
class CSeizeColonyCommand final : public CUnitCommand {
public:
    explicit CSeizeColonyCommand(const CUnit* unit = nullptr) : CUnitCommand(KEYWORD_SEIZE_COLONY, unit) {}
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // CCountry::CanSeizeColony of the owner.
    bool IsValid() const override;
    void Execute() override;
};

// The badboy that burning or seizing the colony of the province costs the country: a tenth per
// hundred people (at least one hundred), times the religions' annex factor.
CFixedPoint GetColonyInfamy(const CProvince& province, const CCountry& country);

class CRenameUnitCommand final : public CUnitCommand {
public:
    CRenameUnitCommand() : CUnitCommand(KEYWORD_RENAME_UNIT, nullptr) {}
    CRenameUnitCommand(const CUnit* unit, std::string name)
        : CUnitCommand(KEYWORD_RENAME_UNIT, unit), m_name(std::move(name)) {}

    // "unit", "name", then the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    bool IsValid() const override;
    void Execute() override;

    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

class CRenameSubUnitCommand final : public CGameCommand {
public:
    CRenameSubUnitCommand() : CRenameSubUnitCommand(nullptr, std::string()) {}
    CRenameSubUnitCommand(const CSubUnit* subUnit, std::string name);

    // "sub_unit", "name", then the base keys.
    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    int32_t GetType() const override { return GetTypeId(); }
    bool IsSessionCommand() const override { return false; }
    std::unique_ptr<CCommand> Clone(const std::string& sourceName) const override;
    // The owner of the regiment or ship.
    CCountryTag GetActingCountry() const override;
    bool IsValid() const override;
    void Execute() override;

    const std::string& GetName() const { return m_name; }

private:
    CObjectReference<CSubUnit> m_subUnit;
    std::string m_name;
};
