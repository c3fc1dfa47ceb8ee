// The country's month: a vassal's golden month to the last thousandth (tax, tribute, interest to a
// lender, the shares clamped and paid out, the ledger's new month), each province's twelfth of
// production cut on its own, blocked shares handed to the treasury, inflation at its bounds and under
// the settings, the computer player's research, the subsidies paid toward every place of the table of
// statuses, and the order a negative treasury calls for (never in January, only on the authority
// machine).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "countryworld.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/relation.h"
#include "orderrecorder.h"
#include "relations.h"

using definitions_test::ReadFromText;

namespace {

class CountryMonth : public CCountryWorld {
protected:
    void SetUp() override {
        CCountryWorld::SetUp();
        using database_test::ReaderOver;
        // One technology table, so that the countries made below hold three sliders; tax counts whole.
        CTechnologyDatabase::Release();
        CTechnologyDatabase::GetInstance().Read(*ReaderOver(
            "technology.txt", "tables = { trade_tech = { technology = { average_year = 1400 }\n"
                              "                          technology = { average_year = 1440 }\n"
                              "                          technology = { average_year = 1460 } } }\n"
                              "groups = { western = 1.000 eastern = 1.000 }\n"));
        CStaticModifierDatabase::GetInstance().Read(*ReaderOver(
            "static_modifiers.txt",
            StaticModifiers() +
                                        "base_values = { stability_cost = 100.000 global_tax_modifier = 1.000 "
                                        "trade_efficiency = 1.000 colonists = 2.400 merchants = 1.200 }\n"));
        for (const char* code : {"VAS", "OVL"}) CCountryDatabase::GetInstance().AddCountry(code);
        GetCurrentGameState().SetupCountries();
        // People play them, on another machine: no computer player's rules apply.
        for (const char* code : {"VAS", "OVL"}) GetCurrentGameState().SetController(TagOf(code), 2);
    }

