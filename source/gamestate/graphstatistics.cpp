// The graph statistics and their saved form.
#include "gamestate/graphstatistics.h"

#include <algorithm>

#include "log/logstream.h"
#include "map/listreading.h"
#include "persist/keywordids.h"
#include "persist/reader.h"
#include "persist/writer.h"

// Keeps named series of yearly points and writes them to and reads them from a saved game. The
// series sit in a vector in the order they were added, and a map from name to position finds them.
// Series are only appended or all cleared together, so a stored position stays right even when the
// vector reallocates. The map is not saved: reading rebuilds it series by series.
void SGraphStatisticsItem::WriteContents(CWriter& writer) const {
    writer.WriteIntList(KEYWORD_LEDGER_DATA_Y, values);
    writer.WriteIntList(KEYWORD_LEDGER_DATA_X, years);
    writer.WriteString(KEYWORD_NAME, name);
}

void SGraphStatisticsItem::HandleToken(CReader& reader, int32_t kind) {
    switch (kind) {
    case KEYWORD_LEDGER_DATA_Y:
        // Values are appended, so a key repeated within one block extends the list.
        ReadIntList(reader, [this](int32_t value) { values.push_back(value); });
        break;
    case KEYWORD_LEDGER_DATA_X:
        ReadIntList(reader, [this](int32_t year) { years.push_back(year); });
        break;
    case KEYWORD_NAME:
        reader.ReadString(name);
        break;
    default:
        reader.SkipValue();
    }
}

void CGraphStatistics::AddPoint(const std::string& name, int32_t value, int32_t year) {
    auto found = m_index.find(name);
    if (found == m_index.end()) {
        // The size before the append is the new element's position: with two series held, the
        // third gets 2.
        found = m_index.emplace(name, m_items.size()).first;
        m_items.emplace_back().name = name;
    }
    SGraphStatisticsItem& item = m_items[found->second];
    // Both lists grow together, so index i in one matches index i in the other. A year given twice
    // makes two points.
    item.years.push_back(year);
    item.values.push_back(value);
}

void CGraphStatistics::Clear() {
    m_items.clear();
    m_index.clear();
}

const SGraphStatisticsItem* CGraphStatistics::FindItem(const std::string& name) const {
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_items[found->second];
}

const std::vector<int32_t>& CGraphStatistics::GetValues(const std::string& name) const {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::vector<int32_t> none;
    const SGraphStatisticsItem* item = FindItem(name);
    return item ? item->values : none;
}

const std::vector<int32_t>& CGraphStatistics::GetYears(const std::string& name) const {
    static const std::vector<int32_t> none;
    const SGraphStatisticsItem* item = FindItem(name);
    return item ? item->years : none;
}

void CGraphStatistics::WriteContents(CWriter& writer) const {
    for (const SGraphStatisticsItem& item : m_items) writer.WriteObject(KEYWORD_LEDGER_DATA, item);
}

void CGraphStatistics::HandleToken(CReader& reader, int32_t kind) {
    if (kind != KEYWORD_LEDGER_DATA) {
        reader.SkipValue();
        return;
    }
    SGraphStatisticsItem item;
    if (!reader.ReadBlock(item)) return;
    if (item.years.size() != item.values.size()) {
        // Every point is a year with its value: what has no partner is no point.
        LOG(LOG_ERROR) << "Statistics series \"" << item.name << "\" in " << reader.GetFileName() << " has "
                       << item.years.size() << " years for " << item.values.size() << " values: cut to the shorter"
                       << std::endl;
        // With 5 years and 3 values, both lists keep their first 3 entries.
        const size_t points = std::min(item.years.size(), item.values.size());
        item.years.resize(points);
        item.values.resize(points);
    }
    // Series held before reading started count too, so they win over loaded ones of the same name.
    if (m_index.contains(item.name)) {
        LOG(LOG_ERROR) << "Statistics series \"" << item.name << "\" in " << reader.GetFileName()
                       << " appears twice: the second is dropped" << std::endl;
        return;
    }
    // The index entry comes first, while size() is still the coming position and the name has not
    // been moved away.
    m_index.emplace(item.name, m_items.size());
    m_items.push_back(std::move(item));
}
