// A country's technology status: the cost of the next level with its factors in order, investing,
// the combined record, levels set with their history, and the saved "technology" block.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "databasetestsupport.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "definitionstestsupport.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "logrecorder.h"
#include "persist/keywordids.h"
#include "persist/keywords.h"

using database_test::CModifierTypes;
using database_test::ReaderOver;
using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {
// One table "land" of five levels ten years apart from 1440, each with more trade efficiency.
const char* const TechnologyFile =
    "tables = { land = {\n"
    "  technology = { average_year = 1440 }\n"
    "  technology = { average_year = 1450 trade_efficiency = 0.1 }\n"
    "  technology = { average_year = 1460 trade_efficiency = 0.2 allowed_ideas = 1 }\n"
    "  technology = { average_year = 1470 trade_efficiency = 0.3 }\n"
    "  technology = { average_year = 1480 trade_efficiency = 0.4 blockade = yes }\n"
    "} }\n"
    "groups = { west = 1.000 east = 0.500 tiny = 0.001 }\n";

class TechnologyStatus : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_technology.Read(*ReaderOver("technology.txt", TechnologyFile)));
        m_table = m_technology.FindTable("land");
        ASSERT_NE(m_table, nullptr);
        // The country is made after the tables, so that its status has an entry for each.
        m_country = CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
        m_country->SetTechnologyGroup(*m_technology.FindGroup("west"));
        m_country->SetNumCities(8);
        SetYear(1450);
    }
    void TearDown() override {
        CCountryDatabase::Release();
        CTechnologyDatabase::Release();
        DestroyCurrentGameState();
    }

    static void SetYear(int32_t year) { GetCurrentGameState().SetCurrentDate(CZAMDate(std::to_string(year) + ".1.1")); }
    CTechnologyStatus& Status() { return m_country->GetTechnologyStatus(); }

    CModifierTypes m_types;
    CTechnologyDatabase& m_technology = CTechnologyDatabase::GetInstance();
    const CTechnologyTable* m_table = nullptr;
    CCountry* m_country = nullptr;
};
}  // namespace

TEST_F(TechnologyStatus, TheCostOfALevelFollowsItsFactorsInOrder) {
    // From the level of 1450 to that of 1460: 2500.000 for ten years, × 1.042 for 1460 after 1453.
    struct Case { const char* group; int32_t cost; };
    for (const Case c : {Case{"west", 2605000}, Case{"east", 5210000}, Case{nullptr, 260500000}}) {
        if (c.group) m_country->SetTechnologyGroup(*m_technology.FindGroup(c.group));
        else m_country->SetTechnologyGroup(CNullTechnologyGroup::GetInstance());
        EXPECT_EQ(Status().GetCost(*m_table, 1).GetRaw(), c.cost) << (c.group ? c.group : "null group");
    }
    m_country->SetTechnologyGroup(*m_technology.FindGroup("west"));
    // Up to 1453 no factor for the year: 1440 to 1450 costs 2500.000.
    EXPECT_EQ(Status().GetCost(*m_table, 0).GetRaw(), 2500000);
    // The current level when none is given.
    Status().SetLevel(*m_table, 1, false);
    EXPECT_EQ(Status().GetCost(*m_table).GetRaw(), 2605000);
}

TEST_F(TechnologyStatus, TheSizeFactorGrowsWithTheCities) {
    struct Case { int32_t cities; int32_t factor; };
    for (const Case c : {Case{-3, 500}, Case{0, 500}, Case{1, 500}, Case{2, 600}, Case{7, 950}, Case{8, 1000},
                         Case{9, 1012}, Case{16, 1100}, Case{40, 1400}, Case{88, 2000}, Case{100, 2000},
                         Case{INT32_MAX, 2000}}) {
        m_country->SetNumCities(c.cities);
        EXPECT_EQ(Status().GetSizeFactor().GetRaw(), c.factor) << c.cities;
    }
    m_country->SetNumCities(9);
    // 2605.000 × 1.012 = 2636.260
    EXPECT_EQ(Status().GetCost(*m_table, 1).GetRaw(), 2636260);
}

TEST_F(TechnologyStatus, CostModifiersOfTheCountryMultiplyTogether) {
    CModifier& modifier = m_country->GetModifier();
    modifier.SetValue(MODIFIER_TECHNOLOGY_COST, CFixedPoint::FromRaw(-100));
    modifier.SetValue(m_table->GetCostModifierIndex(), CFixedPoint::FromRaw(50));
    // 2605.000 × 0.950
    EXPECT_EQ(Status().GetCost(*m_table, 1).GetRaw(), 2474750);
}

