// Conversion between the engine's Windows-1252 texts and UTF-8, for the places where text meets SDL2
// (window titles, text input) and FreeType (glyph look-up by code point). Inside the engine every text
// stays Windows-1252 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The Unicode code point of a Windows-1252 byte. The five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, so every byte
// survives a round trip.
char32_t Windows1252ToCodePoint(uint8_t byte);
// The Windows-1252 byte of a code point; false when the code page has none.
bool CodePointToWindows1252(char32_t codePoint, uint8_t& byte);

std::string Windows1252ToUtf8(std::string_view text);
// Characters without a Windows-1252 byte and malformed UTF-8 sequences become "?".
std::string Utf8ToWindows1252(std::string_view text);
