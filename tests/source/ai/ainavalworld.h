// The computer-player world at sea, on the test map: AAA holds 1 and 2 (its capital 1, both ports on
// the open sea 5, one home area), BBB holds 3 and CCC 4, whose ports lie on the strait 6 between them;
// the lake 7 inside 2 is inland water. Ships come in three kinds: a warship (hull 2 + cannons 3, power
// 5 a whole ship), a light ship (power 2) and a transport (power 1). Naval morale is the floor of 0.1,
// so a ship's morale of 0.1 counts in full.
#pragma once

#include <algorithm>
#include <vector>

#include "ai/aiadmiral.h"
#include "aiworld.h"
#include "gamestate/unitcommands.h"
#include "map/ownerarea.h"

class CAINavalWorld : public CAIWorld {
protected:
    void SetUp() override {
        CAIWorld::SetUp();
        definitions_test::ReadFromText(m_warship, "type = big_ship hull_size = 2 base_cannons = 3");
        definitions_test::ReadFromText(m_lightShip, "type = light_ship hull_size = 1 base_cannons = 1");
        definitions_test::ReadFromText(m_transport, "type = transport hull_size = 1");
        Own(1, 1, 5000);
        Own(2, 1, 3000);
        Own(3, 2, 4000);
        Own(4, 3, 4000);
        for (int32_t id : {1, 2}) {
            m_home.AddProvince(Province(id));
            Province(id).SetOwnerArea(&m_home);
        }
        Country(1).AddOwnerArea(&m_home);
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    }
    void TearDown() override {
        DropPlayers();
        for (int32_t id : {1, 2}) Province(id).SetOwnerArea(nullptr);
        Country(1).ClearOwnerAreas();
        CAIWorld::TearDown();
    }

    // A navy of the country in the province, a ship of the type per strength, its planned list taken.
    CNavy& Fleet(int32_t owner, int32_t provinceId, const std::vector<int32_t>& strengths,
                 const CSubUnitDefinition* type = nullptr, int32_t moraleRaw = 100) {
        CNavy& navy = Raise<CNavy>(owner, provinceId, strengths, false, type ? type : &m_warship);
        for (const auto& ship : navy.GetSubUnits()) ship->SetMorale(CFixedPoint::FromRaw(moraleRaw));
        navy.SnapshotSubUnits();
        return navy;
    }
    // The admiral of a new computer player for AAA (whose king starts it and hands it the navies).
    CAIAdmiral& Admiral() { return *Player(1).GetKing().GetAdmiral(); }
    // The targets of the posted move orders of the unit (the last step of each order).
    static std::vector<int32_t> MovesOf(const std::vector<std::unique_ptr<CCommand>>& commands, const CUnit& unit) {
        std::vector<int32_t> targets;
        for (const auto& command : commands)
            if (const auto* move = dynamic_cast<const CMoveOrderCommand*>(command.get());
                move && move->GetUnitId() == unit.GetObjectId())
                targets.push_back(move->GetProvinceId());
        return targets;
    }
    static int32_t CountOf(const std::vector<std::unique_ptr<CCommand>>& commands, int32_t type) {
        return static_cast<int32_t>(std::count_if(commands.begin(), commands.end(),
                                                  [type](const auto& command) { return command->GetType() == type; }));
    }

    CSubUnitDefinition m_warship{"warship", 2};
    CSubUnitDefinition m_lightShip{"lightship", 3};
    CSubUnitDefinition m_transport{"transport", 4};
    COwnerArea m_home;
};
