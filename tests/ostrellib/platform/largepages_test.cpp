#include "platform/largepages.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <array>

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

// The refusals that tell of this machine, its build or its process rather than of the call.
bool RefusedByTheMachine(const char* refusal) {
    for (const char* why : {"this build replaces the allocator", "the environment tunes the allocator",
                            "the system offers no large pages", "large pages are switched off for this process",
                            "the reserve would be charged whole against a limit", "the heap did not grow in one piece",
                            "the system refused large pages for the heap", "the allocator is not glibc's"})
        if (std::strcmp(refusal, why) == 0) return true;
    return false;
}

// Fails the child process with a message on standard error.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::_Exit(1);
}

// In a child process of its own (the allocator's settings last for the process): the arrangement under
// the environment's value and a limit on the address space, when given, checked; the child's exit.
// `refusal` is the answer the call must give, or none for the machine's answer.
[[noreturn]] void ArrangeAndCheck(const char* smallPages, size_t reserve, bool limited, const char* refusal) {
    if (smallPages) setenv("OSTREL_SMALL_PAGES", smallPages, 1);
    else unsetenv("OSTREL_SMALL_PAGES");
    if (limited) {
        const rlimit limit{rlim_t{64} << 30, rlim_t{64} << 30};
        if (setrlimit(RLIMIT_AS, &limit) != 0) Fail("cannot limit the address space");
    }
    const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
    const SLargePageHeap heap = UseLargePagesForHeap(reserve);
    if (heap.refusal) {
        if (heap.reserved != 0 || heap.start) Fail(std::string("refused with a reserve: ") + heap.refusal);
        if (refusal ? std::strcmp(heap.refusal, refusal) != 0 : !RefusedByTheMachine(heap.refusal))
            Fail(std::string("expected the refusal: ") + (refusal ? refusal : "the machine's") + ", got: " + heap.refusal);
        // Refused, the heap keeps no reserve: its top was given back (what the checks read may have
        // grown it a little).
        if (reinterpret_cast<uintptr_t>(sbrk(0)) > before + (size_t{1} << 20)) Fail("the heap kept a reserve though refused");
        std::_Exit(0);
    }
    if (refusal) Fail(std::string("expected the refusal: ") + refusal + ", got a reserve");
    constexpr uintptr_t LargePage = uintptr_t{2} << 20;
    const auto start = reinterpret_cast<uintptr_t>(heap.start);
    if (heap.reserved < reserve - 2 * LargePage || heap.reserved % LargePage != 0 || start % LargePage != 0)
        Fail("the step is not whole large pages of about the reserve: " + std::to_string(heap.reserved));
    const SMapping step = MappingOf(heap.start);
    if (step.flags.find(" hg") == std::string::npos) Fail("the step is not asked for large pages: " + step.flags);
    // The blocks that follow come from the step, which freeing them leaves in place.
    std::array<void*, 64> blocks{};
    for (void*& block : blocks) block = std::malloc(64 * 1024);
    const auto last = reinterpret_cast<uintptr_t>(blocks.back());
    if (last < start || last >= start + heap.reserved) Fail("a block lies outside the step");
    for (void* block : blocks) std::free(block);
    if (reinterpret_cast<uintptr_t>(sbrk(0)) < start + heap.reserved) Fail("the step was given back");
    // A later call gives the first one's answer.
    const SLargePageHeap again = UseLargePagesForHeap(reserve);
    if (again.start != heap.start || again.reserved != heap.reserved || again.refusal) Fail("a second call differs");
    std::_Exit(0);
}

}  // namespace

TEST(LargePages, ArrangesTheHeapOrSaysWhyNot) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { const char* smallPages; size_t reserve; bool limited; const char* refusal; };
    // (A limit on the address space is not tried where the sanitizers' allocator, which maps its
    // memory as it goes, would run into it.)
    const bool limits = !BuildReplacesAllocator();
    for (const Case& c : std::initializer_list<Case>{
             {nullptr, size_t{64} << 20, false, nullptr},
             {"0", size_t{64} << 20, false, nullptr},
             {"1", size_t{64} << 20, false, "OSTREL_SMALL_PAGES asks for small pages"},
             {"yes", size_t{64} << 20, false, "OSTREL_SMALL_PAGES asks for small pages"},
             // A limit on the address space would charge the whole reserve.
             {nullptr, size_t{64} << 20, limits, limits ? "the reserve would be charged whole against a limit" : nullptr},
             // Less than a large page, or more than the allocator's settings hold.
             {nullptr, size_t{1} << 20, false, "the reserve is out of range"},
             {nullptr, (size_t{1} << 30) + 1, false, "the reserve is out of range"}}) {
        EXPECT_EXIT(ArrangeAndCheck(c.smallPages, c.reserve, c.limited, c.refusal), ::testing::ExitedWithCode(0), "")
            << (c.smallPages ? c.smallPages : "(unset)") << " " << c.reserve << (c.limited ? " limited" : "");
    }
}
