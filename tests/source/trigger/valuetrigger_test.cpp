// Value triggers in the sample world: the threshold read from the value text (also under a German
// process locale), the comparison "at least", the shares with their zero denominators, and the line of
// each form (one decimal, whole, hundredfold, none; the endings; the keys that are never looked up; a
// religion's name as a parameter). A landless country "ZZZ" added to the world serves where a country
// without provinces, units, income or computed maximum manpower is needed.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "country/ledger.h"
#include "definitions/modifierdefinition.h"
#include "definitions/religion.h"
#include "logrecorder.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "triggerworld.h"

using namespace trigger_test;
using definitions_test::ReadFromText;

namespace {

// Turns a count of thousandths into a fixed-point number, the unit of the raw values in these
// tests: Fixed(1'500) is 1.5 and Fixed(1) the smallest step above zero.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// The world and its "ZZZ" live as long as the suite, so what a test sets on the country is still
// there for the next one unless it is put back. Several tests assert an empty start (no units, no
// cities, a zero maximum manpower) and depend on the others tidying up.
class ValueTriggers : public CLandlessCountryWorld {
protected:
    // Reads one leaf and hands its threshold back by value, because the leaf belongs to the local
    // root and dies with it. A leaf of another class is recorded as a failure and gives 0, so a
    // case that expects 0 cannot pass by accident.
    static CFixedPoint Threshold(const std::string& text) {
        CAndTrigger root;
        const auto* leaf = dynamic_cast<const CValueTrigger*>(&Leaf(root, text));
        EXPECT_NE(leaf, nullptr) << text;
        return leaf ? leaf->GetThreshold() : CFixedPoint();
    }
    // Evaluates the root block rather than the leaf, in a scope that names a country but no
    // province. The text is read again on each call, so a change to the country between two calls
    // is the only thing that can alter the answer.
    static bool Holds(const std::string& text, const char* country = "ZZZ") {
        CAndTrigger root;
        ReadTrigger(root, text);
        CEventScope scope(Tag(country));
        return root.Evaluate(scope);
    }
    // Passes the negation straight to the leaf's Describe instead of wrapping the text in a NOT
    // block, so the result is the bare line without a colour marker.
    static std::string Line(const std::string& text, bool negated) {
        CAndTrigger root;
        CEventScope scope(Tag("VAL"), 7);
        return Leaf(root, text).Describe(scope, negated, 0);
    }
    // Whether "<keyword> = <threshold>" holds for the country at the threshold and fails one thousandth
    // above it.
    static void ExpectEdge(const char* keyword, const char* threshold, const char* above, const char* country = "ZZZ") {
        // Both numbers come from the caller, and nothing here checks that they lie one thousandth
        // apart. When they do, the pair pins the compared value exactly: holding at 0.666 and
        // failing at 0.667 leaves only 0.666.
        EXPECT_TRUE(Holds(std::string(keyword) + " = " + threshold, country)) << keyword << " = " << threshold;
        EXPECT_FALSE(Holds(std::string(keyword) + " = " + above, country)) << keyword << " = " << above;
    }
};

// Sets the process's locale to German; false when none is installed.
bool SetGermanLocale() {
    // The same locale goes by different spellings on different systems. A failed setlocale returns
    // null and leaves the current locale as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
        if (std::setlocale(LC_ALL, name)) return true;
    return false;
}

}  // namespace

TEST_F(ValueTriggers, TheThresholdIsTheValueTextInSinglePrecision) {
    struct Case {
        const char* value;
        int32_t raw;
    };
    // Values are rounded to the nearest thousandth after passing through a float. The float
    // nearest to 0.0015 lies slightly above it, so 1.5 thousandths become 2; the one nearest to
    // 1.0005 lies slightly below, so it becomes 1000. Numbers out of range stop at the limits of
    // int32_t, and words count as 0.
    const std::vector<Case> cases = {{"0.5", 500},     {"-1", -1000},       {"3", 3000},           {"2.9996", 3000},
                                     {"0.0015", 2},    {"1.0005", 1000},    {"0.0004", 0},         {"abc", 0},
                                     {"this", 0},      {"1e30", 2147483647}, {"-1e30", INT32_MIN}, {"1.5", 1500}};
    for (bool german : {false, true}) {
        // The pass in the "C" locale comes first, so its checks have already run when the test is
        // skipped here.
        if (german && !SetGermanLocale()) GTEST_SKIP() << "no German locale installed";
        for (const Case& c : cases) {
            // A fresh recorder for each case ties a logged error to its value; "abc" and "this"
            // must give 0 without one.
            CLogRecorder log;
            EXPECT_EQ(Threshold(std::string("treasury = ") + c.value), Fixed(c.raw)) << c.value << " german " << german;
            EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << c.value;
        }
        // The line keeps the point, and the whole form cuts the decimals off.
        EXPECT_EQ(Line("stability = 1.5", false), Text("STABILITY_MORE_THAN") + "1\n");
        // The cut goes towards zero: -1.5 is written as -1, not -2.
        EXPECT_EQ(Line("stability = -1.5", true), Text("STABILITY_LESS_THAN") + "-1\n");
        EXPECT_EQ(Line("prestige = 0.5", false), Text("HAVE_PRESTIGE_MORE_THAN") + "0.5\n");
        // The locale belongs to the whole process, so a German one left in place would reach the
        // tests that follow.
        std::setlocale(LC_ALL, "C");
    }
}

