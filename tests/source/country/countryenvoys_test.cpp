// A country's envoys: pools held within 0..5.000 whatever is added, a colonist's cost capped at three
// times the base far away and floored at 5.000, a merchant one short of a monopoly the technology does
// not allow, the spy cost that a computer-run country need not pay but whose text it still sees, the
// travel time to the capital, and the day a diplomat is back.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../map/tradeworld.h"
#include "definitions/definitiondatabase.h"
#include "definitions/spies.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"

namespace {

std::string Text(const char* key) {
    return LocalizeKey(OSTREL_TEXT_SOURCE, key);
}

using CountryEnvoys = CTradeWorld;

TEST_F(CountryEnvoys, PoolsStayWithinZeroAndFive) {
    struct Case {
        int32_t start;
        int32_t added;  // raw; INT_MIN stands for one envoy used
        int32_t held;
    };
    for (const Case& c : std::initializer_list<Case>{{4'600, 1'000, 5'000},
                                                     {400, INT_MIN, 0},
                                                     {2'000, INT_MIN, 1'000},
                                                     {2'000, INT_MAX, 5'000},
                                                     {2'000, -INT_MAX, 0},
                                                     {0, 0, 0}}) {
        CCountry& country = Country(1);
        country.SetPool(POOL_SPIES, CFixedPoint::FromRaw(c.start));
        if (c.added == INT_MIN)
            country.UsePoolUnit(POOL_SPIES);
        else
            country.AddToPool(POOL_SPIES, CFixedPoint::FromRaw(c.added));
        CFixedPoint held;
        country.GetPoolValue(held, POOL_SPIES);
        EXPECT_EQ(held.GetRaw(), c.held) << c.start << " + " << c.added;
    }
    // Written directly, a pool is clamped too.
    Country(1).SetPool(POOL_COLONISTS, CFixedPoint(9));
    EXPECT_EQ(Country(1).GetPool(POOL_COLONISTS), CFixedPoint(5));
}

TEST_F(CountryEnvoys, AFarColonistCostsThreeTimesTheBaseAndAtLeastFive) {
    const CFixedPoint distance = Province(1).GetDistanceTo(Province(2));
    ASSERT_GT(distance.GetRaw(), 5);
    // Define 20 one fifth of the way: the distance factor 5 is capped at 3.
    SetEconomyDefine(20, distance.GetRaw() / 5);
    struct Case {
        int32_t base;  // economy define 19, raw
        int32_t setting;
        int32_t cost;
    };
    for (const Case& c : std::initializer_list<Case>{{10'000, 0, 30'000}, {1'000, 0, 5'000}, {10'000, 1, 0}}) {
        SetEconomyDefine(19, c.base);
        GetCurrentGameState().GetGamePlaySettings().SetSetting(3, c.setting);
        CFixedPoint cost;
        Country(1).GetColonistCost(cost, Province(2));
        EXPECT_EQ(cost.GetRaw(), c.cost) << c.base << " setting " << c.setting;
    }
    // The capital itself is a day away.
    EXPECT_EQ(Country(1).GetTravelTime(1), 1);
}

TEST_F(CountryEnvoys, AMerchantOneShortOfAMonopolyNeedsTheTechnology) {
    CCenterOfTrade& centre = Trade().CreateCenterOfTrade(Province(3), false);
    Province(3).Discover(Tag(1), CZAMDate(), false, false);
    CTechnology merchants(0);
    merchants.Read(*database_test::ReaderOver("level.txt", "merchants = yes"));
    Country(1).GetTechnologyStatus().Merge(merchants);
    struct Case {
        int32_t monopoly;  // economy define 2, raw
        int32_t placed;
        bool refused;
    };
    for (const Case& c : std::initializer_list<Case>{{5'000, 4, true},
                                                     {5'000, 3, false},
                                                     {6'000, 4, false},  // the sample world's define
                                                     {6'000, 5, true}}) {
        SetEconomyDefine(2, c.monopoly);
        Merchant(centre, 1).SetLevel(c.placed);
        std::string text;
        Country(1).GetMerchantText(text, centre);
        EXPECT_EQ(text == Text("COTNOMONOPOLY"), c.refused) << c.monopoly << " " << c.placed << ": " << text;
        EXPECT_EQ(Country(1).GetMerchantPlacementChance(centre) == CFixedPoint(), c.refused) << c.placed;
        if (c.refused) EXPECT_FALSE(Country(1).CanSendMerchant(centre));
    }
}

TEST_F(CountryEnvoys, AComputerPlayerNeedNotPayForItsSpyButSeesTheCost) {
    CSpyAction action("smear");
    definitions_test::ReadFromText(action, "cost = 50");
    Country(1).SetPool(POOL_SPIES, CFixedPoint(1));
    Country(1).SetTreasury(CFixedPoint());
    struct Case {
        int32_t controller;  // 0 the computer, 1 a person here
        bool canSend;
    };
    for (const Case& c : std::initializer_list<Case>{{0, true}, {1, false}}) {
        GetCurrentGameState().SetController(Tag(1), c.controller);
        EXPECT_EQ(Country(1).CanSendSpy(action, Province(3)), c.canSend) << c.controller;
        std::string text;
        Country(1).GetSpyText(text, action, Province(3));
        EXPECT_NE(text.find("50.0"), std::string::npos) << text;
        EXPECT_EQ(text.find("$"), std::string::npos) << text;
    }
    // Without a spy in the pool nobody sends one.
    Country(1).SetPool(POOL_SPIES, CFixedPoint());
    EXPECT_FALSE(Country(1).CanSendSpy(action, Province(3)));
    std::string text;
    Country(1).GetSpyText(text, action, Province(3));
    EXPECT_EQ(text, Text("NO_SPIES_TO_SEND"));
}

TEST_F(CountryEnvoys, ADiplomatIsUnderWayUpToItsReturnDay) {
    Country(1).GetRelation(Tag(2)).SetLastSendDiplomatDate(CZAMDate(std::string("1450.3.4")));
    SetToday("1450.3.4");
    EXPECT_TRUE(Country(1).IsDiplomatEnroute(Tag(2).GetIndex()));
    SetToday("1450.3.5");
    EXPECT_FALSE(Country(1).IsDiplomatEnroute(Tag(2).GetIndex()));
    EXPECT_FALSE(Country(1).IsDiplomatEnroute(Tag(3).GetIndex()));  // never sent
    EXPECT_FALSE(Country(1).IsDiplomatEnroute(-1));
}

TEST_F(CountryEnvoys, MissionariesGoToOwnCitiesOfAnotherFaith) {
    Country(1).SetReligion(Religion("solar"));
    Province(2).SetReligion(Religion("solar"), false);
    std::string text;
    Country(1).GetMissionaryText(text, Province(3));
    EXPECT_EQ(text, Text("NOTYOURS"));
    Country(1).GetMissionaryText(text, Province(2));
    EXPECT_EQ(text, Text("OURRELIGION"));
    EXPECT_FALSE(Country(1).CanSendMissionary(Province(2)));
    EXPECT_FALSE(Country(1).CanSendMissionary(Province(3)));
}

}  // namespace
