// Loans: registered once, under the id read, whatever keys come before it; a new loan due months after
// today under the id it travels with; the reading of careless values; the saved block read back
// unchanged.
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

TEST_F(Loan, CarelessValuesReadAsTheirLeadingDigits) {
    struct Case { const char* text; const char* lender; bool bank; int32_t interest; int32_t amount; };
    for (const Case& c : {Case{"lender = \"XXX\" interest = 7.5 amount = abc", "XXX", true, 7, 0},
                          Case{"lender = \"---\" interest = -3 amount = 12ducats", "---", true, -3, 12},
                          Case{"lender = \"ZZZ\" interest = 99999999999 amount = -99999999999", "---", true,
                               INT32_MAX, INT32_MIN},
                          Case{"lender = \"MER\" interest = { 5 } amount = 40", "MER", false, 0, 40}}) {
        CLoan loan;
        ReadFromText(loan, c.text);
        EXPECT_EQ(loan.GetLender().GetCode(), c.lender) << c.text;
        EXPECT_EQ(loan.IsBankLoan(), c.bank) << c.text;
        EXPECT_EQ(loan.GetInterest(), c.interest) << c.text;
        EXPECT_EQ(loan.GetAmount(), c.amount) << c.text;
        // No expiry date read: the loan keeps 1.1.1.
        EXPECT_EQ(loan.GetExpiryDate().ToString(), "1.1.1") << c.text;
    }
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
