// What a country may build and do in a province of the test map: the building tests in their order
// (colony, owner and controller, built already, technology, capital-only), and the natives a unit may
// attack.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../map/provinceworld.h"
#include "definitions/technologystatus.h"
#include "id/id.h"
#include "military/unit.h"

namespace {

// Adds to the province world a country that can build. The technology table is read before the
// country's technology status is recalculated, since the buildings it enables come from that
// table.
class CountryBuilding : public CProvinceWorld {
protected:
    void SetUp() override {
        CProvinceWorld::SetUp();
        InitIdRegistry(0, 0);
        // One table whose first level enables the fort and the palace, not the weavery.
        CTechnologyDatabase::GetInstance().Read(*database_test::ReaderOver(
            "technology.txt", "tables = { A = { technology = { id = 0 fort = yes palace = yes } } }\n"));
        m_builder = CCountryDatabase::GetInstance().AddCountry("DDD").GetCountry();
        m_builder->GetTechnologyStatus().Recalculate();
    }
    void TearDown() override {
        // The world is taken down while the id registry still exists; the registry goes last.
        CProvinceWorld::TearDown();
        ShutdownIdRegistry();
    }
    CCountry& Builder() { return *m_builder; }

    CCountry* m_builder = nullptr;
};

// The refusals each break one condition. The weavery row sets the capital as well, so that a lack
// of it cannot be the reason for the refusal.
TEST_F(CountryBuilding, ABuildingNeedsAnOwnedProvinceItsTechnologyAndForACapitalBuildingTheCapital) {
    CProvince& province = Province(1);
    ASSERT_TRUE(province.IsLand());
    struct Case {
        const char* name;
        const char* building;
        bool colony, occupied, built, capital, allowed;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a fort at home", "fort", false, false, false, false, true},
             {"in a colony", "fort", true, false, false, false, false},
             {"held by another country", "fort", false, true, false, false, false},
             {"built already", "fort", false, false, true, false, false},
             {"not enabled by the technology", "weavery", false, false, false, true, false},
             {"a palace away from the capital", "palace", false, false, false, false, false},
             {"a palace in the capital", "palace", false, false, false, true, true}}) {
        // The rows share one province, so each starts by giving it back to the builder; the
        // foreign controller can only be set after that.
        province.SetOwnerAndController(Builder().GetTag(), CZAMDate(), false);
        if (c.occupied) province.SetController(Tag(1), CZAMDate(), false);
        // A size of 5.000 makes the province a colony, and 2000.000 makes it a city.
        province.SetCitySize(CFixedPoint::FromRaw(c.colony ? 5'000 : 2'000'000), false, false);
        // A fort left by the row that tests for an existing one would make later rows fail for the
        // wrong reason, so it is removed before a row may add its own.
        if (province.HasBuilding(Building("fort"))) province.RemoveBuilding(Building("fort"), false);
        if (c.built) province.AddBuilding(Building("fort"), false);
        Builder().SetCapitalId(c.capital ? province.GetId() : 0);
        EXPECT_EQ(Builder().CanBuildBuilding(Building(c.building), province), c.allowed) << c.name;
    }
}

// One whole native is needed: raw 1'000 is enough and 999 is not. Ownership by another country
// forbids the attack, while no owner or the builder itself allows it.
TEST_F(CountryBuilding, NativesMayBeAttackedInAnUnownedProvinceOrAnOwnedOne) {
    CProvince& province = Province(1);
    auto created = std::make_unique<CArmy>();
    created->SetLocation(&province);
    CUnit& army = Builder().AddUnit(std::move(created));
    struct Case {
        int32_t natives;
        int32_t owner;  // 0 none, 1 the builder, 2 another country
        bool allowed;
    };
    for (const Case& c : {Case{1'000, 0, true}, Case{1'000, 1, true}, Case{1'000, 2, false}, Case{999, 0, false},
                          Case{0, 1, false}}) {
        const CCountryTag owner = c.owner == 0 ? CCountryTag() : c.owner == 1 ? Builder().GetTag() : Tag(1);
        province.SetOwnerAndController(owner, CZAMDate(), false);
        province.SetNativeSize(CFixedPoint::FromRaw(c.natives), false);
        EXPECT_EQ(Builder().CanUnitAttackNatives(army), c.allowed) << c.natives << " " << c.owner;
    }
    // The last row left the province with the builder but without natives. With five of them the
    // attack would be allowed, so the path alone causes the refusal.
    province.SetNativeSize(CFixedPoint(5), false);
    army.SetPath({2});
    EXPECT_FALSE(Builder().CanUnitAttackNatives(army));  // on its way elsewhere
}

}  // namespace
