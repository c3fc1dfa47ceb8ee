// What a country reaches and hands on: land connections through areas it may enter, the hand-over of
// provinces, units and cores to another tag, occupied provinces returned, the policy change allowed
// on its stored day, moving the capital, and the computer player's worths at their edges.
#include <gtest/gtest.h>

#include <memory>

#include "../map/tradeworld.h"
#include "map/ownerarea.h"
#include "military/unit.h"

namespace {

class CountryReach : public CTradeWorld {
protected:
    void TearDown() override {
        DestroyOwnerAreas();
        CTradeWorld::TearDown();
    }
};

TEST_F(CountryReach, LandConnectsThroughAreasItMayEnter) {
    BuildOwnerAreas();
    ASSERT_NE(Province(1).GetOwnerArea(), nullptr);
    EXPECT_TRUE(Country(1).CanReachByLand(Province(1), Province(1)));
    // Province 3 is Merrow's: closed until access is granted.
    EXPECT_FALSE(Country(1).CanReachByLand(Province(2), Province(3)));
    Country(1).GetRelation(Tag(2)).SetMilitaryAccess(true);
    EXPECT_TRUE(Country(1).CanReachByLand(Province(2), Province(3)));
    // A sea zone lies in no area.
    EXPECT_FALSE(Country(1).CanReachByLand(Province(2), Province(5)));
}

TEST_F(CountryReach, ATransferHandsProvincesUnitsAndCoresToTheNewTag) {
    const CCountryTag successor = CCountryDatabase::GetInstance().AddCountry("DDD");
    auto army = std::make_unique<CArmy>();
    CUnit& unit = Country(1).AddUnit(std::move(army));
    Province(3).SetController(Tag(1), CZAMDate(), false);
    CCountry& country = Country(1);
    country.TransferToTag(successor);
    EXPECT_EQ(country.GetTag(), successor);
    EXPECT_EQ(unit.GetOwner(), successor);
    for (int32_t id : {1, 2}) {
        EXPECT_EQ(Province(id).GetOwner(), successor) << id;
        EXPECT_EQ(Province(id).GetController(), successor) << id;
        EXPECT_TRUE(Province(id).IsCore(successor)) << id;
    }
    EXPECT_EQ(Province(3).GetOwner(), Tag(2));  // held, not owned: only control passes
    EXPECT_EQ(Province(3).GetController(), successor);
}

TEST_F(CountryReach, OccupiedProvincesGoBackToTheirOwner) {
    Province(3).SetController(Tag(1), CZAMDate(), false);
    Province(4).SetController(Tag(1), CZAMDate(), false);
    Country(1).ReturnOccupiedProvinces(Tag(2));
    EXPECT_EQ(Province(3).GetController(), Tag(2));
    EXPECT_EQ(Province(4).GetController(), Tag(1));  // another owner's
}

TEST_F(CountryReach, APolicyMayChangeOnItsStoredDay) {
    Country(1).SetNextPolicyChange(CZAMDate(std::string("1450.3.5")));
    EXPECT_FALSE(Country(1).IsPolicyChangeAllowed());
    SetToday("1450.3.5");
    EXPECT_TRUE(Country(1).IsPolicyChangeAllowed());
    CZAMDate next;
    Country(1).GetNextPolicyChange(next);
    EXPECT_EQ(next, CZAMDate(std::string("1450.3.5")));
}

TEST_F(CountryReach, TheCapitalMovesOnlyToACoreInPeace) {
    SetEconomyDefine(27, 0);
    SetEconomyDefine(26, 0);  // stability above -3 will do
    EXPECT_FALSE(Country(1).CanMoveCapitalTo(Province(1)));  // the capital already
    EXPECT_TRUE(Country(1).CanMoveCapitalTo(Province(2)));
    EXPECT_FALSE(Country(1).CanMoveCapitalTo(Province(3)));  // no core
    SetEconomyDefine(26, 3'000);
    EXPECT_FALSE(Country(1).CanMoveCapitalTo(Province(2)));  // stability 0 is not above 0
    SetEconomyDefine(26, 0);
    SetEconomyDefine(27, 10'000);
    EXPECT_FALSE(Country(1).CanMoveCapitalTo(Province(2)));  // the treasury is short
}

TEST_F(CountryReach, WorthsStayWithinTheirBounds) {
    using Worth = void (CCountry::*)(CFixedPoint&) const;
    for (Worth worth : {&CCountry::GetTradeFocusWorth, &CCountry::GetProductionFocusWorth,
                        &CCountry::GetReligionFocusWorth, &CCountry::GetColonisationFocusWorth}) {
        CFixedPoint value;
        (Country(1).*worth)(value);
        EXPECT_GE(value.GetRaw(), 0);
        EXPECT_LE(value.GetRaw(), 1'000);
    }
    // Without home ports the colonisation worth is nothing.
    CFixedPoint colonisation;
    Country(1).GetColonisationFocusWorth(colonisation);
    EXPECT_EQ(colonisation, CFixedPoint());
    // At peace nothing is occupied.
    CFixedPoint occupied;
    Country(1).GetOccupiedCoreShare(occupied);
    EXPECT_EQ(occupied, CFixedPoint());
}

}  // namespace
