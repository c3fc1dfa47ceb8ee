// Battles and sieges in their least form: the units of each side. A province holds its battle and its
// siege by weak pointer; the besiegers of a siege give the province's military controller. The
// fighting itself comes with the combat manager.
#pragma once

#include "country/countrytag.h"
#include "military/unitlist.h"

class CCombat {
public:
    virtual ~CCombat() = default;
    // The attacking side, then the defending side.
    CUnitList& GetAttackers() { return m_attackers; }
    CUnitList& GetDefenders() { return m_defenders; }

private:
    CUnitList m_attackers;
    CUnitList m_defenders;
};

class CSiegeCombat {
public:
    virtual ~CSiegeCombat() = default;
    CUnitList& GetBesiegers() { return m_besiegers; }
    // The owner of the first besieger; the null tag while there is none.
    CCountryTag GetFirstBesieger() const;

private:
    CUnitList m_besiegers;
};
