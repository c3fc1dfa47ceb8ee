// The ledger of a country: bookings, the month and year changes, the category texts and the saved form.
#include "country/ledger.h"

#include <algorithm>
#include <array>

#include "definitions/defines.h"
#include "definitions/definitiondatabase.h"
#include "log/logstream.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

// Keeps a country's bookings in parallel income and expense tables indexed by category; an
// accepted booking lands in the running month and the running year together. The month change
// shifts the month tables into last month's. The year change shifts the year tables into last
// year's and also empties the running month, so when both fall due the month change has to come
// first, or that month's figures are lost. Saving writes each table under its own key and reading
// fills them by key, after which PostRead rebuilds last year's totals, which are not saved.
constexpr std::array<const char*, CLedger::IncomeCount> IncomeKeys = {
    "INCOMETAX",  "INCOMETRADE", "INCOMEMANUFAC", "INCOMEGOLD", "INCOMEPROD",         "INCOMEVASSAL",     "INCOMELOAN",
    "INCOMEGIFT", "INCOMEEVENT", "INCOMESUBS",    "INCOMESOW",  "INCOMEEXPORTDUTIES", "INCOMEHARBORFEES", "INCOMEDTAX"};

// Categories 17 and 18 (wages and hiring of advisors) share their text.
constexpr std::array<const char*, CLedger::ExpenseCount> ExpenseKeys = {
    "EXPENSEAM",     "EXPENSEFM",       "EXPENSEARMY",  "EXPENSEFLEET",  "EXPENSEFORT",    "EXPENSECOL",
    "EXPENSETRA",    "EXPENSEMIS",      "EXPENSEMER",   "EXPENSESPIES",  "EXPENSERSR",     "EXPENSESTAB",
    "EXPENSEPE",     "EXPENSEMAN",      "EXPENSELOAN",  "EXPENSEINTEREST", "EXPENSEGIFT", "EXPENSECOURT",
    "EXPENSECOURT",  "EXPENSELEADERS",  "EXPENSEEVENTS", "EXPENSEBRIBES", "EXPENSEPEACE",   "EXPENSESUBS",
    "EXPENSEVASSAL"};

CFixedPoint Sum(const std::vector<CFixedPoint>& values) {
    CFixedPoint total;
    for (const CFixedPoint& value : values) total += value;
    return total;
}

// Moves every entry of `from` into `to` (adding it to the total) and clears it.
void MoveTable(std::vector<CFixedPoint>& from, std::vector<CFixedPoint>& to, CFixedPoint& total) {
    // The total still holds the sum of the month before, so it starts again from 0 rather than
    // growing with each change.
    total = CFixedPoint();
    // Runs over the length of `from` and indexes `to` unchecked: both tables must have the same
    // length, as the constructor gives each pair.
    for (size_t i = 0; i < from.size(); ++i) {
        to[i] = from[i];
        total += from[i];
        from[i] = CFixedPoint();
    }
}

// Adds the amount to the category's entry of this year's and this month's table; a category outside
// the tables is refused with an error line.
void Book(std::vector<CFixedPoint>& year, std::vector<CFixedPoint>& month, int32_t category, CFixedPoint amount,
          const char* kind) {
    // Only the year table's length is checked, so the month table must be just as long. With the
    // 14 income entries, category 13 passes while 14 and -1 are refused.
    if (category < 0 || static_cast<size_t>(category) >= year.size()) {
        LOG(LOG_ERROR) << "Ledger: " << kind << " of " << amount.ToString() << " under the unknown category "
                       << category << " refused" << std::endl;
        // Leaves before either table is touched, so month and year never disagree over a refused
        // amount.
        return;
    }
    // The amount goes in as given, with no check of its sign.
    year[static_cast<size_t>(category)] += amount;
    month[static_cast<size_t>(category)] += amount;
}

// The length is a template parameter because the two key lists differ, 14 against 25, and the
// range check has to follow the list passed in.
template <size_t N>
std::string CategoryName(const std::array<const char*, N>& keys, int32_t category) {
    const bool known = category >= 0 && static_cast<size_t>(category) < N;
    return LocalizeKey(OSTREL_TEXT_SOURCE, known ? keys[static_cast<size_t>(category)] : "NONE");
}

}  // namespace

