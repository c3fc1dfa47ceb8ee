// The province assessments: value with its centre of trade, fort and overseas halving; manpower
// contribution; export-duty base; fort worth of capitals, borders and islands; attrition in winter;
// the computer player's neighbourhood tests.
#include <gtest/gtest.h>

#include <vector>

#include "diplomacy/diplomacystatus.h"
#include "diplomacy/war.h"
#include "definitions/modifierdefinition.h"
#include "map/centeroftrade.h"
#include "map/provincetemplate.h"
#include "provinceworld.h"

namespace {

// Raw values count thousandths, so Fixed(4'900) is 4.9 and Fixed(1'000) is 1. Integer rows keep
// the expected results exact.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

class ProvinceAssessment : public CProvinceWorld {
protected:
    // AAA owns 1, 2 and 3 with its capital in 1 (owner area 0, continent west).
    void OwnTheWest() {
        // Province 4 is left out on purpose: the tests that need it give it an owner themselves,
        // AAA or BBB, to make it a home or a foreign neighbour.
        for (int32_t id : {1, 2, 3}) {
            Province(id).SetOwnerAndController(Tag(1), CZAMDate(), false);
            Province(id).SetOwnerArea(OwnerArea(0));
        }
        Country(1).SetCapitalId(1);
    }
};

}  // namespace

