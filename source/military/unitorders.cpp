// What a unit does with orders: the player's move order on the map, the test whether it may go to a
// province, its path and stopping, its siege, and its leader.
#include <algorithm>

#include "country/country.h"
#include "gamestate/gamestate.h"
#include "gamestate/unitcommands.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/zamgraphics.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/leader.h"
#include "military/unit.h"
#include "log/logstream.h"
#include "random/random.h"
#include "sound/sound.h"

namespace {

// Restarting is skipped while the sound still plays, so quick repeated clicks do not stack copies
// of it. A negative id, like a missing sound system, leaves the call silent.
void PlayOnce(const char* name) {
    CSound* sound = GetSound();
    const int id = FindSoundId(name, true);
    if (sound && id >= 0 && !sound->IsPlaying(id)) sound->Play(id);
}

}  // namespace

// Changes nothing in the unit itself. True means a command was posted, either a cancel or a move
// order; false means the click had no effect beyond the projection and the sound.
bool CUnit::OnTargetProvince(CProvince& province, bool append) {
    if (!m_mapInterface || m_subUnits.empty() || m_retreating) return false;
    // Targeting the province the unit stands in means "stay here". The exception is an appended
    // order on a moving unit, where that province is a real waypoint: the path may lead away and
    // come back.
    if (&province == m_location && !(append && IsMoving())) {
        m_mapInterface->PostCommand(std::make_unique<CCancelMovementCommand>(this));
        return true;
    }
    const CCountryTag& player = GetCurrentGameState().GetPlayerTag();
    // Index 0 is no country, so an ownerless unit makes no sound even if the player tag is empty
    // too.
    const bool own = m_owner.GetIndex() != 0 && m_owner == player;
    const bool legal = CanMoveTo(province);
    if (IsSelected()) {
        if (CZAMGraphics* graphics = m_mapInterface->GetGraphics()) {
            CMapModel& projection =
                graphics->CreateObjectOfType(legal ? "legal_selection_projection" : "illegal_selection_projection");
            graphics->AddProvinceModel(province.GetId(), projection, 0);
        }
    }
    if (!legal) {
        if (own) PlayOnce("illegal_moveorder");
        return false;
    }
    m_mapInterface->PostCommand(std::make_unique<CMoveOrderCommand>(this, province.GetId(), !append));
    if (own) PlayOnce(IsNavy() ? "navy_move" : "army_move");
    return true;
}

bool CUnit::CanMoveTo(const CProvince& province) const {
    if (!CanEnter(province)) return false;
    // An army at sea can land only in a province bordering its sea zone. Moves on to another sea
    // zone are not limited here.
    if (IsArmy() && m_location && m_location->IsSeaZone() && province.IsLand() &&
        !province.GetTemplate().IsNeighbour(m_location->GetId())) {
        return false;
    }
    if (IsInCombat() && !province.IsDiscoveredBy(m_owner)) return false;
    // A fleet waits for the armies on board that are still on their way.
    if (const CNavy* navy = IsNavy() ? static_cast<const CNavy*>(this) : nullptr) {
        for (const auto* node = navy->GetCarriedArmies().GetHead(); node; node = node->next)
            if (!node->removed && node->value->IsMoving()) return false;
    }
    return true;
}

// Returns nullptr without a game state and for ids outside 1 to count - 1; with 100 provinces, 1
// to 99 pass. Id 0 is no province.
CProvince* CUnit::FindMapProvince(int32_t id) {
    const CCurrentGameState* state = PeekCurrentGameState();
    return state && id > 0 && id < state->GetProvinceCount() ? state->GetProvince(id) : nullptr;
}

// Removed nodes can still be linked in the list, so the first live one is the next step. An empty
// path gives nullptr.
CProvince* CUnit::GetNextProvince() const {
    const auto* head = m_path.GetHead();
    while (head && head->removed) head = head->next;
    return head ? FindMapProvince(head->value) : nullptr;
}

Point CUnit::GetMapPosition() const {
    if (!m_location) return Point();
    const CProvinceTemplate& place = m_location->GetTemplate();
    if (IsNavy() && m_location->IsLand()) return place.GetPortPosition().GetPoint();
    return place.GetUnitPosition();
}

CProvince* CUnit::GetDestination() const {
    const auto* tail = m_path.GetTail();
    while (tail && tail->removed) tail = tail->previous;
    return tail ? FindMapProvince(tail->value) : nullptr;
}

