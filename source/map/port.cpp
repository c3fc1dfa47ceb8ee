// Ports.
#include "map/port.h"

#include <algorithm>
#include <vector>

#include "gamestate/gamestate.h"
#include "map/maptext.h"
#include "military/unit.h"

// Answers for the port through the unit at the head of its list, read only once the list is known
// not to be empty, and reorders that list on selection so that repeated selections step through
// the local player's units.
bool CPort::CanSelect() const {
    return !IsEmpty() && GetHead()->value->CanSelect();
}

void CPort::GetTooltipText(CTooltipText& tooltip) const {
    if (!IsEmpty()) GetHead()->value->GetTooltipText(tooltip);
    else tooltip.text += LocalizeMapText("PORT");
}

void CPort::OnSelected(CSelection& selection) {
    selection.Remove(selection.FindNode(this));
    SetSelected(false);
    if (IsEmpty()) return;
    if (GetCount() > 1) {
        std::vector<CUnit*> units(begin(), end());
        // With A and C the player's, A, B, C turns into B, C, A and then C, A, B, so C is
        // selected.
        std::rotate(units.begin(), units.begin() + 1, units.end());
        const CCountryTag player = GetCurrentGameState().GetPlayerTag();
        std::stable_partition(units.begin(), units.end(), [&player](const CUnit* unit) { return unit->GetOwner() == player; });
        RemoveAll();
        for (CUnit* unit : units) AddTail(unit);
    }
    SelectionAdd(selection, *GetHead()->value);
}
