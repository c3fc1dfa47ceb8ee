// Yearly statistics for the ledger's graphs: a named set of series, one per country (named by its
// tag), each a list of (year, value) points. The game state keeps three (income, nation size,
// inflation), adds a point per country every year and saves them with the game as
//     <key> = { ledger_data = { ledger_data_y = { values } ledger_data_x = { years } name = "SWE" } ... }
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "persist/persistent.h"

// One series: the country's tag as its name, the years and the values, point by point.
struct SGraphStatisticsItem : public CPersistent {
    std::string name;
    std::vector<int32_t> years;
    std::vector<int32_t> values;

    void WriteContents(CWriter& writer) const override;
    // ledger_data_y, ledger_data_x and name; other keys are passed over.
    void HandleToken(CReader& reader, int32_t kind) override;
};

class CGraphStatistics : public CPersistent {
public:
    CGraphStatistics() = default;

    // Appends the point to the series of that name, made at the end when there is none.
    void AddPoint(const std::string& name, int32_t value, int32_t year);
    // No series.
    void Clear();

    const std::vector<SGraphStatisticsItem>& GetItems() const { return m_items; }
    // The series of that name; null when there is none.
    const SGraphStatisticsItem* FindItem(const std::string& name) const;
    // At least one series.
    bool HasData() const { return !m_items.empty(); }
    // The values and the years of the series of that name; empty lists for a name without a series
    // (never another country's graph).
    const std::vector<int32_t>& GetValues(const std::string& name) const;
    const std::vector<int32_t>& GetYears(const std::string& name) const;
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // One ledger_data block per series, in series order.
    void WriteContents(CWriter& writer) const override;
    // ledger_data adds a series; other keys are passed over. A series whose name is taken already is
    // dropped with an error line; one whose year and value lists differ in length is cut to the
    // shorter, with an error line.
    void HandleToken(CReader& reader, int32_t kind) override;

private:
    std::vector<SGraphStatisticsItem> m_items;
    std::map<std::string, size_t> m_index;
    std::string m_name;
};