TEST_F(ValueTriggers, ACountryHoldsFromTheThresholdUp) {
    CCountry& country = Country("ZZZ");
    // Exactly the threshold, then one thousandth less: the pair tells "at least" from "more than".
    country.SetTreasury(Fixed(100'000));
    EXPECT_TRUE(Holds("treasury = 100"));
    country.SetTreasury(Fixed(99'999));
    EXPECT_FALSE(Holds("treasury = 100"));
    // A scope tag outside the country database has no country.
    CAndTrigger root;
    // A threshold this low would be met by an empty treasury, so the false answer below comes from
    // the missing country and not from the comparison.
    ReadTrigger(root, "treasury = -1000");
    CEventScope nowhere(CCountryTag("QQQ", 9999));
    EXPECT_FALSE(root.Evaluate(nowhere));
}

TEST_F(ValueTriggers, EachFormWritesItsNumberAndEnding) {
    struct Case {
        const char* text;
        bool negated;
        std::string line;
    };
    // Scaling differs between neighbours that share an ending: a trade income of 0.2 is written as
    // 20.0%, a gold income of 0.2 as 0.2%.
    for (const Case& c : std::initializer_list<Case>{
             {"treasury = 100", false, Text("HAVE_MORE_THAN") + "100.0\xA4\n"},
             {"treasury = 100", true, Text("HAVE_LESS_THAN") + "100.0\xA4\n"},
             {"monthly_income = -1", false, Text("HAVE_MORE_MONEY_THAN") + "-1.0\xA4\n"},
             {"inflation = 5", false, Text("INFLATION_MORE_THAN") + "5.0%\n"},
             {"infantry_fraction = 0.5", false, Text("HAVE_MORE_INFANTRY_FRACTION_THAN") + "0.5%\n"},
             {"trade_income_percentage = 0.2", false, Text("HAVE_TRADE_INCOME_MORE_THAN") + "20.0%\n"},
             {"trade_income_percentage = 0.25", true, Text("HAVE_TRADE_INCOME_LESS_THAN") + "25.0%\n"},
             {"gold_income_percentage = 0.2", false, Text("HAVE_GOLD_INCOME_MORE_THAN") + "0.2%\n"},
             {"manpower = 3", false, Text("HAVE_MORE_MANPOWER_THAN") + "3.0\n"},
             {"max_manpower_greater_than = 10", true, Text("HAVE_MAX_MANPOWER_LESS_THAN") + "10.0\n"},
             // One key for both wordings, and no number.
             {"revolt_percentage = 0.5", false, Text("THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN") + "\n"},
             {"revolt_percentage = 0.5", true, Text("THE_NUMBER_OF_REVOLT_FRACTION_IS_LESS_THAN") + "\n"},
             // Light ships are worded as big ships.
             {"light_ship_fraction = 0.3", false, Text("HAVE_MORE_BIG_SHIPS_FRACTION_THAN") + "0.3%\n"},
             {"light_ship_fraction = 0.3", true, Text("HAVE_LESS_BIG_SHIPS_FRACTION_THAN") + "0.3%\n"},
         }) {
        EXPECT_EQ(Line(c.text, c.negated), c.line) << c.text << (c.negated ? " negated" : "");
    }
}

TEST_F(ValueTriggers, TheManpowerLinesCarryTheirKeysAsTheyAre) {
    CLogRecorder log;
    EXPECT_EQ(Line("max_manpower = 20", false), "HAVE_MORE_MANPOWER_THEN_MAXIMUM_20.0%\n");
    EXPECT_EQ(Line("max_manpower = 20", true), "HAVE_LESS_MANPOWER_THEN_MAXIMUM_20.0%\n");
    EXPECT_EQ(Line("manpower_percentage = 0.5", false), "HAVE_MORE_MANPOWERPERCENT_THAN0.5%\n");
    EXPECT_EQ(Line("manpower_percentage = 0.5", true), "HAVE_LESS_MANPOWERPERCENT_THAN0.5%\n");
    // None of these keys has a text, so the lines above can only be the raw keys with the number
    // put directly behind them.
    for (const char* key : {"HAVE_MORE_MANPOWER_THEN_MAXIMUM_", "HAVE_LESS_MANPOWER_THEN_MAXIMUM_",
                            "HAVE_MORE_MANPOWERPERCENT_THAN", "HAVE_LESS_MANPOWERPERCENT_THAN"})
        EXPECT_FALSE(GetTextDatabase().HasKey(key)) << key;
    EXPECT_TRUE(log.Lines(LOG_TEXT_WARNINGS).empty());
}

TEST_F(ValueTriggers, AReligionNameComparesTheToleranceAndNamesTheFaith) {
    const CReligion& solar = *CReligionDatabase::GetInstance().FindReligion("solar");
    // With an empty name the two lines below could match without showing that the faith is named.
    ASSERT_FALSE(solar.GetLocalizedName().empty());
    EXPECT_EQ(Line("solar = 2", false), "Tolerance of " + solar.GetLocalizedName() + " at least 2.0\n");
    EXPECT_EQ(Line("solar = 2", true), "Tolerance of " + solar.GetLocalizedName() + " below 2.0\n");
    CCountry& country = Country("ZZZ");
    country.SetTolerance(solar, Fixed(2'000));
    ExpectEdge("solar", "2", "2.001");
    // Back to zero, since the country is shared with the rest of the suite.
    country.SetTolerance(solar, CFixedPoint());
}

TEST_F(ValueTriggers, UnitSharesAreOfTheLandOrNavalStrengthAtLeastOne) {
    CCountry& country = Country("ZZZ");
    ASSERT_TRUE(country.GetUnits().empty());
    // Without units every share is 0.
    for (const char* keyword : {"infantry_fraction", "cavalry_fraction", "artillery_fraction", "big_ship_fraction",
                                "light_ship_fraction", "galley_fraction", "transport_fraction"})
        ExpectEdge(keyword, "0", "0.001");

    // The regiments are built on the addresses of these two locals, so the army must leave the
    // country before the function returns.
    CSubUnitDefinition pikes("pikes", 0);
    CSubUnitDefinition lancers("lancers", 1);
    ReadFromText(pikes, "type = infantry");
    ReadFromText(lancers, "type = cavalry");
    auto army = std::make_unique<CArmy>();
    army->AddSubUnit(std::make_unique<CRegiment>(&pikes));
    army->AddSubUnit(std::make_unique<CRegiment>(&pikes));
    army->AddSubUnit(std::make_unique<CRegiment>(&lancers));
    // The country takes over the army; the reference it returns is what RemoveUnit needs at the
    // end.
    CUnit& unit = country.AddUnit(std::move(army));
    // Each new regiment brings a strength of 1.000, so the land total is 3.000.
    EXPECT_EQ(country.GetStrengthOfCategory(0), Fixed(2'000));
    EXPECT_EQ(country.GetStrengthOfCategory(1), Fixed(1'000));
    EXPECT_EQ(country.GetStrengthOfCategory(7), CFixedPoint());
    // Shares are cut, not rounded: 2.000 / 3.000 gives 0.666 and 1.000 / 3.000 gives 0.333.
    ExpectEdge("infantry_fraction", "0.666", "0.667");
    ExpectEdge("cavalry_fraction", "0.333", "0.334");
    ExpectEdge("artillery_fraction", "0", "0.001");
    // No ships: the naval whole is raised to 1.000.
    ExpectEdge("big_ship_fraction", "0", "0.001");
    country.RemoveUnit(unit);
}

TEST_F(ValueTriggers, SharesWithAZeroDenominatorHaveTheirOwnAnswers) {
    CCountry& country = Country("ZZZ");
    ASSERT_EQ(country.GetNumCities(), 0);
    ASSERT_TRUE(country.GetOwnedProvinces().empty());
    // No cities: false, even for a negative threshold.
    EXPECT_FALSE(Holds("revolt_percentage = -1"));
    // No owned provinces: the share is -0.001.
    ExpectEdge("overseas_provinces_percentage", "-0.001", "0");
    // Badboy 15 against the limit 30 (country define 5).
    ASSERT_EQ(country.GetBadboyLimit(), Fixed(30'000));
    ReadFromText(country, "badboy = 15");
    // 15 / 30 = 0.5: the trigger compares the share of the limit, not the badboy itself.
    ExpectEdge("badboy", "0.5", "0.501");
    ReadFromText(country, "badboy = 0");
}

TEST_F(ValueTriggers, OneRebelHeldCityOfFourIsAQuarter) {
    // "ZZZ" is given four of Holmgard's cities for its list of owned provinces; the rebels take one.
    CCountry& country = Country("ZZZ");
    std::vector<int32_t> cities;
    for (int32_t id : Country("HOL").GetOwnedProvinces())
        if (Province(id).IsCity() && cities.size() < 4) cities.push_back(id);
    // Stops the test before cities[0] is used on a list that may be empty, and keeps the quarter
    // below exact.
    ASSERT_EQ(cities.size(), 4u);
    for (int32_t id : cities) country.AddOwnedProvince(id);
    const CCountryTag controller = Province(cities[0]).GetController();
    Province(cities[0]).SetController(Tag("REB"), DEFAULT_START_DATE, false);
    // The city counts are stored and change only with a recount, so one is needed after provinces
    // are added and again after the controller changes back.
    country.UpdateProvinceStatistics();
    ASSERT_EQ(country.GetNumCities(), 4);
    ExpectEdge("revolt_percentage", "0.25", "0.251");
    Province(cities[0]).SetController(controller, DEFAULT_START_DATE, false);
    country.UpdateProvinceStatistics();
    // With four cities and no rebels the share is a true 0, which meets the threshold 0; without
    // cities the same trigger would fail.
    EXPECT_FALSE(Holds("revolt_percentage = 0.001"));
    EXPECT_TRUE(Holds("revolt_percentage = 0"));
    // The list is emptied and counted again so that "ZZZ" has no cities for later tests.
    for (int32_t id : cities) country.RemoveOwnedProvince(id);
    country.UpdateProvinceStatistics();
}

TEST_F(ValueTriggers, IncomeSharesNeedIncomeLastMonth) {
    CLedger& ledger = Country("ZZZ").GetLedger();
    // Closes the month, so the month the triggers look at has no income; then even a threshold of
    // -1 fails.
    ledger.NewMonth();
    for (const char* text : {"trade_income_percentage = 0", "gold_income_percentage = 0",
                             "trade_income_percentage = -1"})
        EXPECT_FALSE(Holds(text)) << text;
    ledger.AddIncome(0, Fixed(3'000));
    ledger.AddIncome(INCOME_TRADE, Fixed(1'000));
    // Income booked in the running month counts only once that month is closed. The total is 3.000
    // + 1.000, so trade has 1 / 4 = 0.25, while gold has a real share of 0 and now meets the
    // threshold 0.
    ledger.NewMonth();
    ExpectEdge("trade_income_percentage", "0.25", "0.251");
    ExpectEdge("gold_income_percentage", "0", "0.001");
    // Another month without income takes the shares away again.
    ledger.NewMonth();
}

TEST_F(ValueTriggers, ManpowerIsComparedAndSharedWithTheMaximum) {
    CCountry& country = Country("ZZZ");
    country.SetManpower(Fixed(10'000));
    CFixedPoint maximum;
    country.GetMaxManpower(maximum);
    ASSERT_EQ(maximum, CFixedPoint()) << "never computed";
    // No share without a maximum, whatever the threshold.
    for (const char* threshold : {"-1", "-0.001", "0", "0.2"})
        EXPECT_FALSE(Holds(std::string("manpower_percentage = ") + threshold)) << threshold;
    // The current manpower, whatever the maximum.
    ExpectEdge("max_manpower_greater_than", "10", "10.001");
    ExpectEdge("manpower", "10", "10.001");

    // 25.000 global manpower times the factor 2 (military define 5).
    country.GetModifier().SetValue(MODIFIER_GLOBAL_MANPOWER, Fixed(25'000));
    // Setting the modifier does not change the stored maximum; this call computes it as 25.000 × 2
    // = 50.000. The current 10.000 is then a share of 0.2.
    country.UpdateMaxManpower();
    country.GetMaxManpower(maximum);
    ASSERT_EQ(maximum, Fixed(50'000));
    ExpectEdge("manpower_percentage", "0.2", "0.201");
    ExpectEdge("max_manpower", "50", "50.001");
    ExpectEdge("max_manpower_greater_than", "10", "10.001");
    // One thousandth below 10, with the maximum still at 50: the trigger fails, so it follows the
    // current manpower despite its keyword.
    country.SetManpower(Fixed(9'999));
    EXPECT_FALSE(Holds("max_manpower_greater_than = 10"));
    country.SetManpower(CFixedPoint());
}
