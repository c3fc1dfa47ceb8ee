// The ledger: its eight tables of zeros, bookings through the month and year changes, bookings under
// a category outside the tables refused, the category texts of the sample world, and the saved block
// read back unchanged, also from careless input.
#include "country/ledger.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "../definitions/definitionstestsupport.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "logrecorder.h"
#include "persist/binarylexer.h"
#include "persist/reader.h"
#include "persist/writer.h"
#include "testsupport.h"
#include "text/textdatabase.h"

using definitions_test::ReadFromText;
using definitions_test::WriteMembers;

namespace {

// The tests book raw thousandths with AddIncome and AddExpense, move them on with NewMonth and
// NewYear, and check the tables through the getters or as one text through WriteMembers. A booking
// counts in this month and this year at once, and the two changes then pass each period's figures
// to its "last" tables. The order of the calls therefore decides where an amount ends up. The
// saving tests write a ledger, read it into a second one and compare the texts of both, which
// covers what the single checks leave out.
CFixedPoint Fixed(int32_t raw) {
    return CFixedPoint::FromRaw(raw);
}

// The eight tables in their saved order.
std::vector<const std::vector<CFixedPoint>*> Tables(const CLedger& ledger) {
    // These point at the ledger's own tables, so the ledger must outlive the list, and a table can
    // be recognised by its address.
    return {&ledger.GetThisYearIncome(),   &ledger.GetThisYearExpense(),  &ledger.GetThisMonthIncome(),
            &ledger.GetThisMonthExpense(), &ledger.GetLastMonthIncome(),  &ledger.GetLastMonthExpense(),
            &ledger.GetLastYearIncome(),   &ledger.GetLastYearExpense()};
}

void ExpectAllZeros(const CLedger& ledger) {
    // The sizes follow the order of Tables: 14 income and 25 expense categories in turn. A wrong
    // size ends this helper at once, before its values are looked at, but the calling test goes
    // on.
    const std::vector<size_t> sizes = {14, 25, 14, 25, 14, 25, 14, 25};
    const auto tables = Tables(ledger);
    for (size_t t = 0; t < tables.size(); ++t) {
        ASSERT_EQ(tables[t]->size(), sizes[t]) << "table " << t;
        for (const CFixedPoint& value : *tables[t]) EXPECT_EQ(value, CFixedPoint()) << "table " << t;
    }
    for (CFixedPoint total : {ledger.GetLastMonthIncomeTotal(), ledger.GetLastMonthExpenseTotal(),
                              ledger.GetLastYearIncomeTotal(), ledger.GetLastYearExpenseTotal()})
        EXPECT_EQ(total, CFixedPoint());
}

TEST(Ledger, ANewOrResetLedgerHoldsEightTablesOfZeros) {
    CLedger ledger;
    ExpectAllZeros(ledger);
    // These steps leave figures in last month, this month and last year before Reset, so the
    // second check would fail if Reset cleared only the current tables.
    ledger.AddIncome(3, Fixed(1'500));
    ledger.AddExpense(24, Fixed(700));
    ledger.NewMonth();
    ledger.AddIncome(0, Fixed(10));
    ledger.NewYear();
    ledger.Reset();
    ExpectAllZeros(ledger);
}

TEST(Ledger, BookingsMoveWithTheMonthAndTheYear) {
    CLedger ledger;
    ledger.AddIncome(0, Fixed(4'000));
    ledger.AddIncome(0, Fixed(1'000));
    ledger.AddExpense(17, Fixed(250));
    EXPECT_EQ(ledger.GetThisMonthIncome()[0], Fixed(5'000));
    EXPECT_EQ(ledger.GetThisYearIncome(0), Fixed(5'000));
    EXPECT_EQ(ledger.GetThisYearExpense()[17], Fixed(250));

    ledger.NewMonth();
    EXPECT_EQ(ledger.GetThisMonthIncome()[0], CFixedPoint());
    EXPECT_EQ(ledger.GetLastMonthIncome()[0], Fixed(5'000));
    EXPECT_EQ(ledger.GetLastMonthIncomeTotal(), Fixed(5'000));
    EXPECT_EQ(ledger.GetLastMonthExpenseTotal(), Fixed(250));
    // The month change empties this month's table but leaves the year's sum standing.
    EXPECT_EQ(ledger.GetThisYearIncome(0), Fixed(5'000));

    // The first day of a year: the month change first, then the direct tax, then the year change.
    ledger.AddIncome(2, Fixed(600));
    ledger.NewMonth();
    ledger.AddIncome(13, Fixed(900));
    CFixedPoint income, expense;
    // The total is both returned and written to the argument: 5.000 + 0.600 + 0.900 = 6.500.
    EXPECT_EQ(ledger.GetThisYearIncomeTotal(income), Fixed(6'500));
    EXPECT_EQ(income, Fixed(6'500));
    EXPECT_EQ(ledger.GetThisYearExpenseTotal(expense), Fixed(250));
    ledger.NewYear();
    // The direct tax stands in last year's table only.
    const auto tables = Tables(ledger);
    // Index 13 exists in the income and the expense tables alike, so one loop can check them all.
    // This month's income is among them: the 0.900 was booked after NewMonth, so NewYear has to
    // clear it there too, or it would turn up in January's figures.
    for (size_t t = 0; t < tables.size(); ++t) {
        if (tables[t] != &ledger.GetLastYearIncome()) {
            EXPECT_EQ((*tables[t])[13], CFixedPoint()) << "table " << t;
        }
    }
    EXPECT_EQ(ledger.GetLastYearIncome()[13], Fixed(900));
    EXPECT_EQ(ledger.GetLastYearIncomeTotal(), Fixed(6'500));
    EXPECT_EQ(ledger.GetLastYearExpenseTotal(), Fixed(250));
    EXPECT_EQ(ledger.GetThisYearIncomeTotal(income), CFixedPoint());
    // Last month's table still shows the month that ended before the year.
    EXPECT_EQ(ledger.GetLastMonthIncome()[2], Fixed(600));
}

TEST(Ledger, ABookingOutsideItsTableIsRefusedWithALine) {
    CLedger ledger;
    // The whole state as text, so that a refused booking which changed a table or a total anywhere
    // would show in the comparison below.
    const std::string before = WriteMembers(ledger);
    CLogRecorder log;
    struct Case { bool income; int32_t category; };
    // The valid categories are 0 to 13 for income and 0 to 24 for expense. The cases take the
    // first value outside at each end, and the extremes of the type.
    for (const Case& c : {Case{true, -1}, Case{true, 14}, Case{true, INT32_MIN}, Case{true, INT32_MAX},
                          Case{false, -1}, Case{false, 25}, Case{false, INT32_MAX}}) {
        if (c.income) ledger.AddIncome(c.category, Fixed(1'000));
        else ledger.AddExpense(c.category, Fixed(1'000));
    }
    EXPECT_EQ(WriteMembers(ledger), before);
    EXPECT_EQ(log.Lines(LOG_ERROR),
              (std::vector<std::string>{"Ledger: income of 1.000 under the unknown category -1 refused\n",
                                        "Ledger: income of 1.000 under the unknown category 14 refused\n",
                                        "Ledger: income of 1.000 under the unknown category -2147483648 refused\n",
                                        "Ledger: income of 1.000 under the unknown category 2147483647 refused\n",
                                        "Ledger: expense of 1.000 under the unknown category -1 refused\n",
                                        "Ledger: expense of 1.000 under the unknown category 25 refused\n",
                                        "Ledger: expense of 1.000 under the unknown category 2147483647 refused\n"}));
    // Reading a category outside the table gives zero and not whatever lies beside it.
    EXPECT_EQ(ledger.GetThisYearIncome(14), CFixedPoint());
    EXPECT_EQ(ledger.GetThisYearIncome(-1), CFixedPoint());
}

TEST(Ledger, CategoryNamesComeFromTheSampleTexts) {
    const std::string table = ReadTestFile(std::string(OSTREL_DATA) + "/localisation/ledger.csv");
    InitTextDatabase(CMemoryBuffer(table.data(), table.size()), 1);
    struct Case { bool income; int32_t category; const char* text; };
    // "None" is the answer outside the range. The expenses 17 and 18 are two categories that share
    // one text, so a name does not identify its category.
    for (const Case& c : {Case{true, 0, "Taxes"}, Case{true, 13, "Direct tax"}, Case{true, 14, "None"},
                          Case{true, -1, "None"}, Case{false, 17, "Court"}, Case{false, 18, "Court"},
                          Case{false, 24, "Tribute to the overlord"}, Case{false, 25, "None"},
                          Case{false, INT32_MIN, "None"}}) {
        EXPECT_EQ(c.income ? CLedger::GetIncomeName(c.category) : CLedger::GetExpenseName(c.category), c.text)
            << c.category;
    }
    // Every category has its own row in the sample world.
    for (int32_t category = 0; category < CLedger::IncomeCount; ++category)
        EXPECT_NE(CLedger::GetIncomeName(category), "None") << category;
    for (int32_t category = 0; category < CLedger::ExpenseCount; ++category)
        EXPECT_NE(CLedger::GetExpenseName(category), "None") << category;
    // The text database is shared by the whole program, so it is taken away again and later tests
    // do not depend on these names.
    SetTextDatabase(nullptr);
}

TEST(Ledger, ASavedLedgerReadsBackUnchanged) {
    CLedger ledger;
    ledger.AddIncome(1, Fixed(1'250));
    // A negative expense shows that the sign survives the text form.
    ledger.AddExpense(15, Fixed(-3'000));
    ledger.NewMonth();
    // Booked after the month change, so the two totals differ: last year's income is 1.250 + 0.400
    // = 1.650, while last month's stays at 1.250.
    ledger.AddIncome(13, Fixed(400));
    ledger.NewYear();
    ledger.AddIncome(6, Fixed(70));
    ledger.AddExpense(0, Fixed(2'147'483));
    const std::string first = WriteMembers(ledger);
    CLedger copy;
    ReadFromText(copy, first);
    EXPECT_EQ(WriteMembers(copy), first);
    // Last year's totals are sums of their tables; last month's are the saved values.
    EXPECT_EQ(copy.GetLastYearIncomeTotal(), Fixed(1'650));
    EXPECT_EQ(copy.GetLastYearExpenseTotal(), Fixed(-3'000));
    EXPECT_EQ(copy.GetLastMonthIncomeTotal(), Fixed(1'250));
}

TEST(Ledger, ABinaryLedgerReadsBackItsValues) {
    // A binary stream carries each table entry as its raw thousandths.
    CLedger ledger;
    ledger.AddIncome(0, Fixed(1'500));
    ledger.AddExpense(24, Fixed(-7));
    ledger.NewMonth();
    // The largest raw value must come through unchanged, just as the small negative one above
    // does.
    ledger.AddIncome(13, Fixed(2'147'483'647));
    CMemoryBuffer buffer;
    {
        // The inner block ends the writer before a reader is opened on the same buffer.
        CWriter writer(new CMemoryFile(&buffer, true, 0));
        ledger.WriteContents(writer);
    }
    CLedger copy;
    CReader reader(new CBinaryLexer(new CMemoryFile(&buffer, false, 0)), "UNNAMED_SESSION");
    copy.Read(reader);
    EXPECT_TRUE(reader.IsOk()) << reader.GetErrorText();
    EXPECT_EQ(WriteMembers(copy), WriteMembers(ledger));
    EXPECT_EQ(copy.GetLastMonthExpense()[24], Fixed(-7));
    EXPECT_EQ(copy.GetThisYearIncome(13), Fixed(2'147'483'647));
}

TEST(Ledger, CarelessBlocksSpoilOnlyTheirOwnItem) {
    CLedger ledger;
    // Fills all 14 entries with known values first, so that those the short list below leaves
    // alone can be told from zeros.
    ReadFromText(ledger, "income = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 }\n");
    CLogRecorder log;
    // The short list replaces only the first two entries, and of the 27 expenses the last two are
    // dropped. The unknown block holds keys that a ledger does know: if it were entered and not
    // skipped, the 99 would land in the first income entry. The last line shows that reading goes
    // on after the unknown keys.
    ReadFromText(ledger, "income = { 0.5 0.25 }\n"                                      // too short: the rest kept
                         "expense = { 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 }\n"
                         "mystery = { income = { 99 } lastmonthincome = 99 }\n"          // skipped whole
                         "wibble = 4\n"
                         "lastmonthincome = 2.5\n");
    std::vector<int32_t> income;
    for (const CFixedPoint& value : ledger.GetThisYearIncome()) income.push_back(value.GetRaw());
    EXPECT_EQ(income, (std::vector<int32_t>{500, 250, 3'000, 4'000, 5'000, 6'000, 7'000, 8'000, 9'000, 10'000,
                                            11'000, 12'000, 13'000, 14'000}));
    ASSERT_EQ(ledger.GetThisYearExpense().size(), 25u);
    EXPECT_EQ(ledger.GetThisYearExpense()[24], Fixed(25'000));
    EXPECT_EQ(ledger.GetLastMonthIncomeTotal(), Fixed(2'500));
    // Only the two unknown keys are logged as errors, in the order they were read. The lists of
    // the wrong length pass without an error line.
    const std::vector<std::string> lines = log.Lines(LOG_ERROR);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Unknown key 'mystery' in a ledger"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("Unknown key 'wibble' in a ledger"), std::string::npos) << lines[1];
}

}  // namespace
