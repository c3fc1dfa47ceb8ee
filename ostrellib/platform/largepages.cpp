// The heap on large pages: glibc's allocator asked to grow its heap by one large step, and the system
// asked to back that step with 2 MB pages.
#include "platform/largepages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

constexpr uintptr_t LargePage = uintptr_t{2} << 20;
// glibc's own padding of each growth of the heap and its own threshold for giving the top back, set
// again where the large step is not taken.
constexpr int DefaultTopPad = 128 * 1024;
constexpr int DefaultTrimThreshold = 128 * 1024;
// The settings are ints: the top is given back past twice the reserve, or INT_MAX.
constexpr size_t MostReserve = size_t{1} << 30;

bool SmallPagesAsked() {
    const char* value = std::getenv("OSTREL_SMALL_PAGES");
    return value && *value && std::strcmp(value, "0") != 0;
}

// Settings of glibc's allocator that the user made in the environment, which this would override.
bool AllocatorTunedByUser() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc.")) return true;
    for (const char* name : {"MALLOC_TOP_PAD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_MMAP_THRESHOLD_"})
        if (std::getenv(name)) return true;
    return false;
}

// The first line of a system file, "" when it cannot be read.
std::string FirstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    if (file) std::getline(file, line);
    return line;
}

// "[never]" among the system's modes refuses large pages to anyone who asks; a process may have them
// switched off for itself ("THP_enabled: 0" in its status).
bool SystemRefusesLargePages() {
    const std::string modes = FirstLine("/sys/kernel/mm/transparent_hugepage/enabled");
    return modes.empty() || modes.find("[never]") != std::string::npos;
}
bool ProcessRefusesLargePages() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("THP_enabled:", 0) == 0) return line.find('0') != std::string::npos;
    return false;
}

// A system that commits memory strictly charges the whole reserve at once, as a limit on the address
// space counts it.
bool ReserveWouldBeCharged() {
    if (FirstLine("/proc/sys/vm/overcommit_memory") == "2") return true;
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur != RLIM_INFINITY;
}

uintptr_t HeapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

SLargePageHeap Refused(const char* why) { return {nullptr, 0, why}; }

SLargePageHeap Arrange(size_t reserve) {
    if (reserve < LargePage || reserve > MostReserve) return Refused("the reserve is out of range");
    if (SmallPagesAsked()) return Refused("OSTREL_SMALL_PAGES asks for small pages");
#if !defined(__GLIBC__)
    return Refused("the allocator is not glibc's");
#endif
    if (BuildReplacesAllocator()) return Refused("this build replaces the allocator");
    if (AllocatorTunedByUser()) return Refused("the environment tunes the allocator");
    if (ReserveWouldBeCharged()) return Refused("the reserve would be charged whole against a limit");
    if (SystemRefusesLargePages()) return Refused("the system offers no large pages");
    if (ProcessRefusesLargePages()) return Refused("large pages are switched off for this process");
    if (mallopt(M_TOP_PAD, static_cast<int>(reserve)) != 1) return Refused("the allocator refused its settings");
    // The heap grows by the reserve as soon as its free top runs out: blocks are taken from it until
    // it has grown, then given back. They stay below the allocator's least threshold for a mapping of
    // their own, and together past any top that the start of a process leaves.
    const uintptr_t start = HeapEnd();
    constexpr size_t Block = 64 * 1024;
    std::array<void*, 1024> taken{};
    size_t count = 0;
    while (count < taken.size() && HeapEnd() == start) {
        taken[count] = std::malloc(Block);
        if (!taken[count]) break;
        ++count;
    }
    const uintptr_t end = HeapEnd();
    // Grown in one piece, the step is kept as the blocks go back to its top; otherwise, or if the
    // system refuses the pages, the top is given back as by default.
    const uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const uintptr_t last = end & ~(LargePage - 1);
    const bool grown = start != static_cast<uintptr_t>(-1) && end > start && last > first;
    const bool advised = grown && madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) == 0;
    mallopt(M_TRIM_THRESHOLD, advised ? static_cast<int>(std::min<size_t>(2 * reserve, INT_MAX)) : DefaultTrimThreshold);
    for (size_t index = 0; index < count; ++index) std::free(taken[index]);
    // Growth from here on is padded as before: a machine short of memory is not asked for another
    // reserve at every step.
    mallopt(M_TOP_PAD, DefaultTopPad);
    if (!grown) return Refused("the heap did not grow in one piece");
    if (!advised) return Refused("the system refused large pages for the heap");
    return {reinterpret_cast<const void*>(first), last - first, nullptr};
}

}  // namespace

bool BuildReplacesAllocator() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

SLargePageHeap UseLargePagesForHeap(size_t reserve) {
    static std::optional<SLargePageHeap> arranged;
    if (!arranged) arranged = Arrange(reserve);
    return *arranged;
}

std::string DescribeLargePageHeap(const SLargePageHeap& heap) {
    if (heap.reserved == 0) return std::string("Heap on small pages: ") + (heap.refusal ? heap.refusal : "none reserved");
    return "Heap on large pages: " + std::to_string(heap.reserved >> 20) + " MB reserved";
}
