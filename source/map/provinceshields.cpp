// The units' shields of a province template: the four anchors, the shield groups with their seven
// places, and the fan in which a group's shields stand above its anchor.
#include <memory>

#include "map/map.h"
#include "map/provincetemplate.h"
#include "mappresentation/shield3dobject.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"

namespace {

// Where each group's anchor lies from the unit position, in map pixels (x, then y as the 3D z).
constexpr float AnchorOffsets[SHIELD_GROUP_COUNT][2] = {{1.2f, -1.2f}, {0.0f, 0.0f}, {-0.8f, -0.8f}, {0.8f, 0.8f}};
// The fan of a group: each place's offset from the anchor.
constexpr SVector3 PlaceOffsets[SHIELD_PLACE_COUNT] = {
    {0.0f, 0.0f, 1.0f},   {0.3f, -0.1f, 1.0f},  {-0.3f, -0.2f, 1.0f}, {0.6f, -0.3f, 1.0f},
    {-0.6f, -0.4f, 1.0f}, {0.9f, -0.5f, 1.0f},  {-0.9f, -0.5f, 1.0f},
};
// ArrangeShields adds this to the anchor's height and the place's own small drop: with the anchor
// at height 10, an army in place 0 stands at 14.5 and one in place 6 at 14.0.
constexpr float ArmyShieldHeight = 4.5f;
constexpr float NavyShieldHeight = 2.5f;

// The ground height the map presentation gives a map point: the height of the pixel it rounds to.
float GroundHeightAt(const CMap& map, float x, float y) {
    // The cast cuts off the fraction, so adding 0.5 first picks the nearest pixel: 104.2 gives 104
    // and 104.6 gives 105.
    return map.GetHeight(static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(y + 0.5f));
}

// The group of what the unit does now.
int32_t ShieldGroupOf(const CUnit& unit) {
    // Combat is asked about before movement, so a unit that is both fighting and moving goes to a
    // battle group.
    if (const std::shared_ptr<CCombat> combat = unit.GetCombat()) {
        for (const CUnit* fighter : combat->GetAttackers()) {
            if (fighter == &unit) return SHIELD_GROUP_FIRST_SIDE;
        }
        // Only the attackers are searched, so a unit in combat that is not among them lands here
        // without a look at the other side's list.
        return SHIELD_GROUP_OTHER_SIDE;
    }
    return unit.IsMoving() ? SHIELD_GROUP_MOVING : SHIELD_GROUP_STANDING;
}

}  // namespace

CProvinceTemplate::~CProvinceTemplate() {
    // The definition stands where CShield3dObject is a complete type, because the header only
    // declares it and the owning pointers need the full type to delete the shields.
    ClearShields();
}

void CProvinceTemplate::UpdateAnchorPositions(const CMap& map) {
    // Anchors are relative to the centre, while the ground height below is read at absolute map
    // coordinates. With the centre at (100, 50) and the unit position at (103, 48), the standing
    // group's anchor gets x 4.2 and z -3.2, and its height comes from pixel (104, 47). Shields
    // already standing follow a changed anchor only when ArrangeShields next runs for their group.
    const float baseX = static_cast<float>(m_unitPosition.x - m_centre.x);
    const float baseZ = static_cast<float>(m_unitPosition.y - m_centre.y);
    for (int32_t group = 0; group < SHIELD_GROUP_COUNT; ++group) {
        const float offsetX = AnchorOffsets[group][0];
        const float offsetZ = AnchorOffsets[group][1];
        SVector3& anchor = m_anchors[static_cast<size_t>(group)];
        anchor = {baseX + offsetX, 0.0f, baseZ + offsetZ};
        if (m_isLand) {
            anchor.y = GroundHeightAt(map, static_cast<float>(m_unitPosition.x) + offsetX,
                                      static_cast<float>(m_unitPosition.y) + offsetZ);
        }
    }
    m_graphics = map.GetGraphics();
}

SVector3 CProvinceTemplate::GetAnchor(int32_t group) const {
    if (group < 0 || group >= SHIELD_GROUP_COUNT) return {};
    return m_anchors[static_cast<size_t>(group)];
}

void CProvinceTemplate::AddUnitShield(const CUnit& unit) {
    if (unit.IsNavy() && m_isLand) return;
    // A unit added again keeps one shield.
    if (m_unitStates.contains(&unit)) RemoveUnitShield(unit);
    const int32_t group = ShieldGroupOf(unit);
    // The group is recorded before a place is sought, so a unit left without a shield is still
    // known to GetShieldGroup. UpdateUnitShield then keeps its group current but makes no shield
    // for it.
    m_unitStates[&unit] = group;
    const int32_t place = FindEmptyShieldPlace(group);
    if (place < 0 || !m_graphics) return;
    auto shield = std::make_unique<CShield3dObject>(*m_graphics);
    shield->SetFlag(unit.GetOwner());
    shield->Show();
    shield->AttachToProvince(m_id);
    // The place only borrows the shield, and m_unitShields owns it. The raw pointer is therefore
    // taken before the move on the next line.
    m_shieldPlaces[static_cast<size_t>(group)][static_cast<size_t>(place)] = {&unit, shield.get(), unit.IsArmy()};
    m_unitShields[&unit] = std::move(shield);
    ArrangeShields(group);
}

