// Small plain records of the persistence layer: the object id that readers and writers carry as an
// id block, and the process memory counter with which loading steps report the memory they used.
#pragma once

#include <cstdint>

// An object id: (type, id). Types up to 4712 are data ids, larger types run-time ids made by a
// machine; (0, 0) is no id.
struct SObjectId {
    uint32_t type = 0;
    uint32_t id = 0;
    bool operator==(const SObjectId&) const = default;
};

// The figures of the process's memory that the counter uses, in bytes (wrapping at 32 bits).
struct SProcessMemoryCounters {
    uint32_t workingSetSize = 0;      // resident memory now
    uint32_t peakWorkingSetSize = 0;  // the largest resident memory so far
};

// The process's memory figures now; zeros when the system does not tell them.
SProcessMemoryCounters SampleProcessMemory();
// The growth of the working set from start to current, in unsigned 32-bit arithmetic (a working set
// that shrank gives a value close to 2^32).
uint32_t WorkingSetGrowth(const SProcessMemoryCounters& start, const SProcessMemoryCounters& current);
// The process's current working set in KB.
float GetWorkingSetKB();

// Measures how much the working set grew since a start sample.
class CMemoryCounter {
public:
    // Takes the start sample.
    void GetProcessMemoryCounters();
    // Takes a current sample, stores the growth since the start sample and returns it in KB.
    float GetWorkingSetGrowthKB();
    // The growth stored by the last GetWorkingSetGrowthKB, in KB.
    float GetLastGrowthKB() const;

private:
    SProcessMemoryCounters m_start;
    SProcessMemoryCounters m_current;
    uint32_t m_growth = 0;
};
