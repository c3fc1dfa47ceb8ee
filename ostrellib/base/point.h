// A pair of signed 32-bit values: a position or a size in pixels, or any other two numbers.
#pragma once

#include <cstdint>

struct SPoint {
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const SPoint&) const = default;
};
