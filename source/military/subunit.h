// Sub-units: the regiments of an army and the ships of a navy. Each has a name, a home province, its
// unit type, a strength and a morale (1.000 when made) and a mercenary flag; a rebel regiment has no
// unit type and no home. A sub-unit knows its owner's tag and the unit that carries it.
//
// Sub-units are reference objects: a new regiment or ship takes a fresh id (AssignNewId) of the kind
// 40 from the game's object-id counter, which units share (CreateUnitObjectId).
//
// Saved form, written by the unit that holds it: "id", "name", "home" (the province id, 0 for none),
// "type" (the unit type's name, when it has one), "morale", "strength", "mercenary" = yes when hired.
// Owner and unit are not saved: the unit gives them again when it takes the sub-unit.
#pragma once

#include <cstdint>
#include <string>

#include "country/countrytag.h"
#include "definitions/fixedpoint.h"
#include "id/id.h"

class CProvince;
class CSubUnitDefinition;
class CUnit;

// The kind of the ids of new armies, navies, regiments and ships.
constexpr uint32_t UNIT_OBJECT_ID_TYPE = 40;
// The kind of the ids of the units and sub-units that effects raise; their numbers come from the
// same counter, so no two units share a number.
constexpr uint32_t EFFECT_UNIT_OBJECT_ID_TYPE = 43;
// The next id of the game's object-id counter: (kind, counter + 1); the counter moves on.
SObjectId CreateUnitObjectId(uint32_t kind = UNIT_OBJECT_ID_TYPE);
uint32_t GetUnitObjectIdCounter();
void SetUnitObjectIdCounter(uint32_t counter);

// A fixed-point count of men as the game shows it: the count goes through a 32-bit float (value /
// 1000, times 1000, cut toward zero), so it can come out one below the raw value (raw 1005 shows
// "1,004"). Below 1000 (negative counts too) the plain number; up to 99999 thousands, a comma and
// three digits ("12,050"); from 100000 on the thousands and "K" ("150K").
std::string FormatThousands(CFixedPoint value);

class CSubUnit : public CReferenceObject {
public:
    ~CSubUnit() override = default;

    // Registers under a fresh id of the game's object-id counter.
    bool AssignNewId() override;

    void WriteContents(CWriter& writer) const override;
    // "home" a province of the map (any other id leaves none); "type" a unit type (an unknown name
    // gives the null type, logged); "strength" kept within 0..1.000 and "morale" at 0 or more.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Registers under the id read (none read: not registered).
    void PostRead() override;
    virtual bool IsShip() const = 0;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    const CSubUnitDefinition* GetDefinition() const { return m_definition; }
    void SetDefinition(const CSubUnitDefinition* definition) { m_definition = definition; }
    CFixedPoint GetStrength() const { return m_strength; }
    void SetStrength(CFixedPoint strength) { m_strength = strength; }
    CFixedPoint GetMorale() const { return m_morale; }
    // Clamped at 0.
    void SetMorale(CFixedPoint morale);
    bool IsMercenary() const { return m_mercenary; }
    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    // The unit that carries it; none before it joins one.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }

protected:
    CSubUnit(const CSubUnitDefinition* definition, bool mercenary) : m_definition(definition), m_mercenary(mercenary) {}

private:
    std::string m_name;
    CProvince* m_home = nullptr;
    const CSubUnitDefinition* m_definition;
    CFixedPoint m_strength = CFixedPoint::FromRaw(1000);
    CFixedPoint m_morale = CFixedPoint::FromRaw(1000);
    bool m_mercenary;
    CCountryTag m_owner;
    CUnit* m_unit = nullptr;
};

class CRegiment final : public CSubUnit {
public:
    explicit CRegiment(const CSubUnitDefinition* definition = nullptr, bool mercenary = false)
        : CSubUnit(definition, mercenary) {}
    bool IsShip() const override { return false; }
};

class CShip final : public CSubUnit {
public:
    explicit CShip(const CSubUnitDefinition* definition = nullptr, bool mercenary = false)
        : CSubUnit(definition, mercenary) {}
    bool IsShip() const override { return true; }
};
