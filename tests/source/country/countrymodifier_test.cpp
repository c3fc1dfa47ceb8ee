// The combined modifier of a country, on built-in static modifiers that each carry a value of their
// own type: the stability modifiers by the sign of stability, timed modifiers on their expiry day, the
// minimum of one diplomat before the difficulty, the technology neighbour bonus with its cap, the
// difficulty by who plays the country, policy sliders with their history and the government's
// restriction, a ruler crowned in play, the end of war taxes after a new date or new months, and the
// month's end rebuilds shared among threads against the walk in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "../definitions/definitionstestsupport.h"
#include "country/country.h"
#include "country/countrydatabase.h"
#include "country/countrystatistics.h"
#include "definitions/advisor.h"
#include "definitions/advisortype.h"
#include "definitions/defines.h"
#include "definitions/definitionloader.h"
#include "definitions/empire.h"
#include "definitions/government.h"
#include "definitions/monarch.h"
#include "definitions/policy.h"
#include "definitions/staticmodifier.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "history/countrychanges.h"
#include "id/id.h"
#include "modifiersources.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "platform/workerpool.h"

using database_test::ReaderOver;
using definitions_test::ReadFromText;

namespace {

class CombinedModifier : public testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        CModifierDefinition::CreateDefinitions();
        const std::string levels = "{ technology = { } technology = { } technology = { } technology = { } "
                                   "technology = { } }";
        CTechnologyDatabase::GetInstance().Read(*ReaderOver(
            "technology.txt", "tables = { land = " + levels + " naval = " + levels + " }\n"
                              "groups = { western = 1.0 eastern = 0.5 }\n"));
        CPolicyDatabase::GetInstance().Read(*ReaderOver("policies.txt", "crown = { global_tax_modifier = 0.010 }\n"
                                                                      "militia = { global_manpower = 0.500 }\n"));
        CGovernmentDatabase::GetInstance().Load(
            *ReaderOver("governments.txt", "republic = { maximum_policy = { crown = 2 } }\n"));
        CStaticModifierDatabase::GetInstance().Read(*ReaderOver(
            "static_modifiers.txt",
            "base_values = { diplomats = 0.300 }\n"
            "stability = { colonists = 0.010 }\n"
            "positive_stability = { missionaries = 0.100 }\n"
            "negative_stability = { spies = 0.200 }\n"
            "peace = { merchants = 2 }\n"
            "hard_ai = { diplomats = 0.500 }\n"
            "hard_player = { land_morale = 0.250 }\n"
            "good_harvest = { global_tax_modifier = 0.100 }\n"
            "envoys = { diplomats = 0.900 }\n"
            "levy = { global_manpower = 3 }\n"
            "cancelled_loan = { interest = 0.001 }\n"
            "monarch_dip = { badboy_limit = 0.200 }\n"
            "luck = { global_revolt_risk = -1.000 trade_efficiency = 0.300 }\n"
            "trade_efficiency = { leader_siege = 1.000 }\n"
            "charter = { trade_efficiency = 0.500 }\n"));
        GetCurrentGameState().SetCurrentDate(CZAMDate("1453.1.1"));
    }
    void TearDown() override {
        ReleaseDefinitionDatabases();
        ShutdownIdRegistry();
    }

    static CCountry& Make(const char* code, const char* text) {
        CCountry& country = *CCountryDatabase::GetInstance().AddCountry(code).GetCountry();
        ReadFromText(country, text);
        return country;
    }
    static int32_t Value(const CCountry& country, int32_t type) { return country.GetModifier().GetValue(type).GetRaw(); }
    static int32_t Investment(const CCountry& country, const char* table) {
        return Value(country, CTechnologyDatabase::GetInstance().FindTable(table)->GetInvestmentModifierIndex());
    }
};

