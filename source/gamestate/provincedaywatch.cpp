// The provinces whose daily step may change something.
#include "gamestate/provincedaywatch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>

// Keeps one awake bit per province and a min-heap of timed wake-ups. Begin opens a day: it makes
// all provinces awake when the count changed or the date went back, then pops the alarms that are
// due. SleepUntil leaves older alarms in the heap, and Begin discards one that no longer equals
// the province's entry in m_wakeDays.
void CProvinceDayWatch::Begin(int32_t provinces, uint64_t today, int64_t day) {
    if (provinces != m_count || today < m_lastDay) {
        m_count = provinces < 0 ? 0 : provinces;
        m_words.assign((static_cast<size_t>(m_count) + 63) / 64, ~uint64_t{0});
        m_wakeDays.assign(static_cast<size_t>(m_count), INT64_MAX);
        m_alarms.clear();
    }
    m_lastDay = today;
    while (!m_alarms.empty() && m_alarms.front().first <= day) {
        const auto [wakeDay, id] = m_alarms.front();
        std::pop_heap(m_alarms.begin(), m_alarms.end(), std::greater<>());
        m_alarms.pop_back();
        int64_t& latest = m_wakeDays[static_cast<size_t>(id)];
        // A province put to sleep until 10 and then until 20 has two alarms; the one for 10 finds
        // 20 here and is dropped.
        if (latest != wakeDay) continue;
        latest = INT64_MAX;
        Wake(id);
    }
}

void CProvinceDayWatch::SleepUntil(int32_t id, int64_t until, int64_t day) {
    if (id < 0 || id >= m_count || until <= day) return;
    m_words[static_cast<size_t>(id) / 64] &= ~(uint64_t{1} << (id % 64));
    int64_t& latest = m_wakeDays[static_cast<size_t>(id)];
    if (latest == until) return;  // its alarm is set already
    latest = until;
    if (until == INT64_MAX) return;
    m_alarms.emplace_back(until, id);
    std::push_heap(m_alarms.begin(), m_alarms.end(), std::greater<>());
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
    // Begin sets whole words, so with 100 provinces bits 100 to 127 are set too and must not come
    // back as ids.
    return found < m_count ? found : m_count;
}
