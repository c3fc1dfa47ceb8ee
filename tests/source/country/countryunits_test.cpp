// A country's units: the list it owns, the cost of a sub-unit by category, the land morale's floor,
// regiment names numbered with their ordinal endings, also when the text ignores the number, the names
// of hired regiments with their leader's name, the names of armies and navies, and a reset that takes
// the units out of the provinces they stand in.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "../map/provinceworld.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "definitions/technologystatus.h"
#include "id/id.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "randomdraws.h"

namespace {

class CountryUnits : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        InitIdRegistry(0, 0);
        m_pikes = std::make_unique<CSubUnitDefinition>("pikes", 0);
        definitions_test::ReadFromText(*m_pikes, "type = infantry");
    }
    void TearDown() override {
        CDefines::Release();
        CProvinceWorld::TearDown();
        ShutdownIdRegistry();
    }
    // Military defines 13 (infantry) and 14 (cavalry) set, the others kept.
    static void SetUnitCosts(const char* infantry, const char* cavalry) {
        std::string list;
        for (int32_t index = 0; index < 13; ++index)
            list += std::to_string(CDefines::GetInstance().GetMilitary(index).GetRaw() / 1000.0) + " ";
        definitions_test::ReadFromText(CDefines::GetInstance(),
                                       "military = { " + list + infantry + " " + cavalry + " }");
    }
    // An army of the country with regiments of these names.
    void AddArmy(CCountry& country, const std::vector<std::string>& names) {
        auto army = std::make_unique<CArmy>();
        for (const std::string& name : names) {
            auto regiment = std::make_unique<CRegiment>(m_pikes.get());
            regiment->SetName(name);
            army->AddSubUnit(std::move(regiment));
        }
        country.AddUnit(std::move(army));
    }

    std::unique_ptr<CSubUnitDefinition> m_pikes;
    CRandomState m_randomState;
};

TEST_F(CountryUnits, TheCountryOwnsItsUnits) {
    auto created = std::make_unique<CArmy>();
    created->AddSubUnit(std::make_unique<CRegiment>(m_pikes.get()));
    CUnit& army = Country(1).AddUnit(std::move(created));
    EXPECT_EQ(army.GetOwner(), Tag(1));
    EXPECT_EQ(army.GetSubUnits().front()->GetOwner(), Tag(1));
    EXPECT_EQ(Country(2).RemoveUnit(army), nullptr);  // not its unit
    std::unique_ptr<CUnit> removed = Country(1).RemoveUnit(army);
    EXPECT_EQ(removed.get(), &army);
    EXPECT_TRUE(Country(1).GetUnits().empty());
    Country(2).AddUnit(std::move(removed));
    EXPECT_EQ(army.GetSubUnits().front()->GetOwner(), Tag(2));
}

TEST_F(CountryUnits, AUnitCostsItsDefineScaledByItsModifier) {
    SetUnitCosts("9.000", "21.000");
    struct Case {
        int32_t category;
        int32_t modifier;  // raw value of the category's cost modifier
        int32_t cost;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, 9'000}, {1, 0, 21'000}, {0, 500, 13'500}, {1, -500, 10'500}, {0, -1'000, 1'000},
             {0, -2'000, 1'000}, {7, 0, 1'000}, {-1, 0, 1'000}}) {
        Country(1).GetModifier().Reset();
        if (c.category >= 0 && c.category < 7)
            Country(1).GetModifier().SetValue(MODIFIER_INFANTRY_COST + c.category, CFixedPoint::FromRaw(c.modifier));
        CFixedPoint cost;
        Country(1).GetUnitCost(cost, c.category, false);
        EXPECT_EQ(cost.GetRaw(), c.cost) << c.category << " " << c.modifier;
    }
}

