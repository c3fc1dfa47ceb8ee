// The country value effects in the sample world: each number changed within its bounds through the
// effect factory's keywords, the money booked by its sign, the stability messages, and the
// descriptions with their percentages, counts of men and directions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "effectworld.h"
#include "event/countryvalueeffect.h"
#include "file/memorybuffer.h"
#include "gamestate/gameplaysettings.h"
#include "text/textdatabase.h"

namespace {

using CountryValueEffects = effect_test::TEffectWorld<>;

// One number of a country: how a case sets it up and reads it, in thousandths.
struct SQuantity {
    // Appears only in the message of the set-up check; a failed result is labelled with the
    // effect's text instead.
    const char* name;
    // Takes the absolute value wanted, not a change. Where the country is only moved by a
    // difference, the setter passes target minus current value, so a case does not depend on what
    // the previous one left behind.
    std::function<void(CCountry&, int32_t)> set;
    std::function<int32_t(const CCountry&)> get;
};

// Builds a number from thousandths without scaling: Raw(1500) is 1.5.
CFixedPoint Raw(int32_t raw) { return CFixedPoint::FromRaw(raw); }

// Turns a getter that fills a reference into a plain function returning thousandths. The getter is
// a template argument, so Read<&CCountry::GetStability> can be stored directly as the get of an
// SQuantity.
template <void (CCountry::*Getter)(CFixedPoint&) const>
int32_t Read(const CCountry& country) {
    CFixedPoint value;
    (country.*Getter)(value);
    return value.GetRaw();
}

int32_t Pool(const CCountry& country, int32_t pool) {
    CFixedPoint value;
    country.GetPoolValue(value, pool);
    return value.GetRaw();
}

// GetPrestige returns its value instead of filling a reference, so Read does not fit and a lambda
// does the reading.
const SQuantity Prestige{"prestige",
                         [](CCountry& c, int32_t v) { c.ChangePrestige(Raw(v - c.GetPrestige().GetRaw())); },
                         [](const CCountry& c) { return c.GetPrestige().GetRaw(); }};
// With stability left at 3000 by one case and 1000 wanted for the next, this passes a change of
// -2000.
const SQuantity Stability{"stability",
                          [](CCountry& c, int32_t v) { c.ChangeStability(Raw(v - Read<&CCountry::GetStability>(c))); },
                          Read<&CCountry::GetStability>};
const SQuantity Treasury{"treasury", [](CCountry& c, int32_t v) { c.SetTreasury(Raw(v)); }, Read<&CCountry::GetTreasury>};
const SQuantity ArmyTradition{"army tradition", [](CCountry& c, int32_t v) { c.SetArmyTradition(Raw(v)); },
                              Read<&CCountry::GetArmyTradition>};
const SQuantity NavyTradition{"navy tradition", [](CCountry& c, int32_t v) { c.SetNavyTradition(Raw(v)); },
                              Read<&CCountry::GetNavyTradition>};
// Merchants are kept in pool 1; setter and getter must name the same pool.
const SQuantity Merchants{"merchants",
                          [](CCountry& c, int32_t v) { c.AddToPool(1, Raw(v - Pool(c, 1))); },
                          [](const CCountry& c) { return Pool(c, 1); }};
// The loan size is a whole number, scaled here by 1000 to share the table's unit: 5000 is stored
// as 5 and read back as 5000. The division drops any part below 1000.
const SQuantity LoanSize{"loan size", [](CCountry& c, int32_t v) { c.SetLoanSize(v / 1000); },
                         [](const CCountry& c) { return c.GetLoanSize() * 1000; }};
const SQuantity WarExhaustion{"war exhaustion",
                              [](CCountry& c, int32_t v) { c.AddWarExhaustion(Raw(v - c.GetWarExhaustion().GetRaw())); },
                              [](const CCountry& c) { return c.GetWarExhaustion().GetRaw(); }};
const SQuantity Badboy{"badboy", [](CCountry& c, int32_t v) { c.ChangeBadboy(Raw(v - Read<&CCountry::GetBadboy>(c))); },
                       Read<&CCountry::GetBadboy>};
const SQuantity Inflation{"inflation",
                          [](CCountry& c, int32_t v) { c.AddInflation(Raw(v - Read<&CCountry::GetInflation>(c))); },
                          Read<&CCountry::GetInflation>};
const SQuantity Manpower{"manpower", [](CCountry& c, int32_t v) { c.SetManpower(Raw(v)); }, Read<&CCountry::GetManpower>};

}  // namespace

