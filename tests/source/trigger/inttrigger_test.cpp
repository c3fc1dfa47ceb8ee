// Integer triggers in the sample world: the value read as atoi reads it, the senses (at least, above,
// equal) with fixed-point numbers against the value times 1000 in 64 bits, the scope's date, the forms
// of "is_core" and "has_discovered", a province id beyond the map, the counted definitions, and the
// lines (the value, the current count, a province's name, parameters, a name in front). A landless
// country "ZZZ" added to the world serves where a country without provinces, units, loans, leaders or
// advisors is needed.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "country/loan.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/modifierdefinition.h"
#include "definitions/policy.h"
#include "definitions/settings.h"
#include "definitions/technology.h"
#include "definitions/tradegoods.h"
#include "logrecorder.h"
#include "map/centeroftrade.h"
#include "military/leader.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "trigger/inttrigger.h"
#include "trigger/provinceinttrigger.h"
#include "triggerworld.h"

using namespace trigger_test;
using definitions_test::ReadFromText;

namespace {

// The raw number counts thousandths: Fixed(2'500) is 2.500 and Fixed(-1) takes one thousandth
// away.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// Takes "year.month.day" text, such as "1499.12.31".
CZAMDate Date(const char* text) {
    CZAMDate date;
    date.FromString(text);
    return date;
}

// Each call of the helpers reads its text into a new block, so no trigger is carried from one
// check to the next. The world itself is changed in place, so a test that alters a country or
// province puts it back before it ends.
class IntTriggers : public CLandlessCountryWorld {
protected:
    // The block has the one leaf of `text`, so its answer is the leaf's answer. Evaluate takes a
    // scope it may change, hence the copy of the caller's constant one.
    static bool Holds(const std::string& text, const CEventScope& scope) {
        CAndTrigger root;
        ReadTrigger(root, text);
        CEventScope evaluated(scope);
        return root.Evaluate(evaluated);
    }
    // Without further arguments the text is tested for the landless country with no province (id
    // 0), where counts start from nothing.
    static bool Holds(const std::string& text, const char* country = "ZZZ", int32_t province = 0) {
        return Holds(text, CEventScope(Tag(country), province));
    }
    // The block must outlive the call, since Leaf returns a reference to the trigger read into it.
    // The result includes the line's closing newline, which the expected strings add by hand.
    static std::string Line(const std::string& text, const CEventScope& scope, bool negated = false) {
        CAndTrigger root;
        CEventScope described(scope);
        return Leaf(root, text).Describe(described, negated, 0);
    }
    static std::string Line(const std::string& text, const char* country = "ZZZ", int32_t province = 0) {
        return Line(text, CEventScope(Tag(country), province));
    }
    // Whether "<keyword> = <value>" holds at the value and fails at the next one.
    static void ExpectEdge(const std::string& keyword, int32_t value, const char* country = "ZZZ", int32_t province = 0) {
        // The two checks together fix the count from both sides, but only for a trigger in the "at
        // least" sense: with 3 regiments "infantry = 3" holds and "infantry = 4" fails. A trigger
        // that needs more than the value fails the first check, so those are tested without this
        // helper. `value` has to stay below INT32_MAX because of the + 1.
        EXPECT_TRUE(Holds(keyword + " = " + std::to_string(value), country, province)) << keyword << " = " << value;
        EXPECT_FALSE(Holds(keyword + " = " + std::to_string(value + 1), country, province))
            << keyword << " = " << value + 1;
    }
    // Builds the expected text of lines with named parameters such as GOODS or UNITS. It adds
    // neither the value nor the newline; the caller appends what the line has after the text.
    static std::string Formatted(const char* key, const std::vector<std::pair<const char*, std::string>>& parameters) {
        CLocalizedText text = GetTextDatabase().GetText(OSTREL_TEXT_SOURCE, key);
        for (const auto& [name, value] : parameters) text.AddStringParameter(name, value);
        return text.Format(CSettings::GetInstance().GetTextParameters());
    }
};

}  // namespace

// Reading stops at the first character that is not part of the number, so "2.9" gives 2 without
// rounding and "abc" gives 0. Numbers outside 32 bits end at the nearest limit. "this" and "from"
// also read as 0, and each sets its own flag.
TEST_F(IntTriggers, TheValueIsReadAsAtoiReadsIt) {
    struct Case {
        const char* value;
        int32_t read;
        bool isThis;
        bool isFrom;
    };
    for (const Case& c : std::initializer_list<Case>{{"2.9", 2, false, false},
                                                     {"3.9", 3, false, false},
                                                     {"-2", -2, false, false},
                                                     {"abc", 0, false, false},
                                                     {"99999999999", INT32_MAX, false, false},
                                                     {"-99999999999", INT32_MIN, false, false},
                                                     {"this", 0, true, false},
                                                     {"from", 0, false, true}}) {
        // Made before the reading so that it catches what the reading logs, and made anew per case
        // so that one value's errors are not blamed on another.
        CLogRecorder log;
        CAndTrigger root;
        // The cast gives null if the keyword makes another kind of trigger; the assertion after it
        // ends the test before the pointer is used.
        const auto* leaf = dynamic_cast<const CIntTrigger*>(&Leaf(root, std::string("num_of_vassals = ") + c.value));
        ASSERT_NE(leaf, nullptr) << c.value;
        EXPECT_EQ(leaf->GetValue(), c.read) << c.value;
        EXPECT_EQ(leaf->IsThis(), c.isThis) << c.value;
        EXPECT_EQ(leaf->IsFrom(), c.isFrom) << c.value;
        EXPECT_TRUE(log.Lines(LOG_ERROR).empty()) << c.value;
    }
    // The flag means nothing to a count: "this" is 0, which every country meets.
    EXPECT_TRUE(Holds("num_of_allies = this"));
    EXPECT_TRUE(Holds("num_of_vassals = abc"));
    // The landless country has no vassals, so 1 fails. This shows that the two lines above hold
    // because 0 is met, not because the trigger holds for everything.
    EXPECT_FALSE(Holds("num_of_vassals = 1"));
}

