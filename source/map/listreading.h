// Reading bare lists ("{ 1 2 3 }", "{ 1444.1.1 1450.2.3 }") from data files and saved games: the
// province ids of continents, climate lists, the colour indices of terrains and a province's discovery
// tables.
#pragma once

#include <cstdint>
#include <functional>

class CReader;
class CToken;

// Reads the block value of the current key: every token up to the block's end is handed to add (an
// item's own value is skipped); consumes the closing brace. A value that is no block
// is reported as malformed and adds nothing.
void ReadBareList(CReader& reader, const std::function<void(const CToken&)>& add);
// As ReadBareList, every token taken as a decimal integer (0 when it is no number).
void ReadIntList(CReader& reader, const std::function<void(int32_t)>& add);
