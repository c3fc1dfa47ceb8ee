// The war score on the test map with the sample world's texts: occupied provinces by their share of the side's value, full
// occupation, the limit of ±99 without it, the battles' weights and the lines of the score's text.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../country/countryworld.h"
#include "diplomacy/battleresult.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/war.h"
#include "map/province.h"
#include "military/unit.h"

namespace {

class WarScore : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        m_war = &GetCurrentGameState().AddWar(std::make_shared<CWar>());
        m_war->AddAttacker(Tag(1));
        m_war->AddDefender(Tag(2));
    }

    // A city of the owner held by the controller, of the value given (base tax less one).
    void City(int32_t id, int32_t owner, int32_t controller, int32_t value) {
        CProvince& province = Province(id);
        province.SetOwnerAndController(Tag(owner), CZAMDate(), false);
        province.SetController(Tag(controller), CZAMDate(), false);
        province.SetBaseTax(CFixedPoint(value - 1), false);
        province.SetCitySize(CFixedPoint(1000), false, false);
    }
    void CountValues() {
        for (int32_t index = 1; index <= 3; ++index) Country(index).UpdateProvinceStatistics();
    }

    // A battle whose sides lost the per mille of their units given, won by the attackers or not.
    void Battle(int32_t attackerLoss, int32_t defenderLoss, bool attackersWon, const std::string& name = "Ford") {
        auto battle = std::make_shared<CBattleResult>();
        battle->GetAttacker().infantry = 1000;
        battle->GetAttacker().losses = attackerLoss;
        battle->GetDefender().infantry = 1000;
        battle->GetDefender().losses = defenderLoss;
        battle->SetResult(attackersWon);
        battle->SetName(name);
        m_war->AddBattleResult(battle, true);
    }

    CWar* m_war = nullptr;
};

TEST_F(WarScore, AnOccupiedProvinceCountsItsShareOfTheSidesValue) {
    City(1, 1, 1, 10);
    City(2, 2, 2, 67);
    City(3, 2, 1, 3);  // AAA holds BBB's city
    CountValues();
    ASSERT_EQ(Country(2).GetTotalProvinceValue(), 70);
    // 3 of 70: 0.042 of the value, 4.200 points.
    EXPECT_EQ(m_war->GetWarScore(Tag(1), Tag(2)), 4);
    EXPECT_EQ(m_war->GetWarScore(Tag(2), Tag(1)), -4);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "+4.2%: " + Province(3).GetName() + "\n");
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(2), Tag(1)), "-4.2%: " + Province(3).GetName() + "\n");
}

TEST_F(WarScore, WithoutAValueEveryOccupiedProvinceCountsOnePoint) {
    City(1, 1, 1, 10);
    City(2, 2, 2, 67);
    City(3, 2, 1, 3);
    // The values are not counted yet: the sides' totals are 0.
    ASSERT_EQ(Country(2).GetTotalProvinceValue(), 0);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "+1.0%: " + Province(3).GetName() + "\n");
    EXPECT_EQ(m_war->GetWarScore(Tag(1), Tag(2)), 1);
}

TEST_F(WarScore, OnlyFullOccupationReachesAHundred) {
    City(1, 1, 1, 10);
    City(3, 2, 1, 3);   // BBB's only city, held by AAA
    City(2, 3, 2, 10);  // BBB holds a city of CCC
    CountValues();
    EXPECT_EQ(m_war->GetWarScore(Tag(1), Tag(2)), 99);
    EXPECT_EQ(m_war->GetWarScore(Tag(2), Tag(1)), -99);
    // BBB gives the city back: it holds no city and has lost every one of its own.
    Province(2).SetController(Tag(3), CZAMDate(), false);
    EXPECT_EQ(m_war->GetWarScore(Tag(1), Tag(2)), 100);
    EXPECT_EQ(m_war->GetWarScore(Tag(2), Tag(1)), -100);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "");
}

