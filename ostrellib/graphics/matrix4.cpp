// The power of two of texture sizes and the angle tables.
#include "graphics/matrix4.h"

#include <cmath>

namespace {
float g_sineTable[SineTableSize];
float g_arcSineTable[ArcSineTableSize];
}  // namespace

uint32_t NextPowerOfTwo(uint32_t v) {
    uint32_t result = 1;
    // Doubling past 2^31 would wrap to 0 and never end.
    while (result < v && result < 0x80000000u) result *= 2;
    return result;
}

void InitAngleTables() {
    const float pi = 3.1415927f;
    for (int i = 0; i < SineTableSize; ++i) g_sineTable[i] = std::sin(static_cast<float>(i) * pi / 180.0f);
    for (int i = 0; i < ArcSineTableSize; ++i) g_arcSineTable[i] = std::asin(static_cast<float>(i - 512) * 0.001953125f);
}

const float* GetSineTable() { return g_sineTable; }
const float* GetArcSineTable() { return g_arcSineTable; }

int32_t TruncateToInt32(float value) {
    if (!(value > -2147483648.0f)) return value < 0.0f ? INT32_MIN : 0;
    if (!(value < 2147483520.0f)) return INT32_MAX;
    return static_cast<int32_t>(value);
}
