// Small image files built byte by byte for the image tests: DDS headers with any pixel format, and TGA
// files of either origin.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The pixel format part of a DDS header.
struct SDdsPixelFormat {
    uint32_t flags;
    uint32_t fourCc;
    uint32_t bitCount;
    uint32_t red, green, blue, alpha;
};

inline constexpr uint32_t DdsFourCc(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

inline SDdsPixelFormat DdsBlocks(const char (&code)[5]) { return {0x4, DdsFourCc(code), 0, 0, 0, 0, 0}; }
inline SDdsPixelFormat DdsMasks(uint32_t flags, uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return {flags, 0, bits, r, g, b, a};
}

inline void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A DDS file: magic, header (mip count flag set when levels > 1, volume caps when depth > 0), body.
inline Bytes DdsFile(const SDdsPixelFormat& format, uint32_t width, uint32_t height, const Bytes& body,
                     uint32_t levels = 1, uint32_t depth = 0, uint32_t caps2 = 0) {
    Bytes bytes(128, 0);
    bytes[0] = 'D', bytes[1] = 'D', bytes[2] = 'S', bytes[3] = ' ';
    PutU32(bytes, 4, 124);
    PutU32(bytes, 8, 0x1007 | (levels > 1 ? 0x20000 : 0) | (depth > 0 ? 0x800000 : 0));
    PutU32(bytes, 12, height);
    PutU32(bytes, 16, width);
    PutU32(bytes, 24, depth);
    PutU32(bytes, 28, levels);
    PutU32(bytes, 76, 32);
    PutU32(bytes, 80, format.flags);
    PutU32(bytes, 84, format.fourCc);
    PutU32(bytes, 88, format.bitCount);
    PutU32(bytes, 92, format.red);
    PutU32(bytes, 96, format.green);
    PutU32(bytes, 100, format.blue);
    PutU32(bytes, 104, format.alpha);
    PutU32(bytes, 108, 0x1000);
    PutU32(bytes, 112, caps2 | (depth > 0 ? 0x200000 : 0));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// An uncompressed TGA of 24 or 32 bits from texels given top row first as 0xAARRGGBB, stored
// bottom-up or top-down as asked.
inline Bytes TgaFile(int width, int height, int bits, const std::vector<uint32_t>& texels, bool topDown) {
    Bytes bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = static_cast<uint8_t>(width), bytes[13] = static_cast<uint8_t>(width >> 8);
    bytes[14] = static_cast<uint8_t>(height), bytes[15] = static_cast<uint8_t>(height >> 8);
    bytes[16] = static_cast<uint8_t>(bits);
    bytes[17] = static_cast<uint8_t>((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    for (int row = 0; row < height; ++row) {
        int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            uint32_t texel = texels[static_cast<size_t>(y) * width + x];
            for (int c = 0; c < bits / 8; ++c) bytes.push_back(static_cast<uint8_t>(texel >> (8 * c)));
        }
    }
    return bytes;
}
