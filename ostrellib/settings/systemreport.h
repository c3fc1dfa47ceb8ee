// The start-up report on the machine: memory, processor speed, count and type, and the operating
// system, logged under "Kernel Release" when the settings are loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SSystemFacts {
    // The processor types of the report, numbered as the Windows system information numbers them.
    enum : int32_t { ARCHITECTURE_X86 = 0, ARCHITECTURE_ITANIUM = 6, ARCHITECTURE_X64 = 9, ARCHITECTURE_UNKNOWN = -1 };

    uint64_t physicalMemoryBytes = 0;
    int64_t cpuSpeedMhz = 0;
    int32_t processorCount = 0;
    int32_t processorArchitecture = ARCHITECTURE_UNKNOWN;
    bool hasOsVersion = false;
    std::string osName;         // with a trailing space, as "Linux "
    std::string osServicePack;  // the kernel release
    uint32_t osBuild = 0;
};

// The facts of this machine (the memory from the platform object's system information) with the
// given processor speed.
SSystemFacts GatherSystemFacts(int64_t cpuSpeedMhz);
// Megabytes rounded up to a multiple of 16.
uint64_t RoundMemoryMegabytes(uint64_t bytes);
// The lines of the report, without line feeds.
std::vector<std::string> FormatSystemReport(const SSystemFacts& facts);
// Logs each line of the report under "Kernel Release".
void WriteSystemReport(const SSystemFacts& facts);
