// RIFF WAVE files: finds the "fmt " and "data" chunks of a file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SWaveFormat {
    uint16_t formatTag = 0;       // 1 integer PCM, 3 IEEE float, 0xFFFE extensible
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;   // from a chunk of 16 bytes or more; else derived from the block size
};

struct SWaveData {
    SWaveFormat format;
    std::vector<uint8_t> samples;
};

// Parses bytes as RIFF WAVE: "RIFF", size, "WAVE", then chunks (four-byte id, 32-bit little-endian
// size, data padded to an even length) up to the end that the RIFF size gives. The first "fmt "
// chunk (at least 14 bytes) and the first "data" chunk must both be present. A chunk that runs past
// the bytes held fails the parse. False when the bytes are no such file.
bool ParseWave(const uint8_t* bytes, std::size_t size, SWaveData& wave);