// Each factor's product and quotient are whole before the next: a step beyond the raw range stops at
// its end (also a product beyond 64 bits), and a quotient truncates toward zero.
TEST_F(TechnologyStatus, EachCostFactorSaturatesAndTruncatesTowardZero) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    // 2500.000 over a group of 0.001 stops at the top of the range before the modifiers apply.
    m_country->SetTechnologyGroup(*m_technology.FindGroup("tiny"));
    struct Case { int32_t technologyCost; int32_t tableCost; int32_t cost; };
    for (const Case c : {Case{Max, Max, Max}, Case{Max, 0, Max}, Case{Min, Min, Min}, Case{-999, 0, Max / 1000},
                         Case{-1001, 0, -(Max / 1000)}, Case{0, -1000, 0}, Case{-500, 0, Max / 2}}) {
        CModifier& modifier = m_country->GetModifier();
        modifier.SetValue(MODIFIER_TECHNOLOGY_COST, CFixedPoint::FromRaw(c.technologyCost));
        modifier.SetValue(m_table->GetCostModifierIndex(), CFixedPoint::FromRaw(c.tableCost));
        EXPECT_EQ(Status().GetCost(*m_table, 0).GetRaw(), c.cost) << c.technologyCost << " " << c.tableCost;
    }
    struct Scale { int32_t investment; int32_t factor; int32_t scaled; };
    for (const Scale c : {Scale{Min, Min, Max}, Scale{Max, Min, Min}, Scale{-1999, 1, -1}, Scale{1999, 1, 1},
                          Scale{7, -500, -3}, Scale{Max, 1000, Max}}) {
        Status().SetInvestment(*m_table, CFixedPoint::FromRaw(c.investment));
        Status().ScaleInvestments(CFixedPoint::FromRaw(c.factor));
        EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), c.scaled) << c.investment << " x " << c.factor;
    }
}

// A cost the modifiers make negative is scaled by the years ahead as any other: a negative product
// truncates toward zero and saturates at the foot of the range.
TEST_F(TechnologyStatus, ANegativeCostLyingAheadTruncatesAndSaturatesTowardItsSign) {
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    // 2605.000 over a group of 0.001 stops at the top of the range before the modifiers apply.
    m_country->SetTechnologyGroup(*m_technology.FindGroup("tiny"));
    struct Case { int32_t technologyCost; int32_t year; int32_t cost; };
    for (const Case c : {Case{-1001, 1440, -(Max / 1000)}, Case{-1001, 1437, -3435972}, Case{-2000, 1437, Min},
                         Case{-1001, 1439, -2576979}, Case{0, -140000, Max}, Case{-2000, -140000, Min}}) {
        m_country->GetModifier().SetValue(MODIFIER_TECHNOLOGY_COST, CFixedPoint::FromRaw(c.technologyCost));
        SetYear(c.year);
        EXPECT_EQ(Status().GetCost(*m_table, 1).GetRaw(), c.cost) << c.technologyCost << " in " << c.year;
    }
}

TEST_F(TechnologyStatus, ALevelBelowTheCurrentOneLyingAheadCostsMore) {
    // From 1460 to 1470: 2500.000 × 1.102 = 2755.000; the level below (1450) lies `ahead` years on.
    struct Case { int32_t year; int32_t cost; };
    for (const Case c : {Case{1447, 4408000}, Case{1449, 3306000}, Case{1450, 2755000}, Case{1460, 2755000}}) {
        SetYear(c.year);
        EXPECT_EQ(Status().GetCost(*m_table, 2).GetRaw(), c.cost) << c.year;
    }
    // At level 0 there is no level below.
    SetYear(1400);
    EXPECT_EQ(Status().GetCost(*m_table, 0).GetRaw(), 2500000);
}

