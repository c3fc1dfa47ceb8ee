// Battles and sieges.
#include "military/combat.h"

#include "military/unit.h"

CCountryTag CSiegeCombat::GetFirstBesieger() const {
    const auto* head = m_besiegers.GetHead();
    return head ? head->value->GetOwner() : CCountryTag();
}
