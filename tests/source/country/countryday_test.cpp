// The country's day: a leader's daily chance of death by years of service (at a fixed draw, not a
// rate), or its date under historical leaders, with its message, every one whose day has come going
// and the others keeping their order; a regency that can end only after
// three years; the computer player's actions lapsing after three days; a computer borrower's due
// loans, paid, refused or dropped, ordered only by the host; a union ending on its date.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "countryworld.h"
#include "country/loan.h"
#include "definitions/monarch.h"
#include "diplomacy/diplomaticaction.h"
#include "military/leader.h"
#include "orderrecorder.h"
#include "persist/keywordids.h"
#include "relations.h"

using definitions_test::ReadFromText;

namespace {

class CountryDay : public CCountryWorld {
protected:
    static void SetToday(const char* date) { GetCurrentGameState().SetCurrentDate(CZAMDate(std::string(date))); }
    // The generator's next draw gives the value modulo the odds.
    static void NextDrawIs(int value, int odds) {
        const int32_t count = FindRandomCallCount(77, {value}, odds);
        ASSERT_GE(count, 0);
        StartRandomAt(77, count);
    }
};

TEST_F(CountryDay, ALeaderDiesByItsYearsOfServiceAtTheDrawOfTheDay) {
    CCountry& country = Country(1);
    PlayAs(1);
    Options().SetSetting(2, 0);
    struct Case {
        const char* activation;  // today is 1450.3.4
        int draw;                // the draw modulo 9125; -1: no draw is made
        bool dies;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1430.3.4", 0, true},    // 20 years: 1 in 9125
             {"1430.3.4", 1, false},
             {"1425.3.4", 5, true},    // 25 years: 6 in 9125
             {"1425.3.4", 6, false},
             {"1449.1.1", -1, false},  // under two years no draw is made
             {"1460.1.1", -1, false},  // not yet active
         }) {
        CLeader leader;
        leader.SetLeaderName("Ostmar");
        country.AddLeader(leader, CZAMDate(std::string(c.activation)));
        NextDrawIs(c.draw < 0 ? 0 : c.draw, 9125);
        const int32_t before = GetRandomCallCount();
        country.DailyUpdate();
        EXPECT_EQ(GetRandomCallCount() - before, c.draw < 0 ? 0 : 1) << c.activation;
        EXPECT_EQ(country.GetLeaders().empty(), c.dies) << c.activation << " " << c.draw;
        EXPECT_EQ(TakeMessageTypes(), c.dies ? std::vector<std::string>{"LEADERDIED"} : std::vector<std::string>{})
            << c.activation;
        country.RemoveLeader(leader);
    }
}

TEST_F(CountryDay, UnderHistoricalLeadersALeaderDiesOnItsDateWithoutADraw) {
    CCountry& country = Country(2);
    Options().SetSetting(2, 1);
    struct Case { const char* death; bool dies; };
    for (const Case& c : std::initializer_list<Case>{{"1450.3.4", true}, {"1450.3.5", false}, {"1450.1.1", true}}) {
        CLeader leader;
        leader.SetDeathDate(CZAMDate(std::string(c.death)));
        country.AddLeader(leader, CZAMDate(std::string("1400.1.1")));
        const int32_t before = GetRandomCallCount();
        country.DailyUpdate();
        EXPECT_EQ(GetRandomCallCount(), before) << c.death;
        EXPECT_EQ(country.GetLeaders().empty(), c.dies) << c.death;
        country.RemoveLeader(leader);
    }
    // Not the local player's: nobody is told.
    EXPECT_TRUE(TakeMessageTypes().empty());
}

TEST_F(CountryDay, LeadersDyingSideBySideAllGoAndTheOthersKeepTheirOrder) {
    CCountry& country = Country(2);
    Options().SetSetting(2, 1);
    SetToday("1450.3.4");
    // Whether each leader's date has come, in list order: deaths next to each other, first and last.
    const std::vector<bool> dies{true, true, false, true, true, false, true};
    std::vector<CLeader> leaders(dies.size());
    std::vector<const CLeader*> survivors;
    for (size_t i = 0; i < dies.size(); ++i) {
        leaders[i].SetDeathDate(CZAMDate(std::string(dies[i] ? "1450.3.4" : "1460.1.1")));
        country.AddLeader(leaders[i], CZAMDate(std::string("1400.1.1")));
        if (!dies[i]) survivors.push_back(&leaders[i]);
    }
    country.DailyUpdate();
    EXPECT_EQ(country.GetLeaders(), survivors);
    for (const CLeader* leader : survivors) country.RemoveLeader(*leader);
}

TEST_F(CountryDay, ARegencyCanEndOnlyAfterThreeYearsByAOneIn500Chance) {
    CCountry& country = Country(1);
    country.AddOwnedProvince(2);
    struct Case {
        const char* today;  // the regent was crowned on 1.1.1460
        int draw;           // modulo 500
        bool ends;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"1463.1.1", 0, false},  // 1095 days later is this very day: not before it
             {"1463.1.2", 0, true},
             {"1463.1.2", 1, false},
             {"1470.6.1", 499, false},
         }) {
        auto regent = std::make_unique<CMonarch>();
        regent->SetRegent(true);
        const CMonarch* crowned = regent.get();
        country.SetMonarch(std::move(regent));
        country.SetRulerDate(CZAMDate(std::string("1460.1.1")));
        SetToday(c.today);
        NextDrawIs(c.draw, 500);
        country.DailyUpdate();
        EXPECT_EQ(&country.GetMonarch() != crowned, c.ends) << c.today << " " << c.draw;
    }
    // Without a crowning date the regency never ends by the roll.
    auto regent = std::make_unique<CMonarch>();
    regent->SetRegent(true);
    const CMonarch* crowned = regent.get();
    country.SetMonarch(std::move(regent));
    NextDrawIs(0, 500);
    country.DailyUpdate();
    EXPECT_EQ(&country.GetMonarch(), crowned);
}

