// A country's capacity: the changers' bounds, the stability cost by stability, the maintenance by its
// setting with the share over the force limit, the mercenaries' upkeep factor, the strength sums as the
// units change, the bank loans it may take and their terms, and the cost of a building for a country the
// computer runs.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "definitions/building.h"
#include "definitions/defines.h"
#include "definitions/modifierdefinition.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "military/subunit.h"
#include "military/subunitdefinition.h"
#include "military/unit.h"
#include "testsupport.h"

using definitions_test::ReadFromText;

namespace {

// Sets military define 27, the mercenaries' upkeep factor, as "defines.txt" would, keeping the others.
void SetMercenaryUpkeepFactor(int32_t raw) {
    // The values in the file are told apart by position only, so the ones before this index are
    // written back as they are now and the new factor takes its place at the end.
    constexpr int32_t Index = 27;
    std::string text = "military = {";
    for (int32_t i = 0; i <= Index; ++i)
        text += " " + (i == Index ? CFixedPoint::FromRaw(raw) : CDefines::GetInstance().GetMilitary(i)).ToString();
    // A failed ASSERT leaves only this helper, not the test that called it, which would go on with
    // the old factor.
    ASSERT_TRUE(WriteTestFile("defines.txt", text + " }\n"));
    ASSERT_TRUE(CDefines::GetInstance().Load("defines.txt"));
}

// The raw number counts thousandths, so Fixed(500) is 0.500 and Fixed(1'000) is one whole.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// Gives each test two countries and a fresh game state. The countries are added to the database
// before the state sets them up.
class CountryCapacity : public testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        CModifierDefinition::CreateDefinitions();
        m_country = CCountryDatabase::GetInstance().AddCountry("VAL").GetCountry();
        m_merrow = CCountryDatabase::GetInstance().AddCountry("MER").GetCountry();
        GetCurrentGameState().SetupCountries();
    }
    void TearDown() override {
        // The game state goes first, while the databases and definitions it was set up with still
        // exist, and the id registry goes last. Releasing the defines also drops a factor that a
        // test loaded from its own file.
        DestroyCurrentGameState();
        CCountryDatabase::Release();
        CDefines::Release();
        CModifierDefinition::DestroyDefinitions();
        ShutdownIdRegistry();
    }
    CCountry& Valdoria() { return *m_country; }
    CCountry& Merrow() { return *m_merrow; }

    CCountry* m_country = nullptr;
    CCountry* m_merrow = nullptr;
};

