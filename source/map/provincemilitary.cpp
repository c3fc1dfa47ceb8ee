// The military side of a province: the units standing in it with their display order and shields, the battle and
// the siege under way, the military controller that follows from them and the owner areas it moves.
#include <algorithm>
#include <vector>

#include "application/ingameidler.h"
#include "gamestate/gamestate.h"
#include "map/ownerarea.h"
#include "map/port.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "message/messagehandler.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "persist/keywords.h"

// The first besieger holds military control while a siege with besiegers lasts; an expired siege,
// or one whose besieger list is empty, leaves it with the controller.
CCountryTag CProvince::GetMilitaryController() const {
    if (const std::shared_ptr<CSiegeCombat> siege = m_siege.lock()) {
        if (!siege->GetBesiegers().IsEmpty()) return siege->GetFirstBesieger();
    }
    return m_controller;
}

// Reads the military controller as it stands now, so the caller changes the siege or controller
// first and passes the tag it noted beforehand.
void CProvince::FollowMilitaryController(const CCountryTag& before, bool groups) {
    COwnerArea::UpdateForControlChange(*this, GetMilitaryController(), before);
    if (groups) RebuildAreaGroups();
}

void CProvince::AddUnit(CUnit* unit) {
    m_template.AddUnitShield(*unit);
    // A ship in port is also entered in the port's own list. It lies on land, so no sea zone's
    // blockade changes and the recount below is skipped.
    if (unit->IsNavy() && IsLand()) {
        if (m_port) m_port->AddUnit(unit);
        m_units.AddTail(unit);
        m_unitDisplayOrder.AddTail(unit);
        return;
    }
    if (unit->IsArmy() && IsSeaZone()) {
        // Carried by a fleet.
        m_units.AddTail(unit);
        m_unitDisplayOrder.AddTail(unit);
        return;
    }
    const CCurrentGameState* state = PeekCurrentGameState();
    // Index 0 is ruled out first, or a unit with that owner index would pass for the local
    // player's whenever the player tag has index 0 too.
    const bool local = state && unit->GetOwner().GetIndex() != 0 && unit->GetOwner() == state->GetPlayerTag();
    if (local) m_unitDisplayOrder.AddHead(unit);
    else m_unitDisplayOrder.AddTail(unit);
    m_units.AddTail(unit);
    // Comes after the unit has joined m_units, because the neighbours count their blockaders from
    // that list.
    UpdateSeaBlockades();
}

int32_t UnitOrderKeyword() {
    static const int32_t keyword = GetOrAddKeyword("unit_order");
    return keyword;
}

// Flat pairs of type and id in the order of m_units: three units give six numbers. Fewer than two
// units have no order to keep and give an empty list.
std::vector<int32_t> CProvince::GetUnitOrder() const {
    std::vector<int32_t> order;
    if (m_units.GetCount() < 2) return order;
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        order.push_back(static_cast<int32_t>(node->value->GetObjectId().type));
        order.push_back(static_cast<int32_t>(node->value->GetObjectId().id));
    }
    return order;
}

namespace {

// The list's units in the order given (type, id pairs), then the others in their own order.
std::vector<CUnit*> Reordered(const CUnitList& list, const std::vector<int32_t>& order) {
    std::vector<CUnit*> units;
    for (const auto* node = list.GetHead(); node; node = node->next) units.push_back(node->value);
    std::vector<CUnit*> placed;
    // Units A, B, C with an order naming C, an unknown unit and A come out as C, A, B. A last
    // number without its partner is ignored.
    for (size_t at = 0; at + 1 < order.size(); at += 2) {
        const SObjectId id{static_cast<uint32_t>(order[at]), static_cast<uint32_t>(order[at + 1])};
        const auto found = std::find_if(units.begin(), units.end(), [&id](const CUnit* unit) {
            return unit && unit->GetObjectId() == id;
        });
        if (found == units.end()) continue;
        // The slot is blanked once its unit is placed, so a pair named twice places it once and
        // the closing loop adds only units the order left out.
        placed.push_back(*found);
        *found = nullptr;
    }
    for (CUnit* unit : units)
        if (unit) placed.push_back(unit);
    return placed;
}

void Refill(CUnitList& list, const std::vector<CUnit*>& units) {
    list.RemoveAll();
    for (CUnit* unit : units) list.AddTail(unit);
}

}  // namespace

// The new sequence is built in full before Refill empties the list it was read from. An empty
// order leaves the sequence as it was, and the display order is not touched.
void CProvince::RestoreUnitOrder(const std::vector<int32_t>& order) {
    Refill(m_units, Reordered(m_units, order));
    if (m_port) Refill(*m_port, Reordered(*m_port, order));
}

