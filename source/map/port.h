// The port of a coastal land province: where the navies of the province lie, and the link to the sea
// zone that ships enter from it. Selecting a port selects a ship in it: the local player's next one.
#pragma once

#include <cstdint>
#include <string>

#include "map/selectable.h"
#include "military/unitlist.h"

class CPort : public CUnitList, public CSelectable {
public:
    explicit CPort(int32_t seaZone) : m_seaZone(seaZone) {}

    // The sea zone the port opens onto.
    int32_t GetSeaZone() const { return m_seaZone; }
    // Only the province adds and removes its navies.
    void AddUnit(CUnit* unit) { AddTail(unit); }
    void RemoveUnit(CUnit* unit) { Remove(FindNode(unit)); }

    int32_t GetSelectableType() const override { return SELECTABLE_PORT; }
    // When the port holds units and its first one may be selected.
    bool CanSelect() const override;
    // The first unit's tooltip, or the text of "PORT" for an empty port.
    void GetTooltipText(CTooltipText& tooltip) const override;
    // Replaces itself in the selection by a ship: the first, after the first has gone to the back and
    // the ships of other countries behind the local player's.
    void OnSelected(CSelection& selection) override;
    void OnDeselected() override {}
    bool OnTargetProvince(CProvince&, bool) override { return false; }
    std::string GetName() const override { return "port"; }

private:
    int32_t m_seaZone;
};
