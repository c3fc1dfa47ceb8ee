// One country's standing toward another, as far as movement and path finding ask about it: whether
// the two are at war, and whether the country's units may pass the other's land (alliance, military
// access, union or vassal ties, which diplomacy keeps).
#pragma once

#include "definitions/fixedpoint.h"

class CDiplomacyStatus {
public:
    bool HasWar() const { return m_war; }
    void SetWar(bool war) { m_war = war; }
    bool HasAccess() const { return m_access; }
    void SetAccess(bool access) { m_access = access; }
    CFixedPoint GetRelationValue() const { return m_relationValue; }
    void ChangeRelationValue(CFixedPoint delta) { m_relationValue += delta; }
    // An alliance links the two; the military-access flag (the province supply tells them apart).
    bool IsAllied() const { return m_allied; }
    void SetAllied(bool allied) { m_allied = allied; }
    bool HasMilitaryAccess() const { return m_militaryAccess; }
    void SetMilitaryAccess(bool access) { m_militaryAccess = access; }

private:
    bool m_war = false;
    bool m_access = false;
    CFixedPoint m_relationValue;
    bool m_allied = false;
    bool m_militaryAccess = false;
};
