// Land fighting: the land side (CLandCombatant) with its front and back rows of 30 places around the
// centre slot 16 and its reserves, the land battle (CLandCombat, kind 1) that deploys both sides and
// lets the front rows strike, and the fortress side of a siege (CFortressCombatant); the siege itself
// is in siegecombat.h.
//
// The n-th place of a row is slot 16 + k for even n and 16 - k for odd n, k = (n + 1) / 2: slots 16,
// 15, 17, 14, ..., 30, 1. Deployment, refilling and striking walk the rows in this order.
//
// A land side's saved form adds "front" = { slot = { id } ... } and "back" likewise for the occupied
// slots 0..30, and one "reserves" = { id } per reserve; an entry that is no regiment of a unit of the
// side is skipped, and so is a "unit" that is a fleet.
#pragma once

#include <array>
#include <string>

#include "military/combat.h"

class CLandCombatant : public CCombatant {
public:
    static constexpr int32_t SlotCount = 32;
    static constexpr int32_t PlaceCount = 30;
    static constexpr int32_t CentreSlot = 16;
    // The slot of the n-th place of a row.
    static int32_t SlotOfPlace(int32_t place) {
        const int32_t k = (place + 1) / 2;
        return place % 2 == 0 ? CentreSlot + k : CentreSlot - k;
    }

    using CCombatant::CCombatant;

    void WriteContents(CWriter& writer) const override;
    void HandleToken(CReader& reader, int32_t kind) override;
    // In a battle the unit's regiments count into the start counts and, once deployed in a started
    // game, enter the reserves (not a unit read from a save: the saved rows place it); in a siege a
    // changed military controller moves the owner areas.
    void AddUnit(CUnit& unit) override;
    // The unit's regiments leave the rows and the reserves too.
    void RemoveUnit(CUnit& unit, bool keepPose) override;
    void RemoveSubUnit(const CSubUnit& subUnit) override;
    // Redeploys, then every front regiment strikes its target.
    void ApplyDamage(CCombatant& enemy, int32_t phase) override;
    // In a battle: under 0.010 of strength, an empty front row or its average morale under 0.250.
    bool IsBeaten() const override;

    // Fills the rows once, against the enemy's number of regiments.
    void Deploy(const CCombatant& enemy);
    // Moves the dead to the reserves, steps the back row forward, refills it and closes the front.
    void Redeploy(const CLandCombatant& enemy);
    // The enemy's live front regiment opposite the slot, else the first live one within the reach.
    CSubUnit* FindTarget(const CLandCombatant& enemy, int32_t slot, int32_t reach) const;
    CSubUnit* GetFrontSlot(int32_t slot) const { return IsRowSlot(slot) ? m_front[slot] : nullptr; }
    CSubUnit* GetBackSlot(int32_t slot) const { return IsRowSlot(slot) ? m_back[slot] : nullptr; }
    const CList<CSubUnit*>& GetReserves() const { return m_reserves; }
    bool IsDeployed() const { return m_deployed; }

private:
    static bool IsRowSlot(int32_t slot) { return slot >= 0 && slot <= PlaceCount; }
    bool IsInBattle() const { return CombatKind() == COMBAT_LAND; }
    // Whether the regiment belongs to a unit of this side.
    bool HoldsRegiment(const CSubUnit& regiment) const;
    // Whether the regiment stands in a row or the reserves already.
    bool IsPlaced(const CSubUnit& regiment) const;
    // A saved row or reserve entry: a regiment of this side not placed yet (logged when not).
    bool MayPlace(const CSubUnit& regiment) const;
    // The first live reserve, taken out; none.
    CSubUnit* TakeLiveReserve();
    void ReadRow(CReader& reader, std::array<CSubUnit*, SlotCount>& row);
    // The province's military controller, for the siege's owner areas.
    CCountryTag MilitaryController() const;
    void FollowController(const CCountryTag& before) const;

    std::array<CSubUnit*, SlotCount> m_front{};
    std::array<CSubUnit*, SlotCount> m_back{};
    CList<CSubUnit*> m_reserves;
    bool m_deployed = false;
    // Set while a saved "unit" joins the side (HandleToken): its regiments wait for the saved rows.
    bool m_readingUnit = false;
};

// The garrison's side of a siege: no units; hostile to the units of countries at war with the
// province's controller.
class CFortressCombatant final : public CLandCombatant {
public:
    CFortressCombatant() : CLandCombatant(false) {}
    // A saved "unit" is skipped with a log line: the garrison holds none, and one read would count as
    // in the siege without besieging.
    void HandleToken(CReader& reader, int32_t kind) override;
    bool IsHostileTo(const CUnit* unit) const override;
};

class CLandCombat final : public CCombat {
public:
    CLandCombat() { CLandCombat::CreateCombatants(); }
    void CreateCombatants() override;
    int32_t GetTypeKeyword() const override;
    int32_t GetKind() const override { return COMBAT_LAND; }
    // Deploys the attacker, then the defender, then registers the battle.
    void Start() override;
};
