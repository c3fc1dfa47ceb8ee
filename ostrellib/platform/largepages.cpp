// The heap on large pages: glibc's allocator asked to grow its heap by one large step, and the system
// asked to back that step with 2 MB pages.
#include "platform/largepages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool AllocatorReplaced = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool AllocatorReplaced = true;
#else
constexpr bool AllocatorReplaced = false;
#endif
#else
constexpr bool AllocatorReplaced = false;
#endif

constexpr uintptr_t LargePage = uintptr_t{2} << 20;
// glibc's own padding of each growth of the heap, given back once the large step is taken.
constexpr int DefaultTopPad = 128 * 1024;

bool SmallPagesAsked() {
    const char* value = std::getenv("OSTREL_SMALL_PAGES");
    return value && *value && std::strcmp(value, "0") != 0;
}

// "[never]" among the system's modes refuses large pages to anyone who asks.
bool SystemRefusesLargePages() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return !file || !std::getline(file, modes) || modes.find("[never]") != std::string::npos;
}

uintptr_t HeapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

SLargePageHeap Arrange(size_t reserve, size_t largestHeapBlock) {
    if (SmallPagesAsked()) return {nullptr, 0, "OSTREL_SMALL_PAGES asks for small pages"};
    if (AllocatorReplaced) return {nullptr, 0, "this build replaces the allocator"};
    if (SystemRefusesLargePages()) return {nullptr, 0, "the system offers no large pages"};
    if (reserve < LargePage || reserve > size_t{INT_MAX} || largestHeapBlock > size_t{INT_MAX})
        return {nullptr, 0, "the reserve is out of range"};
    // The top is never given back to the system, so that the step stays where its pages were asked for
    // when it empties.
    if ((largestHeapBlock > 0 && mallopt(M_MMAP_THRESHOLD, static_cast<int>(largestHeapBlock)) != 1) ||
        mallopt(M_TRIM_THRESHOLD, INT_MAX) != 1 ||
        mallopt(M_TOP_PAD, static_cast<int>(reserve)) != 1)
        return {nullptr, 0, "the allocator refused its settings"};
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
    for (size_t index = 0; index < count; ++index) std::free(taken[index]);
    // Growth from here on is padded as before: a machine short of memory is not asked for another
    // reserve at every step.
    mallopt(M_TOP_PAD, DefaultTopPad);
    const uintptr_t end = HeapEnd();
    if (start == static_cast<uintptr_t>(-1) || end <= start) return {nullptr, 0, "the heap did not grow"};
    const uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
    const uintptr_t last = end & ~(LargePage - 1);
    if (last <= first) return {nullptr, 0, "the heap grew by less than a large page"};
    if (madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE) != 0)
        return {nullptr, 0, "the system refused large pages for the heap"};
    return {reinterpret_cast<const void*>(first), last - first, nullptr};
}

}  // namespace

SLargePageHeap UseLargePagesForHeap(size_t reserve, size_t largestHeapBlock) {
    static std::optional<SLargePageHeap> arranged;
    if (!arranged) arranged = Arrange(reserve, largestHeapBlock);
    return *arranged;
}

std::string DescribeLargePageHeap(const SLargePageHeap& heap) {
    if (heap.reserved == 0) return std::string("Heap on small pages: ") + (heap.refusal ? heap.refusal : "none reserved");
    return "Heap on large pages: " + std::to_string(heap.reserved >> 20) + " MB reserved";
}