// The cases share one country, so each sets its own start before running its effect. The expected
// result is start plus the effect's value in thousandths, held to the bounds: prestige 800 + 500 =
// 1300 ends at 1000, and merchants 1000 + 10000 end at 5000.
TEST_F(CountryValueEffects, EachNumberChangesWithinItsBounds) {
    struct Case {
        const char* effect;
        const SQuantity& quantity;
        // Must itself lie within the quantity's bounds, or the set-up check fails before the
        // effect runs.
        int32_t start;
        int32_t result;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"prestige = 0.5", Prestige, 800, 1000},
             {"prestige = -5", Prestige, 800, -1000},
             {"stability = 5", Stability, 1000, 3000},
             {"stability = -10", Stability, 1000, -3000},
             {"treasury = -50", Treasury, 20000, -30000},
             {"treasury = 25.5", Treasury, 20000, 45500},
             // "this" and "from" leave the value 0, which the effect applies.
             {"treasury = this", Treasury, 20000, 20000},
             {"army_tradition = -0.25", ArmyTradition, 100, 0},
             {"navy_tradition = 2", NavyTradition, 100, 1000},
             {"merchants = 10", Merchants, 1000, 5000},
             {"merchants = -3", Merchants, 1000, 0},
             // Set, not added: the integer of the token.
             {"loan_size = 2.7", LoanSize, 5000, 2000},
             {"war_exhaustion = -100", WarExhaustion, 3000, 0},
             {"war_exhaustion = 100", WarExhaustion, 3000, 103000},
             {"badboy = -100", Badboy, 4000, 0},
             {"manpower = -100", Manpower, 3000, 0},
             {"manpower = 1.5", Manpower, 3000, 4500},
             {"inflation = 0.05", Inflation, 100, 150},
         }) {
        CCountry& country = Country("VAL");
        c.quantity.set(country, c.start);
        // A failure here ends the whole test, because a result computed from a wrong start would
        // mean nothing.
        ASSERT_EQ(c.quantity.get(country), c.start) << c.quantity.name;
        Run(c.effect, "VAL");
        EXPECT_EQ(c.quantity.get(country), c.result) << c.effect;
    }
}

TEST_F(CountryValueEffects, InflationStaysWhileTheGamePlaySettingsHoldItOff) {
    CGamePlaySettings& settings = GetCurrentGameState().GetGamePlaySettings();
    // The settings belong to the current game state, so the old value is kept and put back after
    // the run.
    const int32_t before = settings.GetSetting(6);
    CCountry& country = Country("VAL");
    Inflation.set(country, 100);
    // With this value the same effect that takes inflation from 100 to 150 in the bounds test
    // leaves it at 100.
    settings.SetSetting(6, 2);
    Run("inflation = 0.05", "VAL");
    settings.SetSetting(6, before);
    EXPECT_EQ(Inflation.get(country), 100);
}

TEST_F(CountryValueEffects, MoneyIsBookedAsIncomeOrExpenseByItsSign) {
    GetCurrentGameState().SetPlayerTag(Tag("VAL"));
    CCountry& country = Country("VAL");
    struct Case {
        const char* effect;
        int32_t income;   // booked under "INCOMEEVENT" (8)
        int32_t expense;  // booked under "EXPENSEEVENTS" (20)
        const char* sound;
    };
    for (const Case& c : std::initializer_list<Case>{{"treasury = 12", 12000, 0, "moneyin"},
                                                     {"treasury = -7.5", 0, 7500, "moneyout"},
                                                     // 0 is an expense of 0.
                                                     {"treasury = 0", 0, 0, "moneyout"}}) {
        // The ledger adds up over the cases, so each one compares against a snapshot. After the
        // first case has booked 12000 of income, the second must still show an income difference
        // of 0.
        const CFixedPoint income = country.GetLedger().GetThisYearIncome()[8];
        const CFixedPoint expense = country.GetLedger().GetThisYearExpense()[20];
        Run(c.effect, "VAL");
        EXPECT_EQ((country.GetLedger().GetThisYearIncome()[8] - income).GetRaw(), c.income) << c.effect;
        // Expenses are booked as positive amounts: -7.5 raises this entry by 7500.
        EXPECT_EQ((country.GetLedger().GetThisYearExpense()[20] - expense).GetRaw(), c.expense) << c.effect;
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{c.sound}) << c.effect;
    }
}

