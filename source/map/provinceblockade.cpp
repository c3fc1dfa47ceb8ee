// The blockade of a province: hostile ships in the sea zone of its port. Its least form: a unit
// blockades when it stands still, is not retreating and its owner is at war with the province's
// controller; the technology that allows blockades comes with the military.
#include "country/country.h"
#include "gamestate/gamestate.h"
#include "map/port.h"
#include "map/province.h"
#include "military/unit.h"

void CProvince::UpdateBlockade() {
    const CCurrentGameState* state = PeekCurrentGameState();
    CProvince* sea = m_port && state ? state->GetProvince(m_port->GetSeaZone()) : nullptr;
    if (!m_owner.IsValid() || !sea || sea->GetId() != m_port->GetSeaZone()) {
        m_blockaded = false;
        return;
    }
    int32_t ships = 0;
    for (const CUnit* unit : sea->GetUnits()) {
        const CCountry* owner = unit->GetOwner().GetCountry();
        if (unit->IsMoving() || unit->IsRetreating() || !owner || unit->GetOwner().GetIndex() == 0 ||
            !owner->IsAtWarWith(m_controller))
            continue;
        ships += unit->GetSubUnitCount();
    }
    m_blockaded = ships >= 1;
    if (CCountry* owner = m_owner.GetCountry()) owner->UpdateBlockadeShare();
}
