// Sub-units: the regiments of an army and the ships of a navy. Each has a name, a home province, its
// unit type, a strength and a morale (1.000 when made) and a mercenary flag; a rebel regiment has no
// unit type and no home. A sub-unit knows its owner's tag and the unit that carries it.
//
// Sub-units are reference objects: a new regiment or ship takes a fresh id (AssignNewId) of the kind
// 40 from the game's object-id counter, which units share (CreateUnitObjectId).
//
// Combat books losses on a sub-unit in two steps: AddPendingLosses during the day, ApplyPendingLosses
// at its end. The target of a sub-unit in combat is held by its id, so a target that is gone reads
// as none.
//
// Saved form, written by the unit that holds it: "id", "name", "home" (the province id, only when it
// has one: rebel regiments have none), "type" (the unit type's name, when it has one), "morale",
// "strength", "mercenary" = yes when hired, and a ship's "target" = { id } while it has one, so that a
// naval battle goes on as it was. Owner, unit and pending losses are not saved: the unit gives owner
// and unit again when it takes the sub-unit.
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
    // gives the null type, logged); "strength" and "morale" as read, without limits.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Registers under the id read (none read: not registered).
    void PostRead() override;
    virtual bool IsShip() const = 0;
    bool IsRegiment() const { return !IsShip(); }
    // The owner's land morale for a regiment, naval morale for a ship; 0 without an owner.
    virtual CFixedPoint GetMaxMorale() const = 0;
    // The strength as the game shows it: a regiment's men (FormatThousands), a ship's per cent.
    virtual std::string GetStrengthText() const = 0;
    // Head count of a full sub-unit per 1.000 of strength: 1000 men for a regiment, one ship.
    virtual CFixedPoint GetSizeModifier() const = 0;
    // The localised tooltip: name, size, morale, type and the type's values.
    virtual std::string GetTooltipText() const = 0;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    const CSubUnitDefinition* GetDefinition() const { return m_definition; }
    // The type, the strength, the morale and the mercenary flag tell the unit that carries the
    // sub-unit of their changes (CUnit::NoteSubUnitChanged).
    void SetDefinition(const CSubUnitDefinition* definition);
    CFixedPoint GetStrength() const { return m_strength; }
    // Held to 0..1.000.
    void SetStrength(CFixedPoint strength);
    CFixedPoint GetMorale() const { return m_morale; }
    // Clamped at 0.
    void SetMorale(CFixedPoint morale);
    // Below the maximum, 30 per cent of the maximum is added; a morale above it is lowered to it.
    void RecoverMorale(CFixedPoint maximum);
    // Strength of at least 0.001.
    bool IsAlive() const { return m_strength.GetRaw() >= 1; }
    bool IsMercenary() const { return m_mercenary; }
    void SetMercenary(bool mercenary);

    // --- Losses of a combat day ---
    void AddPendingLosses(CFixedPoint strength, CFixedPoint morale);
    CFixedPoint GetPendingStrengthLoss() const { return m_pendingStrengthLoss; }
    CFixedPoint GetPendingMoraleLoss() const { return m_pendingMoraleLoss; }
    // Whether the pending strength loss would take the strength below 0.
    bool WouldBeDestroyed() const;
    // Takes the pending losses (each at most what is left) off strength and morale and clears them;
    // the head count lost (a regiment's men, a ship's share of a ship).
    CFixedPoint ApplyPendingLosses();

    // --- Combat ---
    // The enemy sub-unit it engages; none clears it. GetTarget finds it by id: none once it is gone.
    void SetTarget(const CSubUnit* target);
    CSubUnit* GetTarget() const;
    const SObjectId& GetTargetId() const { return m_target; }
    void SetTargetId(const SObjectId& target) { m_target = target; }
    // The owner's fire (false) or shock (true) technology value of the sub-unit's category.
    CFixedPoint GetTechnologyValue(bool shock) const;
    // One regiment's room for a transport ship, none for anything else.
    int32_t GetTransportCapacity() const;
    // An evaluation of the sub-unit: morale share of the maximum (reshaped by bands with the curve
    // flag), times strength, times one plus the type's four combat values (for regiments times the
    // owner's technology), times the leader's fire and shock bonus and 0.900 with the nine-tenths flag.
    CFixedPoint GetCombatValue(bool moraleCurve, bool nineTenths) const;
    const CCountryTag& GetOwner() const { return m_owner; }
    void SetOwner(const CCountryTag& owner) { m_owner = owner; }
    // The unit that carries it; none before it joins one.
    CUnit* GetUnit() const { return m_unit; }
    void SetUnit(CUnit* unit) { m_unit = unit; }

protected:
    CSubUnit(const CSubUnitDefinition* definition, bool mercenary) : m_definition(definition), m_mercenary(mercenary) {}

private:
    // The carrying unit's kept sums are to be worked out again.
    void TellUnit() const;

private:
    std::string m_name;
    CProvince* m_home = nullptr;
    const CSubUnitDefinition* m_definition;
    CFixedPoint m_strength = CFixedPoint::FromRaw(1000);
    CFixedPoint m_morale = CFixedPoint::FromRaw(1000);
    bool m_mercenary;
    CCountryTag m_owner;
    CUnit* m_unit = nullptr;
    CFixedPoint m_pendingStrengthLoss;
    CFixedPoint m_pendingMoraleLoss;
    SObjectId m_target;
};

class CRegiment final : public CSubUnit {
public:
    explicit CRegiment(const CSubUnitDefinition* definition = nullptr, bool mercenary = false)
        : CSubUnit(definition, mercenary) {}
    bool IsShip() const override { return false; }
    CFixedPoint GetMaxMorale() const override;
    std::string GetStrengthText() const override;
    CFixedPoint GetSizeModifier() const override { return CFixedPoint(1000); }
    std::string GetTooltipText() const override;
};

class CShip final : public CSubUnit {
public:
    explicit CShip(const CSubUnitDefinition* definition = nullptr, bool mercenary = false)
        : CSubUnit(definition, mercenary) {}
    bool IsShip() const override { return true; }
    CFixedPoint GetMaxMorale() const override;
    std::string GetStrengthText() const override;
    CFixedPoint GetSizeModifier() const override { return CFixedPoint(1); }
    std::string GetTooltipText() const override;
};
