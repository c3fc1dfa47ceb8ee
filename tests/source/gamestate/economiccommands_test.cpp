// The economic commands: every class read back from its wire form; bank loans with their booking,
// term and message; the stability boost at and below the top; loans extended, refused and repaid, and
// the loans a command may not touch; maintenance kept within its bounds; shares per slider; merchants,
// priorities and centres of trade that need a real province and centre.
#include "gamestate/economiccommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../map/tradeworld.h"
#include "commandworld.h"
#include "country/countryorders.h"
#include "country/distributionsetting.h"
#include "country/loan.h"
#include "definitions/technology.h"
#include "definitions/technologystatus.h"
#include "diplomacy/relation.h"
#include "gamestate/successionwarcommand.h"
#include "id/id.h"
#include "net/commandregistry.h"
#include "net/session.h"
#include "recordingscreen.h"
#include "relations.h"
#include "sessionparameters.h"
#include "random/random.h"
#include "logrecorder.h"

using command_test::RunIfValid;
using definitions_test::ReadFromText;

namespace {

// The helpers plant state directly and read the ledger back, so a test can compare exact sums.
// Amounts are fixed-point with three decimals, and a raw value counts thousandths: raw 150'000 is
// 150.000.
class EconomicCommands : public CCommandWorld {
protected:
    // A loan of the lender's letters ("---" for the bank) read into the borrower's list under the id.
    CLoan& GiveLoan(int32_t borrower, const char* lender, uint32_t id, int32_t amount = 100) {
        // The loan comes in through the country's own reader, not through a command, so no money
        // is booked and the test picks id, lender and amount itself. Interest starts at 5 and the
        // loan falls due on 1455.3.4.
        ReadFromText(Country(borrower), "loan = { id = { id = " + std::to_string(id) + " idtype = 40 } lender = \"" +
                                            lender + "\" interest = 5 amount = " + std::to_string(amount) +
                                            " expiry_date = { year = 1455 month = 3 day = 4 } }\n");
        // Relies on the reader appending, so that the last loan in the list is the one just read.
        // The reference is good until that loan is repaid, refused or dropped by a Reset of the
        // country.
        return *Country(borrower).GetLoans().back();
    }
    static CFixedPoint Income(CCountry& country, int32_t category) {
        // The category is a bare index into this month's incomes and is not checked against the
        // array's size. Loans taken and repayments received are looked up under 6.
        return country.GetLedger().GetThisMonthIncome()[static_cast<size_t>(category)];
    }
    static CFixedPoint Expense(CCountry& country, int32_t category) {
        // Indexes this month's expenses in the same unchecked way. The tests below use 10 for
        // research, 11 for stability and 14 for a repaid loan. Sums pile up until the country is
        // reset, so a test that runs several commands sees their total.
        return country.GetLedger().GetThisMonthExpense()[static_cast<size_t>(category)];
    }
};

// The commands are written and read but never run here. That is why values no country could use,
// such as a maintenance of -1.500 or a province of INT_MAX, can stand in the list.
TEST_F(EconomicCommands, EveryClassReadsBackFromItsWireForm) {
    // The three loan commands below refer to this one loan, so it has to exist before they are
    // built and stay in AAA's list until the round trip is over.
    CLoan& loan = GiveLoan(1, "BBB", 7);
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CTakeBankLoanCommand>(Tag(1)));
    commands.push_back(std::make_unique<CGoBankruptCommand>(Tag(2)));
    commands.push_back(std::make_unique<CTakeWartaxesCommand>(Tag(3)));
    commands.push_back(std::make_unique<CBoostCommand>(Tag(1), "stability"));
    commands.push_back(std::make_unique<CCancelLoanCommand>(Tag(1), &loan));
    commands.push_back(std::make_unique<CExtendLoanCommand>(Tag(1), &loan));
    commands.push_back(std::make_unique<CPayLoanCommand>(Tag(1), &loan));
    commands.push_back(std::make_unique<CChangeMaintenanceCommand>(Tag(2), CFixedPoint::FromRaw(250), CFixedPoint::FromRaw(-1500)));
    commands.push_back(std::make_unique<CChangeInvestmentCommand>(
        Tag(2), std::vector<CFixedPoint>{CFixedPoint::FromRaw(600), CFixedPoint::FromRaw(400)}));
    commands.push_back(std::make_unique<CSendMerchantCommand>(Tag(3), 4));
    commands.push_back(std::make_unique<CChangePriorityInCotCommand>(Tag(3), 2, -7));
    commands.push_back(std::make_unique<CCreateCoTCommand>(Tag(1), 3));
    commands.push_back(std::make_unique<CDestroyCoTCommand>(Tag(2), INT_MAX));
    commands.push_back(std::make_unique<CCreateSuccessionWarCommand>(Tag(1), Tag(2), Tag(3)));
    command_test::ExpectWireFormsReadBack(commands);
    // The members as read, where the wire form alone would not show a mix-up.
    auto merchant = DecodeCommand(EncodeCommand(CChangePriorityInCotCommand(Tag(3), 2, -7)), "r");
    // Decoding returns the base type, so the cast also proves that the right class was created.
    // The assertion after it stops the test before a null pointer is used.
    const auto* priority = dynamic_cast<CChangePriorityInCotCommand*>(merchant.get());
    ASSERT_NE(priority, nullptr);
    EXPECT_EQ(priority->GetCountryTag(), Tag(3));
    EXPECT_EQ(priority->GetLocation(), 2);
    EXPECT_EQ(priority->GetPriority(), -7);
    auto war = DecodeCommand(EncodeCommand(CCreateSuccessionWarCommand(Tag(1), Tag(2), Tag(3))), "r");
    const auto* succession = dynamic_cast<CCreateSuccessionWarCommand*>(war.get());
    ASSERT_NE(succession, nullptr);
    // Three different tags make a swap visible: if first and second were exchanged in both writing
    // and reading, the wire forms would still agree, but these lines would fail.
    EXPECT_EQ(succession->GetTarget(), Tag(1));
    EXPECT_EQ(succession->GetFirst(), Tag(2));
    EXPECT_EQ(succession->GetSecond(), Tag(3));
    // A command that reads back correctly may still be refused: this one is not valid in the
    // test's world.
    EXPECT_FALSE(succession->IsValid());
}

