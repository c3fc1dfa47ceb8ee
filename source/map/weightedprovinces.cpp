// The weighted pick of a province.
#include "map/weightedprovinces.h"

#include <algorithm>

void CWeightedProvinces::Add(CProvince* province, int64_t weight) {
    m_total += std::max<int64_t>(weight, 1);
    m_provinces.push_back(province);
    m_ends.push_back(m_total);
}

int64_t CWeightedProvinces::GetWeight(size_t position) const {
    if (position >= m_ends.size()) return 0;
    return m_ends[position] - (position == 0 ? 0 : m_ends[position - 1]);
}

CProvince* CWeightedProvinces::Pick(int32_t draw) const {
    if (m_total == 0) return nullptr;
    // A draw is never negative; were it, its remainder still falls inside the list.
    int64_t position = static_cast<int64_t>(draw) % m_total;
    if (position < 0) position += m_total;
    const auto end = std::upper_bound(m_ends.begin(), m_ends.end(), position);
    return m_provinces[static_cast<size_t>(end - m_ends.begin())];
}
