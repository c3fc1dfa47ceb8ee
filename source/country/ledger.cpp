// The ledger of a country and its saved form.
#include "country/ledger.h"

#include "definitions/defines.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/token.h"
#include "persist/writer.h"

namespace {

CFixedPoint Sum(const std::vector<CFixedPoint>& values) {
    CFixedPoint total;
    for (const CFixedPoint& value : values) total += value;
    return total;
}

}  // namespace

void WriteFixedList(CWriter& writer, int32_t key, const std::vector<CFixedPoint>& values) {
    if (values.empty()) return;
    writer.WriteKey(key);
    writer.WriteKeyword(TOKEN_OPEN_BRACE);
    for (const CFixedPoint& value : values) {
        CToken token;
        if (writer.IsBinary()) token.SetInt(value.GetRaw());
        else token.SetFixed(value.GetRaw());
        writer.WriteToken(token);
        if (!writer.IsBinary()) writer.WriteKeyword(TOKEN_SPACE);
    }
    writer.WriteKeyword(TOKEN_CLOSE_BRACE);
    writer.WriteKeyword(TOKEN_NEWLINE);
}

CLedger::CLedger() {
    Reset();
}

void CLedger::Reset() {
    for (auto* table : {&m_income, &m_thisMonthIncome, &m_lastMonthIncome, &m_lastYearIncome})
        table->assign(IncomeCount, CFixedPoint());
    for (auto* table : {&m_expense, &m_thisMonthExpense, &m_lastMonthExpense, &m_lastYearExpense})
        table->assign(ExpenseCount, CFixedPoint());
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
        if (reader.ReadFixedPoint(raw)) m_lastMonthIncomeTotal.SetRaw(raw);
        break;
    case KEYWORD_LASTMONTHEXPENSE:
        if (reader.ReadFixedPoint(raw)) m_lastMonthExpenseTotal.SetRaw(raw);
        break;
    default: reader.SkipValue(); break;
    }
}

void CLedger::PostRead() {
    m_lastYearIncomeTotal = Sum(m_lastYearIncome);
    m_lastYearExpenseTotal = Sum(m_lastYearExpense);
}

void CLedger::RecordIncome(int32_t category, CFixedPoint amount) {
    if (category < 0 || category >= IncomeCount) return;
    m_thisMonthIncome[static_cast<size_t>(category)] += amount;
    m_income[static_cast<size_t>(category)] += amount;
}
