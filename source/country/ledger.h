// A country's book of money movements: 14 income and 25 expense categories for this month, last
// month, this year and last year. The book only records; the treasury is the country's. Saved inside
// the country under "ledger": the eight tables as blocks of fixed values and last month's two totals;
// last year's totals are sums of their tables, recomputed after reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "definitions/fixedpoint.h"
#include "persist/persistent.h"

// Income categories that the provinces book.
enum : int32_t { INCOME_TRADE = 1, INCOME_GOLD = 3, INCOME_BLOCKADE = 10 };

class CLedger : public CPersistent {
public:
    static constexpr int32_t IncomeCount = 14;
    static constexpr int32_t ExpenseCount = 25;

    // Every table at its length, all zeros (the month change run once).
    CLedger();

    // All entries and totals back to 0; the tables keep their lengths.
    void Reset();

    // The eight tables, then "lastmonthincome" and "lastmonthexpense".
    void WriteContents(CWriter& writer) const override;
    // A table key fills its table from index 0 on (extra values dropped, missing ones kept); the two
    // totals read one value each; any other key is logged and passed over with its whole value.
    void HandleToken(CReader& reader, int32_t kind) override;
    // Last year's totals as the sums of their tables.
    void PostRead() override;

    // Records an amount under its category (income 0..13, expense 0..24) in this month's and this
    // year's tables. A category outside its range is refused with an error line; nothing is recorded.
    void AddIncome(int32_t category, CFixedPoint amount);
    void AddExpense(int32_t category, CFixedPoint amount);

    // The month change: this month's tables become last month's (with their totals) and start again
    // at 0.
    void NewMonth();
    // The year change: this year's tables become last year's (with their totals); this year's and
    // this month's tables start again at 0.
    void NewYear();

    // The localised text of a category's key; the text of "NONE" for an index outside the table.
    static std::string GetIncomeName(int32_t category);
    static std::string GetExpenseName(int32_t category);

    // One category of this year's income; 0 outside the table.
    CFixedPoint GetThisYearIncome(int32_t category) const;
    // The sums of this year's income and expense tables, in index order; written to out and returned.
    CFixedPoint GetThisYearIncomeTotal(CFixedPoint& out) const;
    CFixedPoint GetThisYearExpenseTotal(CFixedPoint& out) const;

    const std::vector<CFixedPoint>& GetThisYearIncome() const { return m_income; }
    const std::vector<CFixedPoint>& GetThisYearExpense() const { return m_expense; }
    const std::vector<CFixedPoint>& GetThisMonthIncome() const { return m_thisMonthIncome; }
    const std::vector<CFixedPoint>& GetThisMonthExpense() const { return m_thisMonthExpense; }
    const std::vector<CFixedPoint>& GetLastMonthIncome() const { return m_lastMonthIncome; }
    const std::vector<CFixedPoint>& GetLastMonthExpense() const { return m_lastMonthExpense; }
    const std::vector<CFixedPoint>& GetLastYearIncome() const { return m_lastYearIncome; }
    const std::vector<CFixedPoint>& GetLastYearExpense() const { return m_lastYearExpense; }
    CFixedPoint GetLastYearIncomeTotal() const { return m_lastYearIncomeTotal; }
    CFixedPoint GetLastYearExpenseTotal() const { return m_lastYearExpenseTotal; }
    CFixedPoint GetLastMonthIncomeTotal() const { return m_lastMonthIncomeTotal; }
    CFixedPoint GetLastMonthExpenseTotal() const { return m_lastMonthExpenseTotal; }

private:
    std::vector<CFixedPoint> m_lastMonthIncome;
    std::vector<CFixedPoint> m_lastMonthExpense;
    std::vector<CFixedPoint> m_thisMonthIncome;
    std::vector<CFixedPoint> m_thisMonthExpense;
    std::vector<CFixedPoint> m_lastYearIncome;
    std::vector<CFixedPoint> m_lastYearExpense;
    std::vector<CFixedPoint> m_income;
    std::vector<CFixedPoint> m_expense;
    CFixedPoint m_lastYearIncomeTotal;
    CFixedPoint m_lastYearExpenseTotal;
    CFixedPoint m_lastMonthIncomeTotal;
    CFixedPoint m_lastMonthExpenseTotal;
};

// The fixed-point list form: in text the line "key={", one line of every value followed by a blank,
// then "}" at the key's indentation; in binary the values only. Nothing at all for an empty list.
void WriteFixedList(CWriter& writer, int32_t key, const std::vector<CFixedPoint>& values);