// A cost asked again gives what a status made afresh computes, after each change of what it is
// computed from.
TEST_F(TechnologyStatus, ACostAskedAgainFollowsEveryChangeOfItsInputs) {
    // Every table of the database, also one the status was made without.
    const auto expectFresh = [&](const char* after) {
        CTechnologyStatus fresh(*m_country);
        for (int32_t index = 0; index < m_technology.GetTableCount(); ++index) {
            const CTechnologyTable& table = m_technology.GetTable(index);
            fresh.SetLevel(table, Status().GetTableEntry(table), false);
            EXPECT_EQ(Status().GetCost(table).GetRaw(), fresh.GetCost(table).GetRaw()) << after << ", " << table.GetName();
            for (int32_t level = 0; level < table.GetLevelCount(); ++level)
                EXPECT_EQ(Status().GetCost(table, level).GetRaw(), fresh.GetCost(table, level).GetRaw())
                    << after << ", " << table.GetName() << " level " << level;
        }
    };
    Status().SetLevel(*m_table, 2, false);
    SetYear(1440);
    expectFresh("start");
    const std::initializer_list<std::pair<const char*, std::function<void()>>> changes = {
        {"level", [&] { Status().SetLevel(*m_table, 3, false); }},
        {"year", [&] { SetYear(1465); }},
        {"group", [&] { m_country->SetTechnologyGroup(*m_technology.FindGroup("east")); }},
        {"null group", [&] { m_country->SetTechnologyGroup(CNullTechnologyGroup::GetInstance()); }},
        {"cities", [&] { m_country->SetNumCities(30); }},
        {"technology cost", [&] { m_country->GetModifier().SetValue(MODIFIER_TECHNOLOGY_COST, CFixedPoint::FromRaw(-150)); }},
        {"table cost", [&] { m_country->GetModifier().SetValue(m_table->GetCostModifierIndex(), CFixedPoint::FromRaw(75)); }},
        {"level reached", [&] { EXPECT_TRUE(Status().Invest(*m_table, CFixedPoint::FromRaw(Status().GetCost(*m_table).GetRaw()))); }},
        {"reset", [&] { Status().ResetAll(); }},
        {"read", [&] { ReadFromText(Status(), "land={2 10.000}\n"); }},
        {"year back", [&] { SetYear(1448); }},
        {"table cost back", [&] { m_country->GetModifier().SetValue(m_table->GetCostModifierIndex(), CFixedPoint()); }},
        // The tables and groups made again from other data (as a mod's may be), with a table more: the
        // current level's years change, the level's below does not (nor the table's cost modifier: the
        // new table's type is one the country's modifiers lack, which counts 0).
        {"tables read again", [&] {
             ASSERT_TRUE(m_technology.Read(*ReaderOver(
                 "technology.txt", "tables = { land = { technology = { average_year = 1440 }\n"
                                   "technology = { average_year = 1450 } technology = { average_year = 1462 }\n"
                                   "technology = { average_year = 1475 } technology = { average_year = 1520 } }\n"
                                   "naval = { technology = { average_year = 1440 } technology = { average_year = 1470 } } }\n"
                                   "groups = { west = 1.000 east = 0.250 }\n")));
             m_table = m_technology.FindTable("land");
         }},
        {"group made again", [&] { m_country->SetTechnologyGroup(*m_technology.FindGroup("east")); }}};
    for (const auto& [name, change] : changes) {
        Status().GetCost(*m_table);
        change();
        expectFresh(name);
    }
}

TEST_F(TechnologyStatus, InvestingReachesOneLevelAtATimeAndKeepsTheRest) {
    Status().SetLevel(*m_table, 1, false);
    Status().Recalculate();
    EXPECT_TRUE(Status().Invest(*m_table, CFixedPoint::FromRaw(2 * 2605000)));
    EXPECT_EQ(Status().GetTableEntry(*m_table), 2);
    EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), 2605000);
    // The record merged the level reached.
    EXPECT_EQ(Status().GetAllowedIdeas(), 1);
    EXPECT_EQ(Status().GetTradeEfficiency().GetRaw(), 200);
    // Not enough for the next one: the amount stays invested.
    EXPECT_FALSE(Status().Invest(*m_table, CFixedPoint::FromRaw(-2605000)));
    EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), 0);
}

TEST_F(TechnologyStatus, ATableAtItsLastLevelCostsNothingAndNeverAdvances) {
    Status().SetLevel(*m_table, 4, false);
    EXPECT_TRUE(Status().IsAtMaxLevel(*m_table));
    EXPECT_EQ(Status().GetCost(*m_table).GetRaw(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Status().Invest(*m_table, CFixedPoint(100)));
    EXPECT_EQ(Status().GetTableEntry(*m_table), 4);
    EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), 300000);
}