TEST_F(CombinedModifier, StabilityAddsItsModifierScaledAndOneSignedModifier) {
    CCountry& country = Make("VAL", "");
    struct Case { const char* stability; int32_t stable; int32_t positive; int32_t negative; };
    for (const Case c : {Case{"0", 0, 0, 0}, Case{"1", 10, 100, 0}, Case{"-2", -20, 0, -400}}) {
        ReadFromText(country, std::string("stability = ") + c.stability + "\n");
        country.RecalculateModifier();
        EXPECT_EQ(Value(country, MODIFIER_COLONISTS), c.stable) << c.stability;
        EXPECT_EQ(Value(country, MODIFIER_MISSIONARIES), c.positive) << c.stability;
        EXPECT_EQ(Value(country, MODIFIER_SPIES), c.negative) << c.stability;
    }
    // The tooltip copies carry the member's name and its last scaled values.
    EXPECT_EQ(country.GetStabilityModifier()->GetTag(), "stability");
    EXPECT_EQ(country.GetNegativeStabilityModifier()->GetValue(MODIFIER_SPIES).GetRaw(), -400);
}

TEST_F(CombinedModifier, CancelledLoansScaleTheirModifierWithinTheNumberRange) {
    CCountry& country = Make("VAL", "");
    // A count read from a saved game beyond what the scale holds scales as far as it goes.
    struct Case { const char* cancelled; int32_t interest; };
    for (const Case c : {Case{"0", 0}, Case{"3", 3}, Case{"2147483647", 2'147'483}}) {
        ReadFromText(country, std::string("cancelled_loans = ") + c.cancelled + "\n");
        country.RecalculateModifier();
        EXPECT_EQ(Value(country, MODIFIER_INTEREST), c.interest) << c.cancelled;
    }
}

TEST_F(CombinedModifier, ATimedModifierCountsOnItsExpiryDayAndGoesTheDayAfter) {
    CCountry& country = Make("VAL", "");
    ASSERT_TRUE(country.AddTimedModifier("good_harvest", 2));
    const CStaticModifier& harvest = *CStaticModifierDatabase::GetInstance().FindModifier("good_harvest");
    EXPECT_FALSE(country.HasTimedModifier(*CStaticModifierDatabase::GetInstance().FindModifier("envoys")));
    struct Case { const char* today; int32_t tax; int32_t count; };
    for (const Case c : {Case{"1453.1.3", 100, 1}, Case{"1453.1.4", 0, 0}}) {
        GetCurrentGameState().SetCurrentDate(CZAMDate(c.today));
        country.RecalculateModifier();
        EXPECT_EQ(Value(country, MODIFIER_GLOBAL_TAX_MODIFIER), c.tax) << c.today;
        EXPECT_EQ(country.GetTimedModifiers().GetCount(), c.count) << c.today;
        EXPECT_EQ(country.HasTimedModifier(harvest), c.count == 1) << c.today;
    }
}

// In a started game a timed modifier removed (by an event) and luck given or taken (the lucky nations
// chosen again) reach the modifier at once, as a game loaded then would build it.
TEST_F(CombinedModifier, ATimedModifierRemovedOrLuckChangedInPlayReachesTheModifierAtOnce) {
    CCountry& country = Make("VAL", "");
    const CStaticModifier& harvest = *CStaticModifierDatabase::GetInstance().FindModifier("good_harvest");
    ASSERT_TRUE(country.AddTimedModifier("good_harvest", 30));
    GetCurrentGameState().SetGameStarted(true);
    struct Case { const char* change; std::function<void()> apply; int32_t tax; int32_t revoltRisk; };
    for (const Case& c : {Case{"timed modifier removed", [&] { country.RemoveTimedModifier(harvest); }, 0, 0},
                          Case{"luck given", [&] { country.SetLuck(true); }, 0, -1000},
                          Case{"luck taken", [&] { country.SetLuck(false); }, 0, 0}}) {
        c.apply();
        EXPECT_EQ(Value(country, MODIFIER_GLOBAL_TAX_MODIFIER), c.tax) << c.change;
        EXPECT_EQ(Value(country, MODIFIER_GLOBAL_REVOLT_RISK), c.revoltRisk) << c.change;
    }
    EXPECT_FALSE(country.HasTimedModifier(harvest));
    GetCurrentGameState().SetGameStarted(false);
}