TEST_F(CountryDay, AComputerPlayersActionLapsesAfterThreeDays) {
    CCountry& country = Country(1);
    struct Case {
        int32_t controller;
        const char* today;  // the action was made on 1 March
        bool kept;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, "1451.3.4", true}, {0, "1451.3.5", false}, {1, "1451.3.9", true}}) {
        GetCurrentGameState().SetController(Tag(1), c.controller);
        country.ClearDiplomaticActions();
        SetToday("1451.3.1");
        ASSERT_TRUE(country.AddDiplomaticAction(country.CreateDiplomaticAction(KEYWORD_GIFTACTION, Tag(2), 1, false)));
        SetToday(c.today);
        country.DailyUpdate();
        EXPECT_EQ(country.GetDiplomaticActions().size(), c.kept ? 1u : 0u) << c.controller << " " << c.today;
    }
    country.ClearDiplomaticActions();
}

TEST_F(CountryDay, AComputerBorrowerPaysRefusesOrDropsALoanOnItsDay) {
    CCountry& country = Country(1);
    COrderRecorder recorder;
    // Saved dates count months and days from 0: this is 4 March 1450, today.
    const std::string dueToday = "expiry_date = { year = 1450 month = 2 day = 3 }";
    struct Case {
        const char* what;
        const char* lender;
        int32_t relation;  // the borrower's relation value toward the lender, raw
        bool lenderHasCasusBelli;
        const char* treasury;
        int32_t session;
        std::vector<EEconomicOrder> orders;
        int32_t treasuryAfter;  // raw
        size_t loansAfter;
        const char* amount = "100";
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a friend is paid with money found", "BBB", 1000, false, "0.000", SESSION_BASIC_LOCAL,
              {EEconomicOrder::PayLoan}, 101000, 1},
             {"no friend, too poor: refused", "BBB", 0, false, "199.000", SESSION_BASIC_LOCAL,
              {EEconomicOrder::CancelLoan}, 199000, 1},
             {"no friend, rich enough: paid", "BBB", -5000, false, "200.000", SESSION_BASIC_LOCAL,
              {EEconomicOrder::PayLoan}, 200000, 1},
             {"a lender with a casus belli is paid", "BBB", 5000, true, "200.000", SESSION_BASIC_LOCAL,
              {EEconomicOrder::PayLoan}, 200000, 1},
             {"a client orders nothing", "BBB", 0, false, "0.000", SESSION_BASIC_CLIENT, {}, 0, 1},
             {"the bank's loan is dropped", "---", 0, false, "0.000", SESSION_BASIC_LOCAL, {}, 0, 0},
             // A saved amount beyond the range is read as the largest loan, whose money and twice
             // its money hold within the fixed-point range.
             {"a friend's largest loan is paid", "BBB", 1000, false, "0.000", SESSION_BASIC_LOCAL,
              {EEconomicOrder::PayLoan}, INT32_MAX, 1, "3000000"},
             {"twice the largest loan is more than the treasury", "BBB", 0, false, "2147483.000", SESSION_BASIC_LOCAL,
              {EEconomicOrder::CancelLoan}, 2147483000, 1, "3000000"},
         }) {
        country.Reset();
        ReadFromText(country, std::string("treasury = ") + c.treasury + "\nloan = { lender = \"" + c.lender +
                                  "\" interest = 5 amount = " + c.amount + " " + dueToday + " }\n");
        country.GetRelation(Tag(2)).SetValue(CFixedPoint::FromRaw(c.relation));
        Country(2).GetRelation(Tag(1)).SetStandingCasusBelli(c.lenderHasCasusBelli);
        country.SetIdler(&recorder.Screen(c.session));
        country.DailyUpdate();
        EXPECT_EQ(recorder.TakeKinds(), c.orders) << c.what;
        EXPECT_EQ(Treasury(country).GetRaw(), c.treasuryAfter) << c.what;
        EXPECT_EQ(country.GetLoans().size(), c.loansAfter) << c.what;
    }
    // A loan falls due on its exact day only.
    country.Reset();
    ReadFromText(country, "loan = { lender = \"---\" amount = 100 expiry_date = { year = 1450 month = 2 day = 2 } }\n");
    country.DailyUpdate();
    EXPECT_EQ(country.GetLoans().size(), 1u);
    // The local player answers in a dialog: nothing is decided for it.
    PlayAs(1);
    ReadFromText(country, "loan = { lender = \"---\" amount = 100 " + dueToday + " }\n");
    country.DailyUpdate();
    EXPECT_EQ(country.GetLoans().size(), 2u);
    country.SetIdler(nullptr);
}

}  // namespace

// A union that reaches its end date ends on that day, under the first game-play setting 1 only.
TEST_F(CountryDay, AUnionEndsOnItsDayUnderDatedUnions) {
    for (const int32_t setting : {0, 1}) {
        Options().SetSetting(0, setting);
        const std::shared_ptr<CRelation> tie = AddRelation(KEYWORD_UNION, Tag(1), Tag(2));
        tie->SetEndDate(GetCurrentGameState().GetCurrentDate());
        Country(1).UpdateProvinceStatistics();
        ASSERT_EQ(Country(1).GetNumUnions(), 1) << setting;
        Country(1).DailyUpdate();
        EXPECT_EQ(Country(2).IsSubject(), setting == 0) << setting;
        RemoveAllRelations();
    }
    Options().SetSetting(0, 0);
}