void WriteFixedList(CWriter& writer, int32_t key, const std::vector<CFixedPoint>& values) {
    // Without a key in the save, reading leaves the table as it was.
    if (values.empty()) return;
    writer.WriteKey(key);
    writer.BeginBlock();
    writer.WriteIndent();
    for (const CFixedPoint& value : values) {
        CToken token;
        // Both forms carry the same raw thousandths: 1.5 is the integer 1500 in binary and a
        // fixed-point value in text.
        if (writer.IsBinary()) token.SetInt(value.GetRaw());
        else token.SetFixed(value.GetRaw());
        writer.WriteToken(token);
        if (!writer.IsBinary()) writer.WriteKeyword(TOKEN_SPACE);
    }
    writer.WriteKeyword(TOKEN_NEWLINE);
    writer.EndBlock();
}

CLedger::CLedger()
    : m_lastMonthIncome(IncomeCount), m_lastMonthExpense(ExpenseCount), m_thisMonthIncome(IncomeCount),
      m_thisMonthExpense(ExpenseCount), m_lastYearIncome(IncomeCount), m_lastYearExpense(ExpenseCount),
      m_income(IncomeCount), m_expense(ExpenseCount) {
    // Moves zeros onto zeros, and can run only because the initialisers have already given every
    // table its length.
    NewMonth();
    m_lastYearIncomeTotal = m_lastYearExpenseTotal = m_lastMonthIncomeTotal = m_lastMonthExpenseTotal = CFixedPoint();
}

void CLedger::Reset() {
    // Filled rather than cleared: the month and year changes index these tables without a check
    // and rely on their lengths.
    for (auto* table : {&m_income, &m_expense, &m_thisMonthIncome, &m_thisMonthExpense, &m_lastMonthIncome,
                        &m_lastMonthExpense, &m_lastYearIncome, &m_lastYearExpense})
        std::fill(table->begin(), table->end(), CFixedPoint());
    m_lastYearIncomeTotal = m_lastYearExpenseTotal = m_lastMonthIncomeTotal = m_lastMonthExpenseTotal = CFixedPoint();
}

void CLedger::WriteContents(CWriter& writer) const {
    WriteFixedList(writer, KEYWORD_INCOME, m_income);
    WriteFixedList(writer, KEYWORD_EXPENSE, m_expense);
    WriteFixedList(writer, KEYWORD_THISMONTHINCOME, m_thisMonthIncome);
    WriteFixedList(writer, KEYWORD_THISMONTHEXPENSE, m_thisMonthExpense);
    WriteFixedList(writer, KEYWORD_LASTMONTHINCOMETABLE, m_lastMonthIncome);
    WriteFixedList(writer, KEYWORD_LASTMONTHEXPENSETABLE, m_lastMonthExpense);
    WriteFixedList(writer, KEYWORD_LASTYEARINCOME, m_lastYearIncome);
    WriteFixedList(writer, KEYWORD_LASTYEAREXPENSE, m_lastYearExpense);
    // Last month's totals are saved because PostRead does not recompute them. Mind the key names:
    // LASTMONTHINCOME is a total and its table has a key of its own, while LASTYEARINCOME is the
    // table.
    writer.WriteFixed(KEYWORD_LASTMONTHINCOME, m_lastMonthIncomeTotal.GetRaw());
    writer.WriteFixed(KEYWORD_LASTMONTHEXPENSE, m_lastMonthExpenseTotal.GetRaw());
}

