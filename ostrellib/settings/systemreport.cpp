// The system report: the facts come from the platform object (memory) and from POSIX (processors and
// the operating system), the texts are those of the report.
#include "settings/systemreport.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <thread>

#include "log/logstream.h"
#include "platform/systeminfo.h"
#include "platform/systeminterface.h"

namespace {
// Gathers facts about the machine and turns them into log lines. GatherSystemFacts fills an
// SSystemFacts, FormatSystemReport makes text from it without asking the machine anything, and
// WriteSystemReport logs that text line by line. The processor type is fixed when the program is
// built, so a 32-bit x86 build reports x86 on a 64-bit machine too.
int32_t CompiledArchitecture() {
#if defined(__x86_64__)
    return SSystemFacts::ARCHITECTURE_X64;
#elif defined(__i386__)
    return SSystemFacts::ARCHITECTURE_X86;
#elif defined(__ia64__)
    return SSystemFacts::ARCHITECTURE_ITANIUM;
#else
    return SSystemFacts::ARCHITECTURE_UNKNOWN;
#endif
}

const char* ArchitectureText(int32_t architecture) {
    switch (architecture) {
    case SSystemFacts::ARCHITECTURE_X86: return "CPU type: x86";
    case SSystemFacts::ARCHITECTURE_ITANIUM: return "CPU type: Intel Itanium";
    case SSystemFacts::ARCHITECTURE_X64: return "CPU type: x64";
    default: return "CPU type: Unknown";
    }
}
}  // namespace

SSystemFacts GatherSystemFacts(int64_t cpuSpeedMhz) {
    SSystemFacts facts;
    facts.physicalMemoryBytes = GetSystemInterface()->GetSystemInfo().GetTotalPhysicalMemory();
    facts.cpuSpeedMhz = cpuSpeedMhz;
    // The standard library counts hardware threads, not chips, and may return 0 when it cannot
    // tell.
    facts.processorCount = static_cast<int32_t>(std::thread::hardware_concurrency());
    facts.processorArchitecture = CompiledArchitecture();
    utsname system;
    // When uname fails, hasOsVersion stays false and the report has no "OS:" line.
    if (uname(&system) == 0) {
        facts.hasOsVersion = true;
        facts.osName = std::string(system.sysname) + " ";
        facts.osServicePack = system.release;
        // The version reads "#<build> ...".
        const char* hash = system.version[0] == '#' ? system.version + 1 : system.version;
        // strtoul stops at the first character that is no digit: "#45-generic" gives 45, and a
        // version without leading digits gives 0.
        facts.osBuild = static_cast<uint32_t>(std::strtoul(hash, nullptr, 10));
    }
    return facts;
}

// The shift drops the part below a whole megabyte before rounding: 15900 MB gives 15915 / 16 =
// 994, times 16 = 15904. An exact multiple of 16 stays as it is, and so does 0.
uint64_t RoundMemoryMegabytes(uint64_t bytes) { return ((bytes >> 20) + 15) / 16 * 16; }

std::vector<std::string> FormatSystemReport(const SSystemFacts& facts) {
    std::vector<std::string> lines;
    lines.push_back("System memory:   " + std::to_string(RoundMemoryMegabytes(facts.physicalMemoryBytes)) + "MB");
    lines.push_back("CPU speed:       " + std::to_string(facts.cpuSpeedMhz) + "MHz");
    lines.push_back("Number of processors: " + std::to_string(facts.processorCount));
    lines.push_back(ArchitectureText(facts.processorArchitecture));
    if (facts.hasOsVersion) {
        // Only the low 16 bits of the build are printed, so 65537 would appear as 1.
        lines.push_back("OS: " + facts.osName + facts.osServicePack + "    Build: " + std::to_string(facts.osBuild & 0xFFFF));
    }
    return lines;
}

void WriteSystemReport(const SSystemFacts& facts) {
    for (const std::string& line : FormatSystemReport(facts)) LOG(LOG_KERNEL_RELEASE) << line << std::endl;
}