TEST_F(WarScore, ABlockadedCityCountsAgainstItsControllersSide) {
    City(1, 1, 1, 10);
    City(2, 2, 2, 10);  // with a port on sea zone 5
    City(3, 2, 2, 10);
    CountValues();
    CTechnology level(0);
    level.Read(*database_test::ReaderOver("level.txt", "blockade = yes"));
    Country(1).GetTechnologyStatus().Merge(level);
    CNavy fleet;
    fleet.SetOwner(Tag(1));
    fleet.AddSubUnit(std::make_unique<CShip>());
    Province(5).AddUnit(&fleet);
    Province(2).UpdateBlockade();
    ASSERT_TRUE(Province(2).IsBlockaded());
    // Nobody occupies anything: the blockade alone counts 1.000 for the blockaders.
    EXPECT_EQ(m_war->GetWarScore(Tag(1), Tag(2)), 1);
    EXPECT_EQ(m_war->GetWarScore(Tag(2), Tag(1)), -1);
    const std::string line = "%: Blockade of " + Province(2).GetName() + "\n";
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "+1.0" + line);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(2), Tag(1)), "-1.0" + line);
    // Once the ship has sailed, the port counts nothing.
    Province(5).RemoveUnit(&fleet);
    EXPECT_EQ(m_war->GetWarScore(Tag(1), Tag(2)), 0);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "");
}

TEST_F(WarScore, ALoneDefenderWithoutCitiesIsFullyOccupied) {
    CWar& war = GetCurrentGameState().AddWar(std::make_shared<CWar>());
    war.AddAttacker(Tag(1));
    war.AddDefender(Tag(3));
    City(1, 1, 1, 10);
    CountValues();
    EXPECT_EQ(war.GetWarScore(Tag(1), Tag(3)), 100);
    EXPECT_EQ(war.GetWarScoreDescription(Tag(1), Tag(3)), "");
}

TEST_F(WarScore, BattlesCountByTheirLossesForTheWinner) {
    struct Case {
        std::vector<std::vector<int32_t>> battles;  // attacker's loss, defender's loss, attackers won
        int32_t score;
    };
    for (const Case& c : {Case{{{100, 100, 1}}, 0}, Case{{{75, 75, 1}, {75, 75, 1}}, 1},
                          Case{{{75, 75, 1}, {100, 100, 0}}, 0}, Case{{{200, 100, 0}, {500, 500, 0}}, -2}}) {
        m_war = &GetCurrentGameState().AddWar(std::make_shared<CWar>());
        for (const auto& b : c.battles) Battle(b[0], b[1], b[2] != 0);
        EXPECT_EQ(m_war->GetBattleScore(), c.score) << c.battles.size();
    }
}

TEST_F(WarScore, FifteenBattlesAreLinesAndSixteenOneScore) {
    City(1, 1, 1, 10);
    City(2, 2, 2, 10);
    CountValues();
    Battle(100, 100, true, "Marsh");
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "+0.8%: Battle of Marsh\n");
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(2), Tag(1)), "-0.8%: Battle of Marsh\n");
    for (int i = 1; i < 15; ++i) Battle(500, 500, true);
    const std::string fifteen = m_war->GetWarScoreDescription(Tag(1), Tag(2));
    EXPECT_EQ(std::count(fifteen.begin(), fifteen.end(), '\n'), 15);
    Battle(500, 500, true);
    // 0.800 and fifteen times 1.000: 15, within the bound of 25.
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "Battles: +15\n");
    for (int i = 0; i < 20; ++i) Battle(500, 500, false);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(1), Tag(2)), "Battles: -4\n");
    for (int i = 0; i < 30; ++i) Battle(500, 500, false);
    EXPECT_EQ(m_war->GetWarScoreDescription(Tag(2), Tag(1)), "Battles: +25\n");
    EXPECT_EQ(m_war->GetWarScore(Tag(2), Tag(1)), 25);
}

}  // namespace