void CLedger::HandleToken(CReader& reader, int32_t kind) {
    int32_t raw = 0;
    switch (kind) {
    case KEYWORD_INCOME: ReadFixedList(reader, m_income); break;
    case KEYWORD_EXPENSE: ReadFixedList(reader, m_expense); break;
    case KEYWORD_THISMONTHINCOME: ReadFixedList(reader, m_thisMonthIncome); break;
    case KEYWORD_THISMONTHEXPENSE: ReadFixedList(reader, m_thisMonthExpense); break;
    case KEYWORD_LASTMONTHINCOMETABLE: ReadFixedList(reader, m_lastMonthIncome); break;
    case KEYWORD_LASTMONTHEXPENSETABLE: ReadFixedList(reader, m_lastMonthExpense); break;
    case KEYWORD_LASTYEARINCOME: ReadFixedList(reader, m_lastYearIncome); break;
    case KEYWORD_LASTYEAREXPENSE: ReadFixedList(reader, m_lastYearExpense); break;
    case KEYWORD_LASTMONTHINCOME:
        // A value that cannot be read leaves the total as it was.
        if (reader.ReadFixedPoint(raw)) m_lastMonthIncomeTotal.SetRaw(raw);
        break;
    case KEYWORD_LASTMONTHEXPENSE:
        if (reader.ReadFixedPoint(raw)) m_lastMonthExpenseTotal.SetRaw(raw);
        break;
    default:
        LOG(LOG_ERROR) << "Unknown key '" << reader.GetKey().GetText() << "' in a ledger, passed over, in file "
                       << reader.GetFileName() << " # " << reader.GetLine() << std::endl;
        // The value is consumed along with its key, so that reading goes on at the ledger's next
        // key.
        reader.SkipValue();
        break;
    }
}

// Has to run once the tables are in. A last-year table absent from the save of a new ledger is
// still all zeros and gives a total of 0.
void CLedger::PostRead() {
    m_lastYearIncomeTotal = Sum(m_lastYearIncome);
    m_lastYearExpenseTotal = Sum(m_lastYearExpense);
}

void CLedger::AddIncome(int32_t category, CFixedPoint amount) {
    Book(m_income, m_thisMonthIncome, category, amount, "income");
}

void CLedger::AddExpense(int32_t category, CFixedPoint amount) {
    Book(m_expense, m_thisMonthExpense, category, amount, "expense");
}

// This year's tables are not touched. After 5 is booked under category 3, the change leaves 5 in
// last month's entry, 0 in this month's and still 5 in this year's.
void CLedger::NewMonth() {
    MoveTable(m_thisMonthExpense, m_lastMonthExpense, m_lastMonthExpenseTotal);
    MoveTable(m_thisMonthIncome, m_lastMonthIncome, m_lastMonthIncomeTotal);
}

void CLedger::NewYear() {
    m_lastYearIncomeTotal = m_lastYearExpenseTotal = CFixedPoint();
    // Copies and sums in one pass; income and expense need separate loops because their lengths
    // differ.
    for (size_t i = 0; i < m_income.size(); ++i) {
        m_lastYearIncome[i] = m_income[i];
        m_lastYearIncomeTotal += m_income[i];
    }
    for (size_t i = 0; i < m_expense.size(); ++i) {
        m_lastYearExpense[i] = m_expense[i];
        m_lastYearExpenseTotal += m_expense[i];
    }
    // Clearing waits until both copies are done. Last month's tables and totals are left alone, so
    // they can still be read after the turn of the year.
    for (auto* table : {&m_expense, &m_thisMonthExpense, &m_income, &m_thisMonthIncome})
        std::fill(table->begin(), table->end(), CFixedPoint());
}

std::string CLedger::GetIncomeName(int32_t category) {
    return CategoryName(IncomeKeys, category);
}

std::string CLedger::GetExpenseName(int32_t category) {
    return CategoryName(ExpenseKeys, category);
}

CFixedPoint CLedger::GetThisYearIncome(int32_t category) const {
    // An unknown category quietly reads as 0 here, whereas booking under one logs an error.
    if (category < 0 || category >= IncomeCount) return CFixedPoint();
    return m_income[static_cast<size_t>(category)];
}

CFixedPoint CLedger::GetThisYearIncomeTotal(CFixedPoint& out) const {
    // Summed afresh at each call, as no running total of this year is stored; whatever `out` held
    // before is overwritten.
    out = Sum(m_income);
    return out;
}

CFixedPoint CLedger::GetThisYearExpenseTotal(CFixedPoint& out) const {
    out = Sum(m_expense);
    return out;
}
