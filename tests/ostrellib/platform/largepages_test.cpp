#include "platform/largepages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What /proc/self/smaps says of the mapping that holds `address`: its first line (its range and name)
// and its flags; both "" when none holds it.
struct SMapping {
    std::string line;
    std::string flags;
};
SMapping MappingOf(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<uintptr_t>(address);
    SMapping found;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t low = 0;
        uintptr_t high = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> low >> dash >> high && dash == '-') {
            inside = low <= at && at < high;
            if (inside) found.line = line;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            found.flags = line;
            return found;
        }
    }
    return found;
}

bool SystemOffersLargePages() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return file && std::getline(file, modes) && modes.find("[never]") == std::string::npos;
}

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

// Fails the child process with a message on standard error.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::_Exit(1);
}

// In a child process of its own (the allocator's settings last for the process): the arrangement under
// the environment's value, checked, and the child's exit.
[[noreturn]] void ArrangeAndCheck(const char* smallPages, size_t reserve, const char* refusal) {
    if (smallPages) setenv("OSTREL_SMALL_PAGES", smallPages, 1);
    else unsetenv("OSTREL_SMALL_PAGES");
    const void* before = sbrk(0);
    const SLargePageHeap heap = UseLargePagesForHeap(reserve, size_t{32} << 20);
    if (refusal) {
        if (heap.reserved != 0 || heap.start || !heap.refusal || std::strcmp(heap.refusal, refusal) != 0)
            Fail(std::string("expected the refusal: ") + refusal + ", got: " + (heap.refusal ? heap.refusal : "none"));
        if (sbrk(0) != before) Fail("the heap grew though refused");
        std::_Exit(0);
    }
    // A system that lists large pages may still withhold them from this process, or its heap.
    if (heap.refusal && (std::strcmp(heap.refusal, "the system refused large pages for the heap") == 0 ||
                         std::strcmp(heap.refusal, "the heap did not grow") == 0) && heap.reserved == 0)
        std::_Exit(0);
    if (heap.refusal) Fail(std::string("refused: ") + heap.refusal);
    constexpr uintptr_t LargePage = uintptr_t{2} << 20;
    const auto start = reinterpret_cast<uintptr_t>(heap.start);
    if (heap.reserved < reserve - 2 * LargePage || heap.reserved % LargePage != 0 || start % LargePage != 0)
        Fail("the step is not whole large pages of about the reserve: " + std::to_string(heap.reserved));
    const SMapping step = MappingOf(heap.start);
    if (step.flags.find(" hg") == std::string::npos) Fail("the step is not asked for large pages: " + step.flags);
    // A block well past the allocator's usual threshold comes from the heap, not a mapping of its own.
    void* block = std::malloc(size_t{8} << 20);
    const SMapping holder = MappingOf(block);
    if (!block || holder.line.find("[heap]") == std::string::npos) Fail("a large block lies outside the heap: " + holder.line);
    std::free(block);
    // A later call gives the first one's answer.
    const SLargePageHeap again = UseLargePagesForHeap(reserve, size_t{32} << 20);
    if (again.start != heap.start || again.reserved != heap.reserved || again.refusal) Fail("a second call differs");
    std::_Exit(0);
}

}  // namespace

TEST(LargePages, ArrangesTheHeapOrSaysWhyNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool offered = SystemOffersLargePages() && !BuildReplacesAllocator();
    const char* byBuild = BuildReplacesAllocator() ? "this build replaces the allocator" : "the system offers no large pages";
    struct Case { const char* smallPages; size_t reserve; const char* refusal; };
    for (const Case& c : std::initializer_list<Case>{
             {nullptr, size_t{64} << 20, offered ? nullptr : byBuild},
             {"0", size_t{64} << 20, offered ? nullptr : byBuild},
             {"1", size_t{64} << 20, "OSTREL_SMALL_PAGES asks for small pages"},
             {"yes", size_t{64} << 20, "OSTREL_SMALL_PAGES asks for small pages"},
             // Less than a large page, or more than the allocator's settings hold.
             {nullptr, size_t{1} << 20, offered ? "the reserve is out of range" : byBuild},
             {nullptr, size_t{4} << 30, offered ? "the reserve is out of range" : byBuild}}) {
        EXPECT_EXIT(ArrangeAndCheck(c.smallPages, c.reserve, c.refusal), ::testing::ExitedWithCode(0), "")
            << (c.smallPages ? c.smallPages : "(unset)") << " " << c.reserve;
    }
}