// These two counts must be greater than the value, so "= 0" means at least one. The allies line is
// the contrast: there 0 is met by a country with none.
TEST_F(IntTriggers, MonopoliesAndOwnedCentresHoldOnlyAboveTheValue) {
    EXPECT_TRUE(Holds("num_of_allies = 0"));
    CCountry& valdoria = Country("VAL");
    CCenterOfTrade& corvel = *Province(2).GetCenterOfTrade();
    // The test changes a merchant of this centre and relies on the centre lying in province 2
    // itself, not merely serving it.
    ASSERT_EQ(corvel.GetLocation(), &Province(2));
    ASSERT_EQ(valdoria.GetNumMonopolies(), 0);
    EXPECT_FALSE(Holds("num_of_monopolys = 0", "VAL"));
    // Merchants are fetched by the country's index. The level is kept so that it can be put back
    // after the monopoly part.
    CCoTMerchant& merchant = *corvel.GetMerchant(Tag("VAL").GetIndex());
    const int32_t level = merchant.GetLevel();
    // One merchant at the monopoly level should raise the count from 0 to 1. The statistics are
    // rebuilt before the trigger is asked, so that the country's count takes in the change. Then 1
    // > 0 holds and 1 > 1 fails.
    merchant.SetLevel(CCenterOfTrade::GetMonopolyLevel());
    valdoria.UpdateProvinceStatistics();
    EXPECT_TRUE(Holds("num_of_monopolys = 0", "VAL"));
    EXPECT_FALSE(Holds("num_of_monopolys = 1", "VAL"));
    // Put back before the next rebuild, so that the centres are tested without the extra monopoly.
    merchant.SetLevel(level);

    // Valdoria owns the centre of Corvel; with Merrow's it owns two.
    valdoria.UpdateProvinceStatistics();
    ASSERT_EQ(valdoria.GetNumOwnedCentersOfTrade(), 1);
    EXPECT_TRUE(Holds("num_of_cots = 0", "VAL"));
    EXPECT_FALSE(Holds("num_of_cots = 1", "VAL"));
    // Province 14 has Merrow's centre. With it Valdoria's count goes from 1 to 2, so "= 1" now
    // holds (2 > 1) and "= 2" does not (2 > 2).
    Province(14).SetOwner(Tag("VAL"), DEFAULT_START_DATE, false, true);
    valdoria.UpdateProvinceStatistics();
    EXPECT_TRUE(Holds("num_of_cots = 1", "VAL"));
    EXPECT_FALSE(Holds("num_of_cots = 2", "VAL"));
    // The province returns to Merrow and the statistics are rebuilt once more, so that later tests
    // find Valdoria with one centre again.
    Province(14).SetOwner(Tag("MER"), DEFAULT_START_DATE, false, true);
    valdoria.UpdateProvinceStatistics();
}