    static CCountryTag TagOf(const char* code) { return CCountryDatabase::GetInstance().FindTag(code); }
    static CCountry& Of(const char* code) { return *TagOf(code).GetCountry(); }
    void Hold(int32_t provinceId, const char* code, int32_t baseTax) {
        CProvince& province = Province(provinceId);
        province.SetOwnerAndController(TagOf(code), GetCurrentGameState().GetCurrentDate(), false);
        province.SetBaseTax(CFixedPoint(baseTax), false);
    }
    static std::vector<int32_t> Shares(const CCountry& country) {
        std::vector<int32_t> shares;
        for (const auto& slider : country.GetDistribution()) shares.push_back(slider->GetValue().GetRaw());
        return shares;
    }
    static int32_t Raw(const std::vector<CFixedPoint>& table, size_t index) { return table.at(index).GetRaw(); }
};

TEST_F(CountryMonth, AVassalsGoldenMonth) {
    CCountry& vassal = Of("VAS");
    CCountry& overlord = Of("OVL");
    Hold(1, "VAS", 24);
    Hold(4, "OVL", 12);
    AddRelation(KEYWORD_VASSAL, TagOf("OVL"), TagOf("VAS"), GetCurrentGameState().GetCurrentDate());
    for (CCountry* country : {&vassal, &overlord}) country->UpdateProvinceStatistics();
    ASSERT_TRUE(vassal.IsVassal());
    ReadFromText(vassal, "treasury = 10.000\ndistribution = { 0.600 0.300 0.300 }\n"
                         "loan = { id = { id = 7 idtype = 4712 } lender = \"CCC\" interest = 5 amount = 100 "
                         "expiry_date = { year = 1460 month = 1 day = 1 } }\n");
    Country(3).SetTreasury(CFixedPoint());

    vassal.MonthlyUpdate();
    overlord.MonthlyUpdate();

    const CLedger& ledger = vassal.GetLedger();
    EXPECT_EQ(Raw(ledger.GetLastMonthIncome(), 0), 2000);   // INCOMETAX: 24 / 12
    EXPECT_EQ(Raw(ledger.GetLastMonthIncome(), 4), 0);      // no production on bare land
    EXPECT_EQ(Raw(ledger.GetLastMonthIncome(), 11), 0);     // nor export duties
    EXPECT_EQ(Raw(ledger.GetLastMonthExpense(), 24), 1000); // EXPENSEVASSAL: half the tax
    EXPECT_EQ(Raw(ledger.GetLastMonthExpense(), 15), 400);  // 5 / 1200.000 is 0.004, times 100
    EXPECT_EQ(ledger.GetLastMonthIncomeTotal().GetRaw(), 2000);
    EXPECT_EQ(ledger.GetLastMonthExpenseTotal().GetRaw(), 1400);
    for (const CFixedPoint& value : ledger.GetThisMonthIncome()) EXPECT_EQ(value.GetRaw(), 0);
    // The shares are cut to a sum of 1.000; the treasury keeps its 0.600 of the pending 2.000.
    EXPECT_EQ(Shares(vassal), (std::vector<int32_t>{600, 300, 100}));
    EXPECT_EQ(Treasury(vassal).GetRaw(), 10000 - 1000 - 400 + 1200);
    CFixedPoint value;
    vassal.GetCurrentIncome(value);
    EXPECT_EQ(value.GetRaw(), 0);
    vassal.GetEstimatedMonthlyIncome(value);
    EXPECT_EQ(value.GetRaw(), 2000);
    vassal.GetStabilityInvestment(value);
    EXPECT_EQ(value.GetRaw(), 600);
    const CTechnologyTable& table = *CTechnologyDatabase::GetInstance().FindTable("trade_tech");
    EXPECT_EQ(vassal.GetTechnologyStatus().GetInvestment(table).GetRaw(), 200);
    // The overlord's tribute and the lender's interest.
    EXPECT_EQ(Raw(overlord.GetLedger().GetLastMonthIncome(), 5), 1000);  // INCOMEVASSAL
    EXPECT_EQ(Raw(overlord.GetLedger().GetLastMonthIncome(), 0), 1000);  // its own 12 / 12
    EXPECT_EQ(Raw(Country(3).GetLedger().GetThisMonthIncome(), 6), 400);  // INCOMELOAN
    EXPECT_EQ(Treasury(Country(3)).GetRaw(), 400);
}

TEST_F(CountryMonth, ExportDutiesComeFromTheOwnedTownsItHolds) {
    CCountry& country = Of("VAS");
    Hold(1, "VAS", 0);
    struct Case {
        const char* what;
        int32_t citySize;  // raw
        bool heldByAnother;
        int32_t duties;    // the month's, raw
    };
    for (const Case& c : std::initializer_list<Case>{
             {"a town of 1000", 1'000'000, false, 916},        // (1.000 + 10.000) x 1.000 / 12
             {"a town of 101000", 101'000'000, false, 958},    // (1.500 + 10.000) / 12
             {"a colony of 350", 350'000, false, 250},         // level 3 / 12
             {"bare land", 0, false, 0},
             {"a town held by another", 1'000'000, true, 0},
         }) {
        Province(1).SetCitySize(CFixedPoint::FromRaw(c.citySize), false, false);
        Province(1).SetController(c.heldByAnother ? Tag(3) : TagOf("VAS"), CZAMDate(), false);
        country.MonthlyUpdate();
        EXPECT_EQ(Raw(country.GetLedger().GetLastMonthIncome(), 11), c.duties) << c.what;
    }
}

// Each province's twelfth of its production is cut to a thousandth on its own before the month books
// the sum: two gold mines of 8.000 a year give 0.666 each, 1.332 together (not 16.000 / 12 = 1.333);
// the gold of the mines and the other goods book under their own categories.
TEST_F(CountryMonth, EachProvincesTwelfthOfProductionIsCutOnItsOwn) {
    CCountry& country = Of("VAS");
    for (const int32_t id : {1, 4}) {
        Hold(id, "VAS", 0);
        Province(id).SetTradeGoods(Goods("gold"), false);
        Province(id).SetCitySize(CFixedPoint::FromRaw(250'000), false, false);  // 8.000 of gold a year
    }
    country.MonthlyUpdate();
    EXPECT_EQ(Raw(country.GetLedger().GetLastMonthIncome(), 3), 1332);  // INCOMEGOLD
    EXPECT_EQ(Raw(country.GetLedger().GetLastMonthIncome(), 4), 0);     // INCOMEPRODUCTION
}

TEST_F(CountryMonth, PoolsFillByTwelfthsAndOneFaithOpensTheMarkets) {
    CCountry& country = Of("VAS");
    Hold(1, "VAS", 0);
    Hold(4, "OVL", 0);
    Hold(2, "CCC", 0);
    country.SetReligion(Religion("solar"));
    Of("OVL").SetReligion(Religion("solar"));
    Country(3).SetReligion(Religion("star"));
    country.SetPool(POOL_MERCHANTS, CFixedPoint::FromRaw(4'950));
    country.MonthlyUpdate();
    EXPECT_EQ(country.GetPool(POOL_COLONISTS).GetRaw(), 200);   // 2.400 a year
    EXPECT_EQ(country.GetPool(POOL_MERCHANTS).GetRaw(), 5'000);  // + 0.100, held at 5.000
    EXPECT_EQ(country.GetPool(POOL_SPIES).GetRaw(), 0);
    struct Case { const char* code; bool open; };
    for (const Case& c : std::initializer_list<Case>{{"VAS", true}, {"OVL", true}, {"CCC", false}, {"BBB", false}})
        EXPECT_EQ(country.GetRelation(TagOf(c.code)).HasOpenMarket(), c.open) << c.code;  // BBB owns no land
}

// The month's subsidies are paid toward every place of the payer's table of statuses: the first, one
// inside a block of the mirror that the pass reads at once, a block's first and last, the last of
// the table; a subsidy whose relation is gone, its slot left, pays nothing.
TEST_F(CountryMonth, SubsidiesArePaidTowardEveryPlaceOfTheTable) {
    constexpr int32_t ExpenseSubsidies = 23;
    constexpr int32_t IncomeSubsidies = 9;
    CCountryDatabase& database = CCountryDatabase::GetInstance();
    for (int32_t made = 0; database.GetCount() < 50; ++made)
        database.AddCountry(std::string("S") + static_cast<char>('A' + made / 26) + static_cast<char>('A' + made % 26));
    GetCurrentGameState().SetupCountries();
    CCountry& payer = Of("VAS");
    const int32_t last = database.GetCount() - 1;
    // The receivers by index, each with the amount it is paid.
    struct Case { int32_t index; int32_t amount; };
    const std::vector<Case> cases = {{1, 3}, {7, 5}, {16, 7}, {31, 11}, {32, 13}, {last, 17}};
    int32_t total = 0;
    for (const Case& c : cases) {
        ASSERT_NE(c.index, payer.GetTag().GetIndex());
        auto subsidy = std::make_shared<CSubsidies>();
        subsidy->Set(payer.GetTag(), database.GetTagAt(c.index), GetCurrentGameState().GetCurrentDate());
        ReadFromText(*subsidy, "amount = " + std::to_string(c.amount) + "\nduration = 12\n");
        GetCurrentGameState().GetDiplomacy().AddRelation(subsidy);
        total += c.amount;
    }
    payer.GetRelation(database.GetTagAt(20)).SetSubsidies(std::make_shared<CSubsidies>());
    ASSERT_GT(payer.GetRelationMirror().size(), static_cast<size_t>(last));
    payer.PaySubsidies();
    EXPECT_EQ(Raw(payer.GetLedger().GetThisMonthExpense(), ExpenseSubsidies), total * 1'000);
    for (const Case& c : cases) {
        CCountry& receiver = *database.GetCountry(c.index);
        receiver.PaySubsidies();
        EXPECT_EQ(Raw(receiver.GetLedger().GetThisMonthIncome(), IncomeSubsidies), c.amount * 1'000) << c.index;
    }
    EXPECT_EQ(Raw(database.GetCountry(20)->GetLedger().GetThisMonthIncome(), IncomeSubsidies), 0);
}

// The month's relations step ends what ran out toward every country with land: a casus belli of more
// than 365 days goes, one of 365 days stays, and one toward a country without land is not looked at.
TEST_F(CountryMonth, TheMonthEndsTheRelationsThatRanOut) {
    CCountry& country = Of("VAS");
    Hold(1, "VAS", 0);
    Hold(4, "OVL", 0);
    CZAMDate old = GetCurrentGameState().GetCurrentDate(), recent = old;
    old.AddDays(-366);
    recent.AddDays(-365);
    AddRelation(KEYWORD_CASUS_BELLI, TagOf("VAS"), TagOf("OVL"), old);
    AddRelation(KEYWORD_CASUS_BELLI, TagOf("VAS"), TagOf("CCC"), recent);
    AddRelation(KEYWORD_CASUS_BELLI, TagOf("VAS"), TagOf("BBB"), old);
    Hold(2, "CCC", 0);
    country.MonthlyUpdate();
    EXPECT_FALSE(country.GetRelation(TagOf("OVL")).HasCasusBelli());
    EXPECT_TRUE(country.GetRelation(TagOf("CCC")).HasCasusBelli());
    EXPECT_TRUE(country.GetRelation(TagOf("BBB")).HasCasusBelli());
    int32_t held = 0;
    for (const auto& relation : GetCurrentGameState().GetDiplomacy().GetRelations())
        held += relation->GetType() == KEYWORD_CASUS_BELLI;
    EXPECT_EQ(held, 2);
}

// After a change of tag the month's relations step runs under the new tag: the country drifts toward
// the others with its own standing, which the others now keep under its new tag, and both records of
// each pair stay equal; the record under the tag it left is not written.
TEST_F(CountryMonth, AfterAChangeOfTagTheRelationsDriftUnderTheNewTag) {
    const CCountryTag vas = TagOf("VAS"), ovl = TagOf("OVL"), ccc = TagOf("CCC");
    Hold(1, "VAS", 0);
    Hold(4, "OVL", 0);
    CCountry& changed = Of("VAS");
    CCountry& other = Of("OVL");
    changed.ChangeRelationValue(ovl, CFixedPoint(50));
    GetCurrentGameState().ChangeTag(vas, ccc);
    ASSERT_EQ(ccc.GetCountry(), &changed);
    ASSERT_EQ(other.GetRelation(ccc).GetValue().GetRaw(), 50'000);
    const int32_t drift = changed.GetMonthlyRelationChange(ovl).GetRaw();
    ASSERT_NE(drift, 0);
    changed.MonthlyUpdate();
    EXPECT_EQ(changed.GetRelation(ovl).GetValue().GetRaw(), 50'000 + drift / 2);
    EXPECT_EQ(other.GetRelation(ccc).GetValue().GetRaw(), 50'000 + drift / 2);
    EXPECT_EQ(other.GetRelation(vas).GetValue().GetRaw(), 0);
}

TEST_F(CountryMonth, BlockedSlidersHandTheirShareToTheTreasury) {
    CCountry& country = Of("VAS");
    struct Case {
        const char* stability;
        const char* shares;
        std::vector<int32_t> after;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"3.000", "{ 0.500 0.200 0.300 }", {700, 0, 300}},  // the stability slider is blocked
             {"0.000", "{ 0.500 0.200 0.300 }", {500, 200, 300}},
             {"0.000", "{ 0.600 0.300 0.300 }", {600, 300, 100}},
             {"0.000", "{ -0.200 1.500 0.300 }", {0, 1000, 0}},
         }) {
        ReadFromText(country, std::string("stability = ") + c.stability + "\ndistribution = " + c.shares + "\n");
        country.MonthlyUpdate();
        EXPECT_EQ(Shares(country), c.after) << c.stability << " " << c.shares;
    }
}

TEST_F(CountryMonth, InflationStaysWithinItsBoundsAndItsSetting) {
    CCountry& country = Of("VAS");
    struct Case {
        int32_t setting;
        const char* start;
        const char* treasuryShare;
        int32_t after;
    };
    for (const Case& c : std::initializer_list<Case>{
             {0, "1.000", "0.600", 1050},       // 0.600 a year: 0.050 a month
             {1, "1.000", "0.600", 1000},       // only gold raises it
             {2, "1.000", "0.600", 0},          // no inflation at all
             {0, "999.990", "1.000", 1000000},  // never above 1000.000
         }) {
        GetCurrentGameState().GetGamePlaySettings().SetSetting(6, c.setting);
        ReadFromText(country, std::string("inflation = ") + c.start + "\ndistribution = { " + c.treasuryShare +
                                  " 0 0 }\n");
        country.MonthlyUpdate();
        CFixedPoint inflation;
        country.GetInflation(inflation);
        EXPECT_EQ(inflation.GetRaw(), c.after) << c.setting << " " << c.start;
    }
}

TEST_F(CountryMonth, TheComputerResearchesOnlyTablesWhoseTimeHasCome) {
    CCountry& country = Of("VAS");
    GetCurrentGameState().SetController(TagOf("VAS"), 0);
    country.SetTechnologyGroup(Group("western"));
    const CTechnologyTable& table = *CTechnologyDatabase::GetInstance().FindTable("trade_tech");
    struct Case { int32_t level; int32_t invested; };
    // Today is 1450: level 1's year 1440 has come, level 2's 1460 not yet; level 2 is the last.
    for (const Case& c : std::initializer_list<Case>{{0, 10000}, {1, 0}, {2, 0}}) {
        ReadFromText(country, "estimated_monthly_income = 10.000\ndistribution = { 1.000 0 0 }\n");
        country.GetTechnologyStatus().SetLevel(table, c.level, false);
        country.GetTechnologyStatus().SetInvestment(table, CFixedPoint());
        country.MonthlyUpdate();
        EXPECT_EQ(country.GetTechnologyStatus().GetInvestment(table).GetRaw(), c.invested) << c.level;
        EXPECT_EQ(Shares(country)[2], 0) << c.level;  // the share it had is back
    }
}

TEST_F(CountryMonth, ANegativeTreasuryCallsForALoanOrBankruptcyOnTheAuthorityOnly) {
    CCountry& country = Of("VAS");
    Hold(1, "VAS", 0);
    COrderRecorder recorder;
    struct Case {
        const char* what;
        const char* date;  // the update's day
        int32_t session;
        const char* treasury;
        int bankLoans;
        std::vector<EEconomicOrder> orders;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"January waits", "1451.1.1", SESSION_BASIC_LOCAL, "-100.000", 0, {}},
             {"February borrows", "1451.2.1", SESSION_BASIC_LOCAL, "-100.000", 0, {EEconomicOrder::TakeBankLoan}},
             {"the host borrows", "1451.2.1", SESSION_BASIC_HOST, "-100.000", 4, {EEconomicOrder::TakeBankLoan}},
             {"five bank loans", "1451.12.1", SESSION_BASIC_LOCAL, "-100.000", 5, {EEconomicOrder::GoBankrupt}},
             {"a client waits for the host", "1451.2.1", SESSION_BASIC_CLIENT, "-100.000", 0, {}},
             {"nothing owed", "1451.2.1", SESSION_BASIC_LOCAL, "100.000", 0, {}},
         }) {
        std::string text = std::string("treasury = ") + c.treasury + "\n";
        for (int loan = 0; loan < c.bankLoans; ++loan) text += "loan = { lender = \"---\" amount = 1 }\n";
        country.Reset();
        ReadFromText(country, text);
        country.AddOwnedProvince(1);
        country.SetIdler(&recorder.Screen(c.session));
        GetCurrentGameState().SetCurrentDate(CZAMDate(std::string(c.date)));
        country.MonthlyUpdate();
        EXPECT_EQ(recorder.TakeKinds(), c.orders) << c.what;
    }
    // A country without land is never sent into a loan.
    country.Reset();
    ReadFromText(country, "treasury = -100.000\n");
    country.SetIdler(&recorder.Screen(SESSION_BASIC_LOCAL));
    country.MonthlyUpdate();
    EXPECT_TRUE(recorder.TakeKinds().empty());
    country.SetIdler(nullptr);
}

}  // namespace
