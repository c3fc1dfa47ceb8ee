// Base64 of RFC 4648 section 4 (A-Z a-z 0-9 + /, '=' padding), always padded and never broken into
// lines: how binary data travels inside the text of a token stream.
#pragma once

#include <cstddef>
#include <cstdint>

// The number of characters that encoding n bytes produces.
std::size_t Base64EncodedSize(std::size_t n);

// Writes the encoding of n input bytes (no terminator) and returns the number of characters written.
// Throws std::runtime_error "Invalid parameter" for a null output or input.
std::size_t Base64Encode(char* output, const uint8_t* input, std::size_t n);

// Decodes n characters into output, which has room for n / 4 * 3 bytes, and returns the number of
// decoded bytes (3 per group of four, less one for each '=' at the end of the group). Characters
// outside the alphabet are not rejected; they contribute the bits of the value 255.
// Throws std::runtime_error "Invalid parameter" for a null output or input, and "Invalid source, size
// is not a multiple of 4" when n is not a multiple of 4, before anything is written.
std::size_t Base64Decode(uint8_t* output, const char* input, std::size_t n);
