// The yearly graph statistics: the points of the yearly sample, lookups and the saved form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "gamestate/gamestate.h"
#include "gamestate/graphstatistics.h"
#include "gamestatefixture.h"
#include "logrecorder.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// The text as tokens: words, and "=", "{" and "}" on their own.
std::vector<std::string> Tokens(const std::string& text) {
    std::string spaced;
    for (const char c : text) {
        // The signs get spaces around them so that they split off as tokens: name="AAA" becomes
        // name, = and "AAA".
        if (c == '=' || c == '{' || c == '}') spaced += std::string(" ") + c + " ";
        else spaced += c;
    }
    std::istringstream words(spaced);
    std::vector<std::string> tokens;
    // Extraction skips any run of spaces and line breaks, so two texts that differ only in layout
    // give the same tokens.
    for (std::string word; words >> word;) tokens.push_back(word);
    return tokens;
}

using GraphStatistics = CGameStateTest;

TEST_F(GraphStatistics, TheYearlySampleTakesWholeUnitsOfIncomeAndInflation) {
    CCurrentGameState& game = GetCurrentGameState();
    // The income expected below is 24, which is 2 times 12: the fraction goes before the year is
    // made of the month. Multiplying first would give 35.988, and so 35.
    ReadFromText(*game.GetCountry(Tag("AAA")), "estimated_monthly_income = 2.999 inflation = 12.700");
    // Negative fractions must come out as 0. Rounding down would give -1 for the inflation and -12
    // for the income.
    ReadFromText(*game.GetCountry(Tag("BBB")), "estimated_monthly_income = -0.500 inflation = -0.900");
    // Set before the pass, because the points are filed under the year of the current date.
    game.SetCurrentDate(CZAMDate(std::string("1454.1.1")));
    game.YearlyPass();
    struct Case {
        const char* tag;
        int32_t income;
        int32_t inflation;
    };
    for (const Case& c : std::initializer_list<Case>{{"AAA", 24, 12}, {"BBB", 0, 0}, {"CCC", 0, 0}}) {
        EXPECT_EQ(game.GetIncomeStatistics().GetValues(c.tag), std::vector<int32_t>{c.income}) << c.tag;
        EXPECT_EQ(game.GetInflationStatistics().GetValues(c.tag), std::vector<int32_t>{c.inflation}) << c.tag;
        EXPECT_EQ(game.GetNationSizeStatistics().GetValues(c.tag), std::vector<int32_t>{0}) << c.tag;
        EXPECT_EQ(game.GetIncomeStatistics().GetYears(c.tag), std::vector<int32_t>{1454}) << c.tag;
    }
    CGraphStatistics aaa;
    // The sampled value is filed again under another name, so the saved form can be checked on one
    // series alone.
    aaa.AddPoint("VAL", game.GetIncomeStatistics().GetValues("AAA")[0], 1454);
    EXPECT_EQ(Tokens(WriteMembers(aaa)),
              Tokens("ledger_data = { ledger_data_y = { 24 } ledger_data_x = { 1454 } name = \"VAL\" }"));
}

TEST_F(GraphStatistics, ATagWithoutASeriesHasNoPoints) {
    CGraphStatistics statistics;
    EXPECT_FALSE(statistics.HasData());
    statistics.AddPoint("AAA", 7, 1453);
    EXPECT_TRUE(statistics.HasData());
    // Never another country's graph.
    EXPECT_TRUE(statistics.GetValues("BBB").empty());
    EXPECT_TRUE(statistics.GetYears("BBB").empty());
    EXPECT_EQ(statistics.GetValues("AAA"), std::vector<int32_t>{7});
}

TEST_F(GraphStatistics, ASavedSeriesOfUnequalListsIsCutToTheShorter) {
    struct Case {
        const char* text;
        std::vector<int32_t> values;
        std::vector<int32_t> years;
    };
    // The surplus is cut from the end: of 1453 and 1454 the first stays, and of 1, 2 and 3 only 1.
    // A list that is absent counts as empty, so the third series loses its year as well.
    for (const Case& c : std::initializer_list<Case>{
             {"ledger_data = { ledger_data_y = { 1 } ledger_data_x = { 1453 1454 } name = \"AAA\" }", {1}, {1453}},
             {"ledger_data = { ledger_data_y = { 1 2 3 } ledger_data_x = { 1453 } name = \"AAA\" }", {1}, {1453}},
             {"ledger_data = { ledger_data_x = { 1453 } name = \"AAA\" }", {}, {}},
         }) {
        CLogRecorder log;
        CGraphStatistics statistics;
        ReadFromText(statistics, c.text);
        EXPECT_EQ(statistics.GetValues("AAA"), c.values) << c.text;
        EXPECT_EQ(statistics.GetYears("AAA"), c.years) << c.text;
        // The cut is reported once per series, however many entries it drops: two values go in the
        // second case, for one error line.
        EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u) << c.text;
    }
}

}  // namespace