// Each value has its own range: prestige stops at -1.000 and 1.000, the traditions at 0 and 1.000,
// and the others at 0 below with no ceiling but the end of the number range.
TEST_F(CountryCapacity, ChangersKeepTheirBounds) {
    using Getter = std::function<CFixedPoint(const CCountry&)>;
    // Some getters write to a parameter and others return their value. This wraps the first kind
    // so that the table can call both the same way.
    const auto out = [](void (CCountry::*get)(CFixedPoint&) const) {
        return Getter([get](const CCountry& country) {
            CFixedPoint value;
            (country.*get)(value);
            return value;
        });
    };
    struct Case {
        const char* key;
        void (CCountry::*change)(CFixedPoint);
        Getter get;
        int32_t start, delta, result;
    };
    const Getter prestige = [](const CCountry& country) { return country.GetPrestige(); };
    const Getter exhaustion = [](const CCountry& country) { return country.GetWarExhaustion(); };
    for (const Case& c : std::initializer_list<Case>{
             {"prestige", &CCountry::ChangePrestige, prestige, 800, 500, 1'000},
             {"prestige", &CCountry::ChangePrestige, prestige, -900, -300, -1'000},
             {"prestige", &CCountry::ChangePrestige, prestige, 200, 100, 300},
             {"badboy", &CCountry::ChangeBadboy, out(&CCountry::GetBadboy), 1'000, -2'500, 0},
             {"badboy", &CCountry::ChangeBadboy, out(&CCountry::GetBadboy), 24'000, 2'000, 26'000},
             {"war_exhaustion", &CCountry::AddWarExhaustion, exhaustion, 500, -600, 0},
             {"war_exhaustion", &CCountry::AddWarExhaustion, exhaustion, 9'000, 4'000, 13'000},
             // Inflation has no ceiling until the month's end caps it; at the edge of the number range it
             // moves no further.
             {"inflation", &CCountry::AddInflation, out(&CCountry::GetInflation), 999'000, 5'000, 1'004'000},
             {"inflation", &CCountry::AddInflation, out(&CCountry::GetInflation), INT32_MAX, 1, INT32_MAX},
             {"inflation", &CCountry::AddInflation, out(&CCountry::GetInflation), 100, -200, 0},
             {"manpower", &CCountry::AddManpower, out(&CCountry::GetManpower), 3'000, -5'000, 0},
             {"army_tradition", &CCountry::AddArmyTradition, out(&CCountry::GetArmyTradition), 900, 300, 1'000},
             {"navy_tradition", &CCountry::AddNavyTradition, out(&CCountry::GetNavyTradition), 100, -500, 0},
             {"navy_tradition", &CCountry::AddNavyTradition, out(&CCountry::GetNavyTradition), 100, 250, 350},
             // A saved value at the edge of the number range moves no further, whatever the sign.
             {"prestige", &CCountry::ChangePrestige, prestige, INT32_MAX, 500, 1'000},
             {"badboy", &CCountry::ChangeBadboy, out(&CCountry::GetBadboy), INT32_MAX, 1'000, INT32_MAX},
             {"war_exhaustion", &CCountry::AddWarExhaustion, exhaustion, INT32_MAX, 1'000, INT32_MAX},
             {"manpower", &CCountry::AddManpower, out(&CCountry::GetManpower), INT32_MAX, 1'000, INT32_MAX},
             {"army_tradition", &CCountry::AddArmyTradition, out(&CCountry::GetArmyTradition), INT32_MIN, -1, 0},
             {"navy_tradition", &CCountry::AddNavyTradition, out(&CCountry::GetNavyTradition), INT32_MAX, 1, 1'000}}) {
        // The start comes from save text and not from a setter, which allows values a changer
        // would not produce. With INT32_MIN as army tradition a change of -1 must end at 0; a
        // wrapped sum would become INT32_MAX and be capped to 1.000.
        ReadFromText(Valdoria(), std::string(c.key) + " = " + Fixed(c.start).ToString());
        (Valdoria().*c.change)(Fixed(c.delta));
        EXPECT_EQ(c.get(Valdoria()), Fixed(c.result)) << c.key << " " << c.start << " " << c.delta;
    }
    // Game-play setting 6 at 2 turns inflation off.
    GetCurrentGameState().GetGamePlaySettings().SetSetting(6, 2);
    // The last inflation row left the value at 0, so a result of 0 after adding 0.500 shows that
    // the call did nothing.
    Valdoria().AddInflation(Fixed(500));
    CFixedPoint inflation;
    Valdoria().GetInflation(inflation);
    EXPECT_EQ(inflation, CFixedPoint());
}

// The modifier is applied to the base first: 50.000 x (1 - 0.200) = 40.000. That is then taken
// three times from stability 2 up, twice from 1 up, and once below, where negative stability makes
// it no cheaper.
TEST_F(CountryCapacity, StabilityCostsMoreWhenStabilityIsHigh) {
    Valdoria().GetModifier().SetValue(MODIFIER_STABILITY_COST, Fixed(50'000));
    Valdoria().GetModifier().SetValue(MODIFIER_STABILITY_COST_MODIFIER, Fixed(-200));
    struct Case { const char* stability; int32_t cost; };
    for (const Case& c : {Case{"2.000", 120'000}, Case{"3", 120'000}, Case{"1.500", 80'000}, Case{"1", 80'000},
                          Case{"0.900", 40'000}, Case{"-3", 40'000}}) {
        ReadFromText(Valdoria(), std::string("stability = ") + c.stability);
        EXPECT_EQ(Valdoria().GetStabilityCost(), Fixed(c.cost)) << c.stability;
    }
}

TEST_F(CountryCapacity, MaintenanceScalesWithItsSettingAndTheShareOverTheLimit) {
    CSubUnitDefinition pikes("pikes", 0);
    ReadFromText(pikes, "type = infantry");
    // Without units nothing is over the limit and nothing is owed.
    EXPECT_EQ(Valdoria().GetLandOverLimitShare(), CFixedPoint());
    EXPECT_EQ(Valdoria().GetLandMaintenanceCost(Fixed(1'000)), CFixedPoint());
    auto army = std::make_unique<CArmy>();
    // The regiments get no strength of their own here and count 1.000 each.
    for (int i = 0; i < 2; ++i) army->AddSubUnit(std::make_unique<CRegiment>(&pikes));
    Valdoria().AddUnit(std::move(army));
    // Two regiments of infantry (9.000) at 0.100 / 12 a month: 0.144; a force limit of 1.000 leaves half
    // of the strength over it.
    CFixedPoint upkeep;
    // The monthly rate is cut to a thousandth before it is multiplied: 0.100 / 12 becomes 0.008,
    // and 2 x 9.000 x 0.008 = 0.144. An uncut rate would give 0.150.
    Valdoria().GetLandUpkeep(upkeep);
    EXPECT_EQ(upkeep, Fixed(144));
    EXPECT_EQ(Valdoria().GetLandForceLimit(), Fixed(1'000));
    // The share is measured against the strength and not against the limit: (2.000 - 1.000) /
    // 2.000 = 0.500.
    EXPECT_EQ(Valdoria().GetLandOverLimitShare(), Fixed(500));
    struct Case { int32_t setting, cost; };
    // The setting moves the cost between half and full upkeep, and the share over the limit is
    // added on top. At 0.500 that is 0.144 x 0.750 x 1.500 = 0.162, and at 0 it is 0.144 x 0.500 x
    // 1.500 = 0.108.
    for (const Case& c : {Case{1'000, 216}, Case{0, 108}, Case{500, 162}})
        EXPECT_EQ(Valdoria().GetLandMaintenanceCost(Fixed(c.setting)), Fixed(c.cost)) << c.setting;
    // A mercenary regiment costs military define 27 (2.000) times its strength.
    auto mercenaries = std::make_unique<CArmy>();
    mercenaries->AddSubUnit(std::make_unique<CRegiment>(&pikes, true));
    Valdoria().AddUnit(std::move(mercenaries));
    Valdoria().GetLandUpkeep(upkeep);
    // One mercenary regiment at factor 2.000 costs as much as two ordinary ones, another 0.144,
    // which doubles the sum.
    EXPECT_EQ(upkeep, Fixed(288));
    // The factor weighs on the upkeep only. In the strength sum the mercenaries count once, so
    // three regiments give 3.000.
    EXPECT_EQ(Valdoria().GetTotalLandStrength(), Fixed(3'000));
    EXPECT_EQ(Valdoria().GetTotalNavalStrength(), CFixedPoint());
}

// A mercenary regiment's upkeep counts its strength the upkeep factor times, cut to a thousandth for
// each regiment: as much as regiments of the strengths that gives without the flag, for whole factors
// and for factors with a fraction, beside a regiment of another category in the same army.
TEST_F(CountryCapacity, MercenariesCountTheirUpkeepFactorTimesTheirStrength) {
    CSubUnitDefinition pikes("pikes", 0), horse("horse", 1);
    ReadFromText(pikes, "type = infantry");
    ReadFromText(horse, "type = cavalry");
    struct Case { int32_t factor; std::vector<int32_t> mercenaries, plain; };
    // The cut falls on each regiment and not on the sum: at 1.500 two regiments of 0.333 count
    // 0.499 each, 0.998 together, where cutting the sum would give 0.999. At 2.500 a strength of
    // 0.401 counts 1.002, matched by regiments of 1.000 and 0.002.
    const std::vector<Case> cases{{2'000, {1'000, 400}, {1'000, 1'000, 800}}, {3'000, {250}, {750}},
                                  {1'000, {640}, {640}},                       {0, {700}, {}},
                                  {1'500, {600}, {900}},                       {1'500, {333, 333}, {499, 499}},
                                  {2'500, {401}, {1'000, 2}}};
    for (const Case& c : cases) {
        // The factor is loaded before the units of the row are raised, so their upkeep is formed
        // under it from the start.
        SetMercenaryUpkeepFactor(c.factor);
        const auto army = [&](CCountry& country, const std::vector<int32_t>& strengths, bool mercenary) -> const CUnit& {
            auto unit = std::make_unique<CArmy>();
            // This cavalry regiment is not a mercenary, and both countries have it. It keeps the
            // upkeep above zero even in the row whose factor is 0, so the comparison is not one of
            // two empty sums.
            unit->AddSubUnit(std::make_unique<CRegiment>(&horse));
            for (const int32_t strength : strengths) {
                auto regiment = std::make_unique<CRegiment>(&pikes, mercenary);
                regiment->SetStrength(Fixed(strength));
                unit->AddSubUnit(std::move(regiment));
            }
            // The reference is taken before the pointer is moved away. The unit itself stays where
            // it is in memory, so the caller can name it later to remove it.
            const CUnit& added = *unit;
            country.AddUnit(std::move(unit));
            return added;
        };
        const CUnit& hired = army(Valdoria(), c.mercenaries, true);
        const CUnit& raised = army(Merrow(), c.plain, false);
        CFixedPoint upkeep, expected;
        Valdoria().GetLandUpkeep(upkeep);
        Merrow().GetLandUpkeep(expected);
        EXPECT_GT(expected, CFixedPoint()) << c.factor;
        EXPECT_EQ(upkeep, expected) << c.factor;
        // Both armies leave before the next row, which would otherwise add its upkeep to theirs.
        // The result is checked because a unit that was not found would stay in the sums.
        EXPECT_TRUE(Valdoria().RemoveUnit(hired));
        EXPECT_TRUE(Merrow().RemoveUnit(raised));
    }
}

// The strength sums reach every sub-unit of every unit, whatever lies between them: an empty army, a
// navy among the armies, units of several kinds.
TEST_F(CountryCapacity, StrengthSumsReachEverySubUnitOfEveryUnit) {
    CSubUnitDefinition pikes("pikes", 0), horse("horse", 1), guns("guns", 2), galleon("galleon", 3);
    ReadFromText(pikes, "type = infantry");
    ReadFromText(horse, "type = cavalry");
    ReadFromText(guns, "type = artillery");
    ReadFromText(galleon, "type = big_ship");
    // Wraps a definition and a strength into a regiment. The strength is set before the sub-unit
    // joins, so the unit takes it in with its final value.
    const auto add = [](CUnit& unit, CSubUnitDefinition& definition, int32_t strength) {
        auto subUnit = std::make_unique<CRegiment>(&definition);
        subUnit->SetStrength(Fixed(strength));
        unit.AddSubUnit(std::move(subUnit));
    };
    auto first = std::make_unique<CArmy>();
    add(*first, pikes, 400);
    auto cavalry = std::make_unique<CArmy>();
    add(*cavalry, horse, 1'000);
    add(*cavalry, horse, 250);
    auto fleet = std::make_unique<CNavy>();
    // The ship is given no strength and counts its full 1.000, which is the whole naval sum below.
    fleet->AddSubUnit(std::make_unique<CShip>(&galleon));
    auto last = std::make_unique<CArmy>();
    add(*last, guns, 700);
    add(*last, pikes, 1'000);
    Valdoria().AddUnit(std::move(first));
    Valdoria().AddUnit(std::make_unique<CArmy>());
    Valdoria().AddUnit(std::move(cavalry));
    Valdoria().AddUnit(std::move(fleet));
    Valdoria().AddUnit(std::move(last));
    // The land sum is 0.400 + 1.000 + 0.250 + 0.700 + 1.000 = 3.350, without the ship.
    EXPECT_EQ(Valdoria().GetTotalLandStrength(), Fixed(3'350));
    EXPECT_EQ(Valdoria().GetTotalNavalStrength(), Fixed(1'000));
    struct Case { int32_t category, strength; };
    // Infantry is spread over the first and the last army, 0.400 + 1.000, so a sum that stopped at
    // the empty army or at the fleet would fall short. A category without sub-units gives 0.
    for (const Case& c : {Case{0, 1'400}, Case{1, 1'250}, Case{2, 700}, Case{3, 1'000}, Case{4, 0}, Case{7, 0}})
        EXPECT_EQ(Valdoria().GetStrengthOfCategory(c.category), Fixed(c.strength)) << c.category;
}

// The country's sums add up what its units keep: after each change the sums read again equal a walk
// over every sub-unit of every unit.
TEST_F(CountryCapacity, StrengthSumsFollowTheChangesOfTheUnits) {
    CSubUnitDefinition pikes("pikes", 0), halberds("halberds", 1), galleon("galleon", 2);
    ReadFromText(pikes, "type = infantry");
    ReadFromText(halberds, "type = cavalry");
    ReadFromText(galleon, "type = big_ship");
    // The types that saved sub-units name, found by name.
    for (const auto& [typeName, category] : {std::pair{"capacity_lancers", "cavalry"}, std::pair{"capacity_guns", "artillery"}}) {
        // A name that is already registered is kept, so no second definition is entered under it.
        if (FindSubUnitDefinition(typeName)) continue;
        auto type = std::make_unique<CSubUnitDefinition>(typeName, 0);
        ReadFromText(*type, std::string("type = ") + category);
        GetSubUnitDefinitionRegistry().Register(std::move(type));
    }
    // Builds an army or a navy to suit the type, with one sub-unit for each strength, and returns
    // the unit from its place in the country so that later steps can change it there.
    const auto raise = [this](CSubUnitDefinition& type, std::initializer_list<int32_t> strengths) -> CUnit& {
        std::unique_ptr<CUnit> unit = type.IsNaval() ? std::unique_ptr<CUnit>(std::make_unique<CNavy>())
                                                     : std::unique_ptr<CUnit>(std::make_unique<CArmy>());
        for (const int32_t strength : strengths) {
            std::unique_ptr<CSubUnit> subUnit = type.IsNaval() ? std::unique_ptr<CSubUnit>(std::make_unique<CShip>(&type))
                                                               : std::unique_ptr<CSubUnit>(std::make_unique<CRegiment>(&type));
            subUnit->SetStrength(Fixed(strength));
            unit->AddSubUnit(std::move(subUnit));
        }
        return Valdoria().AddUnit(std::move(unit));
    };
    // The first two steps set these pointers and the later ones follow them, so the steps work
    // only in this order. The army pointer must not be used after the last step, which destroys
    // the army.
    CUnit* army = nullptr;
    CUnit* fleet = nullptr;
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"an army raised", [&] { army = &raise(pikes, {1'000, 500}); }},
        {"a fleet raised", [&] { fleet = &raise(galleon, {1'000}); }},
        {"a regiment reinforced", [&] { army->GetSubUnits().back()->SetStrength(Fixed(800)); }},
        {"a ship lost", [&] { fleet->RemoveSubUnit(*fleet->GetSubUnits().front()); }},
        {"a second army raised", [&] { raise(pikes, {300}); }},
        {"the preferred infantry changed", [&] {
             // The two types belong to different categories although both are set for slot 0. The
             // second call turns regiments raised as pikes into halberds, so their strength has to
             // leave the infantry sum and enter the cavalry sum.
             Valdoria().SetPreferredUnit(0, pikes);
             Valdoria().SetPreferredUnit(0, halberds);
         }},
        {"a regiment moved between armies", [&] {
             CUnit& second = *Valdoria().GetUnits().back();
             // Removing a regiment hands over its ownership, and the second army takes it. The
             // country's total stays the same while the sums of both armies change.
             second.AddSubUnit(army->RemoveSubUnit(*army->GetSubUnits().front()));
         }},
        {"losses of a combat day", [&] {
             // Losses are only noted here and take effect in the call that follows. The regiment
             // left in this army falls from 0.800 to 0.650.
             army->GetSubUnits().front()->AddPendingLosses(Fixed(150), CFixedPoint());
             army->ApplyPendingLosses();
         }},
        {"a regiment's type read from the saved form", [&] {
             // Reading a saved form replaces the type and the strength of a regiment that is
             // already in a unit, a way to change the sums without the setters.
             ReadFromText(*army->GetSubUnits().front(), "type = capacity_lancers strength = 0.650");
         }},
        {"regiments read into an army", [&] {
             ReadFromText(*army, "regiment = { type = capacity_lancers strength = 0.400 }\n"
                                 "regiment = { type = capacity_guns strength = 0.900 }");
         }},
        {"the dead taken out", [&] {
             // A strength of 0 must leave the sums at once, and taking the dead regiment out must
             // not subtract it a second time.
             army->GetSubUnits().back()->SetStrength(CFixedPoint());
             army->RemoveDeadSubUnits(false);
         }},
        {"an army handed to another country", [&] {
             // The army passes from one country to the other without being destroyed. From here on
             // its changes must reach the sums of the new owner and no longer those of the old
             // one.
             Merrow().AddUnit(Valdoria().RemoveUnit(*Valdoria().GetUnits().back()));
         }},
        {"a regiment of the army handed over reinforced", [&] {
             Merrow().GetUnits().back()->GetSubUnits().front()->SetStrength(Fixed(1'000));
         }},
        {"an army disbanded", [&] { Valdoria().RemoveUnit(*army); }},
    };
    // Both countries are checked after each step, so a change booked to the wrong one shows up at
    // the step that caused it.
    for (const auto& [name, step] : steps) {
        step();
        for (CCountry* country : {&Valdoria(), &Merrow()}) {
            for (int32_t category = 0; category < SubUnitCategoryCount; ++category) {
                // The expected value is added up from the units, while the country is asked for
                // its own sum; a country sum that missed a change would differ here.
                CFixedPoint walked;
                for (const auto& unit : country->GetUnits()) walked += unit->GetStrengthOfCategory(category);
                EXPECT_EQ(country->GetStrengthOfCategory(category), walked) << name << ", category " << category;
            }
            CFixedPoint land;
            for (const auto& unit : country->GetUnits())
                if (unit->IsArmy()) land += unit->GetTotalStrength();
            EXPECT_EQ(country->GetTotalLandStrength(), land) << name;
            CFixedPoint naval;
            for (const auto& unit : country->GetUnits())
                if (unit->IsNavy()) naval += unit->GetTotalStrength();
            EXPECT_EQ(country->GetTotalNavalStrength(), naval) << name;
            // The land categories and the naval ones together count every category once.
            CFixedPoint landCategories;
            // Categories 0 to 2 are land and the rest naval. Summing by category and summing by
            // kind of unit must agree, so no category is left out or counted on both sides.
            CFixedPoint navalCategories;
            for (int32_t category = 0; category < SubUnitCategoryCount; ++category)
                (category <= 2 ? landCategories : navalCategories) += country->GetStrengthOfCategory(category);
            EXPECT_EQ(country->GetTotalLandStrength(), landCategories) << name;
            EXPECT_EQ(country->GetTotalNavalStrength(), navalCategories) << name;
        }
    }
    EXPECT_EQ(Valdoria().GetStrengthOfCategory(1), CFixedPoint());
    // The army handed over held regiments of 0.300 and 1.000. The first was raised to 1.000
    // afterwards, which makes 2.000 of cavalry, though both were raised as infantry.
    EXPECT_EQ(Merrow().GetStrengthOfCategory(1), Fixed(2'000));
}

// Only loans whose lender is the empty tag "---" count against the limit of five. Four of them
// with two from another country make six loans in all, and a further one may still be taken.
TEST_F(CountryCapacity, NoSixthBankLoan) {
    const std::string bank = "loan = { lender = \"---\" amount = 100 }\n";
    const std::string merrow = "loan = { lender = \"MER\" amount = 100 }\n";
    struct Case { int bankLoans, countryLoans; bool canTake; };
    for (const Case& c : {Case{0, 0, true}, Case{4, 2, true}, Case{5, 0, false}, Case{5, 1, false}, Case{6, 0, false}}) {
        // Reading adds loans to those already held, so the country is reset before each row.
        Valdoria().Reset();
        std::string text;
        for (int i = 0; i < c.bankLoans; ++i) text += bank;
        for (int i = 0; i < c.countryLoans; ++i) text += merrow;
        ReadFromText(Valdoria(), text);
        EXPECT_EQ(Valdoria().GetNumBankLoans(), c.bankLoans);
        EXPECT_EQ(Valdoria().CanTakeBankLoan(), c.canTake) << c.bankLoans << " " << c.countryLoans;
    }
}

// The size is six times the monthly income, cut to a whole number and at least 1: 10.900 x 6 =
// 65.4 gives 65. The interest is 10 plus the modifier in percent, cut as well and at least 5: a
// modifier of 0.035 gives 13, while -0.080 would give 2 and is lifted to 5.
TEST_F(CountryCapacity, BankLoanTermsHaveTheirFloors) {
    struct Case { const char* income; int32_t interestModifier; int32_t size, interest; };
    for (const Case& c : {Case{"2.500", 0, 15, 10}, Case{"0", -80, 1, 5}, Case{"-40", 35, 1, 13},
                          Case{"10.900", 1'000, 65, 110}}) {
        ReadFromText(Valdoria(), std::string("estimated_monthly_income = ") + c.income);
        Valdoria().GetModifier().SetValue(MODIFIER_INTEREST, Fixed(c.interestModifier));
        EXPECT_EQ(Valdoria().GetBankLoanSize(), c.size) << c.income;
        EXPECT_EQ(Valdoria().GetBankLoanInterest(), c.interest) << c.interestModifier;
    }
}

// The ceiling of 200 applies to the building's own price before the modifier: 200 x 0.900 = 180.
// Capping afterwards would turn 300 x 0.900 = 270 into 200. Both kinds of human player pay from
// the full 300.
TEST_F(CountryCapacity, AComputerRunCountryBuildsFromAtMostTwoHundred) {
    CBuilding castle("castle", 1);
    ReadFromText(castle, "cost = 300");
    struct Case { int32_t controller, buildCost, cost; };
    for (const Case& c : {Case{CONTROLLER_COMPUTER, 0, 200'000}, Case{CONTROLLER_LOCAL_HUMAN, 0, 300'000},
                          Case{CONTROLLER_COMPUTER, -100, 180'000}, Case{CONTROLLER_REMOTE_HUMAN, 500, 450'000}}) {
        // Who runs the country is kept in the game state under its tag, so it is set there before
        // the price is asked for.
        GetCurrentGameState().SetController(Valdoria().GetTag(), c.controller);
        Valdoria().GetModifier().SetValue(MODIFIER_BUILD_COST, Fixed(c.buildCost));
        CFixedPoint cost;
        Valdoria().GetBuildingCost(cost, castle);
        EXPECT_EQ(cost, Fixed(c.cost)) << c.controller << " " << c.buildCost;
    }
}

}  // namespace
