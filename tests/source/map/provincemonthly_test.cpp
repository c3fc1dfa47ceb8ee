// The monthly step of a province (garrison, population, abandonment, natives, revolt risk), the
// blockade with its monthly income, and the monthly pass over every province, on the test map.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "country/country.h"
#include "definitions/religion.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/mapprovince.h"
#include "mapfixture.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "persist/keywordids.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;

namespace {

// Drives the monthly step of a province and compares results in thousandths, so Fixed(1'000)
// stands for 1.000. The fixture loads religions whose province values act as the modifiers under
// test, three countries and the map. A test then sets a province up with history recording off and
// runs MonthlyUpdate or, at the end, MonthlyPass, so history entries found afterwards come from
// the step itself. Provinces hold fleets as bare pointers while the test owns them, so fleets
// leave the sea zone before the test ends.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// A navy of the country with that many ships.
std::unique_ptr<CUnit> MakeFleet(const CCountryTag& owner, int32_t ships) {
    auto fleet = std::make_unique<CNavy>();
    fleet->SetOwner(owner);
    for (int32_t i = 0; i < ships; ++i) fleet->AddSubUnit(std::make_unique<CShip>());
    return fleet;
}

// The countries AAA, BBB and CCC; religions that carry the province values the step reads (a fort
// of two levels with garrison growth 0.100, population growth -0.130, trade income 11.000,
// which the null goods' 1.000 makes a goods value of 12.000); today
// 1450.3.1. "military" 0 is 1000.000 and "country" 12 0.030 by default.
class ProvinceMonthly : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        CReligionDatabase::GetInstance().Load(*ReaderOver(
            "religion.txt", "monthly = { plain = { }\n"
                            "  fortified = { province = { fort_level = 2.000 garrison_growth = 0.100 } }\n"
                            "  shrinking = { province = { population_growth = -0.130 } }\n"
                            "  trading = { province = { trade_income = 11.000 } } }\n"));
        for (const char* code : {"AAA", "BBB", "CCC"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        // March matters: the ten-year city size record appears at 1460.1.1 but not on this date,
        // and the tests that expect an empty history depend on that.
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.3.1")));
        m_map = &LoadMap();
    }

    void TearDown() override {
        CMapTest::TearDown();
        CReligionDatabase::Release();
    }

    // Tags count from 1 in the order SetUp adds them: Tag(2) reads m_tags[1], which is BBB. The
    // index must lie between 1 and 3.
    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    static const CReligion& Religion(const char* name) {
        return *CReligionDatabase::GetInstance().FindReligion(name);
    }
    // Sets the relation in both directions, with the same m_war for every pair, and does not ask
    // for blockades to be judged again. Call it before the fleets are added, or follow it with
    // UpdateBlockades.
    void War(int32_t first, int32_t second) {
        Country(first).GetRelation(Tag(second)).SetWar(m_war);
        Country(second).GetRelation(Tag(first)).SetWar(m_war);
    }
    // Gives the country a technology level with the text's values (blockades, supply limit).
    void GiveTechnology(int32_t country, const std::string& values) {
        CTechnology level(0);
        level.Read(*ReaderOver("level.txt", values));
        Country(country).GetTechnologyStatus().Merge(level);
    }

    CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
    std::shared_ptr<CWar> m_war = std::make_shared<CWar>();
    CMap* m_map = nullptr;
};

}  // namespace

