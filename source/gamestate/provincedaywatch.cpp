// The provinces whose daily step may change something.
#include "gamestate/provincedaywatch.h"

#include <bit>
#include <cstddef>

void CProvinceDayWatch::Begin(int32_t provinces, uint64_t today) {
    if (provinces != m_count || today < m_lastDay) {
        m_count = provinces < 0 ? 0 : provinces;
        m_words.assign((static_cast<size_t>(m_count) + 63) / 64, ~uint64_t{0});
    }
    m_lastDay = today;
}

int32_t CProvinceDayWatch::NextAwake(int32_t id) const {
    if (id < 0) id = 0;
    if (id >= m_count) return m_count;
    size_t word = static_cast<size_t>(id) / 64;
    uint64_t bits = m_words[word] & (~uint64_t{0} << (id % 64));
    while (bits == 0) {
        if (++word >= m_words.size()) return m_count;
        bits = m_words[word];
    }
    const int32_t found = static_cast<int32_t>(word * 64) + std::countr_zero(bits);
    return found < m_count ? found : m_count;
}