// Reading itself refuses nothing here. An unknown or missing country becomes the tag with index 0,
// and an overlong list is cut while it is read. Whether the command may run is decided later by
// its validity check.
TEST_F(EconomicCommands, ReadingKeepsUnknownCountriesAndLongShareListsHarmless) {
    struct Case {
        const char* text;
        int32_t countryIndex;
        size_t shares;
    };
    // In the last row the first block gives one share and the second two more, which makes 3. A
    // reader that replaced the list on the second block would end with 2.
    for (const Case& c : std::initializer_list<Case>{
             {"country = \"BBB\"\ndata = { 0.5 0.25 0.25 }\n", 2, 3},
             {"country = \"ZZZ\"\ndata = { 1.0 }\n", 0, 1},
             {"country = \"BBB\"\n", 2, 0},
             {"data = { 0.1 }\ndata = { 0.2 0.3 }\n", 0, 3},  // a second block appends
         }) {
        CChangeInvestmentCommand command;
        ReadFromText(command, c.text);
        EXPECT_EQ(command.GetCountryTag().GetIndex(), c.countryIndex) << c.text;
        EXPECT_EQ(command.GetShares().size(), c.shares) << c.text;
    }
    std::string many = "country = \"AAA\"\ndata = {";
    // Ten entries more than the limit are sent, and exactly MaxShares are kept. The size of the
    // list is therefore bound by the constant and not by the length of the text.
    for (size_t i = 0; i < CChangeInvestmentCommand::MaxShares + 10; ++i) many += " 0.001";
    CChangeInvestmentCommand flood;
    ReadFromText(flood, many + " }\n");
    EXPECT_EQ(flood.GetShares().size(), CChangeInvestmentCommand::MaxShares);
    EXPECT_FALSE(RunIfValid(flood));  // more shares than sliders
    // No shares: no "data" key at all, and nothing changes.
    CChangeInvestmentCommand empty(Tag(1), {});
    EXPECT_EQ(definitions_test::WriteMembers(empty).find("data"), std::string::npos);
}

