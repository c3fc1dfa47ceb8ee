// Hints to the cache: the lines of a span of memory asked for ahead of the walk that reads them.
// They change nothing the program computes, only when the memory arrives.
#pragma once

#include <cstddef>

// Every cache line the span touches, its last byte's included; nothing for an empty span.
inline void PrefetchSpan(const void* first, size_t bytes) {
    if (!first || bytes == 0) return;
    constexpr size_t Line = 64;
    const char* begin = static_cast<const char*>(first);
    // Steps by offsets within the span, never to an address beyond it.
    for (size_t offset = 0; offset < bytes - 1; offset += Line) __builtin_prefetch(begin + offset);
    __builtin_prefetch(begin + bytes - 1);
}

// The lines from first up to end (not included); nothing when end does not lie beyond first.
inline void PrefetchRange(const void* first, const void* end) {
    const char* begin = static_cast<const char*>(first);
    const char* stop = static_cast<const char*>(end);
    if (begin && stop > begin) PrefetchSpan(begin, static_cast<size_t>(stop - begin));
}
