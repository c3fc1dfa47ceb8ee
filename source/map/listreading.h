// Reading bare lists of numbers ("{ 1 2 3 }") from data files: the province ids of continents,
// climate lists and the colour indices of terrains.
#pragma once

#include <cstdint>
#include <functional>

class CReader;

// Reads the block value of the current key: every token up to the block's end is taken as a decimal
// integer (0 when it is no number) and handed to add; consumes the closing brace. A value that is no
// block is reported as malformed and adds nothing.
void ReadIntList(CReader& reader, const std::function<void(int32_t)>& add);