TEST_F(CountryValueEffects, StabilityIsAnnouncedToTheLocalPlayerWithinTheBoundsOnly) {
    GetCurrentGameState().SetPlayerTag(Tag("VAL"));
    struct Case {
        const char* country;
        const char* effect;
        std::vector<std::string> messages;
    };
    // From 1000, a change of 1 gives 2000, within the limit of 3000, and is announced; a change of
    // 5 would give 6000 and is not. KAR makes the same valid change but is not the player's
    // country.
    for (const Case& c : std::initializer_list<Case>{
             {"VAL", "stability = 1", {"STABINCREASE"}},
             // The sum before clamping lies beyond the bounds.
             {"VAL", "stability = 5", {}},
             {"KAR", "stability = 1", {}},
         }) {
        Stability.set(Country(c.country), 1000);
        // Throws away messages waiting from the set-up, since setting the start also changes
        // stability; the check below must see only those of the effect.
        TakeMessageTypes();
        Run(c.effect, c.country);
        EXPECT_EQ(TakeMessageTypes(), c.messages) << c.country << " " << c.effect;
    }
}

TEST_F(CountryValueEffects, DescriptionsShowValueDirectionAndProvince) {
    // Short templates that print each placeholder between bars, so a case can check every inserted
    // value exactly.
    const std::string table =
        "PRESTIGE_EFFECT;P[$VALUE$|$DIRECTION$|$WHERE$];x\nARMYTRADITION_EFFECT;A[$VALUE$|$DIRECTION$|$WHERE$];x\n"
        "MANPOWER_EFFECT;M[$VALUE$|$DIRECTION$|$WHERE$];x\nTREASURY_EFFECT;T[$VALUE$|$DIRECTION$];x\n"
        "LOAN_SIZE;L[$SIZE$];x\nMERCHANTS;C[$VALUE$|$DIRECTION$];x\nPOLICY_CHANGE;S[$SLIDER$|$VALUE$|$DIRECTION$];x\n"
        "crown_authority_left;decentral;x\ncrown_authority_right;central;x\nGAIN;gains;x\nLOSE;loses;x\n";
    InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    // Province 1 is the scope's province, whose name is expected in place of $WHERE$.
    const CEventScope scope(Tag("VAL"), 1);
    const std::string where = Province(1).GetName();
    struct Case {
        const char* effect;
        std::string text;
    };
    // Prestige and army tradition are shown as percentages, with two decimals and one: 0.05
    // becomes 5.00 and 0.1 becomes 10.0. Manpower counts thousands, so 1.5 becomes 1,500. Most
    // losses drop the minus sign and leave it to the direction word, but merchants keep it. A
    // prestige change of 0 reads as a gain.
    for (const Case& c : std::initializer_list<Case>{
             {"prestige = 0.05", "P[5.00|gains|" + where + "]"},
             {"prestige = 0", "P[0.00|gains|" + where + "]"},
             {"army_tradition = -0.1", "A[10.0|loses|" + where + "]"},
             // A count of men as a text of its own, without the province.
             {"manpower = 1.5", "M[1,500|gains|NO_TEXT_FOR_KEY WHERE]"},
             {"treasury = -25.5", "T[25.50|loses]"},
             {"loan_size = 3", "L[3]"},
             {"merchants = -2", "C[-2|loses]"},
             // The end the slider moves towards; "GAIN" both ways.
             {"crown_authority = -2", "S[decentral|2|gains]"},
             {"crown_authority = 1", "S[central|1|gains]"},
         }) {
        EXPECT_EQ(Describe(c.effect, scope), c.text) << c.effect;
    }
    // Replaces the templates with the sample texts again, so that tests running later do not read
    // them.
    InitSampleTexts(1);
}
