// Conversions between numbers and text, and splitting of texts. Every conversion uses the C locale's
// rules (point as decimal separator, no digit grouping), whatever locale the user runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string IntToString(int32_t value);
std::string UnsignedToString(uint32_t value);
std::string CharToString(char character);

// General notation with up to six significant digits, as printf's %g (1.5, 0.1, 1.23457e+06).
std::string FloatToStringGeneral(float value);
// Fixed notation with exactly that many decimals (2.5 with 2 gives 2.50); a negative count gives none.
std::string FloatToString(float value, int32_t decimals);

// Fixed-point numbers are handed over as their raw thousandths (1500 is 1.5); the value is narrowed
// to float and then written as by the float conversions above.
std::string FixedToStringGeneral(int32_t rawThousandths);
std::string FixedToString(int32_t rawThousandths, int32_t decimals);

// The number that a text stream extracts from the start of the text: leading white space skipped,
// an optional sign, then decimal digits (and for the real numbers a fraction and an exponent).
// 0 when no number can be read; a number beyond the type's range gives the largest value of its sign.
int32_t StringToInt(std::string_view text);
float StringToFloat(const std::string& text);
double StringToDouble(const std::string& text);

// One byte per 16-bit unit of a zero-terminated text: the low 8 bits of the unit. None gives "".
std::string WideToNarrow(const char16_t* text);

// The pieces between separators, in order; empty pieces count ("a,b," gives "a", "b", "").
std::vector<std::string> SplitString(const std::string& text, char separator);

// As SplitString, but separators inside groups do not split. A group starts with one of the opener
// characters and ends with one of the closer characters; a character that is both opens at an even
// nesting depth and closes at an odd one, so symmetric markers such as $...$ work. A closer outside
// any group makes the rest of the text one piece.
std::vector<std::string> SplitOutsideGroups(const std::string& text, char separator, const std::string& openers,
                                            const std::string& closers);
