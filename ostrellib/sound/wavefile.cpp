// RIFF WAVE parsing within the file's real size.
#include "sound/wavefile.h"

#include <cstring>

namespace {

// Walks the chunks of a RIFF WAVE image in memory, reading little-endian numbers byte by byte, and
// copies out the first format and the first data chunk, in whichever order they come. Each chunk
// is checked against the buffer size before its content is read.
uint32_t ReadLong(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadShort(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

SWaveFormat ReadFormat(const uint8_t* p, uint32_t size) {
    SWaveFormat format;
    format.formatTag = ReadShort(p);
    format.channels = ReadShort(p + 2);
    format.samplesPerSecond = ReadLong(p + 4);
    format.averageBytesPerSecond = ReadLong(p + 8);
    format.blockAlign = ReadShort(p + 12);
    // A 14-byte format chunk has no sample width, so it is derived: block align 4 with 2 channels
    // gives 4 * 8 / 2 = 16 bits.
    if (size >= 16)
        format.bitsPerSample = ReadShort(p + 14);
    else if (format.channels != 0)
        format.bitsPerSample = static_cast<uint16_t>(format.blockAlign * 8 / format.channels);
    return format;
}

}  // namespace

bool ParseWave(const uint8_t* bytes, std::size_t size, SWaveData& wave) {
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return false;
    // The RIFF size counts from byte 8, so a size of 36 ends at 44.
    const uint64_t end = 12 + static_cast<uint64_t>(ReadLong(bytes + 4)) - 4;
    bool haveFormat = false;
    bool haveData = false;
    uint64_t position = 12;
    while (position < end && !(haveFormat && haveData)) {
        if (position + 8 > size) return false;
        const uint8_t* chunk = bytes + position;
        const uint32_t chunkSize = ReadLong(chunk + 4);
        // The sum is 64 bits wide, so a huge chunk size cannot wrap past this test.
        if (position + 8 + chunkSize > size) return false;
        if (!haveFormat && std::memcmp(chunk, "fmt ", 4) == 0) {
            // ReadFormat reads 14 bytes unconditionally.
            if (chunkSize < 14) return false;
            wave.format = ReadFormat(chunk + 8, chunkSize);
            haveFormat = true;
        } else if (!haveData && std::memcmp(chunk, "data", 4) == 0) {
            wave.samples.assign(chunk + 8, chunk + 8 + chunkSize);
            haveData = true;
        }
        // Chunks are padded to even length: a size of 5 advances by 14.
        position += 8 + chunkSize + (chunkSize & 1);
    }
    return haveFormat && haveData;
}
