// What a country allows of the orders that regroup its units: disbanding one, and moving a regiment or
// ship from one unit to another.
#include "country/country.h"

#include "military/subunit.h"
#include "military/unit.h"

bool CCountry::CanDisband(const CUnit& unit) const {
    return unit.GetOwner() == m_tag && !unit.IsInCombat();
}

bool CCountry::CanTransferSubUnit(const CSubUnit& subUnit, const CUnit& destination) const {
    if (destination.GetOwner() != m_tag || subUnit.GetOwner() != m_tag) return false;
    if (destination.IsInCombat()) return false;
    // A regiment belongs in an army and a ship in a fleet.
    if ((dynamic_cast<const CRegiment*>(&subUnit) != nullptr) != destination.IsArmy()) return false;
    const CUnit* from = subUnit.GetUnit();
    if (!from) return true;
    if (from->IsInCombat()) return false;
    return from->GetLocation() == destination.GetLocation();
}