TEST_F(CombinedModifier, DiplomatsReachOneBeforeTheDifficultyIsAdded) {
    CCountry& few = Make("VAL", "");
    CCountry& many = Make("MER", "");
    ASSERT_TRUE(many.AddTimedModifier("envoys", 30));
    // Both are run by the computer; hard adds 0.500 diplomats after the minimum was taken.
    struct Case { int32_t difficulty; int32_t few; int32_t many; };
    for (const Case c : {Case{2, 1000, 1200}, Case{3, 1500, 1700}}) {
        GetCurrentGameState().GetGamePlaySettings().SetSetting(8, c.difficulty);
        few.RecalculateModifier();
        many.RecalculateModifier();
        EXPECT_EQ(Value(few, MODIFIER_DIPLOMATS), c.few) << c.difficulty;
        EXPECT_EQ(Value(many, MODIFIER_DIPLOMATS), c.many) << c.difficulty;
    }
}

TEST_F(CombinedModifier, TheDifficultyFollowsWhoPlaysTheCountry) {
    CCountry& country = Make("VAL", "");
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().SetController(country.GetTag(), CONTROLLER_LOCAL_HUMAN);
    struct Case { int32_t difficulty; int32_t morale; int32_t diplomats; };
    for (const Case c : {Case{2, 0, 1000}, Case{3, 250, 1000}, Case{5, 0, 1000}, Case{-1, 0, 1000}}) {
        GetCurrentGameState().GetGamePlaySettings().SetSetting(8, c.difficulty);
        country.RecalculateModifier();
        EXPECT_EQ(Value(country, MODIFIER_LAND_MORALE), c.morale) << c.difficulty;
        EXPECT_EQ(Value(country, MODIFIER_DIPLOMATS), c.diplomats) << c.difficulty;
    }
    EXPECT_EQ(Value(country, MODIFIER_MERCHANTS), 2000);  // at peace
}

TEST_F(CombinedModifier, NeighboursAheadInTheSameGroupSpreadTheirTechnology) {
    // Country define 10 is 0.125 per level, capped at define 11 (lowered here to show the cap).
    CCountry& behind = Make("VAL", "technology_group = western technology = { land = { 1 0 } naval = { 0 0 } }\n");
    Make("MER", "technology_group = western technology = { land = { 3 0 } naval = { 4 0 } }\n");
    Make("TAS", "technology_group = western technology = { land = { 4 0 } naval = { 4 0 } }\n");
    // Another group, and a country of the group without provinces, give nothing.
    Make("KAR", "technology_group = eastern technology = { land = { 4 0 } naval = { 4 0 } }\n");
    Make("LOS", "technology_group = western technology = { land = { 4 0 } naval = { 4 0 } }\n");
    for (int32_t index = 1; index <= 4; ++index) CCountryDatabase::GetInstance().GetCountry(index)->AddOwnedProvince(index);
    behind.RecalculateModifier();
    EXPECT_EQ(Investment(behind, "land"), (2 + 3) * 125);
    EXPECT_EQ(Investment(behind, "naval"), 2 * 4 * 125);
    CDefines::GetInstance().Read(
        *ReaderOver("defines.txt", "country = { 20 30 0.1 0.2 10 30 0.1 50 25 100 0.125 0.700 }\n"));
    behind.RecalculateModifier();
    EXPECT_EQ(Investment(behind, "land"), 625);
    EXPECT_EQ(Investment(behind, "naval"), 700);
    // A pass over every country reads the same table for all of them.
    GetCurrentGameState().SetupCountries();
    GetCurrentGameState().RecalculateCountryModifiers();
    EXPECT_EQ(Investment(behind, "naval"), 700);
    EXPECT_EQ(Investment(*CCountryDatabase::GetInstance().GetCountry(2), "land"), 125);
}

