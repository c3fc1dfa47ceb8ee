// Naval fighting: the naval side (CNavalCombatant) and the naval battle (CNavalCombat, kind 2).
//
// Ships stand in no rows: each ship keeps a target ship from day to day, held by its id (a target that
// is gone reads as none). A side's positioning, rolled at the start and growing by 0.020 a day up to
// 0.400 plus 0.100 per manoeuvre pip of its leader, decides how often its ships hold their target,
// find a good new one among up to positioning x 20 samples of the enemy's first 1024 ships, or fire on
// a ship of their own fleet. Damage follows the firing ship's cannons and the target's hull; a hull
// size below 1 counts as 1 wherever it divides.
//
// A held target of the own country stays only while its fleet is on the own side (not one that left,
// nor a regiment aboard that a saved target names): the battle books the blows of its own ships only.
//
// A naval side's saved form adds "positioning" (held within 0..10.000) to the common keys; each ship
// carries its own target in its block (subunit.h), which joining the side on reading keeps. A saved
// side takes no army.
#pragma once

#include <cstdint>
#include <vector>

#include "military/combat.h"

class CNavalCombatant final : public CCombatant {
public:
    // The largest positioning a saved side may bring.
    static constexpr int32_t MaxSavedPositioning = 10000;
    // At most this many enemy ships are candidates for a new target.
    static constexpr int32_t MaxEnemyShips = 1024;

    using CCombatant::CCombatant;

    void WriteContents(CWriter& writer) const override;
    // "positioning" held within 0..10.000; a saved "unit" keeps its ships' targets.
    void HandleToken(CReader& reader, int32_t kind) override;
    bool IsNaval() const override { return true; }
    // The common joining, then 1.000 per ship into its category's start count.
    void AddUnit(CUnit& unit) override;
    // Every ship keeps, finds or loses its target and books its blows on it.
    void ApplyDamage(CCombatant& enemy, int32_t phase) override;

    // The starting positioning: 0.100, plus 0.100 per manoeuvre pip of the leader, plus the average
    // sail speed x 0.020, times a synchronised fraction, plus a third of itself.
    void Position();
    CFixedPoint GetPositioning() const { return m_positioning; }
    void SetPositioning(CFixedPoint positioning) { m_positioning = positioning; }
    // 0.400, plus 0.100 per manoeuvre pip of the side's leader.
    CFixedPoint GetPositioningCap() const;

    // The morale loss of one broadside: cannons x the casualty factor of the result / hull x the
    // technology value x 4; the strength loss is a tenth of it times the firing ship's strength.
    static CFixedPoint BroadsideMorale(int32_t cannons, int32_t result, int32_t hull, CFixedPoint technology);
    static CFixedPoint BroadsideStrength(CFixedPoint morale, CFixedPoint strength);

    // The side's ships in list order, at most MaxEnemyShips: the candidates for new targets.
    static std::vector<CSubUnit*> CollectShips(const CCombatant& side);

private:
    // Whether the ship keeps its target today.
    bool KeepsTarget(const CSubUnit& ship, const CSubUnit& target, const CCombatant& enemy, int32_t percent) const;
    // A new target: the best of the samples, a ship of this side, or none.
    CSubUnit* ChooseTarget(const CSubUnit& ship, const std::vector<CSubUnit*>& enemies, int32_t percent) const;
    // The k-th ship of this side in list order, the ship itself left out; none past the end.
    CSubUnit* OwnShip(const CSubUnit& ship, int32_t k) const;
    void Fire(CSubUnit& ship, CSubUnit& target, int32_t modifiers, int32_t phase) const;

    CFixedPoint m_positioning;
};

class CNavalCombat final : public CCombat {
public:
    CNavalCombat() { CNavalCombat::CreateCombatants(); }
    void CreateCombatants() override;
    int32_t GetTypeKeyword() const override;
    int32_t GetKind() const override { return COMBAT_NAVAL; }
    // Positions the attacker, then the defender, then registers the battle.
    void Start() override;

    CNavalCombatant& GetNavalAttacker() const { return static_cast<CNavalCombatant&>(*m_attacker); }
    CNavalCombatant& GetNavalDefender() const { return static_cast<CNavalCombatant&>(*m_defender); }
};
