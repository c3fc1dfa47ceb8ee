// The unit world of the combat manager's tests: a regiment type with every value 1 and manoeuvre 1,
// technology fire and shock 1.000 for the three countries, lines of such regiments raised in a
// province, armies marching in and handed to the game state's manager, which is cleared afterwards;
// the random generator's state is kept and restored. Wars end through EndAllWars.
#pragma once

#include <cstdint>
#include <vector>

#include "../gamestate/unitworld.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/province.h"
#include "military/combatmanager.h"
#include "randomdraws.h"

// Every war loses its sides and ends, as a war does in the daily pass.
inline void EndAllWars() {
    for (auto* node = GetCurrentGameState().GetActiveWars().GetHead(); node; node = node->next) {
        if (node->removed) continue;
        CWar& war = *node->value;
        while (!war.GetAttackers().empty()) war.RemoveAttacker(war.GetAttackers().front());
        while (!war.GetDefenders().empty()) war.RemoveDefender(war.GetDefenders().front());
    }
    GetCurrentGameState().UpdateWars();
}

class CCombatWorld : public CUnitWorld {
protected:
    void SetUp() override {
        CUnitWorld::SetUp();
        definitions_test::ReadFromText(m_line, "type = infantry maneuver = 1 offensive_morale = 1 defensive_morale = 1"
                                               " offensive_fire = 1 defensive_fire = 1 offensive_shock = 1 defensive_shock = 1");
        CTechnology level(0);
        level.Read(*database_test::ReaderOver("level.txt", "infantry_fire = 1.0 infantry_shock = 1.0"));
        for (int32_t index = 1; index <= 3; ++index) Country(index).GetTechnologyStatus().Merge(level);
    }
    void TearDown() override {
        Manager().Clear();
        CUnitWorld::TearDown();
    }

    static CCombatManager& Manager() { return GetCurrentGameState().GetCombatManager(); }
    // An army of the owner in the province with that many full regiments of the line.
    CArmy& Line(int32_t owner, int32_t provinceId, int32_t regiments) {
        return Raise<CArmy>(owner, provinceId, std::vector<int32_t>(static_cast<size_t>(regiments), 1000), false, &m_line);
    }
    // The army marches in from the province and is handed to the manager.
    void Arrive(CUnit& unit, int32_t from, int32_t to) {
        unit.SetPreviousProvince(&Province(from));
        unit.MoveToProvince(Province(to));
        Manager().HandleUnitArrival(unit, Province(to));
    }

    CSubUnitDefinition m_line{"manager_line", 0};
    CRandomState m_random;
};
