// A country's answers to others: access to countries (an ally only while at war), war resistance
// from the capital, the sides' strength with the one-fifth weight of countries that do not border it,
// war exhaustion and rebels, the countries it could release, and the diplomacy view's action list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "../map/tradeworld.h"
#include "definitions/monarch.h"
#include "diplomacy/declarewaraction.h"
#include "diplomacy/diplomaticaction.h"
#include "diplomacy/war.h"
#include "id/id.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "relations.h"

namespace {

class CountryAccess : public CTradeWorld {
protected:
    void SetUp() override {
        CTradeWorld::SetUp();
        InitIdRegistry(0, 0);
        m_pikes = std::make_unique<CSubUnitDefinition>("pikes", 0);
        definitions_test::ReadFromText(*m_pikes, "type = infantry");
    }
    void TearDown() override {
        CTradeWorld::TearDown();
        ShutdownIdRegistry();
    }
    // An army of one regiment of that strength for the country.
    // An army of that many full regiments (a regiment holds at most 1.000).
    void AddArmy(CCountry& country, int32_t strength) {
        auto army = std::make_unique<CArmy>();
        for (int32_t n = 0; n < strength; ++n) army->AddSubUnit(std::make_unique<CRegiment>(m_pikes.get()));
        country.AddUnit(std::move(army));
    }

    std::unique_ptr<CSubUnitDefinition> m_pikes;
};

TEST_F(CountryAccess, AnAllyGrantsAccessOnlyWhileAtWar) {
    EXPECT_TRUE(Country(1).HasAccessToCountry(Tag(1)));
    EXPECT_FALSE(Country(1).HasAccessToCountry(Tag(2)));
    Country(1).GetRelation(Tag(2)).SetMilitaryAccess(true);
    EXPECT_TRUE(Country(1).HasAccessToCountry(Tag(2)));
    EXPECT_FALSE(Country(2).HasAccessToCountry(Tag(1)));  // granted one way only
    EXPECT_TRUE(Country(1).HasAccessToProvince(Province(3)));
    EXPECT_TRUE(Country(1).HasAccessToProvince(Province(5)));  // a sea zone
    EXPECT_FALSE(Country(1).HasAccessToProvince(Province(4)));
}

TEST_F(CountryAccess, WarResistanceFallsWithTheCapitalExhaustionAndRebels) {
    struct Case {
        bool capitalOccupied;
        int32_t exhaustion;  // raw
        int32_t resistance;
    };
    for (const Case& c : std::initializer_list<Case>{{false, 0, 100}, {true, 0, 75}, {false, 2'000, 90}, {false, 30'000, 0}}) {
        Province(1).SetController(c.capitalOccupied ? Tag(2) : Tag(1), CZAMDate(), false);
        Country(1).AddWarExhaustion(CFixedPoint::FromRaw(c.exhaustion) - Country(1).GetWarExhaustion());
        EXPECT_EQ(Country(1).GetWarResistance(), c.resistance) << c.capitalOccupied << " " << c.exhaustion;
    }
    // Without a controlled province nothing resists.
    EXPECT_EQ(Country(3).GetWarResistance(), 100);
    Province(4).SetController(Tag(2), CZAMDate(), false);
    EXPECT_EQ(Country(3).GetWarResistance(), 0);
}

TEST_F(CountryAccess, AnEnemyThatDoesNotBorderCountsOneFifth) {
    AddArmy(Country(2), 50);
    auto ruler = std::make_unique<CMonarch>();
    ruler->SetMIL(0);
    Country(2).SetMonarch(std::move(ruler));
    CFixedPoint power;
    Country(2).GetMilitaryPower(power);
    ASSERT_EQ(power, CFixedPoint(50));
    ASSERT_NE(DeclareWar(Tag(1), Tag(2), CZAMDate()), nullptr);
    // No neighbours counted yet: 10 / (10 + 50 / 5) is one half.
    EXPECT_EQ(Country(1).GetWarResistance(), 50);
    // Bordering, the enemy weighs in whole: 10 / 60 is raised to 0.340.
    Country(2).UpdateProvinceStatistics();
    ASSERT_TRUE(Country(2).IsNeighbour(Tag(1).GetIndex()));
    EXPECT_EQ(Country(1).GetWarResistance(), 34);
    // Province 2 held by the rebels: a rebel province for each one still controlled takes all off.
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    Province(2).SetController(rebels, CZAMDate(), false);
    EXPECT_EQ(Country(1).GetWarResistance(), 0);
}

TEST_F(CountryAccess, ACountryWithoutLandWhoseCapitalItHoldsCanBeReleased) {
    Province(2).AddCore(Tag(3), false);
    Province(4).SetOwnerAndController(Tag(1), CZAMDate(), false);
    Country(3).SetCapitalId(2);
    std::vector<CCountryTag> releasable;
    Country(1).GetReleasableCountries(releasable);
    EXPECT_EQ(releasable, std::vector<CCountryTag>{Tag(3)});
    EXPECT_TRUE(Country(1).CanReleaseVassals());
    // Its capital in another country's land: not releasable.
    Country(3).SetCapitalId(3);
    releasable.clear();
    Country(1).GetReleasableCountries(releasable);
    EXPECT_TRUE(releasable.empty());
    EXPECT_FALSE(Country(1).CanReleaseVassals());
}

TEST_F(CountryAccess, ABeatenCountryOfOneProvinceMayBeAnnexed) {
    Province(3).SetController(Tag(1), CZAMDate(), false);
    EXPECT_FALSE(Country(1).CanAnnex(Tag(2)));  // not at war
    ASSERT_NE(DeclareWar(Tag(1), Tag(2), CZAMDate()), nullptr);
    EXPECT_TRUE(Country(1).CanAnnex(Tag(2)));
    // A second province, held too: its religion does not allow annexing.
    Province(4).SetOwnerAndController(Tag(2), CZAMDate(), false);
    Province(4).SetController(Tag(1), CZAMDate(), false);
    EXPECT_FALSE(Country(1).CanAnnex(Tag(2)));
    EXPECT_FALSE(Country(2).CanAnnex(Tag(1)));  // its capital is not held
}

TEST_F(CountryAccess, TheActionListOffersWarOrPeaceFirstAndNeverTheNullAction) {
    std::vector<std::unique_ptr<CDiplomaticAction>> actions;
    Country(1).GetDiplomaticActionList(Tag(2), 7, actions);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.front()->GetType(), KEYWORD_DECLAREWAR);
    EXPECT_EQ(actions.back()->GetType(), KEYWORD_SELLPROV);
    for (const auto& action : actions) {
        EXPECT_FALSE(action->IsNull());
        EXPECT_EQ(action->GetActor(), Tag(1));
        EXPECT_EQ(action->GetRecipient(), Tag(2));
        // Nothing binds the two yet: every kind with a make and an undo form offers to make.
        if (action->GetType() == KEYWORD_ALLIANCEACTION || action->GetType() == KEYWORD_TRADEAGREEMENTACTION) {
            EXPECT_TRUE(action->GetValue()) << action->GetType();
        }
    }
    ASSERT_NE(DeclareWar(Tag(1), Tag(2), CZAMDate()), nullptr);
    actions.clear();
    Country(1).GetDiplomaticActionList(Tag(2), 7, actions);
    EXPECT_EQ(actions.front()->GetType(), KEYWORD_REQUESTPEACE);
}

}  // namespace
