// The command world with helpers that raise units: armies and fleets of a country standing in a
// province of the test map (1-4 land, 5 and 6 sea), their regiments and ships at given strengths,
// leaders of given skills, wars, and the sounds of disbanding and spies; a client machine holding a
// country. Units and leaders are registered under fresh ids, as the game's are, so that commands find
// them by id; every unit left is deleted through the game state afterwards.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "commandworld.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "gamestate/commandprototypes.h"
#include "gamestate/reorganisecommands.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "net/commandregistry.h"
#include "net/wireprotocol.h"

class CUnitWorld : public CCommandWorld {
protected:
    void SetUp() override {
        CCommandWorld::SetUp();
        int next = 9200;
        for (const char* name : {"disband_unit", "spiesuccess", "spiefailure"})
            if (FindSoundId(name, false) < 0) RegisterSound(name, ++next);
        definitions_test::ReadFromText(m_pikes, "type = infantry");
        definitions_test::ReadFromText(m_knights, "type = cavalry");
    }
    void TearDown() override {
        for (int32_t index = 1; index <= 3; ++index) {
            while (!Country(index).GetUnits().empty()) GetCurrentGameState().DeleteUnit(*Country(index).GetUnits().front());
        }
        m_leaders.clear();
        CCommandWorld::TearDown();
    }

    // The test world's religions, "crescent", whose annex flag makes colonies cheap to take, and
    // "papal", the faith of the papacy.
    std::string Religions() const override {
        return CCountryWorld::Religions() + "desert = { crescent = { color = { 5 5 5 } annex = yes } }\n"
                                            "church = { papal = { color = { 4 4 4 } papacy = yes } }\n";
    }

    // A client machine (2) joins, its player holding the country of the index.
    void JoinClient(int32_t index) const {
        SPlayerEntry player("Anna", 2);
        player.country = Tag(index);
        GetCurrentGameState().AddPlayer(player);
    }

    // A unit of the country in the province, with one regiment (ship) per strength in thousandths.
    template <class Unit>
    Unit& Raise(int32_t owner, int32_t provinceId, const std::vector<int32_t>& strengths = {1000},
                bool mercenary = false, const CSubUnitDefinition* type = nullptr) {
        auto unit = std::make_unique<Unit>();
        unit->AssignNewId();
        unit->SetName("Unit " + std::to_string(unit->GetObjectId().id));
        for (int32_t strength : strengths) AddSubUnit(*unit, strength, mercenary, type);
        auto& raised = static_cast<Unit&>(Country(owner).AddUnit(std::move(unit)));
        raised.SetLocation(&Province(provinceId));
        Province(provinceId).AddUnit(&raised);
        return raised;
    }
    CSubUnit& AddSubUnit(CUnit& unit, int32_t strength, bool mercenary = false, const CSubUnitDefinition* type = nullptr) {
        std::unique_ptr<CSubUnit> subUnit;
        if (unit.IsArmy()) subUnit = std::make_unique<CRegiment>(type ? type : &m_pikes, mercenary);
        else subUnit = std::make_unique<CShip>(type ? type : &m_pikes, mercenary);
        subUnit->AssignNewId();
        subUnit->SetStrength(CFixedPoint::FromRaw(strength));
        CSubUnit& added = *subUnit;
        unit.AddSubUnit(std::move(subUnit));
        return added;
    }
    // A leader in the country's service with the skills, so rated fire x 2 + shock x 2 + siege x 4 +
    // manuever.
    CLeader& Leader(int32_t owner, int32_t fire, int32_t shock = 0, int32_t manuever = 0, int32_t siege = 0) {
        auto& leader = *m_leaders.emplace_back(std::make_unique<CLeader>());
        leader.AssignNewId();
        leader.SetSkills(fire, shock, manuever, siege);
        Country(owner).AddLeader(leader, GetCurrentGameState().GetCurrentDate());
        return leader;
    }
    // A war of the attacker on the defender.
    void Fight(int32_t attacker, int32_t defender) const {
        CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
        war.AddAttacker(Tag(attacker));
        war.AddDefender(Tag(defender));
    }
    static bool Exists(const SObjectId& id) { return CReferenceObject::FindById(id) != nullptr; }
    static std::vector<int32_t> Strengths(const CUnit& unit) {
        std::vector<int32_t> strengths;
        for (const auto& subUnit : unit.GetSubUnits()) strengths.push_back(subUnit->GetStrength().GetRaw());
        return strengths;
    }

    CSubUnitDefinition m_pikes{"pikes", 0};
    CSubUnitDefinition m_knights{"knights", 1};
    std::vector<std::unique_ptr<CLeader>> m_leaders;
};