TEST_F(CountryUnits, LandMoraleNeverFallsBelowATenth) {
    struct Case {
        int32_t modifier;
        int32_t morale;
    };
    const CFixedPoint technology = Country(1).GetTechnologyStatus().GetLandMorale();
    for (const Case& c : std::initializer_list<Case>{{0, std::max(technology.GetRaw(), 100)}, {2'500, technology.GetRaw() + 2'500},
                                                    {-100'000, 100}}) {
        Country(1).GetModifier().Reset();
        Country(1).GetModifier().SetValue(MODIFIER_LAND_MORALE, CFixedPoint::FromRaw(c.modifier));
        CFixedPoint morale;
        Country(1).GetLandMorale(morale);
        EXPECT_EQ(morale.GetRaw(), c.morale) << c.modifier;
    }
}

TEST_F(CountryUnits, RegimentsTakeTheFirstFreeNumber) {
    const std::string home = Province(2).GetName();
    std::vector<std::string> names;
    for (int32_t n = 1; n <= 23; ++n) {
        names.push_back(Country(1).MakeSubUnitName(*m_pikes, Province(2), false));
        AddArmy(Country(1), {names.back()});
    }
    for (const auto& [n, ending] : std::initializer_list<std::pair<int, const char*>>{
             {1, "st"}, {2, "nd"}, {3, "rd"}, {4, "th"}, {11, "th"}, {12, "th"}, {13, "th"}, {21, "st"}, {22, "nd"}, {23, "rd"}}) {
        EXPECT_EQ(names[static_cast<size_t>(n - 1)], std::to_string(n) + ending + " " + home + " Regiment") << n;
    }
    // Another country's regiments do not count; a navy's names do not either.
    EXPECT_EQ(Country(2).MakeSubUnitName(*m_pikes, Province(2), false), names.front());
}

TEST_F(CountryUnits, ANameThatIgnoresTheNumberEndsTheSearch) {
    struct Case {
        const char* row;
        std::string name;
    };
    for (const Case& c : std::initializer_list<Case>{{"REGIMENT_NAME;Rebel Band;;;;;;;;;;;;x\n", "Rebel Band"},
                                                    {"REGIMENT_NAME;*;;;;;;;;;;;;x\n", ""}}) {
        CMemoryBuffer table(c.row, std::strlen(c.row));
        InitTextDatabase(table, 1);
        Country(1).Reset();
        AddArmy(Country(1), {c.name, c.name});
        // A text that fails, or that every number gives alike, is taken as it is: no endless search.
        EXPECT_EQ(Country(1).MakeSubUnitName(*m_pikes, Province(2), false), c.name) << c.row;
    }
}

TEST_F(CountryUnits, HiredRegimentsTakeALeaderNamePickedOnce) {
    definitions_test::ReadFromText(Country(1), "leader_names = { Brand Osk Ulm }");
    Province(2).SetOwner(Tag(1), CZAMDate(std::string("1450.1.1")), false, false);
    struct Case {
        const char* category;
        const char* name;
    };
    for (const Case& c : std::initializer_list<Case>{{"infantry", "1st Osk's Free Company"},
                                                    {"cavalry", "1st Osk's Free Riders"},
                                                    {"artillery", "1st Osk's Hired Guns"}}) {
        CSubUnitDefinition type("hired", 0);
        definitions_test::ReadFromText(type, std::string("type = ") + c.category);
        // The seed picks the second of three names.
        StartRandomAt(1234, FindRandomCallCount(1234, {1}, 3));
        const int32_t before = GetRandomCallCount();
        EXPECT_EQ(Country(1).MakeSubUnitName(type, Province(2), true), c.name);
        EXPECT_EQ(GetRandomCallCount(), before + 1) << c.category;
    }
    // A name in use moves both the number and the leader on.
    AddArmy(Country(1), {"1st Osk's Free Company"});
    StartRandomAt(1234, FindRandomCallCount(1234, {1}, 3));
    EXPECT_EQ(Country(1).MakeSubUnitName(*m_pikes, Province(2), true), "2nd Ulm's Free Company");
}

TEST_F(CountryUnits, ArmiesAndNaviesTakeTheFirstFreeNumber) {
    EXPECT_EQ(Country(1).MakeUnitName(false), "1st Army");
    EXPECT_EQ(Country(1).MakeUnitName(true), "1st Fleet");
    for (const char* name : {"1st Army", "2nd Army", "1st Fleet"}) {
        auto army = std::make_unique<CArmy>();
        army->SetName(name);
        Country(1).AddUnit(std::move(army));
    }
    EXPECT_EQ(Country(1).MakeUnitName(false), "3rd Army");
    EXPECT_EQ(Country(1).MakeUnitName(true), "2nd Fleet");
    // Another country's units do not count.
    EXPECT_EQ(Country(2).MakeUnitName(false), "1st Army");
}

}  // namespace

// A reset takes the country's units out of the lists of the provinces they stand in, and leaves the
// units of another country there; once the map has gone, a reset lets its units go without looking
// for the provinces they stood in.
TEST_F(CountryUnits, AResetTakesItsUnitsOutOfTheProvincesTheyStandIn) {
    AddArmy(Country(1), {"a"});
    AddArmy(Country(1), {"b"});
    AddArmy(Country(2), {"c"});
    CUnit& stays = *Country(2).GetUnits().front();
    Country(1).GetUnits()[0]->MoveToProvince(Province(2));
    Country(1).GetUnits()[1]->MoveToProvince(Province(3));
    stays.MoveToProvince(Province(2));
    ASSERT_EQ(Province(2).GetUnits().GetCount(), 2);
    ASSERT_EQ(Province(3).GetUnits().GetCount(), 1);
    Country(1).Reset();
    EXPECT_TRUE(Country(1).GetUnits().empty());
    EXPECT_TRUE(Province(3).GetUnits().IsEmpty());
    ASSERT_EQ(Province(2).GetUnits().GetCount(), 1);
    EXPECT_EQ(Province(2).GetUnits().GetHead()->value, &stays);
    EXPECT_EQ(stays.GetLocation(), &Province(2));
    // The map goes first; its provinces are gone with it.
    DestroyMap();
    Country(2).Reset();
    EXPECT_TRUE(Country(2).GetUnits().empty());
}
