// The provinces whose daily step may change something. A province without constructions, held by its
// owner and not looted within the last half year has a day that changes nothing, and it stays so
// until one of those changes (or the date goes back): the province wakes itself on each such change,
// the daily walk visits the awake provinces in id order and lets those it leaves so fall asleep. A
// province whose constructions only move on at a later day (a per cent of progress, a completion)
// sleeps until that day's count: the walk's start wakes it then.
//
// Not saved and never read back: a new watch, a watch told to wake every province, and a watch that
// meets another province count or an earlier day than its last have every province awake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CProvinceDayWatch {
public:
    // Fits the watch to the province count and the day's stored date count (see above), then wakes
    // the provinces whose sleep ends at the day's whole-day count or before.
    void Begin(int32_t provinces, uint64_t today, int64_t day);
    void WakeAll() { m_count = -1; }
    // Ids outside the fitted count are passed over: the next Begin wakes every province then.
    void Wake(int32_t id) {
        if (id >= 0 && id < m_count) m_words[static_cast<size_t>(id) / 64] |= uint64_t{1} << (id % 64);
    }
    // Asleep until woken.
    void Sleep(int32_t id) { SleepUntil(id, INT64_MAX, 0); }
    // Asleep until woken or until a Begin at the whole-day count until or later; a count not after
    // the day changes nothing.
    void SleepUntil(int32_t id, int64_t until, int64_t day);
    bool IsAwake(int32_t id) const {
        return id >= 0 && id < m_count && (m_words[static_cast<size_t>(id) / 64] >> (id % 64) & 1) != 0;
    }
    // The first awake id at or after id; the province count when there is none.
    int32_t NextAwake(int32_t id) const;

private:
    std::vector<uint64_t> m_words;
    // Per province the day count its latest timed sleep ends at (INT64_MAX none), and the heap of
    // those ends, the earliest first; an end no longer the province's latest wakes nothing.
    std::vector<int64_t> m_wakeDays;
    std::vector<std::pair<int64_t, int32_t>> m_alarms;
    int32_t m_count = -1;
    uint64_t m_lastDay = 0;
};