// Leaves the siege, then the combat, and only then edits the path. With replace set, path must not
// be the unit's own m_path, which is emptied before the copy.
void CUnit::AddMovement(const CList<int32_t>& path, bool replace) {
    if (std::shared_ptr<CSiegeCombat> siege = GetSiege()) {
        siege->RemoveUnit(*this, false);
        // The local shared pointer keeps the siege alive through these calls. When this was the
        // last attacking unit, the whole siege is taken off the combat manager.
        if (siege->GetAttacker()->CountUnits() == 0)
            CCombatManager::GetInstance().RemoveCombat(siege);
        ClearSiege();
    }
    if (std::shared_ptr<CCombat> combat = GetCombat()) {
        // Moving out of a battle counts as a retreat: from here OnTargetProvince refuses the
        // player's orders, and StopMovement skips the arrival handling.
        SetRetreating(true);
        combat->RemoveUnit(*this, false);
        ClearCombat();
    }
    // Read before the path changes, so the shield is redrawn only when the unit starts or stops
    // moving, not when waypoints are added to a running march.
    const bool wasMoving = IsMoving();
    if (replace) {
        // Progress belongs to the step under way. A new path starts from zero, while an appended
        // one keeps what was already covered.
        m_movementProgress = 0;
        m_arrowProgress = 0;
        m_path.RemoveAll();
    }
    for (auto* node = path.GetHead(); node; node = node->next) {
        if (!node->removed) m_path.AddTail(node->value);
    }
    if (IsMoving() != wasMoving) UpdateShield();
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << "Add movement for " << GetObjectId().id << " " << GetObjectId().type << " at "
                        << GetCurrentGameState().GetCurrentDate().ToString() << " current progress is "
                        << CFixedPoint::FromRaw(m_movementProgress) << std::endl;
}

void CUnit::StopMovement() {
    const bool wasMoving = IsMoving();
    m_movementProgress = 0;
    m_arrowProgress = 0;
    m_path.RemoveAll();
    if (wasMoving) UpdateShield();
    // A unit halted on enemy-controlled land is treated as having just arrived there, unless it is
    // retreating or already fighting or besieging.
    if (!m_location || m_retreating || IsInCombat() || IsInSiege()) return;
    const CCountry* controller =
        m_location->GetController().GetIndex() == 0 ? nullptr : m_location->GetController().GetCountry();
    if (controller && controller->IsAtWarWith(m_owner)) CCombatManager::GetInstance().HandleUnitArrival(*this, m_location);
}

void CUnit::SetSiege(const std::shared_ptr<CSiegeCombat>& siege) {
    m_siege = siege;
}

// The unit holds only a weak reference, so it does not keep a siege alive; the result is empty
// once the siege is gone.
std::shared_ptr<CSiegeCombat> CUnit::GetSiege() const {
    return m_siege.lock();
}

// Stands in a null leader, so callers can read values without a check. Ask HasLeader to tell the
// two apart.
CLeader& CUnit::GetLeader() const {
    return m_leader ? *m_leader : CNullLeader::GetInstance();
}

bool CUnit::HasLeader() const {
    return m_leader != nullptr;
}

// Both sides of the link are kept in step. m_leader is cleared before the old leader is told, so a
// call back into ForgetLeader would find nothing to do. Passing a leader that is not real just
// leaves the unit without one.
void CUnit::SetLeader(CLeader& leader) {
    if (m_leader == &leader) return;
    CLeader* old = m_leader;
    m_leader = nullptr;
    if (old) old->SetUnit(nullptr);
    if (!leader.IsReal()) return;
    leader.SetUnit(this);
    m_leader = &leader;
}

bool CUnit::CanTakeLeader(const CLeader& leader) const {
    if (IsArmy() && !leader.IsLandLeader()) return false;
    if (IsNavy() && !leader.IsNavalLeader()) return false;
    // A leader already commanding this very unit still qualifies; one commanding another unit does
    // not.
    return !(leader.GetUnit() && leader.GetUnit() != this);
}

// Clears only the unit's side of the link and does not call the leader. Any other leader is
// ignored.
void CUnit::ForgetLeader(const CLeader& leader) {
    if (m_leader == &leader) m_leader = nullptr;
}
