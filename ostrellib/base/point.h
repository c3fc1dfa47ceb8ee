// A pair of signed 32-bit values: a position or a size in pixels, or any other two numbers.
#pragma once

#include <algorithm>
#include <cstdint>

struct SPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const SPoint&) const = default;
};

// A value held to the 16-bit range (-32767 to 32767) of packed positions and sizes, so that sums and
// differences of a few of them stay in range whatever a file says.
inline int32_t HeldTo16Bits(int32_t value) { return std::clamp(value, -0x7FFF, 0x7FFF); }
inline SPoint HeldTo16Bits(SPoint point) { return SPoint{HeldTo16Bits(point.x), HeldTo16Bits(point.y)}; }
