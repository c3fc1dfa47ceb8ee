// The process memory counter, read from the process's status file of the proc file system.
#include "persist/records.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace {
// A "Name:   1234 kB" line of /proc/self/status, in bytes; false when the line is another one.
bool ReadStatusField(const char* line, const char* name, uint32_t& bytes) {
    size_t length = std::strlen(name);
    if (std::strncmp(line, name, length) != 0) return false;
    const char* digits = line + length;
    while (*digits == ' ' || *digits == '\t') ++digits;
    // Stays 0 when no number follows, since from_chars leaves its target alone on failure; it
    // skips no blanks either, hence the loop above.
    uint64_t kilobytes = 0;
    std::from_chars(digits, digits + std::strlen(digits), kilobytes);
    // Multiplied in 64 bits, then cut to the low 32: 1234 kB gives 1263616 bytes, 4194305 kB gives
    // 1024.
    bytes = static_cast<uint32_t>(kilobytes * 1024);
    return true;
}
}  // namespace

SProcessMemoryCounters SampleProcessMemory() {
    SProcessMemoryCounters counters;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return counters;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        // The peak is tried on lines that are not VmRSS, so the two fields may come in either
        // order.
        if (!ReadStatusField(line, "VmRSS:", counters.workingSetSize))
            ReadStatusField(line, "VmHWM:", counters.peakWorkingSetSize);
    }
    std::fclose(status);
    return counters;
}

uint32_t WorkingSetGrowth(const SProcessMemoryCounters& start, const SProcessMemoryCounters& current) {
    return current.workingSetSize - start.workingSetSize;
}

float GetWorkingSetKB() {
    return static_cast<float>(SampleProcessMemory().workingSetSize) / 1024.0f;
}

// Until this is called m_start holds zeros, and the growth measured is the whole current working
// set.
void CMemoryCounter::GetProcessMemoryCounters() {
    m_start = SampleProcessMemory();
}

float CMemoryCounter::GetWorkingSetGrowthKB() {
    m_current = SampleProcessMemory();
    m_growth = WorkingSetGrowth(m_start, m_current);
    return GetLastGrowthKB();
}

// Takes no new sample; 0 before the first GetWorkingSetGrowthKB.
float CMemoryCounter::GetLastGrowthKB() const {
    return static_cast<float>(m_growth) / 1024.0f;
}