TEST_F(CombinedModifier, TheSpreadIsTheSameForLevelsBeyondTheOnesListedByLevel) {
    // Land has more levels than the bonus lists by own level (it looks among the others' levels
    // instead), naval fewer; equal levels are not ahead of each other, and the highest gets nothing.
    std::string land;
    for (int32_t level = 0; level < 1100; ++level) land += "technology = { } ";
    CTechnologyDatabase::GetInstance().Read(*ReaderOver(
        "technology.txt", "tables = { land = { " + land + "} naval = { technology = { } technology = { } "
                          "technology = { } technology = { } technology = { } } }\n"
                          "groups = { western = 1.0 }\n"));
    struct Case { const char* code; int32_t land; int32_t naval; int32_t landBonus; int32_t navalBonus; };
    const Case cases[] = {{"VAL", 1000, 0, (30 + 30 + 40) * 125, (2 + 2 + 4) * 125},
                          {"MER", 1030, 2, 10 * 125, 2 * 125},
                          {"KAR", 1030, 2, 10 * 125, 2 * 125},
                          {"TAS", 1040, 4, 0, 0}};
    std::vector<CCountry*> made;
    for (const Case& c : cases) {
        made.push_back(&Make(c.code, ("technology_group = western technology = { land = { " + std::to_string(c.land) +
                                      " 0 } naval = { " + std::to_string(c.naval) + " 0 } }\n").c_str()));
        made.back()->AddOwnedProvince(static_cast<int32_t>(made.size()));
    }
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        CCountry& country = *made[index];
        ASSERT_EQ(country.GetTechnologyStatus().GetTableEntry(*CTechnologyDatabase::GetInstance().FindTable("land")),
                  c.land);
        country.RecalculateModifier();
        EXPECT_EQ(Investment(country, "land"), c.landBonus) << c.code;
        EXPECT_EQ(Investment(country, "naval"), c.navalBonus) << c.code;
    }
}

TEST_F(CombinedModifier, BankruptcyAndWarTaxesLastTheirWholeDefinedPeriod) {
    // Economy define 8: 5 years of bankruptcy; define 9: 12 months of war taxes, only while at war.
    CCountry& country = Make("VAL", "last_bankrupt = { year = 1450 month = 5 day = 9 }\n"
                                    "wartax = { year = 1450 month = 5 day = 9 }\n");
    const CCountryTag enemy = CCountryDatabase::GetInstance().AddCountry("MER");
    const auto war = std::make_shared<CWar>();
    country.GetRelation(enemy).SetWar(war);
    country.UpdateWarStatus();
    ASSERT_TRUE(country.IsAtWar());
    EXPECT_EQ(country.GetEnemies(), std::vector<CCountryTag>{enemy});
    struct Case { const char* today; bool bankrupt; bool warTaxes; };
    for (const Case c : {Case{"1450.6.10", true, true}, Case{"1451.6.10", true, true}, Case{"1451.6.11", true, false},
                         Case{"1455.6.10", true, false}, Case{"1455.6.11", false, false}}) {
        GetCurrentGameState().SetCurrentDate(CZAMDate(c.today));
        EXPECT_EQ(country.IsBankrupt(), c.bankrupt) << c.today;
        EXPECT_EQ(country.HasWarTaxes(), c.warTaxes) << c.today;
    }
    GetCurrentGameState().SetCurrentDate(CZAMDate("1450.6.10"));
    country.GetRelation(enemy).SetWar(nullptr);
    country.UpdateWarStatus();
    EXPECT_FALSE(country.HasWarTaxes());
    EXPECT_TRUE(country.GetEnemies().empty());
}