// A pool is kept in thousandths, and the trigger's whole number is multiplied by 1000 before the
// two are compared. A pool of 1.000 therefore meets 1 exactly (1000 >= 1000).
TEST_F(IntTriggers, EnvoysAreComparedInThousandthsWithoutWrapping) {
    CCountry& country = Country("ZZZ");
    // "colonists" reads pool 0 and "diplomats" pool 4. AddToPool adds to what is there, so a
    // negative amount takes envoys away again.
    country.AddToPool(0, Fixed(1'000));
    ExpectEdge("colonists", 1);
    // One thousandth less leaves 999: that is below 1 x 1000, so 1 fails, but it still meets 0.
    // The pool is not rounded up to a whole envoy.
    country.AddToPool(0, Fixed(-1));
    EXPECT_FALSE(Holds("colonists = 1"));
    EXPECT_TRUE(Holds("colonists = 0"));
    // 2147484 x 1000 wraps to a negative number in 32 bits; the full pool does not reach it.
    country.AddToPool(0, Fixed(5'000));
    // Any pool from 5.000 to 5.999 meets 5 and not 6, so the 999 thousandths left from before do
    // not matter here.
    ExpectEdge("colonists", 5);
    EXPECT_FALSE(Holds("colonists = 2147484"));
    // In 32 bits 2147483647 x 1000 would wrap to -1000, which every pool from zero up meets. In 64
    // bits it is 2147483647000, far beyond the pool.
    EXPECT_FALSE(Holds("colonists = 2147483647"));
    EXPECT_TRUE(Holds("colonists = -2147483648"));
    country.AddToPool(0, Fixed(-5'000));
    // A diplomat pool of 2.500 meets 2 and not 3.
    country.AddToPool(4, Fixed(2'500));
    ExpectEdge("diplomats", 2);
    country.AddToPool(4, Fixed(-2'500));
}

// City size, native size, native ferocity and the revolt risks hold when the province's number is
// greater than the trigger's, not when it equals it. The pairs of checks below sit on both sides
// of that limit.
TEST_F(IntTriggers, ProvinceMembersHoldAboveTheValueAndNeedAProvince) {
    CProvince& valmont = Province(1);
    CProvince& elkmeadow = Province(34);
    const CFixedPoint citySize = valmont.GetCitySize();
    // 1'000'000 raw is a size of 1000.000, exactly the trigger's 1000 x 1000, and equality is not
    // enough. One thousandth more, 1'000'001, is.
    valmont.SetCitySize(Fixed(1'000'000), false, false);
    EXPECT_FALSE(Holds("citysize = 1000", "VAL", 1));
    valmont.SetCitySize(Fixed(1'000'001), false, false);
    EXPECT_TRUE(Holds("citysize = 1000", "VAL", 1));
    // With a product wrapped to -1000 this would hold for any city, so it checks the 64-bit
    // comparison for province members too.
    EXPECT_FALSE(Holds("citysize = 2147483647", "VAL", 1));
    valmont.SetCitySize(citySize, false, false);

    // Ferocity is a plain whole number, so no thousandths are involved: 3 > 3 fails and 4 > 3
    // holds.
    const int32_t ferocity = elkmeadow.GetNativeFerocity();
    elkmeadow.SetNativeFerocity(3, false);
    EXPECT_FALSE(Holds("native_ferocity = 3", "VAL", 34));
    elkmeadow.SetNativeFerocity(4, false);
    EXPECT_TRUE(Holds("native_ferocity = 3", "VAL", 34));
    elkmeadow.SetNativeFerocity(ferocity, false);
    // Valmont has no natives, so its size of zero is not above 0, whereas Elkmeadow has some and
    // passes. The assertion guards the sample data this contrast depends on.
    ASSERT_EQ(valmont.GetNativeSize(), CFixedPoint());
    EXPECT_FALSE(Holds("native_size = 0", "VAL", 1));
    EXPECT_TRUE(Holds("native_size = 0", "VAL", 34));

    // Elkmeadow has no controller: its pure risk is its own.
    const CFixedPoint risk = elkmeadow.GetRevoltRisk();
    // Sets a risk of 2.000 under a minimum of 5.000, so that the two triggers must differ.
    // "revolt_risk" feels the minimum and passes 4. "pure_revolt_risk" stays at 2.000, which is
    // above 1 but not above 4.
    elkmeadow.SetRevoltRisk(Fixed(2'000), false);
    elkmeadow.GetModifier().SetValue(MODIFIER_MINIMUM_REVOLT_RISK, Fixed(5'000));
    // The total risk does not include the minimum, so a "revolt_risk" that read this number alone
    // would fail the next check.
    ASSERT_EQ(elkmeadow.GetTotalRevoltRisk(), Fixed(2'000));
    EXPECT_TRUE(Holds("revolt_risk = 4", "VAL", 34));
    EXPECT_FALSE(Holds("pure_revolt_risk = 4", "VAL", 34));
    EXPECT_TRUE(Holds("pure_revolt_risk = 1", "VAL", 34));
    // The minimum is set to zero and the old risk restored, as the province is used by other
    // tests.
    elkmeadow.GetModifier().SetValue(MODIFIER_MINIMUM_REVOLT_RISK, CFixedPoint());
    elkmeadow.SetRevoltRisk(risk, false);

    // Without a province the six are false; the unit counts count in province 0.
    for (const char* text : {"revolt_risk = -10", "pure_revolt_risk = -10", "native_size = -1", "native_ferocity = -1",
                             "native_hostileness = -1", "citysize = -1"})
        EXPECT_FALSE(Holds(text, "VAL")) << text;
    // The negative values above would be met by any count of zero, so their failing shows that the
    // missing province itself makes those triggers false. Here the same scope gives true, as no
    // units meet 0.
    EXPECT_TRUE(Holds("units_in_province = 0", "VAL"));
}

// Strengths are added up first and compared afterwards. 1.000 + 1.000 + 0.500 + 0.500 is 3.000 and
// meets 3, which neither counting the four regiments nor dropping the two halves would give.
TEST_F(IntTriggers, ForcesSumTheStrengthOfTheirCategory) {
    // The regiments are made with a pointer to this definition. It is declared before them, and
    // the armies leave the country before it goes out of scope.
    CSubUnitDefinition pikes("pikes", 0);
    // The type read here puts the regiments in the infantry category, which is why "cavalry" still
    // counts 0 below.
    ReadFromText(pikes, "type = infantry");
    CCountry& country = Country("ZZZ");
    // Adds an army with one regiment for each strength, given in thousandths. The army is moved
    // into the country, and the pointer returned serves for the later RemoveUnit; it must not be
    // used after that call.
    const auto regiments = [&](std::vector<int32_t> strengths) {
        auto army = std::make_unique<CArmy>();
        for (int32_t strength : strengths) {
            auto regiment = std::make_unique<CRegiment>(&pikes);
            regiment->SetStrength(Fixed(strength));
            army->AddSubUnit(std::move(regiment));
        }
        return &country.AddUnit(std::move(army));
    };
    CUnit* army = regiments({1'000, 1'000, 500, 500});
    ExpectEdge("infantry", 3);
    EXPECT_TRUE(Holds("cavalry = 0"));
    EXPECT_FALSE(Holds("cavalry = 1"));
    // The first army has to go before the second comes, or the strengths of both would be added
    // together.
    country.RemoveUnit(*army);
    army = regiments({999, 999, 999});
    // Three regiments of 0.999 make 2.997, just short of 3, so the sum is not rounded up.
    EXPECT_FALSE(Holds("infantry = 3"));
    EXPECT_TRUE(Holds("infantry = 2"));
    EXPECT_FALSE(Holds("infantry = 2147483647"));
    country.RemoveUnit(*army);
}

// Here regiments and ships are counted by the head, unlike the country's forces: a regiment of
// 0.100 counts as one. The armies belong to Holmgard and Karvan, the navy is given no owner, and
// the scope is Valdoria's.
TEST_F(IntTriggers, UnitsInAProvinceAreCountedWhateverTheirOwnerAndStrength) {
    CSubUnitDefinition pikes("pikes", 0);
    CSubUnitDefinition lancers("lancers", 1);
    CSubUnitDefinition galleys("galleys", 2);
    ReadFromText(pikes, "type = infantry");
    ReadFromText(lancers, "type = cavalry");
    ReadFromText(galleys, "type = galley");
    CProvince& elkmeadow = Province(34);
    // The expected counts are absolute, so the province must be empty at the start.
    ASSERT_EQ(elkmeadow.GetUnits().GetCount(), 0);
    // Owns the units; the province is handed plain pointers to them. Because it is declared after
    // the definitions, it is destroyed before them, so no regiment outlives the definition it
    // points to.
    std::vector<std::unique_ptr<CUnit>> units;
    for (const char* owner : {"HOL", "KAR"}) {
        auto army = std::make_unique<CArmy>();
        army->SetOwner(Tag(owner));
        auto regiment = std::make_unique<CRegiment>(&pikes);
        regiment->SetStrength(Fixed(100));
        army->AddSubUnit(std::move(regiment));
        // The cavalry regiment makes "infantry_in_province" tell the categories apart: the two
        // armies hold four regiments, of which two are infantry.
        army->AddSubUnit(std::make_unique<CRegiment>(&lancers));
        units.push_back(std::move(army));
    }
    auto navy = std::make_unique<CNavy>();
    navy->AddSubUnit(std::make_unique<CShip>(&galleys));
    units.push_back(std::move(navy));
    for (const auto& unit : units) elkmeadow.AddUnit(unit.get());
    // Two regiments of pikes, then three units (two armies and a navy), then one galley.
    ExpectEdge("infantry_in_province", 2, "VAL", 34);
    ExpectEdge("units_in_province", 3, "VAL", 34);
    ExpectEdge("galleys_in_province", 1, "VAL", 34);
    // The units stand in province 34, so a scope in province 1 must not see them.
    EXPECT_FALSE(Holds("infantry_in_province = 1", "VAL", 1));
    // The province must let go of the pointers before the vector destroys the units at the end of
    // the test.
    for (const auto& unit : units) elkmeadow.RemoveUnit(unit.get());
}

// A loan from another country is not counted. The bank's loans are those whose lender is the
// default tag, which names no country.
TEST_F(IntTriggers, OnlyLoansFromTheBankCount) {
    CCountry& country = Country("ZZZ");
    // The country owns the loans; these pointers are kept to name the ones to remove at the end.
    std::vector<const CLoan*> loans;
    // The pointer is stored before the move, since `loan` is empty afterwards.
    const auto lend = [&](const CCountryTag& lender) {
        auto loan = std::make_unique<CLoan>(lender, SObjectId{}, 5, 100, 12, false);
        loans.push_back(loan.get());
        country.AddLoan(std::move(loan));
    };
    lend(Tag("HOL"));
    lend(Tag("KAR"));
    // Two loans have been taken, both from countries, so the count is still 0.
    EXPECT_FALSE(Holds("number_of_loans = 1"));
    EXPECT_TRUE(Holds("number_of_loans = 0"));
    // The bank's loan raises the count to 1, although the country now has three loans.
    lend(CCountryTag());
    ExpectEdge("number_of_loans", 1);
    for (const CLoan* loan : loans) country.RemoveLoan(*loan);
}

// "month" tests the year just as "year" does. "month = 6" fails on 5.6.30, though that day is in
// June, because year 5 is below 6; it holds on 1453.2.1 because 1453 is not.
TEST_F(IntTriggers, YearAndMonthCompareTheYearOfTheScopesDate) {
    struct Case {
        const char* text;
        const char* date;  // none: a scope made without one
        bool holds;
    };
    for (const Case& c : std::initializer_list<Case>{{"year = 1500", "1500.1.1", true},
                                                     {"year = 1500", "1499.12.31", false},
                                                     {"year = 1500", "1620.6.15", true},
                                                     {"month = 6", "6.1.1", true},
                                                     {"month = 6", "6.12.31", true},
                                                     {"month = 6", "5.6.30", false},
                                                     {"month = 6", "1453.2.1", true},
                                                     {"year = 2", nullptr, false},
                                                     {"year = 1", nullptr, true},
                                                     {"month = 1", nullptr, true}}) {
        CEventScope scope(Tag("VAL"));
        // A scope left without a date behaves as one in year 1: "year = 1" holds and "year = 2"
        // fails.
        if (c.date) scope.SetDate(Date(c.date));
        EXPECT_EQ(Holds(c.text, scope), c.holds) << c.text << " on " << (c.date ? c.date : "no date");
    }
    // The line for "month" also speaks of the year. The negated wording below is written for an
    // empty scope, so neither line depends on a country or date.
    EXPECT_EQ(Line("month = 6"), Text("THE_YEAR_IS_AFTER") + "6\n");
    EXPECT_EQ(Line("year = 1500", CEventScope(), true), Text("THE_YEAR_IS_BEFORE") + "1500\n");
}

TEST_F(IntTriggers, IsCoreTestsTheProvinceAndCountryOfItsForm) {
    // Valmont (1) is a core of Valdoria, Fenmarsh (12) of Holmgard.
    ASSERT_TRUE(Province(1).IsCore(Tag("VAL")));
    // Holmgard must have no core in Valmont, or the cases could not tell its answer from
    // Valdoria's.
    ASSERT_FALSE(Province(1).IsCore(Tag("HOL")));
    ASSERT_TRUE(Province(12).IsCore(Tag("HOL")));
    // Holmgard's scope in Valmont, from Valdoria; and a scope of no country in Valmont, whose "this"
    // is Valmont's owner.
    CEventScope holmgard(Tag("HOL"), 1);
    // With Holmgard as the scope's country and Valdoria as its from-country, "this" and "from"
    // give opposite answers in the same province.
    holmgard.SetFromCountry(Tag("VAL"));
    const CEventScope nobody(CCountryTag(), 1);
    struct Case {
        // The cases refer to the two scopes above instead of copying them, so both must live until
        // the loop is done.
        const CEventScope& scope;
        const char* value;
        bool holds;
        // The id of the province the line must name. A number other than 0 names its own province,
        // as 12 does; every other form names the scope's.
        int32_t named;
    };
    // A number tests that province for the scope's country; a word tests the scope's province for
    // a country. "0" stands for no province of its own and falls back to the scope's: for Holmgard
    // that is Valmont, where it has no core. An unknown tag such as "nosuch" holds nowhere but
    // still gets a line.
    for (const Case& c : std::initializer_list<Case>{{holmgard, "0", false, 1},
                                                     {holmgard, "12", true, 12},
                                                     {holmgard, "this", false, 1},
                                                     {holmgard, "from", true, 1},
                                                     {holmgard, "VAL", true, 1},
                                                     {holmgard, "HOL", false, 1},
                                                     {holmgard, "nosuch", false, 1},
                                                     {nobody, "this", true, 1},
                                                     {nobody, "0", false, 1},
                                                     {nobody, "VAL", true, 1}}) {
        const std::string text = std::string("is_core = ") + c.value;
        EXPECT_EQ(Holds(text, c.scope), c.holds) << text << " in " << c.scope.GetCountry().GetCode();
        EXPECT_EQ(Line(text, c.scope), Text("HAVE_CORE_IN") + Province(c.named).GetName() + "\n") << text;
    }
    // Without a province of its own or of the scope, province 0 is tested.
    EXPECT_FALSE(Holds("is_core = VAL", "VAL"));
    // The line follows the same fallback as the test, so it names province 0.
    EXPECT_EQ(Line("is_core = VAL", "VAL"), Text("HAVE_CORE_IN") + Province(0).GetName() + "\n");
}

TEST_F(IntTriggers, HasDiscoveredTestsTheProvinceAndCountryOfItsForm) {
    // Elkmeadow (34) is known to Valdoria only among these two.
    ASSERT_TRUE(Province(34).IsDiscoveredBy(Tag("VAL")));
    // The answers below rest on this difference: where Valdoria's view is taken the trigger holds,
    // where Holmgard's is taken it fails.
    ASSERT_FALSE(Province(34).IsDiscoveredBy(Tag("HOL")));
    // The discoveries count only in a game with terra incognita.
    CCurrentGameState& game = GetCurrentGameState();
    ASSERT_FALSE(game.IsTerraIncognita());
    // With terra incognita off every case would hold, so it is switched on for the table and off
    // again further down.
    game.SetTerraIncognita(true);
    // The two scopes mirror each other in country and from-country, so that "this" and "from" are
    // each seen to hold once and to fail once.
    CEventScope holmgard(Tag("HOL"), 34);
    holmgard.SetFromCountry(Tag("VAL"));
    CEventScope valdoria(Tag("VAL"), 34);
    valdoria.SetFromCountry(Tag("HOL"));
    struct Case {
        const CEventScope& scope;
        const char* value;
        bool holds;
    };
    // "34" and "this" both ask about the scope's country, and "from" about its from-country. All
    // the lines name Elkmeadow, since it is both the number given and the scope's province.
    for (const Case& c : std::initializer_list<Case>{{holmgard, "34", false},
                                                     {valdoria, "34", true},
                                                     {holmgard, "this", false},
                                                     {valdoria, "this", true},
                                                     {holmgard, "from", true},
                                                     {valdoria, "from", false}}) {
        const std::string text = std::string("has_discovered = ") + c.value;
        EXPECT_EQ(Holds(text, c.scope), c.holds) << text << " in " << c.scope.GetCountry().GetCode();
        EXPECT_EQ(Line(text, c.scope), Text("HAVE_DISCOVERED") + Province(34).GetName() + "\n") << text;
    }
    // "from" is the evaluated scope's own from-country, not its root's.
    CEventScope child(holmgard);
    // The root's from-country, Valdoria, knows Elkmeadow, so reading it from there would make the
    // trigger hold. The child's Holmgard does not know it.
    child.SetFromCountry(Tag("HOL"));
    CAndTrigger root;
    ReadTrigger(root, "has_discovered = from");
    EXPECT_FALSE(root.Evaluate(child));
    // "this" is the root's country.
    child.SetCountry(Tag("VAL"));
    // A second block, so that "this" is judged without the first trigger. The child's own country
    // is now Valdoria, which knows the province; the answer is still false because the root's
    // country is Holmgard.
    CAndTrigger thisRoot;
    ReadTrigger(thisRoot, "has_discovered = this");
    EXPECT_FALSE(thisRoot.Evaluate(child));

    // Without terra incognita every province is known to every country.
    game.SetTerraIncognita(false);
    // The list includes forms that failed above, such as "34" for Holmgard, and an id that no
    // province has.
    for (const char* value : {"34", "this", "from", "999999"})
        for (const CEventScope* scope : {&holmgard, &valdoria})
            EXPECT_TRUE(Holds(std::string("has_discovered = ") + value, *scope))
                << value << " in " << scope->GetCountry().GetCode();
}

TEST_F(IntTriggers, AProvinceIdBeyondTheMapIsLoggedAndTestsProvinceZero) {
    const CProvince& zero = Province(0);
    for (const char* text : {"owns = 999999", "controls = 999999", "has_discovered = 999999"}) {
        // A recorder for each text, so that each keyword has to log the id itself.
        CLogRecorder log;
        const std::string line = Line(text, "VAL");
        // Takes the last characters of the line, as many as the name has plus the newline: for a
        // name of 8 characters, the last 9. The wording before the name differs between keywords
        // and is not compared here.
        EXPECT_EQ(line.substr(line.size() - zero.GetName().size() - 1), zero.GetName() + "\n") << text;
        // The message is compared as it is logged, spelling included, so a change of its wording
        // has to be made here too.
        EXPECT_TRUE(log.Contains(LOG_ERROR, "Province 999999 referenced but does nor exist")) << text;
    }
    // Province 0 has no owner or controller of Valdoria's.
    EXPECT_FALSE(Holds("owns = 999999", "VAL"));
    EXPECT_FALSE(Holds("controls = 999999", "VAL"));
    // Compares the two readings with each other rather than with a fixed answer, so the fallback
    // is also proved where province 0 makes the trigger true, as "has_discovered" is without terra
    // incognita.
    for (const char* country : {"VAL", "---"})
        for (const char* keyword : {"owns", "controls", "has_discovered"})
            EXPECT_EQ(Holds(std::string(keyword) + " = 999999", country), Holds(std::string(keyword) + " = 0", country))
                << keyword << " in " << country;
    // "this" and "from" read as the number 0. That is a province the map has, so the line names it
    // and nothing is logged, unlike the id above.
    CLogRecorder log;
    EXPECT_EQ(Line("owns = this", "VAL"), Text("OWNS") + zero.GetName() + "\n");
    EXPECT_EQ(Line("controls = from", "VAL"), Text("HAVE_CONTROL_OVER") + zero.GetName() + "\n");
    EXPECT_TRUE(log.Lines(LOG_ERROR).empty());
    // Valmont is Valdoria's and held by it.
    EXPECT_TRUE(Holds("owns = 1", "VAL"));
    EXPECT_TRUE(Holds("controls = 1", "VAL"));
    EXPECT_FALSE(Holds("owns = 1", "HOL"));
    // Negated, the line changes to the "do not own" wording and names the province as before.
    EXPECT_EQ(Line("owns = 1", CEventScope(Tag("HOL")), true), Text("DO_NOT_OWN") + Province(1).GetName() + "\n");
}

// The id given decides the line, and the scope's province decides the answer: in province 16 the
// trigger fails but still names province 17.
TEST_F(IntTriggers, ProvinceIdHoldsInItsProvinceAndNamesItEverywhere) {
    for (int32_t province : {17, 16, 0}) {
        EXPECT_EQ(Holds("province_id = 17", "VAL", province), province == 17) << province;
        EXPECT_EQ(Line("province_id = 17", "VAL", province), Text("PROVINCE_IS") + Province(17).GetName() + "\n");
    }
    // A scope without a province has the id 0, so it meets 0.
    EXPECT_TRUE(Holds("province_id = 0", "VAL"));
}

// The keywords here are not fixed but come from definitions: a policy, a technology table, a
// building and a kind of trade goods. Each compares a number of the country with the value in the
// "at least" sense.
TEST_F(IntTriggers, CountedDefinitionsReadTheCountry) {
    // A policy slider, from its left end to its right one.
    const CPolicyDefinition& crown = *CPolicyDatabase::GetInstance().FindPolicy("crown_authority");
    // A country's policies stand in the order of the definitions' indices, so the index finds the
    // slider that belongs to `crown`.
    CPolicy& policy = *Country("ZZZ").GetPolicies()[static_cast<size_t>(crown.GetIndex())];
    // Walks the whole slider: at -3 the trigger for -2 fails, from -2 on it holds. The value 6
    // lies beyond the right end and is never met.
    for (int32_t position = -5; position <= 5; ++position) {
        policy.SetValue(position);
        EXPECT_EQ(Holds("crown_authority = -2"), position >= -2) << position;
        EXPECT_FALSE(Holds("crown_authority = 6")) << position;
    }
    policy.SetValue(0);
    // The line is made of the policy's name, the wording and the trigger's value; the slider
    // stands at 0, and that is not shown.
    EXPECT_EQ(Line("crown_authority = -2"), crown.GetLocalizedName() + Text("POLICIESTRIGGER_GREATER_THAN") + "-2\n");

    // Valdoria stands at level 3 of the land technology, has a fort in Valmont and grows wine there.
    ExpectEdge("land_tech", 3, "VAL");
    const CTechnologyTable& land = *CTechnologyDatabase::GetInstance().FindTable("land_tech");
    // The name in front is the technology table's.
    EXPECT_EQ(Line("land_tech = 3", "VAL"), land.GetLocalizedName() + Text("TECHNOLOGY_HIGHER_THAN") + "3\n");
    EXPECT_TRUE(Holds("fort = 1", "VAL"));
    EXPECT_FALSE(Holds("fort = 1"));
    EXPECT_EQ(Line("fort = 1", "VAL"), Text("HAVE_MORE_BULDINGS_THEN") + "1\n");
    const CTradeGoods& wine = *CTradeGoodsDatabase::GetInstance().FindTradeGoods("wine");
    // The number of wine provinces is asked of the country, not written down, so the test follows
    // the sample world. It must be at least 1, or the edge would say no more than that 0 is met.
    const int32_t wineProvinces = Country("VAL").GetTradeGoodsProvinceCount(wine);
    ASSERT_GE(wineProvinces, 1);
    ExpectEdge("wine", wineProvinces, "VAL");
    EXPECT_EQ(Line("wine = 2", "VAL"),
              Formatted("HAVE_MORE_PROVINCE_THAT_PRODUCES_THEN", {{"GOODS", wine.GetLocalizedName()}}) + "2\n");
    // The comparison above builds its expected text from the same key, so it would also pass if
    // the key had no place for GOODS. This check needs the name to appear in the line.
    EXPECT_NE(Line("wine = 2", "VAL").find(wine.GetLocalizedName()), std::string::npos);
}

// The skill is compared for advisors of the named type. Without one the trigger is false for any
// value, so a missing advisor does not count as skill 0.
TEST_F(IntTriggers, AnAdvisorTypeNeedsAnAdvisorOfThatTypeWithTheSkill) {
    const CAdvisorType& statesman = *CAdvisorTypeDatabase::GetInstance().FindAdvisorType("statesman");
    const CAdvisorType& trader = *CAdvisorTypeDatabase::GetInstance().FindAdvisorType("trader");
    CCountry& country = Country("ZZZ");
    ASSERT_EQ(country.GetAdvisors().GetCount(), 0);
    EXPECT_FALSE(Holds("statesman = 0"));
    // Even a negative value fails, though a skill of 0 would meet it.
    EXPECT_FALSE(Holds("statesman = -5"));
    CAdvisor merchant;
    merchant.SetAdvisorType(trader);
    merchant.SetSkill(6);
    CAdvisor minister;
    minister.SetAdvisorType(statesman);
    minister.SetSkill(3);
    country.AddAdvisor(merchant);
    // A trader with skill 6 is there, but a trader does not answer for a statesman.
    EXPECT_FALSE(Holds("statesman = 0"));
    country.AddAdvisor(minister);
    // With both present each type is measured by its own advisor: "statesman = 4" fails in spite
    // of the trader's 6.
    ExpectEdge("statesman", 3);
    ExpectEdge("trader", 6);
    EXPECT_EQ(Line("statesman = 3"), Formatted("ADVISOR_HAVE_HIGHER_SKILL_THAN", {{"ADVISORTYPE", statesman.GetName()}}) + "3\n");
    // As with the wine, makes sure that the text has a place for the type's name.
    EXPECT_NE(Line("statesman = 3").find(statesman.GetName()), std::string::npos);
    country.RemoveAdvisor(minister);
    country.RemoveAdvisor(merchant);
}

// Three kinds of line are compared: the revolts' show no number, those for cities and leaders show
// what the country has now, and the others show the trigger's value.
TEST_F(IntTriggers, LinesShowTheValueTheCurrentCountOrNothing) {
    // "ZZZ" is given four of Holmgard's cities for its list of owned provinces.
    CCountry& country = Country("ZZZ");
    std::vector<int32_t> cities;
    // Takes the first four cities in Holmgard's list. Its other provinces are passed over, because
    // the line below shows cities.
    for (int32_t id : Country("HOL").GetOwnedProvinces())
        if (Province(id).IsCity() && cities.size() < 4) cities.push_back(id);
    // The expected lines contain a literal 4, so the sample world must supply that many.
    ASSERT_EQ(cities.size(), 4u);
    for (int32_t id : cities) country.AddOwnedProvince(id);
    // Five generals and two admirals, counted by the statistics.
    std::vector<std::unique_ptr<CLeader>> leaders;
    // Type 0 is a general and type 1 an admiral, which makes five of the first and two of the
    // second.
    for (int32_t type : {0, 0, 1, 0, 0, 1, 0}) {
        // The vector owns the leaders, so they are taken from the country again before it ends.
        leaders.push_back(std::make_unique<CLeader>());
        leaders.back()->SetType(type);
        country.AddLeader(*leaders.back(), DEFAULT_START_DATE);
    }
    EXPECT_FALSE(Holds("general = 1")) << "counted only when the statistics are rebuilt";
    // Until this call the five generals count as 0, as the check before it shows.
    country.UpdateProvinceStatistics();
    ExpectEdge("general", 5);
    ExpectEdge("admiral", 2);
    // No leader of this type was added, and 0 is still met: these counts hold at the value, not
    // only above it.
    EXPECT_TRUE(Holds("conquistador = 0"));
    EXPECT_FALSE(Holds("explorer = 1"));

    struct Case {
        const char* text;
        bool negated;
        std::string line;
    };
    // The value and the country's number differ in most rows, which shows the one that is printed.
    // "num_of_cities = 10" prints 4, the cities owned, and "explorer = 3" prints 0. "num_of_allies
    // = 2" prints 2 although the country has no allies, and a negative value is printed as it
    // stands.
    for (const Case& c : std::initializer_list<Case>{
             {"num_of_revolts = 3", false, Text("THEN_NUMBER_OF_REVOLTS_ARE_MORE_THAN") + "\n"},
             {"num_of_revolts = 3", true, Text("THEN_NUMBER_OF_REVOLTS_ARE_LESS_THAN") + "\n"},
             {"num_of_cities = 10", false, Text("HAVE_MORE_CITIES_THAN") + "4\n"},
             {"num_of_cities = 10", true, Text("HAVE_LESS_CITIES_THAN") + "4\n"},
             {"general = 2", false, Text("HAVE_MORE_GENERALS_THAN") + "5\n"},
             {"admiral = 3", true, Text("HAVE_LESS_ADMIRALS_THAN") + "2\n"},
             {"explorer = 3", false, Text("HAVE_MORE_EXPLORERS_THAN") + "0\n"},
             {"num_of_allies = 2", false, Text("HAVE_MORE_ALLIES_THAN") + "2\n"},
             {"number_of_colonies = -1", true, Text("HAVE_LESS_COLONIES_THAN") + "-1\n"},
             {"ADM = 5", false, Text("HAVE_MONARCH_WITH_HIGHER_AMD_THEN") + "5\n"},
             {"num_of_trade_agreements = 1", true, Text("HAVE_NOT_MORE_TRADE_ARGEEMENTS_THAN") + "1\n"},
             // One key for both wordings.
             {"diplomats = 2", false, Text("NUMBER_OF_DIPLOMAT_ENVYOS_LESS_THAN") + "2\n"},
             {"diplomats = 2", true, Text("NUMBER_OF_DIPLOMAT_ENVYOS_LESS_THAN") + "2\n"},
             {"spies = 1", true, Text("NUMBER_OF_SPY_ENVYOS_LESS_THAN") + "1\n"},
         }) {
        EXPECT_EQ(Line(c.text, CEventScope(Tag("ZZZ")), c.negated), c.line) << c.text << (c.negated ? " negated" : "");
    }
    EXPECT_FALSE(Holds("admiral = 3"));
    // Leaders and cities are taken back and the statistics rebuilt, so the country is landless
    // again for the tests that follow.
    for (const auto& leader : leaders) country.RemoveLeader(*leader);
    for (int32_t id : cities) country.RemoveOwnedProvince(id);
    country.UpdateProvinceStatistics();
    // The same trigger now prints 0 where it printed 4, so the number is read when the line is
    // written.
    EXPECT_EQ(Line("num_of_cities = 10"), Text("HAVE_MORE_CITIES_THAN") + "0\n");

    // The units in a province: the value only as "UNITS".
    const std::string elkmeadow = Province(34).GetName();
    // Both the province and the value are parameters of the text, so no number is added after it.
    EXPECT_EQ(Line("infantry_in_province = 2", "VAL", 34),
              Formatted("HAVE_MORE_THAN_INFANTRY_IN", {{"PROVINCE", elkmeadow}, {"UNITS", "2"}}) + "\n");
    // Compares the whole sentence, which would reveal a parameter the text leaves out; the check
    // above takes its expected text from the same key and could not.
    EXPECT_EQ(Line("infantry_in_province = 2", "VAL", 34), "At least 2 infantry regiments in " + elkmeadow + "\n");
    EXPECT_EQ(Line("galleys_in_province = 7", "VAL", 34), "At least 7 galleys in " + elkmeadow + "\n");
    // Without a province in the scope the line names province 0.
    EXPECT_EQ(Line("units_in_province = 3", "VAL"), "Units in " + Province(0).GetName() + " at least 3\n");
}

TEST_F(IntTriggers, PlacedMerchantsNeedTheCentreOfTheScopesProvince) {
    // A province of no centre belongs to the null centre, which keeps no merchant.
    int32_t outside = 0;
    // Stops at the first province outside every centre. The search begins at 1 because 0 is both
    // the id for no province and the mark for "none found yet".
    for (int32_t id = 1; id < GetMap()->GetProvinceCount() && outside == 0; ++id)
        if (Province(id).GetCenterOfTrade() == &GetNullCenter()) outside = id;
    ASSERT_NE(outside, 0) << "a province outside every centre of trade";
    // Even 0 and -1 fail, both outside the centres and without a province: where there is no
    // merchant to read, there is no count that could meet them.
    for (const char* value : {"1", "0", "-1"}) {
        EXPECT_FALSE(Holds(std::string("placed_merchants = ") + value, "VAL", outside)) << value;
        EXPECT_FALSE(Holds(std::string("placed_merchants = ") + value, "VAL")) << value;
    }
    // Valdoria's merchants in the centre of Corvel, read by the "this" country.
    CCoTMerchant& merchant = *Province(2).GetCenterOfTrade()->GetMerchant(Tag("VAL").GetIndex());
    const int32_t level = merchant.GetLevel();
    // The merchant's level is the number of merchants placed, so level 2 meets 2 and not 3.
    merchant.SetLevel(2);
    ExpectEdge("placed_merchants", 2, "VAL", 2);
    // The same centre asked for Holmgard must not give Valdoria's merchants.
    EXPECT_FALSE(Holds("placed_merchants = 1", "HOL", 2));
    // Restores the level, since the centre is shared with the monopoly test.
    merchant.SetLevel(level);
}
