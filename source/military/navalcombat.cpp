// Naval battles: positioning, targets kept by id, broadsides, and the naval side's saved form.
#include "military/navalcombat.h"

#include <algorithm>
#include <limits>

#include "log/logstream.h"
#include "map/terrain.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "random/random.h"

namespace {

// The caller id of the combat's draws.
constexpr int RandomCaller = 12;

// A modulus of 0 or less gives 0 and takes no draw, so the modulus also decides whether the shared
// random sequence advances.
int32_t Roll(int32_t modulus) {
    return modulus > 0 ? SyncedRandom(RandomCaller) % modulus : 0;
}

// Sums and products are built in 64 bits and held at the 32-bit raw limits here, so an extreme
// leader or technology value saturates instead of wrapping round.
CFixedPoint Clamped(int64_t raw) {
    return CFixedPoint::FromRaw(static_cast<int32_t>(
        std::clamp<int64_t>(raw, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

// A hull below 1 counts as 1 where it divides; a ship without a type has the hull 1 and no cannons.
int32_t HullOf(const CSubUnit& ship) {
    const CSubUnitDefinition* type = ship.GetDefinition();
    return std::max(type ? type->GetHullSize() : 1, 1);
}

int32_t CannonsOf(const CSubUnit& ship) {
    const CSubUnitDefinition* type = ship.GetDefinition();
    return type ? type->GetBaseCannons() : 0;
}

// A missing type and a category outside 0..CombatCategoryCount-1 both become -1, so one sign test
// is enough before the result indexes the start counts.
int32_t CategoryOf(const CSubUnit& ship) {
    const CSubUnitDefinition* type = ship.GetDefinition();
    const int32_t category = type ? type->GetCategory() : -1;
    return category >= 0 && category < CombatCategoryCount ? category : -1;
}

}  // namespace

// --- CNavalCombatant ---

CFixedPoint CNavalCombatant::GetPositioningCap() const {
    // Raw values are thousandths: a leader with 3 manoeuvre gives 400 + 300 = 700, a cap of 0.700.
    int64_t cap = 400;
    if (const CLeader* leader = GetLeader()) cap += int64_t{100} * leader->GetManeuver();
    return Clamped(cap);
}

// Takes one draw and needs the units and the leader in place. With 2 manoeuvre and an average sail
// speed of 8.000, p is 100 + 200 + 160 = 460; a fraction of 0.500 gives 230 + 153 = 383, or 0.383.
// The result is not held to the cap: a fraction of 0.999 gives 612 against a cap of 600.
void CNavalCombatant::Position() {
    int64_t p = 100;
    if (const CLeader* leader = GetLeader()) p += int64_t{100} * leader->GetManeuver();
    p += int64_t{m_units.GetAverageSailSpeed().GetRaw()} * 20 / 1000;
    const CFixedPoint fraction(SyncedRandomFloat(RandomCaller));
    m_positioning = Clamped(p * fraction.GetRaw() / 1000 + p * 1000 / 3000);
}

void CNavalCombatant::AddUnit(CUnit& unit) {
    CCombatant::AddUnit(unit);
    for (const auto& ship : unit.GetSubUnits()) {
        // A ship without a usable category joins like the others but enters no start count.
        const int32_t category = CategoryOf(*ship);
        if (category >= 0) m_startCounts[category] += CFixedPoint(1);
    }
}

// The pointers are borrowed from the units, so the list must not outlive the step that collects
// it. Nodes marked removed are passed over, and the walk stops as soon as the limit is reached.
std::vector<CSubUnit*> CNavalCombatant::CollectShips(const CCombatant& side) {
    std::vector<CSubUnit*> ships;
    for (const auto* node = side.GetUnits().GetHead(); node; node = node->next) {
        if (node->removed) continue;
        for (const auto& ship : node->value->GetSubUnits()) {
            if (ships.size() >= static_cast<size_t>(MaxEnemyShips)) return ships;
            ships.push_back(ship.get());
        }
    }
    return ships;
}

bool CNavalCombatant::KeepsTarget(const CSubUnit& ship, const CSubUnit& target, const CCombatant& enemy,
                                  int32_t percent) const {
    // The draw is taken only below 0.200. At 0.150 the percentage is 15, so rolls 16 to 19 drop
    // the target, 4 in 20; at 0.199 no roll exceeds 19 and the target survives this test.
    if (m_positioning.GetRaw() < 200 && Roll(20) > percent) return false;
    const CUnit* unit = target.GetUnit();
    // A ship of the own country stays on the roll only while it is still on this side: one whose
    // fleet left, or a regiment aboard (a saved target may name one), would take blows that the battle
    // never books.
    if (target.GetOwner().GetIndex() == ship.GetOwner().GetIndex())
        return Roll(100) >= 50 && unit && !unit->IsArmy() && HasUnit(*unit);
    return unit && enemy.HasUnit(*unit);
}

// With three ships listed, k 0 and 1 name the two others and k 2 runs off the end, which gives
// none.
CSubUnit* CNavalCombatant::OwnShip(const CSubUnit& ship, int32_t k) const {
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        for (const auto& other : node->value->GetSubUnits()) {
            if (other.get() == &ship) continue;
            if (k-- == 0) return other.get();
        }
    }
    return nullptr;
}

// The enemy list must not be empty, since a sample indexes it even when the roll is 0; ApplyDamage
// returns before this point when it is.
CSubUnit* CNavalCombatant::ChooseTarget(const CSubUnit& ship, const std::vector<CSubUnit*>& enemies,
                                        int32_t percent) const {
    // The comparison includes the percentage itself: at 15, the rolls 0 to 15 pass, 16 in 100.
    if (Roll(100) <= percent) {
        // A positioning of 0.150 gives 150 * 20 / 1000 = 3 samples. Below 0.050 the division gives
        // 0, and the ship ends up with no target although its roll passed.
        const int64_t samples = int64_t{m_positioning.GetRaw()} * 20 / 1000;
        CSubUnit* best = nullptr;
        int64_t bestScore = 0;
        const int64_t cannons = int64_t{CannonsOf(ship)} * 1000;
        for (int64_t sample = 0; sample < samples; ++sample) {
            CSubUnit* candidate = enemies[static_cast<size_t>(Roll(static_cast<int32_t>(enemies.size())))];
            // The cannons are the same for all samples, so the smallest hull wins: 20 cannons
            // score 2000 against a hull of 10 and 666 against 30. Samples may repeat, and a tie
            // keeps the earlier one.
            const int64_t score = cannons / HullOf(*candidate);
            if (!best || score > bestScore) {
                best = candidate;
                bestScore = score;
            }
        }
        return best;
    }
    const CLeader* leader = GetLeader();
    // Only a ship that missed the first roll gets here. A leader with 4 manoeuvre lowers the
    // chance of firing on the own fleet from 10 to 6 in 100, and 10 or more rules it out.
    const int32_t chance = 10 - (leader ? leader->GetManeuver() : 0);
    if (Roll(100) >= chance) return nullptr;
    return OwnShip(ship, Roll(m_units.CountSubUnits()));
}

// Each division truncates before the next factor. 20 cannons, a casualty factor of 0.050 and a
// hull of 10 give 1000 / 10 = 100; a technology value of 1.500 makes it 150, and times 4 it is
// 600, or 0.600.
CFixedPoint CNavalCombatant::BroadsideMorale(int32_t cannons, int32_t result, int32_t hull, CFixedPoint technology) {
    int64_t morale = int64_t{cannons} * GetCasualtyFactor(result).GetRaw();
    morale /= std::max(hull, 1);
    morale = morale * technology.GetRaw() / 1000;
    return Clamped(morale * 4);
}

// A morale loss of 0.600 from a ship at strength 0.500 gives 600 * 100 / 1000 = 60, then 60 * 500
// / 1000 = 30, a strength loss of 0.030.
CFixedPoint CNavalCombatant::BroadsideStrength(CFixedPoint morale, CFixedPoint strength) {
    return Clamped(int64_t{morale.GetRaw()} * 100 / 1000 * strength.GetRaw() / 1000);
}

void CNavalCombatant::Fire(CSubUnit& ship, CSubUnit& target, int32_t modifiers, int32_t phase) const {
    ship.SetTarget(&target);
    int32_t result = m_dice + modifiers;
    // Category 5 gains 1 on an inland sea and loses 2 elsewhere, the loss also applying when the
    // battle or its terrain cannot be found.
    if (CategoryOf(ship) == 5) {
        const std::shared_ptr<CCombat> combat = GetCombat();
        const CTerrain* terrain = combat ? combat->GetTerrain() : nullptr;
        result += terrain && terrain->IsInlandSea() ? 1 : -2;
    }
    const CFixedPoint morale =
        BroadsideMorale(CannonsOf(ship), result, HullOf(target), ship.GetTechnologyValue(phase == PHASE_SHOCK));
    target.AddPendingLosses(BroadsideStrength(morale, ship.GetStrength()), morale);
}

void CNavalCombatant::ApplyDamage(CCombatant& enemy, int32_t phase) {
    const int32_t modifiers = GetModifierTotal();
    const CFixedPoint cap = GetPositioningCap();
    // The growth comes before the percentage is taken, so today's rolls already use it. The cap is
    // tested before adding, so 0.390 under a cap of 0.400 becomes 0.410 and then stays.
    if (m_positioning < cap) m_positioning += CFixedPoint::FromRaw(20);
    if (IsRandomLogging())
        LOG(LOG_RANDOM) << "Positioning " << m_positioning.ToString() << " vMin = " << cap.ToString() << std::endl;
    const std::vector<CSubUnit*> enemies = CollectShips(enemy);
    if (enemies.empty()) return;
    // The positioning as a whole percentage: 0.150 is 15.
    const int32_t percent = static_cast<int32_t>(int64_t{m_positioning.GetRaw()} * 100 / 1000);
    CListWalk walk(m_units);
    for (const auto* node = m_units.GetHead(); node; node = node->next) {
        if (node->removed) continue;
        for (const auto& owned : node->value->GetSubUnits()) {
            CSubUnit& ship = *owned;
            CSubUnit* target = ship.GetTarget();
            if (target && !KeepsTarget(ship, *target, enemy, percent)) target = nullptr;
            // A target given up above is replaced on the same day; if nothing is found, the ship
            // does not fire and its stored target is cleared.
            if (!target) target = ChooseTarget(ship, enemies, percent);
            if (target) Fire(ship, *target, modifiers, phase);
            else ship.SetTarget(nullptr);
        }
    }
}

void CNavalCombatant::WriteContents(CWriter& writer) const {
    CCombatant::WriteContents(writer);
    writer.WriteFixed(KEYWORD_POSITIONING, m_positioning.GetRaw());
}

void CNavalCombatant::HandleToken(CReader& reader, int32_t kind) {
    if (kind == KEYWORD_POSITIONING) {
        int32_t raw = 0;
        if (!reader.ReadFixedPoint(raw)) return;
        if (raw < 0 || raw > MaxSavedPositioning)
            LOG(LOG_ERROR) << "Saved naval battle: \"positioning\" " << CFixedPoint::FromRaw(raw).ToString()
                           << " held within 0..10.000" << std::endl;
        m_positioning = CFixedPoint::FromRaw(std::clamp(raw, 0, MaxSavedPositioning));
        return;
    }
    if (kind == KEYWORD_UNIT) {
        // Joining clears the targets: the ships of a saved battle keep the ones their blocks brought.
        CUnit* unit = ReadJoiningUnit(reader);
        if (unit && unit->IsArmy()) {
            LOG(LOG_ERROR) << "Saved naval battle: unit " << unit->GetObjectId().id << " is an army; skipped" << std::endl;
            return;
        }
        if (unit) {
            // The ids are put back by position, which relies on the joining leaving the number and
            // order of the unit's ships unchanged.
            std::vector<SObjectId> targets;
            for (const auto& ship : unit->GetSubUnits()) targets.push_back(ship->GetTargetId());
            JoinReadUnit(*unit);
            size_t index = 0;
            for (const auto& ship : unit->GetSubUnits()) ship->SetTargetId(targets[index++]);
        }
        return;
    }
    CCombatant::HandleToken(reader, kind);
}

// --- CNavalCombat ---

void CNavalCombat::CreateCombatants() {
    // Both sides must be naval combatants, because GetNavalAttacker and GetNavalDefender cast to
    // that type without a check.
    SetSides(std::make_unique<CNavalCombatant>(true), std::make_unique<CNavalCombatant>(false));
}

int32_t CNavalCombat::GetTypeKeyword() const {
    return KEYWORD_NAVAL_COMBAT;
}

// Units and leaders must have joined by now, since the positioning reads both. Swapping the two
// calls would hand each side the other's draw.
void CNavalCombat::Start() {
    GetNavalAttacker().Position();
    GetNavalDefender().Position();
    // Registered and announced as every combat is.
    CCombat::Start();
}