TEST_F(CombinedModifier, TheWarTaxesEndMovesWithTheirDateAndTheDefinedMonths) {
    // The end of the war taxes is kept between looks: a new raising date (raised in play or read as a
    // save would give it) or another number of months in the defines moves it, each as if worked out
    // afresh. Economy define 9 is the months.
    CCountry& country = Make("VAL", "wartax = { year = 1450 month = 5 day = 9 }\n");
    const CCountryTag enemy = CCountryDatabase::GetInstance().AddCountry("MER");
    const auto war = std::make_shared<CWar>();
    country.GetRelation(enemy).SetWar(war);
    country.UpdateWarStatus();
    ASSERT_TRUE(country.IsAtWar());
    const auto setMonths = [](const char* months) {
        CDefines::GetInstance().Read(*ReaderOver(
            "defines.txt", std::string("economy = { 0.1 -0.01 6 20 100 35 0.4 0.003 5 ") + months + " }\n"));
    };
    enum EStep { LOOK, MONTHS_3, MONTHS_12, RAISE, READ_1450 };
    struct Case { EStep step; const char* today; bool warTaxes; };
    for (const Case c : {Case{LOOK, "1451.6.10", true}, Case{LOOK, "1451.6.11", false},
                         Case{MONTHS_3, "1450.9.10", true}, Case{LOOK, "1450.9.11", false},
                         Case{RAISE, "1451.1.1", true}, Case{LOOK, "1451.4.1", true}, Case{LOOK, "1451.4.2", false},
                         Case{MONTHS_12, "1451.4.2", true}, Case{LOOK, "1452.1.1", true}, Case{LOOK, "1452.1.2", false},
                         Case{READ_1450, "1451.6.10", true}, Case{LOOK, "1451.6.11", false},
                         Case{MONTHS_3, "1451.6.11", false}, Case{LOOK, "1450.9.10", true}}) {
        GetCurrentGameState().SetCurrentDate(CZAMDate(c.today));
        if (c.step == MONTHS_3) setMonths("3");
        if (c.step == MONTHS_12) setMonths("12");
        if (c.step == RAISE) country.RaiseWarTaxes();
        if (c.step == READ_1450) ReadFromText(country, "wartax = { year = 1450 month = 5 day = 9 }\n");
        EXPECT_EQ(country.HasWarTaxes(), c.warTaxes) << c.step << " " << c.today;
    }
}

TEST_F(CombinedModifier, APolicyMovedWithRecordIsWrittenAndRebuilt) {
    CCountry& country = Make("VAL", "government = republic\n");
    const int32_t crown = CPolicyDatabase::GetInstance().FindPolicy("crown")->GetIndex();
    country.RecalculateModifier();
    // Without record only the slider moves.
    country.SetPolicy(crown, 1, false);
    EXPECT_EQ(Value(country, MODIFIER_GLOBAL_TAX_MODIFIER), 0);
    EXPECT_TRUE(country.GetHistory().GetEntries().empty());
    // Within range, with record: one history entry at today's date and the values at once.
    struct Case { int32_t requested; int32_t position; int32_t tax; int32_t risk; };
    for (const Case c : {Case{2, 2, 20, 0}, Case{4, 4, 40, 2000}, Case{7, 5, 50, 3000}}) {
        country.SetPolicy(crown, c.requested, true);
        EXPECT_EQ(country.GetPolicy(crown)->GetPosition(), c.position) << c.requested;
        EXPECT_EQ(Value(country, MODIFIER_GLOBAL_TAX_MODIFIER), c.tax) << c.requested;
        EXPECT_EQ(Value(country, MODIFIER_GLOBAL_REVOLT_RISK), c.risk) << c.requested;
        const CHistoryEntry& dated = *country.GetHistory().GetEntries().back();
        EXPECT_EQ(dated.GetDate(), CZAMDate("1453.1.1"));
        EXPECT_EQ(dated.GetEntries().back()->GetValue(), c.position) << c.requested;
    }
    EXPECT_EQ(country.GetHistory().GetEntries().front()->GetEntries().size(), 3u);
    // A request that leaves the slider where it stands records nothing.
    country.SetPolicy(crown, 9, true);
    EXPECT_EQ(country.GetHistory().GetEntries().front()->GetEntries().size(), 3u);
}