TEST_F(ProvinceAssessment, ProvinceValue) {
    struct Case {
        const char* what;
        int32_t baseTax;
        int32_t manpower;
        int32_t citySize;
        bool centerOfTrade;
        bool overseas;
        int32_t value;
    };
    // The overseas flag halves the first row from 18 to 9. In the third row 0.5 and 0.5 both cut
    // to 0, leaving 1; halving that in integers gives 0, and the result is raised to 1. The colony
    // row shows that base tax and manpower of 9 each do not count below city size, since its value
    // is just 2.
    for (const Case& c : std::vector<Case>{
             {"a city at its centre of trade with a fort", 4'900, 2'000, 5'000'000, true, false, 18},
             {"the same overseas", 4'900, 2'000, 5'000'000, true, true, 9},
             {"an overseas province of 0.5 and 0.5 (halved to 0)", 500, 500, 0, false, true, 1},
             {"a colony", 9'000, 9'000, 500'000, true, false, 2},
         }) {
        OwnTheWest();
        CProvince& province = Province(4);
        province.SetOwnerAndController(Tag(1), CZAMDate(), false);
        // Overseas here means an owner area other than the capital's: OwnTheWest puts province 1
        // in area 0, so area 1 counts as overseas.
        province.SetOwnerArea(OwnerArea(c.overseas ? 1 : 0));
        province.SetBaseTax(Fixed(c.baseTax), false);
        province.SetManpower(Fixed(c.manpower), false);
        province.SetCitySize(Fixed(c.citySize), false, false);
        // A city starts at a size of 1000, so the three rows' fort setting follows the size: the
        // overseas row with size 0 and the colony get fort level 0.
        province.GetModifier().SetValue(MODIFIER_FORT_LEVEL, Fixed(c.citySize > 999'000 ? 1'000 : 0));
        CCenterOfTrade center(&province);
        province.SetCenterOfTrade(c.centerOfTrade ? &center : nullptr);
        EXPECT_EQ(province.GetProvinceValue(), c.value) << c.what;
        // The centre is a local of this pass while the province was given its address, so it must
        // be detached before the pass ends or the province would point at a dead object.
        province.SetCenterOfTrade(nullptr);
    }
    EXPECT_EQ(Province(2).GetProvinceValue(), 1) << "without owner";
}

TEST_F(ProvinceAssessment, ValueForACountryAndShareOfATotal) {
    // A province of value 6 (whole base tax 3 + whole manpower 2 + 1), a core of AAA only.
    OwnTheWest();
    CProvince& province = Province(3);
    province.SetBaseTax(Fixed(3'000), false);
    province.SetManpower(Fixed(2'000), false);
    province.AddCore(Tag(1), false);
    ASSERT_EQ(province.GetProvinceValue(), 6);
    // The value comes back as a fixed-point number: 6 becomes 6.000 for BBB and 12.000 for AAA,
    // whose core was added above.
    EXPECT_EQ(province.GetValueFor(Tag(1)), Fixed(12'000)) << "doubled for a core";
    EXPECT_EQ(province.GetValueFor(Tag(2)), Fixed(6'000));
    // With a total of 24 the quotient is 0.250 and the share 25.000. Multiplying before dividing
    // would turn the row with 7 into 85.714 instead of 85.700. A total of 0 or below allows no
    // sensible quotient, and the share is then a flat 1.000.
    struct Case {
        int32_t total;
        int32_t share;
    };
    // 100 x 6 / total, the quotient cut to thousandths before the product: 6 / 7 = 0.857.
    for (const Case& c : std::vector<Case>{{24, 25'000}, {6, 100'000}, {7, 85'700}, {0, 1'000}, {-5, 1'000}})
        EXPECT_EQ(province.GetValueShare(c.total), Fixed(c.share)) << c.total;
}

TEST_F(ProvinceAssessment, ManpowerContributionIsNeverNegative) {
    struct Case {
        int32_t globalModifier;
        int32_t localManpower;
        int32_t contribution;
    };
    // The plain contribution is 0.600. A global modifier of 0.5 scales it to 0.900, and local
    // manpower of 0.4 is added to give 1.000. A modifier of -1.5 or local manpower of -1 would
    // push the result below zero, where it is held at 0.
    for (const Case& c : std::vector<Case>{{0, 0, 600}, {500, 0, 900}, {-1'500, 0, 0}, {0, -1'000, 0}, {0, 400, 1'000}}) {
        CProvince& province = Province(1);
        province.SetOwnerAndController(Tag(1), CZAMDate(), false);
        province.SetCitySize(Fixed(121'000'000), false, false);  // city size factor 1.600
        province.SetManpower(Fixed(3'000), false);
        province.GetModifier().SetValue(MODIFIER_LOCAL_MANPOWER, Fixed(c.localManpower));
        // Cleared so that the local percentage cannot blur the two inputs that the rows vary.
        province.GetModifier().SetValue(MODIFIER_LOCAL_MANPOWER_MODIFIER, CFixedPoint());
        Country(1).GetModifier().SetValue(MODIFIER_GLOBAL_MANPOWER_MODIFIER, Fixed(c.globalModifier));
        CFixedPoint contribution;
        province.GetManpowerContribution(contribution);
        EXPECT_EQ(contribution, Fixed(c.contribution)) << c.globalModifier << " " << c.localManpower;
    }
}

TEST_F(ProvinceAssessment, ExportDutyBaseIsZeroWhenOccupied) {
    CProvince& province = Province(1);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.SetCitySize(Fixed(1'000'000), false, false);
    CFixedPoint base;
    province.GetExportDutyBase(base);
    CFixedPoint expected;
    // The expected value goes through the same fixed-point product as the method, so rounding
    // cannot make the two differ. A size of 1000 has a factor of 1, which gives 1 + 10 = 11.
    CFixedPoint(11).Multiply(Country(1).GetTradeEfficiency(), expected);
    EXPECT_EQ(base, expected) << "a city: (city size factor + 10) x trade efficiency";

    // A colony counts its whole hundreds without the added 10: 350 gives 3.
    province.SetCitySize(Fixed(350'000), false, false);
    province.GetExportDutyBase(base);
    CFixedPoint(3).Multiply(Country(1).GetTradeEfficiency(), expected);
    EXPECT_EQ(base, expected) << "a colony of three hundred";

    // Only the controller changes and AAA stays owner. The same variable is passed in again, so
    // the method has to write the zero itself.
    province.SetController(Tag(2), CZAMDate(), false);
    province.GetExportDutyBase(base);
    EXPECT_EQ(base, CFixedPoint()) << "occupied";
    Province(2).GetExportDutyBase(base);
    EXPECT_EQ(base, CFixedPoint()) << "without owner";
}

TEST_F(ProvinceAssessment, FortWorth) {
    // 1 borders 4 (land) and the sea zone 5; its border with 2 is impassable.
    OwnTheWest();
    Province(4).SetOwnerAndController(Tag(1), CZAMDate(), false);
    EXPECT_EQ(Province(1).GetFortWorth(), 6) << "a capital among its own land and the sea";
    // The one change since the last check is the holder of 4, so a foreign land neighbour is worth
    // exactly 1: 6 becomes 7.
    Province(4).SetOwnerAndController(Tag(2), CZAMDate(), false);
    EXPECT_EQ(Province(1).GetFortWorth(), 7) << "a capital with a foreign land neighbour";
    // Province 3 borders 2 (AAA), 4 (BBB, across the strait) and the sea zones.
    EXPECT_EQ(Province(3).GetFortWorth(), 2) << "one foreign land neighbour";

    // With the border to 4 closed as well, province 1 has just the sea left. This edits the map
    // itself, so it comes after the checks that need the land border. SetAdjacency takes a
    // position in the neighbour list, hence the lookup by province id.
    CProvinceTemplate& island = Province(1).GetTemplate();
    island.SetAdjacency(island.IndexOfNeighbour(4), ADJACENCY_IMPASSABLE, 0);
    Country(1).SetCapitalId(3);
    EXPECT_EQ(Province(1).GetFortWorth(), 2) << "an island that is no capital";
}

TEST_F(ProvinceAssessment, WinterAttritionHitsOnlyTheOwnersEnemies) {
    CProvince& province = Province(1);
    province.SetOwnerAndController(Tag(1), CZAMDate(), false);
    province.GetTemplate().SetWinter(1);
    province.IncreaseWinter();
    // The modifier is rebuilt after the winter level rises, because the total read below has to
    // include the winter's share.
    province.RecalculateModifier();
    ASSERT_TRUE(province.IsWinter());
    // Taking the total from the province keeps the rows valid whatever else adds to attrition;
    // they fix only the winter's share of 1.000, which the owner and the neutral BBB are spared.
    const CFixedPoint total = province.GetModifier().GetValue(MODIFIER_ATTRITION);
    const auto war = std::make_shared<CWar>();
    Country(1).GetRelation(Tag(3)).SetWar(war);
    Country(3).GetRelation(Tag(1)).SetWar(war);
    struct Case {
        int32_t country;
        CFixedPoint attrition;
    };
    for (const Case& c : std::vector<Case>{{1, total - Fixed(1'000)}, {2, total - Fixed(1'000)}, {3, total}}) {
        CFixedPoint attrition;
        province.GetAttrition(attrition, Tag(c.country));
        EXPECT_EQ(attrition, c.attrition) << c.country;
    }
}

TEST_F(ProvinceAssessment, EnemyNeighbours) {
    OwnTheWest();
    Province(4).SetOwnerAndController(Tag(2), CZAMDate(), false);
    EXPECT_FALSE(Province(1).HasEnemyNeighbour(false)) << "at peace";
    EXPECT_FALSE(Province(1).BordersEnemyOf(Tag(1)));
    const auto war = std::make_shared<CWar>();
    // Each country keeps its own relation to the other, so a war has to be set on both sides.
    Country(1).GetRelation(Tag(2)).SetWar(war);
    Country(2).GetRelation(Tag(1)).SetWar(war);
    EXPECT_TRUE(Province(1).HasEnemyNeighbour(false));
    // Passing true narrows the question to enemy neighbours where units stand, so the same border
    // that counted above no longer does.
    EXPECT_FALSE(Province(1).HasEnemyNeighbour(true)) << "no units stand in 4";
    EXPECT_TRUE(Province(1).BordersEnemyOf(Tag(1)));
    EXPECT_FALSE(Province(2).BordersEnemyOf(Tag(1))) << "2's only passable land neighbour is AAA's own";
    EXPECT_TRUE(Province(4).HasEnemyNeighbour(false)) << "and the other way round";
    EXPECT_FALSE(Province(7).HasEnemyNeighbour(false)) << "the lake has no owner";
}