void CProvince::RemoveUnit(CUnit* unit) {
    m_template.RemoveUnitShield(*unit);
    if (unit->IsNavy() && IsLand() && m_port) m_port->RemoveUnit(unit);
    m_units.Remove(m_units.FindNode(unit));
    m_unitDisplayOrder.Remove(m_unitDisplayOrder.FindNode(unit));
    UpdateSeaBlockades();
}

// Unlike RemoveUnit, this leaves the unit's shield and the neighbours' blockade flags as they are.
void CProvince::ForgetUnit(CUnit* unit) {
    if (m_port) m_port->RemoveUnit(unit);
    m_units.Remove(m_units.FindNode(unit));
    m_unitDisplayOrder.Remove(m_unitDisplayOrder.FindNode(unit));
}

void CProvince::PromoteUnit(CUnit* unit) {
    BringUnitToFront(unit);
}

// Moves the unit in the display order only; m_units, from which GetUnitOrder reads, keeps its
// sequence. A unit not held here is ignored.
void CProvince::BringUnitToFront(CUnit* unit) {
    auto* node = m_unitDisplayOrder.FindNode(unit);
    if (!node) return;
    m_unitDisplayOrder.Remove(node);
    m_unitDisplayOrder.AddHead(unit);
}

// Does nothing on land. For a sea zone, each adjacent province recounts the ships that blockade
// its port.
void CProvince::UpdateSeaBlockades() {
    const CCurrentGameState* state = PeekCurrentGameState();
    if (IsLand() || !state) return;
    for (const SAdjacency& adjacency : m_template.GetAdjacencies()) {
        CProvince* neighbour = state->GetProvince(adjacency.neighbour);
        if (neighbour && neighbour->GetId() == adjacency.neighbour) neighbour->UpdateBlockade();
    }
}

// A battle still alive keeps its place; a new one is taken only once the old has expired.
void CProvince::SetCombat(const std::shared_ptr<CCombat>& combat) {
    if (m_combat.expired()) m_combat = combat;
}

void CProvince::SetSiege(const std::shared_ptr<CSiegeCombat>& siege) {
    // Noted before m_siege changes, since the old military controller can't be worked out
    // afterwards. With controller 5 and first besieger 9, the index goes from 5 to 9 and the owner
    // areas follow.
    const CCountryTag before = GetMilitaryController();
    m_siege = siege;
    // The under-siege modifier depends on m_siege, so the rebuild follows the assignment.
    RecalculateModifier();
    m_template.SetRedraw(true);
    if (GetMilitaryController().GetIndex() != before.GetIndex()) FollowMilitaryController(before, true);
}

void CProvince::ClearSiege() {
    const CCountryTag before = GetMilitaryController();
    m_siege.reset();
    m_template.SetRedraw(true);
    if (GetMilitaryController().GetIndex() != before.GetIndex()) FollowMilitaryController(before, true);
}

bool CProvince::OnBattleMessageClicked(const CMessage& message) {
    // The local shared pointer keeps the battle alive while the call below uses pointers to its
    // unit lists.
    const std::shared_ptr<CCombat> combat = GetCombat();
    OnFightMessageClicked(message, combat ? &combat->GetAttackers() : nullptr, combat ? &combat->GetDefenders() : nullptr);
    return false;
}

bool CProvince::OnSiegeMessageClicked(const CMessage& message) {
    const std::shared_ptr<CSiegeCombat> siege = GetSiege();
    OnFightMessageClicked(message, siege ? &siege->GetBesiegers() : nullptr, siege ? &siege->GetDefenders() : nullptr);
    return false;
}

void CProvince::OnFightMessageClicked(const CMessage& message, CUnitList* attackers, CUnitList* defenders) {
    const CCurrentGameState* state = PeekCurrentGameState();
    CZAMIdler* screen = m_listener;
    if (!state || !screen) return;
    const CCountryTag& player = state->GetPlayerTag();
    if (player.GetIndex() == 0) return;
    CUnitList* mine = nullptr;
    CUnitList* theirs = nullptr;
    // The message's first tag is matched with the attackers and its second with the defenders; a
    // player who is neither gets no reaction.
    if (message.GetFirstTag() == player) {
        mine = attackers;
        theirs = defenders;
    } else if (message.GetSecondTag() == player) {
        mine = defenders;
        theirs = attackers;
    } else {
        return;
    }
    // No list means the fight is already over, so the click shows the province instead.
    if (!mine) {
        screen->ClearSelection();
        screen->CenterOnProvince(*this);
        screen->AddToSelection(*this);
        return;
    }
    // Selects the player's first unit on their side; if only allies stand there, the first unit of
    // the other side is selected.
    for (CUnit* unit : *mine) {
        if (unit->GetOwner() == player) {
            screen->AddToSelection(*unit);
            return;
        }
    }
    if (theirs && !theirs->IsEmpty()) screen->AddToSelection(*theirs->GetHead()->value);
}
