// Loans: registered once, under the id read, whatever keys come before it, and refused under an id in
// use; a new loan due months after today under the id it travels with; the reading of careless and
// hostile values; the saved block read back unchanged.
#include "country/loan.h"

#include <gtest/gtest.h>

#include <string>

#include "../definitions/definitionstestsupport.h"
#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "id/id.h"
#include "logrecorder.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

class Loan : public testing::Test {
protected:
    void SetUp() override {
        InitIdRegistry(0, 0);
        CCountryDatabase::GetInstance().AddCountry("MER");
    }
    void TearDown() override {
        DestroyCurrentGameState();
        CCountryDatabase::Release();
        ShutdownIdRegistry();
    }
};

TEST_F(Loan, RegistersOnceUnderTheIdItReads) {
    CLogRecorder log;
    CLoan loan;
    ReadFromText(loan, "wibble = { a = { b = 1 } }\nid = { id = 3 idtype = 40 }\nlender = \"MER\"\n"
                       "amount = 300\nmystery = 2\n");
    EXPECT_TRUE(loan.IsRegistered());
    EXPECT_EQ(CReferenceObject::FindById(40, 3), &loan);
    EXPECT_EQ(GetIdTableCount(false), 1u);
    EXPECT_EQ(loan.GetAmount(), 300);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown key 'wibble' in a loan"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown key 'mystery' in a loan"));
    // Without an id no other key registers a loan.
    CLoan unnamed;
    ReadFromText(unnamed, "lender = \"MER\"\nwibble = 1\ninterest = 4\n");
    EXPECT_FALSE(unnamed.IsRegistered());
    EXPECT_EQ(GetIdTableCount(false), 1u);
}

TEST_F(Loan, ANewLoanFallsDueMonthsFromTodayUnderItsId) {
    GetCurrentGameState().SetCurrentDate(CZAMDate(std::string("1450.11.4")));
    const CCountryTag lender = CCountryDatabase::GetInstance().FindTag("MER");
    CLoan loan(lender, SObjectId{40, 9}, 12, 500, 60, true);
    EXPECT_EQ(loan.GetExpiryDate().ToString(), "1455.11.4");
    EXPECT_EQ(CReferenceObject::FindById(40, 9), &loan);
    EXPECT_FALSE(loan.IsBankLoan());
    CLoan unregistered(CCountryTag(), SObjectId{40, 10}, 12, 500, 3, false);
    EXPECT_EQ(unregistered.GetExpiryDate().ToString(), "1451.2.4");
    EXPECT_EQ(CReferenceObject::FindById(40, 10), nullptr);
    EXPECT_TRUE(unregistered.IsBankLoan());
}

// Careless or hostile values: leading digits, and amounts and interests brought within their bounds
// (an amount beyond the fixed-point range would wrap into a loan that pays its borrower), logged.
TEST_F(Loan, CarelessValuesReadAsTheirLeadingDigitsWithinTheirBounds) {
    struct Case { const char* text; const char* lender; bool bank; int32_t interest; int32_t amount; bool logged; };
    for (const Case& c : {Case{"lender = \"XXX\" interest = 7.5 amount = abc", "XXX", true, 7, 0, false},
                          Case{"lender = \"---\" interest = -3 amount = 12ducats", "---", true, 0, 12, true},
                          Case{"lender = \"ZZZ\" interest = 99999999999 amount = -99999999999", "---", true,
                               CLoan::MaxInterest, 0, true},
                          Case{"lender = \"MER\" interest = 10 amount = 3000000", "MER", false, 10, CLoan::MaxAmount, true},
                          Case{"lender = \"MER\" interest = 1000 amount = 2147483", "MER", false, 1000, 2147483, false},
                          Case{"lender = \"MER\" interest = { 5 } amount = 40", "MER", false, 0, 40, false}}) {
        CLogRecorder log;
        CLoan loan;
        ReadFromText(loan, c.text);
        EXPECT_EQ(log.Contains(LOG_ERROR, "brought within"), c.logged) << c.text;
        EXPECT_EQ(loan.GetLender().GetCode(), c.lender) << c.text;
        EXPECT_EQ(loan.IsBankLoan(), c.bank) << c.text;
        EXPECT_EQ(loan.GetInterest(), c.interest) << c.text;
        EXPECT_EQ(loan.GetAmount(), c.amount) << c.text;
        // No expiry date read: the loan keeps 1.1.1.
        EXPECT_EQ(loan.GetExpiryDate().ToString(), "1.1.1") << c.text;
        // Twice the largest amount, as the daily update weighs a debt, stays within the range.
        EXPECT_GE(loan.GetDoubleValue().GetRaw(), loan.GetValue().GetRaw()) << c.text;
    }
}

// A loan whose id another object holds is refused, logged, and its borrower does not take it; the
// first keeps the id.
TEST_F(Loan, ASecondLoanWithAnIdInUseIsRefused) {
    CLoan first;
    ReadFromText(first, "id = { id = 5 idtype = 40 }\namount = 100\n");
    ASSERT_FALSE(first.IsRefused());
    CLogRecorder log;
    CLoan second;
    ReadFromText(second, "id = { id = 5 idtype = 40 }\namount = 900\n");
    EXPECT_TRUE(second.IsRefused());
    EXPECT_TRUE(log.Contains(LOG_ERROR, "A second loan with the id 5 40"));
    EXPECT_EQ(CReferenceObject::FindById(40, 5), &first);
}

TEST_F(Loan, ASavedLoanReadsBackUnchanged) {
    CLoan loan;
    ReadFromText(loan, "id = { id = 7 idtype = 40 }\nlender = \"MER\"\ninterest = 13\namount = 250\n"
                       "expiry_date = { year = 1460 month = 2 day = 14 }\n");
    const std::string first = WriteMembers(loan);
    CLoan copy;
    ReadFromText(copy, first);
    EXPECT_EQ(WriteMembers(copy), first);
    EXPECT_EQ(copy.GetExpiryDate().ToString(), "1460.3.15");
    EXPECT_EQ(copy.GetObjectId().id, 7u);
}

}  // namespace