void CProvinceTemplate::RemoveUnitShield(const CUnit& unit) {
    if (unit.IsNavy() && m_isLand) return;
    const auto state = m_unitStates.find(&unit);
    if (state == m_unitStates.end()) return;
    const auto shield = m_unitShields.find(&unit);
    if (shield != m_unitShields.end()) {
        const int32_t group = state->second;
        // The search relies on m_unitStates naming the group in which the shield really stands,
        // which is why each change of group has to update both.
        const int32_t place = FindShieldPlace(group, shield->second.get());
        // The place is emptied before the shield is destroyed, or ArrangeShields would later call
        // into a deleted object.
        if (place >= 0) m_shieldPlaces[static_cast<size_t>(group)][static_cast<size_t>(place)] = {};
        shield->second->Hide();
        m_unitShields.erase(shield);
    }
    m_unitStates.erase(state);
}

void CProvinceTemplate::UpdateUnitShield(const CUnit& unit) {
    if (unit.IsNavy() && m_isLand) return;
    const auto state = m_unitStates.find(&unit);
    if (state == m_unitStates.end()) return;
    // The old group is kept before the state is overwritten, since the shield still stands in one
    // of that group's places.
    const int32_t oldGroup = state->second;
    const int32_t group = ShieldGroupOf(unit);
    state->second = group;
    const auto found = m_unitShields.find(&unit);
    if (found == m_unitShields.end()) return;
    CShield3dObject* shield = found->second.get();
    shield->SetLook(unit.IsRetreating() ? SHIELD_LOOK_RETREAT : SHIELD_LOOK_NORMAL);
    const int32_t oldPlace = FindShieldPlace(oldGroup, shield);
    // The old place is freed before a new one is sought. A unit that stays in a full group thus
    // finds at least its own place again instead of losing its shield.
    if (oldPlace >= 0) m_shieldPlaces[static_cast<size_t>(oldGroup)][static_cast<size_t>(oldPlace)] = {};
    const int32_t place = FindEmptyShieldPlace(group);
    if (place < 0) {
        // Erasing the entry destroys the shield, but the unit stays in m_unitStates with its new
        // group.
        m_unitShields.erase(found);
        return;
    }
    m_shieldPlaces[static_cast<size_t>(group)][static_cast<size_t>(place)] = {&unit, shield, unit.IsArmy()};
    ArrangeShields(group);
    ArrangeShields(oldGroup);
}

void CProvinceTemplate::ArrangeShields(int32_t group) {
    if (group < 0 || group >= SHIELD_GROUP_COUNT) return;
    auto& places = m_shieldPlaces[static_cast<size_t>(group)];
    // The last place is left where it is.
    for (size_t empty = 0; empty + 2 < places.size(); ++empty) {
        // Each gap takes the nearest shield to its right, so the order is kept. With places 0, 2,
        // 5 and 6 taken, the shield of 2 moves to 1 and that of 5 to 2, while place 6 is not
        // touched.
        if (places[empty].shield) continue;
        for (size_t next = empty + 1; next + 1 < places.size(); ++next) {
            if (!places[next].shield) continue;
            places[empty] = places[next];
            places[next] = {};
            break;
        }
    }
    const SVector3& anchor = m_anchors[static_cast<size_t>(group)];
    for (size_t place = 0; place < places.size(); ++place) {
        if (!places[place].shield) continue;
        const SVector3& offset = PlaceOffsets[place];
        const float height = places[place].army ? ArmyShieldHeight : NavyShieldHeight;
        places[place].shield->SetPosition({anchor.x + offset.x, anchor.y + offset.y + height, anchor.z + offset.z});
    }
}

void CProvinceTemplate::ClearShields() {
    // The places go first, so that none points at a shield destroyed by the next line.
    for (auto& places : m_shieldPlaces) places.fill({});
    m_unitShields.clear();
    m_unitStates.clear();
}

int32_t CProvinceTemplate::GetShieldGroup(const CUnit& unit) const {
    const auto state = m_unitStates.find(&unit);
    return state == m_unitStates.end() ? -1 : state->second;
}

const CUnit* CProvinceTemplate::GetShieldUnit(int32_t group, int32_t place) const {
    if (group < 0 || group >= SHIELD_GROUP_COUNT || place < 0 || place >= SHIELD_PLACE_COUNT) return nullptr;
    return m_shieldPlaces[static_cast<size_t>(group)][static_cast<size_t>(place)].unit;
}

const CShield3dObject* CProvinceTemplate::GetUnitShield(const CUnit& unit) const {
    const auto shield = m_unitShields.find(&unit);
    return shield == m_unitShields.end() ? nullptr : shield->second.get();
}

int32_t CProvinceTemplate::FindShieldPlace(int32_t group, const CShield3dObject* shield) const {
    // The group is not checked here; callers pass one that comes from ShieldGroupOf or
    // m_unitStates.
    const auto& places = m_shieldPlaces[static_cast<size_t>(group)];
    for (size_t place = 0; place < places.size(); ++place) {
        if (places[place].shield == shield) return static_cast<int32_t>(place);
    }
    return -1;
}

int32_t CProvinceTemplate::FindEmptyShieldPlace(int32_t group) const {
    // An empty place holds a null shield, so searching for null finds the first free one. This is
    // why a place must be reset whenever its shield goes.
    return FindShieldPlace(group, nullptr);
}