TEST_F(EconomicCommands, ABankLoanBooksItsAmountAndFallsDueInSixtyMonths) {
    // The player is set before the command runs, because the test goes on to read the message that
    // the loan posts.
    PlayAs(1);
    CCountry& country = Country(1);
    // The estimate of 25.000 a month leads to a loan of 150, six times as much. The treasury of
    // 10.000 is there to show that the loan is added to it: 10 + 150 = 160, raw 160'000.
    ReadFromText(country, "estimated_monthly_income = 25.000\ntreasury = 10.000\n");
    CTakeBankLoanCommand command(Tag(1));
    ASSERT_TRUE(RunIfValid(command));
    ASSERT_EQ(country.GetLoans().size(), 1u);
    const CLoan& loan = *country.GetLoans().front();
    EXPECT_TRUE(loan.IsBankLoan());
    EXPECT_EQ(loan.GetAmount(), 150);
    EXPECT_EQ(loan.GetInterest(), country.GetBankLoanInterest());
    EXPECT_EQ(loan.GetExpiryDate().ToString(), "1455.3.4");
    // The id is asked from the same command object that ran, since executing the command is what
    // gives it the new loan's id.
    EXPECT_EQ(CReferenceObject::FindById(command.GetLoanId()), &loan);
    EXPECT_EQ(Income(country, 6).GetRaw(), 150'000);
    EXPECT_EQ(Treasury(country).GetRaw(), 160'000);
    const auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetType().GetTag(), "BANKLOAN");
    EXPECT_EQ(posted[0].GetParameter("VALUE"), "150");
    // The id is the game's, taken as the command executed.
    EXPECT_EQ(command.GetLoanId().type, CLoan::IdType);
}

// Both commands are built while BBB has four bank loans. The first brings the count to five, and
// the second is then refused, so the limit has to be checked when a command is about to run and
// not when it is created.
TEST_F(EconomicCommands, OfTwoLoanCommandsForAFourthAndFifthLoanOnlyTheFirstRuns) {
    for (uint32_t id = 1; id <= 4; ++id) GiveLoan(2, "---", id);
    GiveLoan(2, "CCC", 5);  // a loan from a country does not count
    CTakeBankLoanCommand first(Tag(2));
    CTakeBankLoanCommand second(Tag(2));
    EXPECT_TRUE(RunIfValid(first));
    EXPECT_FALSE(RunIfValid(second));
    EXPECT_EQ(Country(2).GetNumBankLoans(), 5);
}

// Loan 11 is owed by AAA to BBB, 12 by BBB to CCC and 13 by AAA to the bank. BBB is thus lender in
// one and debtor in another, which keeps apart the two roles a check could confuse.
TEST_F(EconomicCommands, ALoanCommandTouchesOnlyALoanOfItsOwnCountry) {
    CLoan& own = GiveLoan(1, "BBB", 11);
    CLoan& others = GiveLoan(2, "CCC", 12);
    CLoan& bank = GiveLoan(1, "---", 13);
    CTakeBankLoanCommand registered(Tag(1));
    // Reading over the finished command replaces only its id, here with that of the loan AAA
    // already owes to BBB. The country stays AAA.
    ReadFromText(registered, "id = { id = 11 idtype = 40 }\n");
    CTakeBankLoanCommand unnamed;
    ReadFromText(unnamed, "country = \"AAA\"\n");
    struct Case {
        const char* what;
        std::unique_ptr<CCommand> command;
        bool valid;
    };
    // The table owns its commands, so the two bank loan commands go in as clones. The original of
    // the first is still needed below, where it is run and asked for its new id.
    Case cases[] = {
        {"pay another country's loan", std::make_unique<CPayLoanCommand>(Tag(1), &others), false},
        {"extend another country's loan", std::make_unique<CExtendLoanCommand>(Tag(1), &others), false},
        {"cancel another country's loan", std::make_unique<CCancelLoanCommand>(Tag(1), &others), false},
        {"cancel a bank loan", std::make_unique<CCancelLoanCommand>(Tag(1), &bank), false},
        {"no loan at all", std::make_unique<CPayLoanCommand>(Tag(1), nullptr), false},
        {"the null country", std::make_unique<CPayLoanCommand>(CCountryTag(), &own), false},
        // The id a command carries is replaced as it executes.
        {"a bank loan carrying a registered id", registered.Clone(""), true},
        {"a bank loan without an id", unnamed.Clone(""), true},
        {"cancel its own loan from a country", std::make_unique<CCancelLoanCommand>(Tag(1), &own), true},
        {"pay its own bank loan", std::make_unique<CPayLoanCommand>(Tag(1), &bank), true},
    };
    // The rows are only checked and not executed. Several of them name the same loans, and running
    // one, such as paying the bank loan, would change what a later row finds.
    for (const Case& c : cases) EXPECT_EQ(c.command->IsValid(), c.valid) << c.what;
    EXPECT_EQ(Country(2).GetLoans().size(), 1u);
    // An older sender's command, run: the carried id gives way to a new one, and the loan registered
    // under the carried id stays where it was.
    ASSERT_TRUE(RunIfValid(registered));
    EXPECT_EQ(registered.GetLoanId().type, CLoan::IdType);
    EXPECT_EQ(CReferenceObject::FindById(own.GetObjectId()), &own);
    // A new bank loan is appended, so the last entry of AAA's list must be the object registered
    // under the id the command now carries.
    EXPECT_EQ(CReferenceObject::FindById(registered.GetLoanId()), Country(1).GetLoans().back().get());
}

// The two extensions together move the date by 3650 days and raise the interest from 5 to 11.
TEST_F(EconomicCommands, AnExtendedLoanFallsDueLaterAtMoreInterest) {
    CLoan& loan = GiveLoan(1, "---", 21);
    // The date is copied before the loop because the extensions change the loan in place. Taken
    // afterwards, it would already include the added days.
    CZAMDate expected = loan.GetExpiryDate();
    expected.AddDays(3650);
    for (int i = 0; i < 2; ++i) {
        CExtendLoanCommand command(Tag(1), &loan);
        EXPECT_TRUE(RunIfValid(command));
    }
    EXPECT_EQ(loan.GetExpiryDate().ToString(), expected.ToString());
    EXPECT_EQ(loan.GetInterest(), 11);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(EconomicCommands, ARefusedLoanGivesTheLenderACasusBelliForAYear) {
    PlayAs(2);  // the lender hears of it
    CLoan& loan = GiveLoan(1, "BBB", 31);
    // The id is copied while the loan still exists. Once the command has run, the loan is gone
    // from the country and the registry, and the reference must not be used any more.
    const SObjectId id = loan.GetObjectId();
    CCancelLoanCommand command(Tag(1), &loan);
    ASSERT_TRUE(RunIfValid(command));
    EXPECT_TRUE(Country(1).GetLoans().empty());
    EXPECT_EQ(CReferenceObject::FindById(id), nullptr);
    EXPECT_EQ(Country(1).GetCancelledLoans(), 1);
    int found = 0;
    // Relations of other kinds are passed over by the cast. Counting the claims, rather than
    // stopping at the first, also shows that no second one was made.
    for (const auto& relation : GetCurrentGameState().GetDiplomacy().GetRelations()) {
        const auto* claim = dynamic_cast<const CCasusBelli*>(relation.get());
        if (!claim) continue;
        ++found;
        // The order of the pair matters: the refused lender BBB comes first as holder of the
        // claim, and the debtor AAA second as its target.
        EXPECT_EQ(claim->GetFirst(), Tag(2));
        EXPECT_EQ(claim->GetSecond(), Tag(1));
        // It runs for 365 days from today.
        EXPECT_EQ(claim->GetStartDate(), Today());
        EXPECT_EQ(CCasusBelli::DurationDays, 365);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(TakeMessageTypes(), std::vector<std::string>{"CANCELLOANOTHER"});
    // Run again, the loan is gone: nothing more happens.
    EXPECT_FALSE(RunIfValid(command));
    // The command object outlives the loan it was built for, so its validity check must cope with
    // a loan that no longer exists. The count staying at 1 shows that the second attempt did not
    // execute.
    EXPECT_EQ(Country(1).GetCancelledLoans(), 1);
}

TEST_F(EconomicCommands, RepayingBooksTheSumAndOnlyALendingCountryGainsIt) {
    PlayAs(1);
    struct Case {
        const char* lender;
        int32_t lenderIncome;  // INCOMELOAN of BBB, raw
    };
    uint32_t id = 40;
    for (const Case& c : std::initializer_list<Case>{{"---", 0}, {"BBB", 120'000}}) {
        // Both countries start each round from nothing. Without this the second repayment would
        // add to the first, and AAA's expense would read 240'000 instead of 120'000.
        Country(1).Reset();
        Country(2).Reset();
        // The id is raised first, so the rounds use 41 and 42 and no id is registered twice.
        CLoan& loan = GiveLoan(1, c.lender, ++id, 120);
        CPayLoanCommand command(Tag(1), &loan);
        ASSERT_TRUE(RunIfValid(command)) << c.lender;
        EXPECT_TRUE(Country(1).GetLoans().empty());
        EXPECT_EQ(Expense(Country(1), 14).GetRaw(), 120'000) << c.lender;
        // Repayment does not need the money to be there: the treasury goes from 0 to -120.000 and
        // the command is valid all the same.
        EXPECT_EQ(Treasury(Country(1)).GetRaw(), -120'000) << c.lender;
        EXPECT_EQ(Income(Country(2), 6).GetRaw(), c.lenderIncome) << c.lender;
        const auto posted = Posted();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].GetType().GetTag(), "REPAIDLOAN");
        EXPECT_EQ(posted[0].GetParameter("SUM"), "120");
        EXPECT_EQ(posted[0].GetParameter("DEBTOR"), Tag(1).GetName());
        // The lender's letters are looked up in the database for the bank too, so "---" must have
        // an entry there whose name the message can show as creditor.
        EXPECT_EQ(posted[0].GetParameter("CREDITOR"), CCountryDatabase::GetInstance().FindTag(c.lender).GetName());
        EXPECT_FALSE(posted[0].GetParameter("MESSENGER").empty());
        // The posted messages outlast the round. They are cleared here so that the next round
        // again finds exactly one.
        CMessageHandler::GetInstance().ClearPostedMessages();
    }
}

TEST_F(EconomicCommands, AStabilityBoostInvestsUntilStabilityIsAtItsTop) {
    CCountry& country = Country(1);
    country.RecalculateModifier();
    struct Case {
        const char* stability;
        int32_t treasury;
        bool valid;
        int32_t stabilityAfter, investmentAfter, treasuryAfter;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"0.000", 250'000, true, 1'000, 500, 50'000},  // 100 + the 0.500 modifier, a step of 100
             {"3.000", 200'000, true, 3'000, 0, 0},         // blocked: the money is spent all the same
             {"0.000", 199'999, false, 0, 0, 199'999},
         }) {
        // Each row overwrites stability, investment and treasury, so rows do not build on each
        // other there. The ledger is not reset and keeps adding up.
        ReadFromText(country, std::string("stability = ") + c.stability + "\nstability_investment = 0\ntreasury = " +
                                  CFixedPoint::FromRaw(c.treasury).ToString() + "\n");
        country.GetModifier().SetValue(MODIFIER_STABILITY_INVESTMENT, CFixedPoint::FromRaw(500));
        // The slider's value is noted before the boost, because a single payment must leave the
        // country's lasting distribution as it was.
        const CFixedPoint share = country.GetDistribution()[1]->GetValue();
        CBoostCommand command(Tag(1), "stability");
        EXPECT_EQ(RunIfValid(command), c.valid) << c.stability;
        EXPECT_EQ(Stability(country).GetRaw(), c.stabilityAfter) << c.stability;
        CFixedPoint investment;
        country.GetStabilityInvestment(investment);
        EXPECT_EQ(investment.GetRaw(), c.investmentAfter) << c.stability;
        EXPECT_EQ(Treasury(country).GetRaw(), c.treasuryAfter) << c.stability;
        EXPECT_EQ(country.GetDistribution()[1]->GetValue(), share);
    }
    // Two rows went through at 200.000 each. The refused third row added nothing, or this sum
    // would be higher.
    EXPECT_EQ(Expense(country, 11).GetRaw(), 400'000);
    // A slider name that no slider has spends the money as research and invests nothing.
    ReadFromText(country, "treasury = 200.000\n");
    CBoostCommand unknown(Tag(1), "ship_tech");
    // The slider's name is not part of the validity check. The command runs, and the name only
    // decides where the money is booked.
    EXPECT_TRUE(RunIfValid(unknown));
    EXPECT_EQ(Expense(country, 10).GetRaw(), 200'000);
    EXPECT_EQ(Treasury(country).GetRaw(), 0);
}

TEST_F(EconomicCommands, MaintenanceIsKeptWithinZeroAndOne) {
    PlayAs(1);
    CRecordingScreen idler;
    Country(1).SetIdler(&idler);
    struct Case {
        int32_t land, naval, landAfter, navalAfter;
    };
    // Values outside the range are brought to the nearest bound, not refused: -0.500 becomes 0 and
    // 1.500 becomes 1.000. The extremes of int32_t show that this holds without overflow.
    for (const Case& c : std::initializer_list<Case>{{500, 250, 500, 250},
                                                     {-500, 1'500, 0, 1'000},
                                                     {INT_MIN, INT_MAX, 0, 1'000}}) {
        CChangeMaintenanceCommand command(Tag(1), CFixedPoint::FromRaw(c.land), CFixedPoint::FromRaw(c.naval));
        EXPECT_TRUE(RunIfValid(command));
        CFixedPoint land, naval;
        Country(1).GetLandMaintenance(land);
        Country(1).GetNavalMaintenance(naval);
        EXPECT_EQ(land.GetRaw(), c.landAfter) << c.land;
        EXPECT_EQ(naval.GetRaw(), c.navalAfter) << c.naval;
    }
    // One refresh for each of the three commands that ran.
    EXPECT_EQ(idler.domesticRefreshes, 3);
    // The screen is a local object and the country only holds a pointer to it, so it is detached
    // before the test ends.
    Country(1).SetIdler(nullptr);
}

TEST_F(EconomicCommands, SharesAreSetOnePerSliderAndNoMore) {
    CCountry& country = Country(1);
    // The number of sliders is taken from the country, so the test still fits if sliders are added
    // or removed.
    const size_t sliders = country.GetDistribution().size();
    std::vector<CFixedPoint> shares(sliders, CFixedPoint::FromRaw(300));
    // 0.600 plus any number of 0.300 never makes exactly 1.000, so these values also show that
    // shares are stored as sent and not scaled to a whole.
    shares[0] = CFixedPoint::FromRaw(600);
    CChangeInvestmentCommand fitting(Tag(1), shares);
    ASSERT_TRUE(RunIfValid(fitting));
    EXPECT_EQ(country.GetDistribution()[0]->GetValue().GetRaw(), 600);
    EXPECT_EQ(country.GetDistribution()[1]->GetValue().GetRaw(), 300);
    shares.push_back(CFixedPoint::FromRaw(100));
    // The first share is changed so that a partly applied command would be noticed. Were the list
    // written up to the slider count before being refused, slider 0 would read 0 and not 600.
    shares[0] = CFixedPoint::FromRaw(0);
    CChangeInvestmentCommand tooMany(Tag(1), shares);
    EXPECT_FALSE(RunIfValid(tooMany));
    EXPECT_EQ(country.GetDistribution()[0]->GetValue().GetRaw(), 600);
}

// The country's own orders go out through the session of its screen and run when the session does.
TEST_F(EconomicCommands, TheCountrysOrdersTravelThroughItsSession) {
    CCountry& country = Country(1);
    ReadFromText(country, "estimated_monthly_income = 25.000\n");
    // Without a screen nothing is posted.
    country.TakeBankLoan();
    // The session is declared before the screen that points to it, so it is destroyed after the
    // screen.
    CSession session(TestSessionParameters(SESSION_BASIC_LOCAL));
    CRecordingScreen idler;
    idler.SetSession(&session);
    country.SetIdler(&idler);
    country.TakeBankLoan();
    country.ChangeMaintenance(CFixedPoint::FromRaw(500), CFixedPoint::FromRaw(2'000));
    // Ordering changes nothing yet. The commands wait in the session, and both run in the Update
    // that follows.
    EXPECT_TRUE(country.GetLoans().empty());
    session.Update();
    ASSERT_EQ(country.GetLoans().size(), 1u);
    EXPECT_EQ(country.GetLoans().front()->GetAmount(), 150);
    CFixedPoint land, naval;
    country.GetLandMaintenance(land);
    country.GetNavalMaintenance(naval);
    EXPECT_EQ(land.GetRaw(), 500);
    // The order asked for 2.000. The bound is applied when the command executes, so orders from
    // the country itself are limited as well.
    EXPECT_EQ(naval.GetRaw(), 1'000);
    // The order is given a loan that must still be in the list when the session runs it. The list
    // is only seen empty after the next Update.
    country.PayLoan(*country.GetLoans().front());
    session.Update();
    EXPECT_TRUE(country.GetLoans().empty());
    // The orders of the country's own month and day travel as the same commands.
    EXPECT_TRUE(PostEconomicOrder(country, {EEconomicOrder::TakeBankLoan}));
    session.Update();
    ASSERT_EQ(country.GetLoans().size(), 1u);
    // The loan is handed over as a pointer into the country's list, which the assertion before has
    // shown to hold one entry.
    EXPECT_TRUE(PostEconomicOrder(country, {EEconomicOrder::PayLoan, country.GetLoans().front().get()}));
    session.Update();
    EXPECT_TRUE(country.GetLoans().empty());
    country.SetIdler(nullptr);
}

// Merchants and centres of trade in the trade world (AAA owns 1 and 2, BBB 3, CCC 4).
class EconomicTradeCommands : public CTradeWorld {
protected:
    // The base builds the world first, as the countries must exist before they can be given money.
    // With 500 each, a merchant's cost does not stand in the way unless a test lowers the
    // treasury.
    void SetUp() override {
        CTradeWorld::SetUp();
        for (int32_t index = 1; index <= 3; ++index) Country(index).SetTreasury(CFixedPoint(500));
    }
};

// Everything a merchant needs apart from place and pool is set up before the table: the centre,
// its attached provinces, the discovery of the province, a technology with merchants and an open
// market. A refused row then fails for the reason it names.
TEST_F(EconomicTradeCommands, AMerchantNeedsARealCentreAWholeMerchantAndTheMoney) {
    CCenterOfTrade& centre = Trade().CreateCenterOfTrade(Province(1), false);
    Trade().AttachAllProvinces();
    Province(1).Discover(Tag(1), CZAMDate(), false, false);
    CCountry& country = Country(1);
    CTechnology merchants(0);
    merchants.Read(*database_test::ReaderOver("level.txt", "merchants = yes"));
    country.GetTechnologyStatus().Merge(merchants);
    AddRelation(KEYWORD_OPEN_MARKET, Tag(1), Tag(1));
    struct Case {
        const char* what;
        int32_t location, pool;
        bool valid;
    };
    // A pool of 999 is 0.999 of a merchant, one thousandth short of a whole one. The valid row
    // stands last because it is the one that changes the centre.
    for (const Case& c : std::initializer_list<Case>{
             {"no merchant in the pool", 1, 999, false},
             {"no centre in the province", 2, 2'000, false},
             {"province 0", 0, 2'000, false},
             {"below the provinces", -1, 2'000, false},
             {"beyond the provinces", INT_MAX, 2'000, false},
             {"a merchant to the centre", 1, 2'000, true},
         }) {
        country.SetPool(POOL_MERCHANTS, CFixedPoint::FromRaw(c.pool));
        CSendMerchantCommand command(Tag(1), c.location);
        EXPECT_EQ(RunIfValid(command), c.valid) << c.what;
    }
    CFixedPoint cost;
    country.GetMerchantCost(cost, centre);
    ASSERT_EQ(Merchant(centre, 1).GetEnroute().GetCount(), 1);
    CZAMDate arrival = GetCurrentGameState().GetCurrentDate();
    arrival.AddDays(country.GetMerchantTravelDays(centre));
    // The merchant is not in the centre at once. He is queued with a date of today plus the travel
    // days, and that date is compared.
    EXPECT_EQ(Merchant(centre, 1).GetEnroute().GetHead()->value->GetDate().ToString(), arrival.ToString());
    // The pool was set to 2.000 for the last row, and sending one merchant takes 1.000 from it.
    EXPECT_EQ(country.GetPool(POOL_MERCHANTS).GetRaw(), 1'000);
    EXPECT_EQ(country.GetLedger().GetThisMonthExpense()[8], cost);
    // While random logging is on, the sending is logged.
    CLogRecorder log;
    SetRandomLogging(true);
    CSendMerchantCommand logged(Tag(1), 1);
    EXPECT_TRUE(RunIfValid(logged));
    // The logging switch is global, so it is turned off again as soon as the one command has run.
    SetRandomLogging(false);
    EXPECT_TRUE(log.Contains(LOG_RANDOM, "Sending merchant from " + Tag(1).GetName() + " to " + Province(1).GetName() +
                                             " on 1450.3.4 arriving after " +
                                             std::to_string(country.GetMerchantTravelDays(centre))));
    // Without the money for the cost, nothing goes.
    country.SetTreasury(cost - CFixedPoint::FromRaw(1));
    CSendMerchantCommand poor(Tag(1), 1);
    EXPECT_FALSE(RunIfValid(poor));
}

TEST_F(EconomicTradeCommands, APriorityIsSetOnlyInARealCentre) {
    CCenterOfTrade& centre = Trade().CreateCenterOfTrade(Province(3), false);
    CRecordingScreen idler;
    Country(2).SetIdler(&idler);
    struct Case {
        int32_t location, controller;
        bool valid;
        int32_t refreshes;
    };
    // The refresh count is a running total. The human's order brings it to 1, the computer's valid
    // order adds none, and neither do the refused ones. The row with -3 shows that the sign is not
    // dropped to reach the real centre in 3.
    for (const Case& c : std::initializer_list<Case>{{3, CONTROLLER_LOCAL_HUMAN, true, 1},
                                                     {3, CONTROLLER_COMPUTER, true, 1},
                                                     {2, CONTROLLER_LOCAL_HUMAN, false, 1},
                                                     {-3, CONTROLLER_LOCAL_HUMAN, false, 1},
                                                     {INT_MIN, CONTROLLER_LOCAL_HUMAN, false, 1}}) {
        GetCurrentGameState().SetController(Tag(2), c.controller);
        // Adding the controller gives the two valid orders different priorities, so the value left
        // at the end tells which of them was applied last.
        CChangePriorityInCotCommand command(Tag(2), c.location, 5 + c.controller);
        EXPECT_EQ(RunIfValid(command), c.valid) << c.location;
        EXPECT_EQ(idler.ledgerRefreshes, c.refreshes) << c.location;
    }
    EXPECT_EQ(Merchant(centre, 2).GetPriority(), 5);  // the computer's order came last
    Country(2).SetIdler(nullptr);
}

TEST_F(EconomicTradeCommands, CentresAreFoundedAndAbolishedOnlyInProvincesOfTheMap) {
    // 0 and -1 lie just below the first province, and the two extremes would upset any index
    // arithmetic done before the range is checked.
    for (int32_t location : {0, -1, INT_MAX, INT_MIN}) {
        CCreateCoTCommand create(Tag(1), location);
        CDestroyCoTCommand destroy(Tag(1), location);
        EXPECT_FALSE(create.IsValid()) << location;
        EXPECT_FALSE(destroy.IsValid()) << location;
    }
}

TEST_F(EconomicTradeCommands, AFoundedCentreCostsItsDefineAndAnAbolishedOnePrestige) {
    CCountry& country = Country(1);
    // Money, city size and a human controller are all in place before the command is built, so
    // founding is not refused for want of one of them.
    country.SetTreasury(CFixedPoint(2'000));
    Province(1).SetCitySize(CFixedPoint(2'000), false, false);
    CRecordingScreen idler;
    country.SetIdler(&idler);
    GetCurrentGameState().SetController(Tag(1), CONTROLLER_LOCAL_HUMAN);
    const CDefines& defines = CDefines::GetInstance();
    CCreateCoTCommand create(Tag(1), 1);
    ASSERT_TRUE(RunIfValid(create));
    const CCenterOfTrade* centre = Trade().FindCenterAt(Province(1));
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(Province(2).GetCenterOfTrade(), centre);  // the provinces were attached again
    // The founding is booked under the same expense category as the sending of a merchant. Nothing
    // else was spent this month, so the entry equals the define exactly.
    EXPECT_EQ(country.GetLedger().GetThisMonthExpense()[8], defines.GetEconomy(30));
    EXPECT_FALSE(create.IsValid());  // the province holds a centre now
    // Another country may not abolish it.
    EXPECT_FALSE(CDestroyCoTCommand(Tag(2), 1).IsValid());
    CDestroyCoTCommand destroy(Tag(1), 1);
    ASSERT_TRUE(RunIfValid(destroy));
    EXPECT_EQ(Trade().FindCenterAt(Province(1)), nullptr);
    // Prestige starts at 0 here, so after the abolition it is simply the define with its sign
    // turned.
    EXPECT_EQ(country.GetPrestige(), -defines.GetEconomy(31));
    // One refresh for the founding and one for the abolition. The validity checks in between do
    // not run anything and add none.
    EXPECT_EQ(idler.ledgerRefreshes, 2);
    country.SetIdler(nullptr);
}

}  // namespace