TEST_F(TechnologyStatus, SetLevelClampsAndRecordsItsHistory) {
    CLogRecorder log;
    struct Case { int32_t level; int32_t set; bool logged; };
    for (const Case c : {Case{3, 3, false}, Case{-1, 0, true}, Case{5, 4, true}, Case{INT32_MIN, 0, true}}) {
        log.Clear();
        Status().SetLevel(*m_table, c.level, false);
        EXPECT_EQ(Status().GetTableEntry(*m_table), c.set) << c.level;
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), c.logged ? 1u : 0u) << c.level;
    }
    // Nothing is recomputed until Recalculate.
    EXPECT_EQ(Status().GetTradeEfficiency().GetRaw(), 0);
    Status().SetLevel(*m_table, 3, true);
    Status().SetLevel(*m_table, 2, true);
    const CHistoryEntry& history = m_country->GetHistory();
    ASSERT_EQ(history.GetEntries().size(), 1u);
    const CHistoryEntry& entry = *history.GetEntries()[0];
    EXPECT_EQ(entry.GetDate(), CZAMDate("1450.1.1"));
    ASSERT_EQ(entry.GetEntries().size(), 2u);
    const auto& change = dynamic_cast<const CTechnologyChange&>(*entry.GetEntries()[1]);
    EXPECT_EQ(&change.GetTable(), m_table);
    EXPECT_EQ(change.GetType(), KEYWORD_TECHNOLOGY);
    EXPECT_EQ(change.GetValue(), 2);
    EXPECT_EQ(change.GetDate(), CZAMDate("1450.1.1"));
}

TEST_F(TechnologyStatus, RecalculateCombinesTheBestOfEveryLevelReached) {
    Status().SetLevel(*m_table, 4, false);
    Status().Recalculate();
    EXPECT_EQ(Status().GetTradeEfficiency().GetRaw(), 400);
    EXPECT_EQ(Status().GetAllowedIdeas(), 1);
    EXPECT_TRUE(Status().HasBlockade());
    Status().ResetAll();
    EXPECT_EQ(Status().GetTableEntry(*m_table), 0);
    EXPECT_TRUE(Status().HasBlockade());  // the record stays until it is rebuilt
    Status().Recalculate();
    EXPECT_FALSE(Status().HasBlockade());
    EXPECT_EQ(Status().GetSpriteLevel(), 1);
}

TEST_F(TechnologyStatus, TheSavedBlockReadsAndWritesBackByteForByte) {
    ReadFromText(Status(), "land={3 120.500}\n");
    EXPECT_EQ(Status().GetTableEntry(*m_table), 3);
    EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), 120500);
    EXPECT_EQ(Status().GetTradeEfficiency().GetRaw(), 0);  // only Recalculate rebuilds the record
    EXPECT_EQ(WriteMembers(Status()), "land={3 120.500}\n");
    Status().Recalculate();
    EXPECT_EQ(Status().GetTradeEfficiency().GetRaw(), 300);

    Status().ScaleInvestments(CFixedPoint::FromRaw(500));
    EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), 60250);
}

TEST_F(TechnologyStatus, SavedValuesOutsideTheTableOrOfAnotherKindAreMadeSafe) {
    struct Case { const char* text; int32_t level; int32_t investment; bool logged; bool readerError = false; };
    for (const Case c : {Case{"land={-1 5.000}", 0, 5000, true}, Case{"land={5 1.000}", 4, 1000, true},
                         Case{"land={x y}", 0, 0, false}, Case{"land={}", 0, 0, false},
                         Case{"land={{1 2} 3}", 3, 0, false, true}, Case{"land={2 1.5 9 9}", 2, 1500, false},
                         Case{"land=3", 1, 0, false}}) {
        Status().ResetAll();
        Status().SetLevel(*m_table, 1, false);
        CLogRecorder log;
        ReadFromText(Status(), std::string(c.text) + "\nafter={1 1}\n");
        EXPECT_EQ(Status().GetTableEntry(*m_table), c.level) << c.text;
        EXPECT_EQ(Status().GetInvestment(*m_table).GetRaw(), c.investment) << c.text;
        EXPECT_EQ(!log.Lines(LOG_ERROR).empty(), c.logged) << c.text;
        // A block without a key is the reader's error, passed over before the level is read.
        EXPECT_EQ(!log.Lines(LOG_OSTREL_ERROR).empty(), c.readerError) << c.text;
    }
}

TEST_F(TechnologyStatus, AnEnableKeyOfALevelIsNoTableAndIsSkippedWhole) {
    CLogRecorder log;
    ReadFromText(Status(), "enable = { no_such_unit }\nenable = no_such_unit\nland={2 0.000}\n");
    EXPECT_EQ(Status().GetTableEntry(*m_table), 2);
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    EXPECT_TRUE(Status().GetEnabledUnitTypes().empty());
}