// The rebuild keeps the sum of the sources that change seldom between rebuilds: after each way the game
// changes one of them, rebuilt twice, the total is the sum of its sources value by value and holds the
// change.
TEST_F(CombinedModifier, TheSourcesKeptBetweenRebuildsFollowEveryChange) {
    CCountry& country = Make("VAL", "government = republic\n");
    const int32_t crown = CPolicyDatabase::GetInstance().FindPolicy("crown")->GetIndex();
    country.RecalculateModifier();
    struct Case { const char* change; std::function<void()> apply; int32_t type; int32_t value; };
    const Case cases[] = {
        {"nothing", [] {}, MODIFIER_BADBOY_LIMIT, 600},
        {"the ruler's DIP", [&] { country.GetMonarch().SetDIP(6); }, MODIFIER_BADBOY_LIMIT, 1200},
        {"a policy past the government's limit", [&] { country.SetPolicy(crown, 4, false); },
         MODIFIER_GLOBAL_REVOLT_RISK, 2000},
        {"luck", [&] { country.SetLuck(true); }, MODIFIER_GLOBAL_REVOLT_RISK, 1000},
        {"no government", [&] { country.SetGovernment(CNullGovernment::GetInstance()); },
         MODIFIER_GLOBAL_REVOLT_RISK, -1000},
        {"the government again",
         [&] { country.SetGovernment(*CGovernmentDatabase::GetInstance().FindGovernment("republic")); },
         MODIFIER_GLOBAL_REVOLT_RISK, 1000},
        {"the stability up", [&] { ReadFromText(country, "stability = 2\n"); }, MODIFIER_MISSIONARIES, 200},
        {"the stability down", [&] { ReadFromText(country, "stability = -1\n"); }, MODIFIER_SPIES, -200},
        {"a loan cancelled", [&] { ReadFromText(country, "cancelled_loans = 3\n"); }, MODIFIER_INTEREST, 3},
        {"a timed modifier", [&] { country.AddTimedModifier("levy", 30); }, MODIFIER_GLOBAL_MANPOWER, 3000},
        {"the total written", [&] { country.GetModifier().SetValue(MODIFIER_GLOBAL_MANPOWER, CFixedPoint()); },
         MODIFIER_GLOBAL_MANPOWER, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        for (const int32_t pass : {1, 2}) {
            SCOPED_TRACE(pass);
            country.RecalculateModifier();
            const CModifier& total = country.GetModifier();
            ASSERT_EQ(FirstTypeApartFromItsSources(total), -1);
            EXPECT_EQ(Value(country, c.type), c.value);
        }
        ExpectAsRebuiltAfresh(country);
    }
}

// The trade efficiency that scales its built-in is the one of the sources named before it (luck), not
// of the timed modifier named after it nor of the total the rebuild before left; below 0.010 it is
// 0.010.
TEST_F(CombinedModifier, TheTradeEfficiencyScalesByTheSourcesBeforeIt) {
    CCountry& country = Make("VAL", "");
    ASSERT_TRUE(country.AddTimedModifier("charter", 30));
    struct Case { bool luck; int32_t siege; int32_t efficiency; };
    for (const Case c : {Case{false, 10, 500}, Case{true, 300, 800}, Case{false, 10, 500}}) {
        SCOPED_TRACE(c.luck);
        country.SetLuck(c.luck);
        for (const int32_t pass : {1, 2}) {
            SCOPED_TRACE(pass);
            country.RecalculateModifier();
            EXPECT_EQ(Value(country, MODIFIER_LEADER_SIEGE), c.siege);
            EXPECT_EQ(Value(country, MODIFIER_TRADE_EFFICIENCY), c.efficiency);
        }
    }
}

// A ruler crowned in a running game counts at once, as a loaded game's start would count him; one that
// a history replay or a saved game sets waits for the start's rebuild.
TEST_F(CombinedModifier, ARulerCrownedInARunningGameCountsAtOnce) {
    CCountry& country = Make("VAL", "");
    const auto ruler = [](int32_t dip) {
        auto monarch = std::make_unique<CMonarch>();
        monarch->SetDIP(dip);
        return monarch;
    };
    country.RecalculateModifier();
    const int32_t before = Value(country, MODIFIER_BADBOY_LIMIT);
    country.SetMonarch(ruler(5));
    EXPECT_EQ(Value(country, MODIFIER_BADBOY_LIMIT), before);
    GetCurrentGameState().SetGameStarted(true);
    country.ChangeMonarch(ruler(8));
    EXPECT_EQ(Value(country, MODIFIER_BADBOY_LIMIT), 1600);
    GetCurrentGameState().SetGameStarted(false);
}

TEST_F(CombinedModifier, ARebuildThatASourceChangeStartsRenewsTheMaximumManpower) {
    // Without provinces the maximum manpower is the global_manpower value x military define 5 (2.000).
    CCountry& country = Make("VAL", "");
    const int32_t militia = CPolicyDatabase::GetInstance().FindPolicy("militia")->GetIndex();
    struct Case { const char* change; std::function<void()> apply; int32_t maxManpower; };
    for (const Case& c : {Case{"timed modifier", [&] { ASSERT_TRUE(country.AddTimedModifier("levy", 30)); }, 6'000},
                          Case{"policy with record", [&] { country.SetPolicy(militia, 2, true); }, 8'000},
                          Case{"policy without record", [&] { country.SetPolicy(militia, 4, false); }, 8'000}}) {
        c.apply();
        CFixedPoint maxManpower;
        country.GetMaxManpower(maxManpower);
        EXPECT_EQ(maxManpower.GetRaw(), c.maxManpower) << c.change;
    }
}


// What the month's end rebuild leaves of every country: its combined modifier value by value, its
// sources, the values of the members it scales, its maximum manpower; and the rulers' modifiers, which
// a union's countries share.
std::vector<std::vector<int64_t>> RebuiltCountries() {
    std::vector<std::vector<int64_t>> rebuilt;
    for (const CCountry* country : GetCurrentGameState().GetCountries()) {
        if (!country) continue;
        std::vector<int64_t>& made = rebuilt.emplace_back();
        const CModifier& total = country->GetModifier();
        for (int32_t type = 0; type < total.GetCount(); ++type) made.push_back(total.GetValue(type).GetRaw());
        for (const CModifier* source : total.GetSources()) {
            made.push_back(reinterpret_cast<intptr_t>(source));
            if (country->GetScaledFill(*source))
                for (int32_t type = 0; type < source->GetCount(); ++type) made.push_back(source->GetValue(type).GetRaw());
        }
        CFixedPoint maxManpower;
        country->GetMaxManpower(maxManpower);
        made.push_back(maxManpower.GetRaw());
        const CModifier& ruler = country->GetMonarch().GetModifier();
        for (int32_t type = 0; type < ruler.GetCount(); ++type) made.push_back(ruler.GetValue(type).GetRaw());
    }
    return rebuilt;
}

// The month's end rebuilds run on the worker pool's threads: with the countries' sources as they are
// and again after some have changed, they leave what the walk in order leaves, rebuilt from nothing
// (what the rebuilds keep between them forgotten). Among the countries, two share a ruler as a
// union's do, two list the same advisor as a careless save may, one has no ruler (the null ruler, which
// every such country names) and one is the emperor.
TEST_F(CombinedModifier, TheRebuildsSharedAmongThreadsMakeWhatTheWalkInOrderMakes) {
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    CWorkerPool& pool = CWorkerPool::Get();
    CAdvisorTypeDatabase::GetInstance().Load(*ReaderOver("advisortypes.txt", "trader = { trade_efficiency = 0.050 }\n"));
    CStaticModifierDatabase::GetInstance().Read(*ReaderOver("event_modifiers.txt", "states_in_hre = { tax_income = 0.500 }\n"));
    std::vector<CCountry*> countries;
    for (int32_t index = 0; index < 64; ++index) {
        char code[4];
        std::snprintf(code, sizeof(code), "C%02d", index);
        const std::string text = "stability = " + std::to_string(index % 7 - 3) + " technology_group = western " +
                                 "technology = { land = { " + std::to_string(index % 5) + " 0 } naval = { " +
                                 std::to_string(index % 3) + " 0 } }\n";
        countries.push_back(&Make(code, text.c_str()));
        countries.back()->AddOwnedProvince(index + 1);
    }
    GetCurrentGameState().SetupCountries();
    std::vector<std::unique_ptr<CMonarch>> rulers;
    for (size_t index = 0; index + 1 < countries.size(); ++index) {
        rulers.push_back(std::make_unique<CMonarch>());
        rulers.back()->SetDIP(3 + static_cast<int32_t>(index % 6));
        countries[index]->SetMonarch(*rulers.back());
    }
    countries[21]->SetMonarch(countries[20]->GetMonarch());
    CAdvisor advisor;
    advisor.SetAdvisorType(*CAdvisorTypeDatabase::GetInstance().FindAdvisorType("trader"));
    advisor.SetSkill(4);
    countries[5]->AddAdvisor(advisor);
    countries[40]->AddAdvisor(advisor);
    ASSERT_TRUE(countries[9]->AddTimedModifier("good_harvest", 30));
    GetCurrentGameState().GetEmpire().SetEmperor(countries[30]->GetTag(), false);
    // Careless worlds: a country under another's tag (its maximum manpower reads the other's modifier),
    // a second country under the emperor's tag, an advisor listed in a third country of another range.
    countries[12]->TransferToTag(countries[13]->GetTag());
    countries[44]->TransferToTag(countries[30]->GetTag());
    countries[61]->AddAdvisor(advisor);
    countries[62]->SetMonarch(countries[20]->GetMonarch());
    if (pool.GetThreadCount() < 2) GTEST_SKIP() << "one core: every loop runs on the caller";

    const auto rebuildAll = [&](int32_t threads, bool forget) {
        for (CCountry* country : countries)
            if (forget) country->ForgetKeptModifiers();
        pool.SetThreadLimit(threads);
        GetCurrentGameState().RecalculateCountryModifiers();
        pool.SetThreadLimit(CWorkerPool::MaximumThreads);
        return RebuiltCountries();
    };
    for (const char* step : {"as made", "changed"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "changed") {
            rulers[20]->SetDIP(9);
            advisor.SetSkill(6);
            ReadFromText(*countries[3], "stability = 3\n");
            ReadFromText(*countries[50], "technology = { land = { 4 0 } naval = { 2 0 } }\n");
            CNeighbourBonusTable::NoteInputsChanged();
        }
        const std::vector<std::vector<int64_t>> shared = rebuildAll(CWorkerPool::MaximumThreads, false);
        const std::vector<std::vector<int64_t>> inOrder = rebuildAll(1, true);
        ASSERT_EQ(shared.size(), inOrder.size());
        for (size_t index = 0; index < shared.size(); ++index)
            EXPECT_EQ(shared[index], inOrder[index]) << "country " << index;
    }
    // The shared sources are named where they belong.
    const auto names = [](const CCountry& country, const CModifier& source) {
        for (const CModifier* named : country.GetModifier().GetSources())
            if (named == &source) return true;
        return false;
    };
    EXPECT_TRUE(names(*countries[30], GetCurrentGameState().GetEmpire().GetStatesModifier()));
    EXPECT_FALSE(names(*countries[31], GetCurrentGameState().GetEmpire().GetStatesModifier()));
    EXPECT_TRUE(names(*countries[5], advisor.GetModifier()) && names(*countries[40], advisor.GetModifier()));
    EXPECT_TRUE(names(*countries[21], rulers[20]->GetModifier()));
    for (const int32_t index : {5, 40, 61}) countries[static_cast<size_t>(index)]->GetAdvisors().RemoveAll();
    pool.Stop();
    DestroySystemInterface();
}

}  // namespace
