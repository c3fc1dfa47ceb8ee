// A list of provinces, each with a weight, from which one synchronised draw picks a province as if
// each stood in the list as often as its weight: the entry at (draw modulo the total weight). The
// cumulative weights are kept, so a large weight costs nothing and a pick is a binary search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CProvince;

class CWeightedProvinces {
public:
    // Appends the province; a weight below 1 is taken as 1.
    void Add(CProvince* province, int64_t weight);
    bool IsEmpty() const { return m_total == 0; }
    int64_t GetTotalWeight() const { return m_total; }
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    // The weight of the province at that position; 0 outside the list.
    int64_t GetWeight(size_t position) const;
    // The province at position (draw mod total weight) of the weighted list; none when empty.
    CProvince* Pick(int32_t draw) const;

private:
    std::vector<CProvince*> m_provinces;
    std::vector<int64_t> m_ends;  // the cumulative weight up to and including each province
    int64_t m_total = 0;
};
