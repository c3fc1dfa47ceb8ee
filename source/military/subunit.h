// Sub-units: the regiments of an army and the ships of a navy. Each has a name, a home province, its
// unit type, a strength and a morale (1.000 when made) and a mercenary flag; a rebel regiment has no
// unit type and no home.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/fixedpoint.h"

class CProvince;
class CSubUnitDefinition;

class CSubUnit {
public:
    virtual ~CSubUnit() = default;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    CProvince* GetHome() const { return m_home; }
    void SetHome(CProvince* home) { m_home = home; }
    const CSubUnitDefinition* GetDefinition() const { return m_definition; }
    CFixedPoint GetStrength() const { return m_strength; }
    void SetStrength(CFixedPoint strength) { m_strength = strength; }
    CFixedPoint GetMorale() const { return m_morale; }
    // Clamped at 0.
    void SetMorale(CFixedPoint morale);
    bool IsMercenary() const { return m_mercenary; }

protected:
    CSubUnit(const CSubUnitDefinition* definition, bool mercenary) : m_definition(definition), m_mercenary(mercenary) {}

private:
    std::string m_name;
    CProvince* m_home = nullptr;
    const CSubUnitDefinition* m_definition;
    CFixedPoint m_strength = CFixedPoint::FromRaw(1000);
    CFixedPoint m_morale = CFixedPoint::FromRaw(1000);
    bool m_mercenary;
};

class CRegiment final : public CSubUnit {
public:
    explicit CRegiment(const CSubUnitDefinition* definition = nullptr, bool mercenary = false)
        : CSubUnit(definition, mercenary) {}
};

class CShip final : public CSubUnit {
public:
    explicit CShip(const CSubUnitDefinition* definition = nullptr, bool mercenary = false)
        : CSubUnit(definition, mercenary) {}
};
