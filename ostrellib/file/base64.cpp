// Base64 encoding and decoding over plain byte arrays.
#include "file/base64.h"

#include <array>
#include <stdexcept>

namespace {
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t PAD_VALUE = 64;
constexpr uint8_t NOT_IN_ALPHABET = 255;

// The value of each of the 128 ASCII codes: 0 to 63 for the alphabet, 64 for '=', 255 otherwise.
constexpr std::array<uint8_t, 128> MakeDecodingTable() {
    std::array<uint8_t, 128> table{};
    for (auto& value : table) value = NOT_IN_ALPHABET;
    for (uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(ALPHABET[i])] = i;
    table['='] = PAD_VALUE;
    return table;
}
constexpr std::array<uint8_t, 128> DECODING_TABLE = MakeDecodingTable();

// Codes 128 to 255 lie outside the table and decode like any other character outside the alphabet.
uint8_t DecodeChar(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < DECODING_TABLE.size() ? DECODING_TABLE[code] : NOT_IN_ALPHABET;
}
}  // namespace

std::size_t Base64EncodedSize(std::size_t n) { return (n + 2) / 3 * 4; }

std::size_t Base64Encode(char* output, const uint8_t* input, std::size_t n) {
    if (output == nullptr || input == nullptr) throw std::runtime_error("Invalid parameter");
    std::size_t written = 0;
    for (std::size_t i = 0; i < n; i += 3) {
        const std::size_t left = n - i;
        const uint32_t group = (uint32_t{input[i]} << 16) | (left > 1 ? uint32_t{input[i + 1]} << 8 : 0) |
                               (left > 2 ? uint32_t{input[i + 2]} : 0);
        output[written++] = ALPHABET[(group >> 18) & 63];
        output[written++] = ALPHABET[(group >> 12) & 63];
        output[written++] = left > 1 ? ALPHABET[(group >> 6) & 63] : '=';
        output[written++] = left > 2 ? ALPHABET[group & 63] : '=';
    }
    return written;
}

std::size_t Base64Decode(uint8_t* output, const char* input, std::size_t n) {
    if (output == nullptr || input == nullptr) throw std::runtime_error("Invalid parameter");
    if (n % 4 != 0) throw std::runtime_error("Invalid source, size is not a multiple of 4");
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; i += 4) {
        const uint8_t a = DecodeChar(input[i]);
        const uint8_t b = DecodeChar(input[i + 1]);
        const uint8_t c = DecodeChar(input[i + 2]);
        const uint8_t d = DecodeChar(input[i + 3]);
        // All three bytes are written, also for a padded group; the count tells how many are data.
        *output++ = static_cast<uint8_t>((a << 2) | ((b >> 4) & 3));
        *output++ = static_cast<uint8_t>((b << 4) | ((c >> 2) & 15));
        *output++ = static_cast<uint8_t>((c << 6) | (d & 63));
        count += 3;
        if (input[i + 3] == '=') {
            --count;
            if (input[i + 2] == '=') --count;
        }
    }
    return count;
}
