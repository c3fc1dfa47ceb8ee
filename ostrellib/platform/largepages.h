// The heap on large pages: the game's objects (provinces, countries, their relations and modifiers) lie
// apart in memory, and a pass over them touches many more 4 KB pages than the processor's cache of
// page addresses holds, so much of its time goes to looking pages up. Backed by 2 MB pages where the
// system offers them, the same objects need a few hundred entries of that cache instead of thousands.
// What the program computes does not change, only where its blocks lie.
#pragma once

#include <cstddef>
#include <string>

// What was arranged: the start and the bytes of the heap laid out for large pages ahead of use (0 when
// none), and, when none, why.
struct SLargePageHeap {
    const void* start = nullptr;
    size_t reserved = 0;
    const char* refusal = nullptr;
};

// Once, from the main thread, before the bulk of the process's allocations: keeps blocks of up to
// `largestHeapBlock` bytes on the heap instead of mappings of their own (0 leaves the allocator's own
// threshold), grows the heap by `reserve`
// bytes of address space at once (memory is committed only as it is touched) and asks the system to
// back that step with large pages. Later growth is as before. A later call gives the first call's
// answer. Nothing is changed when the environment names OSTREL_SMALL_PAGES (not "0"), when the build
// replaces the allocator (the sanitizers' builds), when the system offers no large pages on request
// ("[never]" in /sys/kernel/mm/transparent_hugepage/enabled) or when the heap cannot grow.
SLargePageHeap UseLargePagesForHeap(size_t reserve, size_t largestHeapBlock);

// The arrangement as a log line tells it: "Heap on large pages: 1024 MB reserved" or "Heap on small
// pages: " and why.
std::string DescribeLargePageHeap(const SLargePageHeap& heap);
