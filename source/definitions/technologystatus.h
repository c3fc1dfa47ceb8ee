// The technology of one country: its level and its investment in every technology table, and the
// combined record (the base CTechnology) that holds the best of every value over every level reached.
//
// Level L of a table means that levels 0..L are reached. Investing adds to a table's investment; when
// it covers the cost of the next level, that level is reached (one per call), its values are merged
// into the record, and the surplus stays invested. The cost follows a fixed sequence of 64-bit
// products and quotients, each truncated toward zero, so every machine of a game computes the same.
//
// Saved as the country's "technology" block, one line per table: its name = { level investment }, as
// A={3 120.500}. Levels outside a table's levels are clamped with a log line; keys that name no table
// are passed over. After reading, Recalculate rebuilds the record.
#pragma once

#include <cstdint>
#include <vector>

#include "definitions/fixedpoint.h"
#include "definitions/technology.h"

class CCountry;
class CTechnologyTable;

class CTechnologyStatus : public CTechnology {
public:
    // Level 0 and investment 0 in every table that exists now; an empty record.
    explicit CTechnologyStatus(CCountry& country);

    // The table lines.
    void WriteContents(CWriter& writer) const override;
    // A table's name = { level investment }; any other key is passed over with its value.
    void HandleToken(CReader& reader, int32_t kind) override;

    // The level of the table (0 for a table the status has no entry for). Inline, as is the test of
    // the last level: the month's investments and rebuilds ask them for every table of every country.
    int32_t GetTableEntry(const CTechnologyTable& table) const {
        const int32_t entry = EntryOf(table);
        return entry < 0 ? 0 : m_levels[static_cast<size_t>(entry)];
    }
    // Sets the level, clamped to the table's levels (logged when it had to be); with record, the
    // change is also written into the country's history at today's date. The record is not
    // recomputed.
    void SetLevel(const CTechnologyTable& table, int32_t level, bool record);
    CFixedPoint GetInvestment(const CTechnologyTable& table) const;
    void SetInvestment(const CTechnologyTable& table, CFixedPoint investment);
    // True at the table's last level (and for a table without levels).
    bool IsAtMaxLevel(const CTechnologyTable& table) const { return GetTableEntry(table) >= table.GetLevelCount() - 1; }
    // The average year of level n of the table minus the current year (0 for no such level).
    int32_t GetYearsAhead(const CTechnologyTable& table, int32_t level) const;
    // The factor of the country's size: 0.500 up to 1 city, rising to 1.000 at 8 cities, then
    // + 0.100 per 8 cities more, at most 2.000.
    CFixedPoint GetSizeFactor() const;
    // The cost of advancing from the level (-1: the current one) to the next; 0 at the last level.
    CFixedPoint GetCost(const CTechnologyTable& table, int32_t level = -1) const;
    // Adds the amount (which may be negative); reaches one level when the investment covers the cost.
    // True when a level was reached.
    bool Invest(const CTechnologyTable& table, CFixedPoint amount);
    // The record rebuilt from level 0 to the current level of every table, in table order.
    void Recalculate();
    // Every level and investment 0 (the record stays).
    void ResetAll();
    // Every investment times the factor.
    void ScaleInvestments(CFixedPoint factor);

private:
    // The entry of the table in the vectors; -1 when the status has none.
    int32_t EntryOf(const CTechnologyTable& table) const {
        const int32_t index = table.GetIndex();
        return index >= 0 && static_cast<size_t>(index) < m_levels.size() ? index : -1;
    }
    // The level clamped to the table's levels, logged when it had to be.
    static int32_t ClampLevel(const CTechnologyTable& table, int32_t level);

    // What a table's cost is computed from; a level of -1 is no cost computed yet.
    struct SCostInputs {
        int64_t level = -1;
        int64_t year = 0;
        int64_t nextYear = 0;
        int64_t group = 0;
        int64_t sizeFactor = 0;
        int64_t modifiers = 0;
        int64_t ahead = 0;
        bool operator==(const SCostInputs&) const = default;
    };
    // The last cost computed for each table with its inputs, given again while they stay as they
    // were (never saved: it is a function of them).
    struct SKeptCost {
        SCostInputs inputs;
        CFixedPoint cost;
    };

    std::vector<int32_t> m_levels;
    std::vector<CFixedPoint> m_investments;
    mutable std::vector<SKeptCost> m_keptCosts;
    CCountry* m_country;
};
