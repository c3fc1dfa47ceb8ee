// What path finding asks of countries and units: tags, wars and who may enter which province.
#include <gtest/gtest.h>

#include "country/countrydatabase.h"
#include "diplomacy/war.h"
#include "map/mapprovince.h"
#include "mapfixture.h"
#include "military/unit.h"

TEST(CountryTag, FindsTagsWithoutRegardToCase) {
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    database.Clear();
    const CCountryTag valdoria = database.AddCountry("VAL");
    database.AddCountry("REB");
    EXPECT_EQ(database.FindTag("val"), valdoria);
    EXPECT_EQ(database.FindTag("VAL").GetIndex(), 1);
    EXPECT_EQ(database.FindTag("XYZ").GetIndex(), 0);
    EXPECT_EQ(database.FindTag("XYZ").GetCode(), "---");
    EXPECT_TRUE(database.FindTag("reb").IsRebels());
    EXPECT_FALSE(CCountryTag("XXX", 4).IsValid());
    EXPECT_FALSE(CCountryTag().IsValid());
    EXPECT_EQ(database.GetTagAt(9).GetIndex(), 0);
    EXPECT_EQ(CCountryTag("ZZZ", 9).GetCountry(), nullptr);
    database.Clear();
}

TEST_F(CMapTest, CountriesEnterWhereWarOrPassageAllows) {
    CMap& map = LoadMap();
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    const CCountryTag own = database.AddCountry("AAA");
    const CCountryTag other = database.AddCountry("BBB");
    const CCountryTag rebels = database.AddCountry("REB");
    CProvince& land = *map.GetProvince(2);
    CCountry& country = *own.GetCountry();
    EXPECT_TRUE(country.HasAccessToProvince(land));  // nobody's land
    land.SetOwner(other, CZAMDate(), false, false);
    land.SetController(other, CZAMDate(), false);
    EXPECT_FALSE(country.HasAccessToProvince(land));
    EXPECT_TRUE(rebels.GetCountry()->HasAccessToProvince(land));
    EXPECT_TRUE(other.GetCountry()->HasAccessToProvince(land));  // its own land
    EXPECT_TRUE(country.HasAccessToProvince(*map.GetProvince(5)));  // a sea zone
    country.GetRelation(other).SetMilitaryAccess(true);
    EXPECT_TRUE(country.HasAccessToProvince(land));
    country.GetRelation(other).SetMilitaryAccess(false);
    const auto war = std::make_shared<CWar>();
    country.GetRelation(other).SetWar(war);
    EXPECT_TRUE(country.HasAccessToProvince(land));
    EXPECT_TRUE(country.IsAtWarWith(other));
    EXPECT_FALSE(other.GetCountry()->IsAtWarWith(own));  // the other side keeps its own record
    EXPECT_TRUE(other.GetCountry()->IsAtWarWith(rebels));
    EXPECT_FALSE(country.IsAtWarWith(own));

    // Armies walk on land, navies on sea and into ports.
    CArmy army;
    army.SetOwner(own);
    CNavy navy;
    navy.SetOwner(own);
    EXPECT_TRUE(army.CanEnter(*map.GetProvince(3)));
    EXPECT_FALSE(army.CanEnter(*map.GetProvince(6)));
    EXPECT_TRUE(navy.CanEnter(*map.GetProvince(6)));
    // Land nobody holds has no harbour; a country's own port is open to its fleet, another's only with
    // access.
    EXPECT_FALSE(navy.CanEnter(*map.GetProvince(3)));
    map.GetProvince(3)->SetOwner(own, CZAMDate(), false, false);
    map.GetProvince(3)->SetController(own, CZAMDate(), false);
    EXPECT_TRUE(navy.CanEnter(*map.GetProvince(3)));
    map.GetProvince(3)->SetOwner(other, CZAMDate(), false, false);
    map.GetProvince(3)->SetController(other, CZAMDate(), false);
    country.GetRelation(other).SetWar(nullptr);
    EXPECT_FALSE(navy.CanEnter(*map.GetProvince(3)));
}