TEST_F(ProvinceMonthly, TheGarrisonRefillsUpToItsCapButNotUnderSiege) {
    CProvince& province = Province(1);
    province.SetReligion(Religion("fortified"), false);
    province.RecalculateModifier();
    std::vector<int32_t> garrisons;
    // Two levels at 1000.000 each give a cap of 2000.000, and a growth of 0.100 adds a tenth of
    // that, 200.000, a month. The tenth month reaches the cap exactly; the eleventh shows that it
    // holds.
    for (int month = 0; month < 11; ++month) {
        province.MonthlyUpdate();
        garrisons.push_back(province.GetGarrison().GetRaw());
    }
    EXPECT_EQ(garrisons, (std::vector<int32_t>{200'000, 400'000, 600'000, 800'000, 1'000'000, 1'200'000, 1'400'000,
                                               1'600'000, 1'800'000, 2'000'000, 2'000'000}));
    // Well below the cap, so a month without a siege would raise it to 700.000; that it stays at
    // 500.000 is due to the siege.
    province.SetGarrison(Fixed(500'000));
    auto siege = std::make_shared<CSiegeCombat>();
    province.SetSiege(siege);
    province.MonthlyUpdate();
    EXPECT_EQ(province.GetGarrison(), Fixed(500'000));
    province.ClearSiege();
    // A fort lost (no whole level left) leaves no garrison behind at the next month.
    province.SetReligion(Religion("plain"), false);
    province.MonthlyUpdate();
    EXPECT_EQ(province.GetGarrison(), CFixedPoint());
}

TEST_F(ProvinceMonthly, ThePopulationGrowsAndACityNeverShrinksBelowAThousand) {
    struct Case {
        const char* what;
        const char* religion;
        int32_t citySize, after;
    };
    // A month adds size x growth / 120: 1000.000 x 0.030 / 120 = 0.250, and 500.000 gives 0.125.
    // The shrinking religion nets -0.130 + 0.030 = -0.100, so 600.000 loses 0.500, while 1000.000
    // would drop to about 999.167 and is held at 1000.000.
    for (const Case& c : std::initializer_list<Case>{
             {"1000 people at 0.030 gain a quarter of a person", "plain", 1'000'000, 1'000'250},
             {"a colony grows too", "plain", 500'000, 500'125},
             {"a city shrinking through growth stays a city", "shrinking", 1'000'000, 1'000'000},
             {"a colony shrinks", "shrinking", 600'000, 599'500},
         }) {
        CProvince& province = Province(1);
        province.SetOwnerAndController(Tag(1), CZAMDate(), false);
        province.SetReligion(Religion(c.religion), false);
        province.SetCitySize(Fixed(c.citySize), false, false);
        province.MonthlyUpdate();
        EXPECT_EQ(province.GetCitySize().GetRaw(), c.after) << c.what;
        EXPECT_TRUE(HistoryTypes(province).empty()) << c.what;
    }
}

TEST_F(ProvinceMonthly, ADeadColonyIsGivenUpAndAnUnownedCityKeepsAThousandPeople) {
    CProvince& colony = Province(1);
    colony.SetReligion(Religion("shrinking"), false);
    colony.SetOwnerAndController(Tag(1), CZAMDate(), false);
    colony.SetCitySize(Fixed(999), false, false);
    colony.MonthlyUpdate();  // 999 - 999 x 0.1 / 120 is still 999: kept
    EXPECT_EQ(colony.GetOwner(), Tag(1));
    // One thousandth under the 0.999 that was kept a month earlier, which pins the point of
    // abandonment between the two. The month's loss at this size is less than a thousandth and
    // plays no part.
    colony.SetCitySize(Fixed(998), false, false);
    colony.MonthlyUpdate();
    EXPECT_FALSE(colony.GetOwner().IsValid());
    EXPECT_FALSE(colony.GetController().IsValid());
    EXPECT_EQ(colony.GetCitySize(), CFixedPoint());
    // Giving the colony up records owner and controller, in that order; the size falling to zero
    // gets no entry of its own.
    EXPECT_EQ(HistoryTypes(colony), (std::vector<int32_t>{KEYWORD_OWNER, KEYWORD_CONTROLLER}));
    EXPECT_TRUE(Country(1).GetOwnedProvinces().empty());

    // Without an owner the size drops straight to 1000.000 instead of following the growth
    // formula, and this jump is recorded outside the ten-year date.
    CProvince& city = Province(3);
    city.SetReligion(Religion("plain"), false);
    city.SetCitySize(Fixed(2'000'000), false, false);
    city.MonthlyUpdate();
    EXPECT_EQ(city.GetCitySize(), Fixed(1'000'000));
    EXPECT_EQ(HistoryTypes(city), (std::vector<int32_t>{KEYWORD_CITYSIZE}));
}

TEST_F(ProvinceMonthly, NativesJoinACityOnlyAndTheCitySizeIsRecordedEveryTenYears) {
    CProvince& city = Province(1);
    city.SetOwnerAndController(Tag(1), CZAMDate(), false);
    city.SetReligion(Religion("plain"), false);
    city.SetCitySize(Fixed(1'000'000), false, false);
    // Natives of 1.000 count as 100 people, so 2.000 adds 200.000. Growth is worked out on the
    // size before they join: 1000.000 + 0.250 + 200.000 = 1200.250, where joining first would give
    // 1200.300.
    city.SetNativeSize(Fixed(2'000), false);
    city.MonthlyUpdate();
    EXPECT_EQ(city.GetCitySize(), Fixed(1'200'250));
    EXPECT_EQ(city.GetNativeSize(), CFixedPoint());
    EXPECT_EQ(HistoryTypes(city), (std::vector<int32_t>{KEYWORD_NATIVE_SIZE}));

    CProvince& colony = Province(3);
    colony.SetOwnerAndController(Tag(1), CZAMDate(), false);
    colony.SetReligion(Religion("plain"), false);
    colony.SetCitySize(Fixed(400'000), false, false);
    colony.SetNativeSize(Fixed(2'000), false);
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1460.1.1")));
    colony.MonthlyUpdate();
    EXPECT_EQ(colony.GetNativeSize(), Fixed(2'000));
    EXPECT_EQ(HistoryTypes(colony), (std::vector<int32_t>{KEYWORD_CITYSIZE}));
}

TEST_F(ProvinceMonthly, TheBaseRevoltRiskFadesByAnEighthOfAYear) {
    CProvince& province = Province(1);
    province.SetRevoltRisk(Fixed(1'000), false);
    // The loss is a fixed 0.083 a month, a twelfth cut to thousandths, and not a share of what is
    // left: 1.000 - 12 x 0.083 = 0.004. The thirteenth month would go below zero and stops there.
    for (int month = 0; month < 12; ++month) province.MonthlyUpdate();
    EXPECT_EQ(province.GetRevoltRisk(), Fixed(4));
    province.MonthlyUpdate();
    EXPECT_EQ(province.GetRevoltRisk(), CFixedPoint());
    EXPECT_TRUE(HistoryTypes(province).empty());
}

TEST_F(ProvinceMonthly, BlockadersShareTheIncomeShipByShip) {
    CProvince& port = Province(2);  // with a port on sea zone 5
    port.SetReligion(Religion("trading"), false);
    port.SetOwnerAndController(Tag(1), CZAMDate(), false);
    port.SetCitySize(Fixed(1'000'000), false, false);
    // War and technology come before the fleets, because the blockade is judged as a fleet is
    // added to the sea zone.
    War(1, 2);
    War(1, 3);
    GiveTechnology(2, "blockade = yes");
    GetCurrentGameState().SetPlayerTag(Tag(2));
    auto big = MakeFleet(Tag(2), 3);
    auto small = MakeFleet(Tag(2), 1);
    auto unable = MakeFleet(Tag(3), 5);  // no blockade technology: does not count
    for (CUnit* fleet : {big.get(), small.get(), unable.get()}) Province(5).AddUnit(fleet);
    ASSERT_TRUE(port.IsBlockaded());
    port.RecalculateModifier();
    ASSERT_EQ(port.GetGoodsValue(), Fixed(12'000));
    Country(2).GetModifier().SetValue(MODIFIER_BLOCKADE_EFFICIENCY, Fixed(0));

    port.MonthlyUpdate();
    // 12.000 x 0.750 / 12 = 0.750 for 4 ships: 0.187 a ship.
    EXPECT_EQ(Country(2).GetLedger().GetThisMonthIncome()[INCOME_BLOCKADE], Fixed(561 + 187));
    CFixedPoint treasury;
    Country(2).GetTreasury(treasury);
    // The share is cut to thousandths before it is multiplied by the ships: 3 x 0.187 = 0.561 and
    // 1 x 0.187 = 0.187. That is why 0.748 arrives and not the full 0.750.
    EXPECT_EQ(treasury, Fixed(748));
    Country(3).GetTreasury(treasury);
    EXPECT_EQ(treasury, CFixedPoint());
    // The blockaders' war with the controller has its latest event today.
    EXPECT_EQ(m_war->GetLastEventDate(), GetCurrentGameState().GetCurrentDate());
    ASSERT_EQ(m_graphics.GetProvinceTexts().size(), 1u);
    EXPECT_EQ(m_graphics.GetProvinceTexts()[0].provinceId, 2);
    EXPECT_EQ(m_graphics.GetProvinceTexts()[0].objectType, "ProvinceTaxText");
    EXPECT_EQ(m_graphics.GetProvinceTexts()[0].text, "+0.75");

    // The efficiency raises each owner's share; no text floats for another country's income.
    Country(2).GetModifier().SetValue(MODIFIER_BLOCKADE_EFFICIENCY, Fixed(1'000));
    GetCurrentGameState().SetPlayerTag(Tag(1));
    port.MonthlyUpdate();
    Country(2).GetTreasury(treasury);
    // An efficiency of 1.000 doubles each share: 2 x 0.561 + 2 x 0.187 = 1.496, on top of the
    // 0.748 already there.
    EXPECT_EQ(treasury, Fixed(748 + 1'496));
    EXPECT_EQ(m_graphics.GetProvinceTexts().size(), 1u);
    // The fleets are freed when this test body ends, before TearDown runs, so the sea zone must
    // let go of them here.
    for (CUnit* fleet : {big.get(), small.get(), unable.get()}) Province(5).RemoveUnit(fleet);
    EXPECT_FALSE(port.IsBlockaded());
}

TEST_F(ProvinceMonthly, OnlyFleetsAtWarOutOfCombatBlockade) {
    CProvince& port = Province(2);
    port.SetOwnerAndController(Tag(1), CZAMDate(), false);
    GiveTechnology(2, "blockade = yes");
    auto fleet = MakeFleet(Tag(2), 1);
    Province(5).AddUnit(fleet.get());
    EXPECT_FALSE(port.IsBlockaded());  // at peace
    War(1, 2);
    // The fleet already lies in the zone and War() changes the relations alone, so the port has to
    // be judged again.
    UpdateBlockades(Tag(1));  // as after a declaration of war
    EXPECT_TRUE(port.IsBlockaded());
    // The port is the only province AAA owns, so one blockaded port out of one makes a share of
    // 1.000.
    EXPECT_EQ(Country(1).GetBlockadeShare(), Fixed(1'000));
    fleet->SetRetreating(true);
    port.UpdateBlockade();
    EXPECT_FALSE(port.IsBlockaded());
    fleet->SetRetreating(false);
    fleet->GetPath().AddTail(6);  // a fleet on its way still blockades
    port.UpdateBlockade();
    EXPECT_TRUE(port.IsBlockaded());
    const auto battle = std::make_shared<CLandCombat>();
    fleet->SetCombat(battle);
    port.UpdateBlockade();
    EXPECT_FALSE(port.IsBlockaded());
    fleet->ClearCombat();
    Province(5).RemoveUnit(fleet.get());
}

TEST_F(ProvinceMonthly, TheMonthlyPassUpdatesEveryProvinceFromIdOne) {
    // Province 0 gets the same risk as the others, so its unchanged 0.500 shows that the pass
    // starts at id 1. The others lose one month's 0.083 and end at 0.417.
    for (int32_t id = 0; id <= 4; ++id) Province(id).SetRevoltRisk(Fixed(500), false);
    GetCurrentGameState().MonthlyPass();
    EXPECT_EQ(Province(0).GetRevoltRisk(), Fixed(500));
    for (int32_t id = 1; id <= 4; ++id) EXPECT_EQ(Province(id).GetRevoltRisk(), Fixed(417)) << id;
}
