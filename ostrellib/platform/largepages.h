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

// Once, from the main thread, before the bulk of the process's allocations: grows the heap by `reserve`
// bytes of address space at once (memory is committed only as it is touched) and asks the system to
// back that step with large pages. The free top of the heap is then given back to the system only past
// twice the reserve, so that the step stays where its pages were asked for; later growth is as before.
// The reserve lies between 2 MB and 1 GB.
// A later call gives the first call's answer. Refused, with nothing arranged, when the environment
// names OSTREL_SMALL_PAGES (not "0") or tunes glibc's allocator itself, when the build replaces the
// allocator (the sanitizers' builds), when the system or this process has no large pages on request
// ("[never]" in /sys/kernel/mm/transparent_hugepage/enabled, or switched off for the process), when
// the system commits memory strictly or the process's address space is limited (the reserve would be
// charged whole), or when the heap cannot grow in one piece; a refusal after the heap was asked to grow
// leaves glibc's growth padded as by default and its mapping threshold fixed where it was.
SLargePageHeap UseLargePagesForHeap(size_t reserve);

// Whether this build replaces glibc's allocator with its own (the sanitizers' builds do).
bool BuildReplacesAllocator();

// The arrangement as a log line tells it: "Heap on large pages: 1024 MB reserved" or "Heap on small
// pages: " and why.
std::string DescribeLargePageHeap(const SLargePageHeap& heap);
